// The league's own files in the door's directory, apart from the month's files:
//   league.log       one line for every file taken, refused or sent
//   league.lck       the lock around everything below
//   league/sequence  the last sequence number given out
//   league/tables/   the league's table of each month held, YYYY-MM.ttb, as the hub signed it
//   league/taken     what this reader has taken, league/boards the keys it trusts
//                    (league/reader_record.h)
//   league/out/      files waiting for the mailer (the flow files name them): a member's
//                    packets, and on the hub a folder for each member's tables (AddressStem)
//   league/held/     the hub's newest packet of each board and month
//                    (ZONE-NET-NODE-POINT-YYYYMM.tsp), and the sequence of the last table of
//                    each month written for each member (ZONE-NET-NODE-POINT-YYYYMM.snt)
//   league/bad/      files that were refused, kept for the sysop
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_lock.h"
#include "league/address.h"
#include "league/bounded_read.h"
#include "league/config.h"
#include "league/month.h"
#include "league/outbound.h"
#include "league/packets.h"

inline constexpr const char* kLeagueLogFile = "league.log";
inline constexpr const char* kLeagueLockFile = "league.lck";
inline constexpr const char* kOutFolder = "league/out";
inline constexpr const char* kHeldFolder = "league/held";
inline constexpr const char* kBadFolder = "league/bad";
inline constexpr const char* kSequenceFile = "league/sequence";
inline constexpr const char* kTablesFolder = "league/tables";
inline constexpr std::string_view kPacketExtension = "tsp";
inline constexpr std::string_view kTableExtension = "ttb";

// Appends "MM-DD-YYYY HH:MM:SS +HHMM line" to league.log, the local time with its offset from
// UTC, so that two boards' logs line up; a line league.log cannot take goes to the system log
// and standard error (LogWhereTheSysopLooks), and the program goes on.
void LogLeague(std::time_t now, std::string_view line);

// The lock of the league's files, waiting with `wait` while another program holds it; raises
// LeagueFailure when the wait gives up. Makes the folders above.
FileLock LockLeagueFiles(const std::function<bool()>& wait);

// The next sequence number: above every number given before and not below the clock's
// seconds, so a board whose league folder was lost still counts on. Under the lock.
std::uint64_t NextSequence(std::time_t now);
// A file that holds one sequence number (league/sequence, the hub's league/held/*.snt); 0 when
// it is missing or holds no number.
std::uint64_t ReadSequenceFile(const std::string& path);
void WriteSequenceFile(const std::string& path, std::uint64_t sequence);

// An 8.3 name for a file to or from `board`: the board's ShortCode, the sequence's last four
// base-36 digits, the extension ("k3x90a1b.tsp"). Two boards' codes can be the same, so only
// the folder a file waits in says whom it is for.
std::string FileNameFor(const FtnAddress& board, std::uint64_t sequence,
                        std::string_view extension);

// A board's address in a name of the hub's own: "21-1-101-0" for 21:1/101.
std::string AddressStem(const FtnAddress& board);
// league/out/ and the stem of `member`: the folder of the hub's tables to that member. Made
// with league/out's permissions, so that a mailer of the folder's group may delete what it
// sent.
std::string MemberOutFolder(const FtnAddress& member);

// The files of one kind the mailer brought: names ending in ".ext" or, for a name binkd had
// already, ".ext.N", in any case; dot files (our temporaries) left out. binkd's partial files
// (named like 0a1b2c3d.hr and .dt) have neither extension. Sorted by name.
std::vector<std::string> Arrivals(const std::string& inbound, std::string_view extension);

// A refused file, logged with the reason and moved to league/bad/ under a name of its own.
void Refuse(const std::string& path, std::string_view why, std::time_t now);

// A file that came in and passed its checks.
template <typename Checked>
struct Arrival {
  std::string path;
  std::string content;
  Checked checked;
};

// The arrivals of one kind, each read whole if it is at most `maxBytes` and given to `check`,
// which returns what it read or raises Refusal; a refused file is moved aside and counted in
// `refused`.
template <typename Check>
auto CheckArrivals(const std::string& inbound, std::string_view extension, size_t maxBytes,
                   std::time_t now, Check check, int& refused) {
  using Checked = decltype(check(std::string_view()));
  std::vector<Arrival<Checked>> good;
  for (const std::string& path : Arrivals(inbound, extension)) {
    const BoundedRead file = ReadBounded(path, maxBytes);
    try {
      if (file.status == ReadStatus::kTooBig) throw Refusal("too big");
      if (file.status != ReadStatus::kRead) throw Refusal("unreadable: " + file.error);
      Checked checked = check(file.content);
      good.push_back({path, file.content, std::move(checked)});
    } catch (const Refusal& refusal) {
      Refuse(path, refusal.what(), now);
      ++refused;
    }
  }
  return good;
}
// A file that came in and is done with, taken out of the inbound.
void RemoveArrival(const std::string& path);

// ReplaceFile, its failure a LeagueFailure.
void ReplaceLeagueFile(const std::string& path, std::string_view content);
// Writes a file for the mailer into `folder` (league/out/ or a member's folder in it) whole,
// under its final name; returns its absolute path.
std::string WriteOutFile(const std::string& folder, const std::string& name,
                         std::string_view content);

// league/tables/YYYY-MM.ttb.
std::string TablePath(const Month& month);
// The months whose table this board holds, oldest first, by the tables' names.
std::vector<Month> HeldTableMonths();

// Attaches to `to` the newest of each month's files with the extension that wait in `folder`
// (all of them are for `to`), the others dropped from its flow file and deleted. Nothing when
// there is none; kBusy, leaving all for the next run, during a session with `to`. Under the
// lock.
enum class OutboundState { kNothing, kAttached, kBusy };
OutboundState RefreshOutbound(const LeagueConfig& config, const FtnAddress& to,
                              const std::string& folder, std::string_view extension);
