// The league's own files: the log, the lock, the sequence, the folders for the mailer.

#include "league/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "base/printable.h"
#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/strings.h"
#include "datafiles/system_log.h"
#include "league/bounded_read.h"
#include "league/failure.h"
#include "league/packets.h"
#include "league/signing.h"

namespace fs = std::filesystem;

namespace {

// Keeps the league's state on disk and passes files between the mailer's folders and the league.
// LockLeagueFiles comes first, since it also makes the folders the writing functions need, and its
// lock must be held while a sequence is read and raised. Arrivals lists what came in, and each
// such file leaves by RemoveArrival or Refuse. For what goes out, FileNameFor gives the name,
// WriteOutFile writes the file and RefreshOutbound attaches it, judging age by the sequence inside
// the file and not by its name. Failures of this work surface as LeagueFailure, but a log line
// that cannot be written does not stop the program.
std::string StampOf(std::time_t now, const char* format) {
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), format, &local);
  return text.data();
}

void MakeFolders() {
  for (const char* folder : {kOutFolder, kHeldFolder, kBadFolder, kTablesFolder}) {
    std::error_code error;
    // Makes the parent league/ as well, and a folder that is already there is no error, so this
    // can run at every locking.
    fs::create_directories(folder, error);
    if (error) throw LeagueFailure(std::string("cannot make the folder ") + folder);
  }
}

bool HasExtension(std::string_view name, std::string_view extension) {
  const std::string lower = Lower(name);
  const std::string dotted = "." + std::string(extension);
  if (lower.ends_with(dotted)) return true;
  // For a numbered duplicate: in "A.TSP.12" the last ".tsp." is found and "12" must be all digits,
  // so "a.tsp.bak" and "a.tsp." are both turned down.
  const size_t mark = lower.rfind(dotted + ".");
  if (mark == std::string::npos) return false;
  const std::string_view number = std::string_view(lower).substr(mark + dotted.size() + 1);
  return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void LogLeague(std::time_t now, std::string_view line) {
  const std::string entry = StampOf(now, "%m-%d-%Y %H:%M:%S %z ") + std::string(line) + "\r\n";
  // O_APPEND with a single write puts the whole entry at the end of the log, even when another
  // program is appending too; a short write counts as a failure.
  const Descriptor fd(::open(kLeagueLogFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (fd.Get() >= 0 &&
      ::write(fd.Get(), entry.data(), entry.size()) == static_cast<ssize_t>(entry.size())) {
    return;
  }
  LogWhereTheSysopLooks(std::string("cannot write ") + kLeagueLogFile + " (" +
                        std::strerror(errno) + "): " + std::string(line));
}

FileLock LockLeagueFiles(const std::function<bool()>& wait) {
  std::optional<FileLock> lock;
  try {
    lock = TakeFileLock(kLeagueLockFile, wait);
  } catch (const FileFailure& failure) {
    throw LeagueFailure(failure.what());
  }
  // An empty result means the wait gave up, unlike a FileFailure, which means the lock file itself
  // could not be used.
  if (!lock) throw LeagueFailure(std::string("another program keeps ") + kLeagueLockFile);
  MakeFolders();
  return std::move(*lock);
}

std::uint64_t ReadSequenceFile(const std::string& path) {
  const BoundedRead file = ReadBounded(path, 64);
  if (file.status != ReadStatus::kRead) return 0;
  const std::vector<std::string> lines = SplitLines(file.content);
  const std::string digits = TrimBlanks(lines.empty() ? std::string() : lines.front());
  // Eighteen digits stay below the limit of 64 bits, so stoull cannot overflow. Blank, signed or
  // longer text reads as 0, the same as a missing file.
  if (digits.empty() || digits.size() > 18 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stoull(digits);
}

void WriteSequenceFile(const std::string& path, std::uint64_t sequence) {
  ReplaceLeagueFile(path, std::to_string(sequence) + "\r\n");
}

std::uint64_t NextSequence(std::time_t now) {
  // With 1700000005 stored and a clock at 1700000003 the next is 1700000006; with nothing stored
  // it is the clock's own value. A clock before 1970 is raised to 0 first, since a negative time
  // would become a huge unsigned number.
  const std::uint64_t next = std::max(ReadSequenceFile(kSequenceFile) + 1,
                                      static_cast<std::uint64_t>(std::max<std::time_t>(now, 0)));
  // Stored before it is handed out: if the program stops in between, a number is skipped rather
  // than given twice.
  WriteSequenceFile(kSequenceFile, next);
  return next;
}

std::string FileNameFor(const FtnAddress& board, std::uint64_t sequence,
                        std::string_view extension) {
  // Four characters, four more, a dot and a three-letter extension make 12, the length
  // WaitingFiles looks for; a change here must be made there too.
  return ShortCode(AddressText(board)) + Base36Four(sequence) + "." + std::string(extension);
}

std::string AddressStem(const FtnAddress& board) {
  return std::to_string(board.zone) + "-" + std::to_string(board.net) + "-" +
         std::to_string(board.node) + "-" + std::to_string(board.point);
}

std::string MemberOutFolder(const FtnAddress& member) {
  std::string folder = std::string(kOutFolder) + "/" + AddressStem(member);
  std::error_code error;
  // True only when the folder was made just now, so permissions a sysop later sets on an existing
  // one are left alone. They are set explicitly because the umask may have narrowed those of a new
  // folder.
  if (fs::create_directory(folder, error)) {
    const fs::perms asOut = fs::status(kOutFolder, error).permissions();
    if (!error) fs::permissions(folder, asOut, error);
  }
  if (error) throw LeagueFailure("cannot make the folder " + folder + ": " + error.message());
  return folder;
}

std::vector<std::string> Arrivals(const std::string& inbound, std::string_view extension) {
  std::vector<std::string> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(inbound, error)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' || !HasExtension(name, extension)) continue;
    if (!entry.is_regular_file(error)) continue;
    found.push_back(entry.path().string());
  }
  if (error) throw LeagueFailure("cannot read the inbound folder " + inbound);
  // A directory is listed in no particular order; sorting makes each run take the same files in
  // the same order.
  std::sort(found.begin(), found.end());
  return found;
}

void Refuse(const std::string& path, std::string_view why, std::time_t now) {
  const std::string name = fs::path(path).filename().string();
  std::string aside = std::string(kBadFolder) + "/" + name + "." + StampOf(now, "%Y%m%d%H%M%S");
  // A rename would silently replace a file of the same name, so a second refusal within one second
  // gets "-1" after the stamp, a third "-2".
  for (int n = 1; fs::exists(aside); ++n) {
    aside = std::string(kBadFolder) + "/" + name + "." + StampOf(now, "%Y%m%d%H%M%S") + "-" +
            std::to_string(n);
  }
  // Logged ahead of the move, so the reason is on record even if the move then raises.
  LogLeague(now, "refused " + PrintableText(name) + ": " + std::string(why) + "; moved to " +
                     PrintableText(aside));
  std::error_code error;
  fs::rename(path, aside, error);
  if (!error) return;
  // The inbound may lie on another file system.
  fs::copy_file(path, aside, error);
  // The original goes only once the copy has succeeded, so a failed copy loses nothing.
  if (!error) fs::remove(path, error);
  if (error) throw LeagueFailure("cannot move " + path + " aside: " + error.message());
}

void RemoveArrival(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) throw LeagueFailure("cannot remove " + path + ": " + error.message());
}

void ReplaceLeagueFile(const std::string& path, std::string_view content) {
  try {
    ReplaceFile(path, content);
  } catch (const FileFailure& failure) {
    throw LeagueFailure(failure.what());
  }
}

std::string WriteOutFile(const std::string& folder, const std::string& name,
                         std::string_view content) {
  // Absolute and normalised, the same form WaitingFiles gives its paths, because RefreshOutbound
  // compares paths as plain text.
  std::string path = fs::absolute(fs::path(folder) / name).lexically_normal().string();
  ReplaceLeagueFile(path, content);
  return path;
}

std::string TablePath(const Month& month) {
  std::string number = std::to_string(month.month);
  if (number.size() < 2) number.insert(0, "0");
  return std::string(kTablesFolder) + "/" + std::to_string(month.year) + "-" + number + "." +
         std::string(kTableExtension);
}

std::vector<Month> HeldTableMonths() {
  std::vector<Month> months;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(kTablesFolder, error)) {
    const std::string name = entry.path().filename().string();
    // "2024-03.ttb" has 11 characters with the extension from position 7; its parts are turned
    // round to "03-2024" for ParseMonth. TablePath must go on writing this form.
    if (name.size() != 11 || name.substr(7) != "." + std::string(kTableExtension)) continue;
    if (std::optional<Month> month = ParseMonth(name.substr(5, 2) + "-" + name.substr(0, 4))) {
      months.push_back(*month);
    }
  }
  std::sort(months.begin(), months.end());
  return months;
}

namespace {

// The files of the extension waiting in the folder, newest of each month first in `newest`.
struct Waiting {
  std::vector<std::string> newest;
  std::vector<std::string> others;
};

Waiting WaitingFiles(const fs::path& folder, std::string_view extension) {
  struct Best {
    std::string path;
    std::uint64_t sequence = 0;
  };
  // The best file so far for each month line. One pass suffices: whichever of two files loses goes
  // to `others` at once.
  std::map<std::string, Best> best;
  Waiting waiting;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path path = fs::absolute(entry.path()).lexically_normal();
    const std::string name = path.filename().string();
    if (name.size() != 12 || !name.ends_with("." + std::string(extension))) continue;
    const BoundedRead file = ReadBounded(path.string(), kMaxTableBytes);
    const std::optional<std::uint64_t> read =
        file.status == ReadStatus::kRead ? SequenceOf(file.content) : std::nullopt;
    if (!read) {
      // A file that cannot be read or has no sequence cannot be ranked, so it never counts as a
      // month's newest.
      waiting.others.push_back(path.string());
      continue;
    }
    const std::uint64_t sequence = read.value();
    const auto [found, added] =
        best.try_emplace(MonthLineOf(file.content), Best{path.string(), sequence});
    if (added) continue;
    // On equal sequences the file met first stays and the later one goes to `others`. If 7 is held
    // and 9 turns up, the path of 7 is moved to `others` before 9 takes its place.
    if (sequence > found->second.sequence) {
      waiting.others.push_back(found->second.path);
      found->second = {path.string(), sequence};
    } else {
      waiting.others.push_back(path.string());
    }
  }
  for (const auto& [month, file] : best) waiting.newest.push_back(file.path);
  return waiting;
}

}  // namespace

OutboundState RefreshOutbound(const LeagueConfig& config, const FtnAddress& to,
                              const std::string& folder, std::string_view extension) {
  const fs::path waitingIn = fs::absolute(folder).lexically_normal();
  const Waiting waiting = WaitingFiles(waitingIn, extension);
  // With no newest file, whatever is in `others` stays in the folder too.
  if (waiting.newest.empty()) return OutboundState::kNothing;
  const auto isOld = [&](const std::string& path) {
    return std::find(waiting.others.begin(), waiting.others.end(), path) != waiting.others.end();
  };
  const NodeOutbound node = OutboundOf(config.outbound, config.address.zone, to);
  for (const std::string& file : waiting.newest) {
    // Leaves before the deletions below, so a file that the flow file may still name is not
    // removed during a session.
    if (AttachFile(node, file, isOld) == AttachResult::kBusy) return OutboundState::kBusy;
  }
  std::error_code error;
  // Only after all the newest are attached and AttachFile has been told through isOld which
  // entries are out of date.
  for (const std::string& other : waiting.others) fs::remove(other, error);
  return OutboundState::kAttached;
}
