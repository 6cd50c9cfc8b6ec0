// Attaching files to a node in the BinkleyTerm-style outbound, under its busy flag.

#include "league/outbound.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/strings.h"
#include "league/bounded_read.h"
#include "league/failure.h"

namespace {

// Puts a file on a node's send list without disturbing a running mail session. OutboundOf turns an
// address into the node's folder, flow file and flag paths. AttachFile holds a BusyFlag while it
// splits the flow file into lines, adds or drops entries and replaces the file. Lines keep their
// original bytes beside their text, so that entries it has no business with are written back
// unchanged.
constexpr size_t kMaxFlowFileBytes = size_t{1024} * 1024;

std::string Hex(int value, int digits) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%0*x", digits, static_cast<unsigned>(value));
  return text.data();
}

// The node's busy flag, made by us and removed when this goes.
class BusyFlag {
 public:
  // O_EXCL makes testing for the flag and creating it one step, so two programs cannot both get
  // it. An existing flag means the node is busy and gives nullopt; any other error raises.
  static std::optional<BusyFlag> Take(const NodeOutbound& node) {
    Descriptor fd(::open(node.busyFlag.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
      if (errno == EEXIST) return std::nullopt;
      throw LeagueFailure("cannot make the busy flag " + node.busyFlag + ": " +
                          std::strerror(errno));
    }
    // Owns the flag from here on, so each later way out, the one for the call flag included,
    // removes it unless it is moved to the caller.
    BusyFlag flag(node.busyFlag);
    // The flag is made; the process it names is only for people to read.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd.Get(), pid.data(), pid.size());
    // Looked for only once our own flag stands; looking first would leave a gap in which a call
    // could start unseen.
    if (::access(node.callFlag.c_str(), F_OK) == 0) return std::nullopt;
    return flag;
  }
  // The source's path is cleared explicitly because a moved-from string may keep its text, and its
  // destructor would then delete a flag that has a new owner.
  BusyFlag(BusyFlag&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  BusyFlag& operator=(BusyFlag&&) = delete;
  ~BusyFlag() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

 private:
  explicit BusyFlag(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The path a flow line names, without its leading mark.
std::string_view FlowPath(std::string_view line) {
  if (!line.empty() && std::string_view("^#~-!@").find(line.front()) != std::string_view::npos) {
    line.remove_prefix(1);
  }
  return line;
}

bool IsSent(std::string_view line) {
  return !line.empty() && line.front() == '~';
}

// A flow file's line: its text (a bare CR that ends the file not in it) and every byte of it.
struct FlowLine {
  std::string text;
  std::string bytes;
  bool ended = false;  // by an LF
};

// Joining the bytes of all lines gives the content back exactly. "a\r\nb" yields "a" with the
// bytes "a\r\n", ended, and "b" with the bytes "b", not ended.
std::vector<FlowLine> FlowLines(std::string_view content) {
  std::vector<FlowLine> lines;
  size_t start = 0;
  while (start < content.size()) {
    const size_t newline = content.find('\n', start);
    const size_t end = newline == std::string_view::npos ? content.size() : newline + 1;
    FlowLine line{"", std::string(content.substr(start, end - start)),
                  newline != std::string_view::npos};
    std::string_view text = content.substr(start, end - start);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    line.text = std::string(text);
    lines.push_back(std::move(line));
    start = end;
  }
  return lines;
}

}  // namespace

// With outbound /out and own zone 1, node 1:100/20 gets /out/00640014.flo (100 is hex 64, 20 is
// hex 14); from another zone the folder is /out.001. Its point 7 gets
// /out/00640014.pnt/00000007.flo.
NodeOutbound OutboundOf(const std::string& outbound, int ownZone, const FtnAddress& node) {
  NodeOutbound out;
  out.folder = outbound;
  if (node.zone != ownZone) out.folder += "." + Hex(node.zone, 3);
  std::string name = Hex(node.net, 4) + Hex(node.node, 4);
  if (node.point != 0) {
    out.folder += "/" + name + ".pnt";
    name = "0000" + Hex(node.point, 4);
  }
  out.flowFile = out.folder + "/" + name + ".flo";
  out.busyFlag = out.folder + "/" + name + ".bsy";
  out.callFlag = out.folder + "/" + name + ".csy";
  return out;
}

AttachResult AttachFile(const NodeOutbound& node, const std::string& file,
                        const std::function<bool(const std::string& path)>& superseded) {
  std::error_code error;
  std::filesystem::create_directories(node.folder, error);
  if (error) throw LeagueFailure("cannot make the outbound folder " + node.folder);
  const std::optional<BusyFlag> busy = BusyFlag::Take(node);
  if (!busy) return AttachResult::kBusy;

  const BoundedRead flow = ReadBounded(node.flowFile, kMaxFlowFileBytes);
  // A missing flow file counts as an empty one. After any other failure the list must not be
  // rewritten, or the entries that could not be read would be lost.
  if (flow.status != ReadStatus::kRead && flow.status != ReadStatus::kMissing) {
    throw LeagueFailure("cannot read the flow file " + node.flowFile + ": " + flow.error);
  }
  std::vector<FlowLine> lines;
  std::vector<std::string> dropped;
  bool listed = false;
  for (FlowLine& line : FlowLines(flow.content)) {
    // A blank line gives an empty path, and `superseded` is asked about that too.
    const std::string path(FlowPath(line.text));
    if (!IsSent(line.text) && path == file) {
      if (listed) continue;
      listed = true;
    } else if (!IsSent(line.text) && superseded(path)) {
      dropped.push_back(path);
      continue;
    }
    lines.push_back(std::move(line));
  }
  if (!listed) {
    // Before a last line that no LF ends, so that its bytes stay as they are.
    const std::string lineEnd(flow.content.empty() ? "\n" : LineEndOf(flow.content));
    FlowLine added{"", "^" + file + lineEnd, true};
    // With "a\r\nb" the new entry goes between the two; put after "b" it would run into that line.
    const bool open = !lines.empty() && !lines.back().ended;
    lines.insert(open ? lines.end() - 1 : lines.end(), std::move(added));
  }
  if (!listed || !dropped.empty()) {
    std::string content;
    for (const FlowLine& line : lines) content += line.bytes;
    try {
      ReplaceFile(node.flowFile, content);
    } catch (const FileFailure& failure) {
      throw LeagueFailure(failure.what());
    }
  }
  // Deleted only after the replacement: had that failed, the old list would still name these
  // files. A failed deletion is ignored.
  for (const std::string& path : dropped) ::unlink(path.c_str());
  return AttachResult::kAttached;
}
