// The league as the sysop's tool sees it, over the league's own readers.

#include "edit/league_view.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include "base/printable.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "edit/records.h"
#include "league/address.h"
#include "league/config.h"
#include "league/deals.h"
#include "league/member.h"
#include "league/month.h"
#include "league/reader_record.h"
#include "league/spool.h"

namespace {

namespace fs = std::filesystem;

// Turns what the league's readers return into text for the league command and into verdicts for
// the check. LeagueReport reads the configuration once through ConfigOrRefuse, then joins the
// member, outbound and refusal texts; it moves nothing. CheckLeagueFiles reads the configuration
// first, takes the league's lock if it is to repair, and then judges each table held and the two
// record files. A damaged file goes through SetAside, and its verdict turns sound only when that
// move worked.
constexpr size_t kRefusalsShown = 5;

// The error_code form gives nullopt, not an exception, for a file that is gone by the time it is
// asked about; OutboundLines then leaves the time blank.
std::optional<std::time_t> ChangedAt(const std::string& path) {
  std::error_code error;
  const fs::file_time_type at = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it becomes a time_t.
  return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(at));
}

// A sequence is at least the sender's clock when it sent, so the newest one taken tells when a
// board was last heard from.
std::string HeardAt(std::uint64_t sequence) {
  // Zero means that nothing was taken, the value NewestTable starts from; without this test it
  // would print as a moment at the start of 1970.
  if (sequence == 0) return "never";
  return LocalTimeText(static_cast<std::time_t>(sequence));
}

std::uint64_t NewestTable(const TakenRecord& taken) {
  std::uint64_t newest = 0;
  for (const auto& [what, sequence] : taken) {
    // With position 0, rfind can match only at the start of the key, so this is a prefix test;
    // entries of other kinds do not count.
    if (what.rfind("table ", 0) == 0) newest = std::max(newest, sequence);
  }
  return newest;
}

LeagueConfig ConfigOrRefuse() {
  try {
    std::optional<LeagueConfig> config = ReadLeagueConfig();
    if (!config) throw EditRefusal("this board is in no league: there is no league.cfg here");
    return *std::move(config);
  } catch (const EditRefusal&) {
    // EditRefusal is itself a std::exception, so this handler must stand first; otherwise the
    // refusal for a board in no league would be wrapped as an unreadable league.cfg.
    throw;
  } catch (const std::exception& failure) {
    throw EditRefusal(std::string("league.cfg cannot be read: ") + failure.what());
  }
}

// A hub hears from each member through the packet it holds of it; a member from the hub
// through the table it took last.
std::string MemberLines(const LeagueConfig& config) {
  // A record that gives no value counts as an empty one, so the report still comes out, and a
  // member's line for the hub says "never".
  const TakenRecord taken = ReadTakenRecord().value_or(TakenRecord{});
  std::string out = "Members:\n";
  for (const LeagueMember& member : config.members) {
    out += "  " + AddressText(member.address) + "  " + PrintableText(member.board);
    if (IsHub(config)) out += "  last heard from " + HeardAt(NewestOfBoard(taken, member.address));
    out += "\n";
  }
  if (!IsHub(config)) {
    out += "The hub " + AddressText(config.hub) +
           " last heard from (its newest table taken): " + HeardAt(NewestTable(taken)) + "\n";
  }
  return out;
}

std::string OutboundLines() {
  std::vector<std::string> waiting;
  std::error_code error;
  // With the error_code a missing folder gives an empty walk, and the report then says that 0
  // files wait.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kOutFolder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::optional<std::time_t> at = ChangedAt(entry.path().string());
    waiting.push_back("  " + entry.path().string() + "  " + std::to_string(entry.file_size(error)) +
                      " bytes  " + (at ? LocalTimeText(*at) : ""));
  }
  // A directory walk has no promised order. Each line begins with its path, so sorting the lines
  // sorts by path.
  std::sort(waiting.begin(), waiting.end());
  std::string out = "Waiting in " + std::string(kOutFolder) +
                    "/ for the mailer: " + std::to_string(waiting.size()) + "\n";
  for (const std::string& line : waiting) out += line + "\n";
  return out;
}

std::string RefusalLines() {
  std::vector<std::string> refusals;
  // A log that cannot be read counts as empty and gives "0 of 0".
  for (const std::string& line : SplitLines(ReadWholeFile(kLeagueLogFile).value_or(""))) {
    if (Contains(line, " refused ")) refusals.push_back(PrintableText(line));
  }
  // The size is compared before subtracting because size_t would wrap below zero. With 12 refusals
  // first is 7, so entries 7 to 11 are shown as "5 of 12"; with 3 it is 0, shown as "3 of 3".
  const size_t first = refusals.size() > kRefusalsShown ? refusals.size() - kRefusalsShown : 0;
  std::string out = "Last refusals in league.log: " + std::to_string(refusals.size() - first) +
                    " of " + std::to_string(refusals.size()) + "\n";
  for (size_t i = first; i < refusals.size(); ++i) out += "  " + refusals[i] + "\n";
  return out;
}

// A file of the league moved where the refused ones go; what the verdict says of it then.
std::string SetAside(const std::string& path, std::time_t now) {
  std::error_code error;
  fs::create_directories(kBadFolder, error);
  // The time at the end keeps files set aside by repairs at different seconds apart: a file named
  // taken, moved at 1700000000, becomes taken.1700000000.
  const std::string aside = std::string(kBadFolder) + "/" + fs::path(path).filename().string() +
                            "." + std::to_string(now);
  fs::rename(path, aside, error);
  // An empty string tells the caller that the move failed; the unsound verdict then stands.
  return error ? "" : aside;
}

FileVerdict CheckTable(const LeagueConfig& config, const Month& month, bool repair,
                       std::time_t now) {
  const std::string path = TablePath(month);
  if (ReadMonthTable(config, month)) {
    return {path, true, "the league's table of " + MonthText(month) + ", signed as it must be"};
  }
  // Built before the repair is tried, so a plain check and a failed move both report the same
  // unsound verdict.
  FileVerdict verdict{path, false,
                      "does not verify or cannot be read; the league's top ten of " +
                          MonthText(month) +
                          " stays empty until the hub's next table: check --repair moves it to " +
                          std::string(kBadFolder) + "/ now"};
  if (!repair) return verdict;
  const std::string aside = SetAside(path, now);
  if (!aside.empty()) verdict = {path, true, "repaired: moved to " + aside};
  return verdict;
}

// The reader's own record (what was taken, the boards' keys): a damaged one is rebuilt by the
// league's next toss from the files it still holds, which then refuses every file not newer.
FileVerdict CheckRecord(const std::string& path, bool readable, bool repair, std::time_t now) {
  std::error_code error;
  // Absence is tested before `readable`, so a board that has not tossed yet gets a sound verdict
  // whatever the read gave.
  if (!fs::exists(path, error)) return {path, true, "not made yet; the next toss makes it"};
  if (readable) return {path, true, "read as the league reads it"};
  FileVerdict verdict{path, false,
                      "damaged; the league's next toss rebuilds it from the files it holds: "
                      "check --repair moves it to " +
                          std::string(kBadFolder) + "/ now"};
  if (!repair) return verdict;
  const std::string aside = SetAside(path, now);
  if (!aside.empty())
    verdict = {path, true, "repaired: moved to " + aside + ", rebuilt at the next toss"};
  return verdict;
}

}  // namespace

// Only looks whether the file is there; a league.cfg that cannot be read still counts as a league,
// so that CheckLeagueFiles can report it.
bool InALeague() {
  std::error_code error;
  return fs::exists(kLeagueConfigFile, error);
}

std::string LeagueReport() {
  const LeagueConfig config = ConfigOrRefuse();
  std::string out =
      "League " + PrintableText(config.league) + ": this board " + AddressText(config.address) +
      (IsHub(config) ? ", the hub\n" : ", a member of " + AddressText(config.hub) + "\n");
  return out + MemberLines(config) + OutboundLines() + RefusalLines();
}

std::vector<FileVerdict> CheckLeagueFiles(bool repair, std::time_t now,
                                          const std::function<bool()>& wait) {
  if (!InALeague()) return {};
  std::vector<FileVerdict> verdicts;
  std::optional<LeagueConfig> config;
  try {
    config = ReadLeagueConfig();
    verdicts.push_back({kLeagueConfigFile, true, "read as the door reads it"});
  } catch (const std::exception& failure) {
    // No repair touches league.cfg, so this verdict stays unsound with --repair too and the
    // command ends with status 1.
    verdicts.push_back({kLeagueConfigFile, false,
                        std::string(failure.what()) +
                            "; the door and rankbul do none of the league's work until it is "
                            "mended by hand (the sysop guide's \"Joining a league\")"});
  }
  // The tables are verified against the configuration, so without one the check ends here.
  if (!config) return verdicts;
  std::optional<FileLock> held;
  // The optional lives until the function returns, so the lock covers both the reading and the
  // moving below. A plain check moves nothing and takes no lock.
  if (repair) held.emplace(LockLeagueFiles(wait));
  for (const Month& month : HeldTableMonths())
    verdicts.push_back(CheckTable(*config, month, repair, now));
  verdicts.push_back(CheckRecord(kTakenFile, ReadTakenRecord().has_value(), repair, now));
  verdicts.push_back(CheckRecord(kBoardsFile, ReadTrustedKeys().has_value(), repair, now));
  return verdicts;
}

std::optional<UniformSource> LeagueDealSourceOf(const std::string& fileDate) {
  try {
    const std::optional<LeagueConfig> config = ReadLeagueConfig();
    const std::optional<Month> month = MonthOfDate(fileDate);
    if (!config || !month) return std::nullopt;
    return LeagueDealSource(*config, *month);
  } catch (const std::exception&) {
    // A failure here must not end the check of the month's files that asked for the numbers;
    // league.cfg gets its own verdict from CheckLeagueFiles.
    return std::nullopt;
  }
}
