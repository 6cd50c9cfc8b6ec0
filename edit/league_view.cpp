// The league as the sysop's tool sees it, over the league's own readers.

#include "edit/league_view.h"

#include <algorithm>
#include <chrono>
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
#include "league/spool.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRefusalsShown = 5;

std::optional<std::time_t> ChangedAt(const std::string& path) {
  std::error_code error;
  const fs::file_time_type at = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(at));
}

std::string HeardFrom(const std::string& path) {
  const std::optional<std::time_t> at = ChangedAt(path);
  return at ? LocalTimeText(*at) : "never";
}

LeagueConfig ConfigOrRefuse() {
  try {
    std::optional<LeagueConfig> config = ReadLeagueConfig();
    if (!config) throw EditRefusal("this board is in no league: there is no league.cfg here");
    return *std::move(config);
  } catch (const EditRefusal&) {
    throw;
  } catch (const std::exception& failure) {
    throw EditRefusal(std::string("league.cfg cannot be read: ") + failure.what());
  }
}

// A hub hears from each member through the packet it holds of it; a member from the hub
// through the table it took last.
std::string MemberLines(const LeagueConfig& config) {
  std::string out = "Members:\n";
  for (const LeagueMember& member : config.members) {
    out += "  " + AddressText(member.address) + "  " + PrintableText(member.board);
    if (IsHub(config)) {
      out += "  last heard from " +
             HeardFrom(std::string(kHeldFolder) + "/" + AddressStem(member.address) + "." +
                       std::string(kPacketExtension));
    }
    out += "\n";
  }
  if (!IsHub(config)) {
    out += "The hub " + AddressText(config.hub) +
           " last heard from (its table taken): " + HeardFrom(kLeagueTableFile) + "\n";
  }
  return out;
}

std::string OutboundLines() {
  std::vector<std::string> waiting;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kOutFolder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::optional<std::time_t> at = ChangedAt(entry.path().string());
    waiting.push_back("  " + entry.path().string() + "  " + std::to_string(entry.file_size(error)) +
                      " bytes  " + (at ? LocalTimeText(*at) : ""));
  }
  std::sort(waiting.begin(), waiting.end());
  std::string out = "Waiting in " + std::string(kOutFolder) +
                    "/ for the mailer: " + std::to_string(waiting.size()) + "\n";
  for (const std::string& line : waiting) out += line + "\n";
  return out;
}

std::string RefusalLines() {
  std::vector<std::string> refusals;
  for (const std::string& line : SplitLines(ReadWholeFile(kLeagueLogFile).value_or(""))) {
    if (Contains(line, " refused ")) refusals.push_back(PrintableText(line));
  }
  const size_t first = refusals.size() > kRefusalsShown ? refusals.size() - kRefusalsShown : 0;
  std::string out = "Last refusals in league.log: " + std::to_string(refusals.size() - first) +
                    " of " + std::to_string(refusals.size()) + "\n";
  for (size_t i = first; i < refusals.size(); ++i) out += "  " + refusals[i] + "\n";
  return out;
}

}  // namespace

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

std::vector<FileVerdict> CheckLeagueFiles(bool repair, std::time_t now) {
  if (!InALeague()) return {};
  std::vector<FileVerdict> verdicts;
  try {
    ReadLeagueConfig();
    verdicts.push_back({kLeagueConfigFile, true, "read as the door reads it"});
  } catch (const std::exception& failure) {
    verdicts.push_back({kLeagueConfigFile, false,
                        std::string(failure.what()) +
                            "; the door and rankbul do none of the league's work until it is "
                            "mended by hand (the sysop guide's \"Joining a league\")"});
  }
  std::error_code error;
  if (!fs::exists(kLeagueTableFile, error)) return verdicts;
  if (ReadHeldTable()) {
    verdicts.push_back({kLeagueTableFile, true, "the league's table as last taken"});
    return verdicts;
  }
  FileVerdict table{kLeagueTableFile, false,
                    "cannot be read; the league's top ten stays empty until rankbul takes the "
                    "hub's next table in: check --repair moves it to league/bad/ now"};
  if (repair) {
    fs::create_directories(kBadFolder, error);
    const std::string aside = std::string(kBadFolder) + "/league.dat." + std::to_string(now);
    fs::rename(kLeagueTableFile, aside, error);
    if (!error) table = {kLeagueTableFile, true, "repaired: moved to " + aside};
  }
  verdicts.push_back(table);
  return verdicts;
}

std::optional<UniformSource> LeagueDealSourceOf(const std::string& fileDate) {
  try {
    const std::optional<LeagueConfig> config = ReadLeagueConfig();
    const std::optional<Month> month = MonthOfDate(fileDate);
    if (!config || !month) return std::nullopt;
    return LeagueDealSource(*config, *month);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
