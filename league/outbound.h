// The mailer's BinkleyTerm-style outbound, as binkd reads it: for node zone:net/node.point,
// the folder is the outbound itself in the board's own zone and outbound.zzz (the zone in
// three hex digits) in another; NNNNnnnn (net and node in four hex digits each) names the
// node's files there, and a point's files are 0000pppp in the folder NNNNnnnn.pnt. A flow file
// NNNNnnnn.flo lists the files to send, one path a line, "^" before it meaning "delete once
// sent". While NNNNnnnn.bsy exists a session with the node is running (binkd's own .csy: a
// call to it), and the node's files are not to be touched.
#pragma once

#include <functional>
#include <string>

#include "league/address.h"

struct NodeOutbound {
  std::string folder;
  std::string flowFile;
  std::string busyFlag;
  std::string callFlag;
};

NodeOutbound OutboundOf(const std::string& outbound, int ownZone, const FtnAddress& node);

enum class AttachResult { kAttached, kBusy };

// Under the node's busy flag, which it takes itself: the flow file lists `file` once ("^"
// before it) and no longer lists the files `superseded` names, which are deleted. kBusy, with
// nothing changed, when a session with the node is running. Raises LeagueFailure when the
// outbound cannot be written.
AttachResult AttachFile(const NodeOutbound& node, const std::string& file,
                        const std::function<bool(const std::string& path)>& superseded);
