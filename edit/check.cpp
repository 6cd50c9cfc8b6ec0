// The month's files checked as the door reads them, and mended as the door would mend them.

#include "edit/check.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "monthfiles/player_file.h"
#include "monthfiles/player_table.h"

namespace {

const char* const kDamagedPrefix = "player.dat is damaged: ";

std::string Now() {
  return LocalTimeText(std::time(nullptr));
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The door's reason for one record line, in the words of a line rather than of a file.
std::string LineReason(std::string what) {
  if (what.starts_with(kDamagedPrefix)) what.erase(0, std::string_view(kDamagedPrefix).size());
  // LineRecord's header promises one record, so a line with too few values fails as a short file
  // or a wrong count. Neither wording would help someone looking at a single line.
  if (Contains(what, "player count") || Contains(what, "ends before")) {
    return "fewer than a record's four values";
  }
  // The reader counts from the one-line file it was given, so the number here is 1 whichever line
  // failed. SortOutRecords puts the real line number in front instead.
  const std::string_view record = "record 1 ";
  if (what.starts_with(record)) what.replace(0, record.size(), "the record ");
  return what;
}

// The record a line holds, read by the door's own reader; the reason when it holds none.
std::optional<PlayerRecord> LineRecord(std::string_view line, std::string& reason) {
  // The line is dressed up as a whole player file with a filler date and a count of one, so that
  // the reader applies the same tests to it as to a record in player.dat.
  const std::string content = PlayerFileHeader("00-00-00", 1) + std::string(line) + "\r\n";
  try {
    PlayerFileReader reader = PlayerFileReader::OfContent(content);
    std::optional<PlayerRecord> record = reader.NextRecord();
    // What the reader left unread after its one record. Blanks and line ends may remain, but
    // anything else means a line of, say, five values, which would otherwise be kept with its
    // fifth silently lost.
    const std::string_view rest =
        std::string_view(content).substr(content.size() - reader.BytesLeft());
    if (rest.find_first_not_of(" \r\n") != std::string_view::npos) {
      reason = "more values than a record's four";
      return std::nullopt;
    }
    return record;
  } catch (const MonthFileFailure& failure) {
    reason = LineReason(failure.what());
    return std::nullopt;
  }
}

// Reads the whole table, so one bad record is enough for an unsound verdict. A missing file is
// told apart because CheckMonthFiles repairs only a player.dat that exists; the failure's own text
// opens both messages.
FileVerdict PlayerFileVerdict() {
  try {
    const PlayerTable table = ReadPlayerTable();
    return {kPlayerFile, true,
            Plural(table.Count(), "player", "players") + " of the month begun " + table.fileDate};
  } catch (const MonthFileFailure& failure) {
    if (failure.number == kMonthFileMissing) {
      return {kPlayerFile, false,
              std::string(failure.what()) +
                  "; the door stops every visit until tandinit makes a fresh one"};
    }
    return {kPlayerFile, false,
            std::string(failure.what()) +
                "; the door stops every visit (\"Player files missing or damaged\") until it is "
                "mended: check --repair keeps every sound record and sets the others aside in " +
                kSetAsideFile};
  }
}

FileVerdict ScoreFileVerdict() {
  try {
    const LastWinner winner = ReadScoreFile();
    return {kScoreFile, true, "last month's best: " + winner.name};
  } catch (const MonthFileFailure& failure) {
    return {
        kScoreFile, false,
        std::string(failure.what()) +
            "; the door stops every visit until it is mended: check --repair sets it aside in " +
            kScoreSetAsideFile + " and names no winner (\"Nobody\"), as tandinit does"};
  }
}

// Appends to a set-aside file, whose earlier contents stay.
void SetAside(const std::string& path, const std::string& text) {
  // The new contents replace the file as a whole, so the earlier text is read and put in front.
  // With no earlier file the text stands alone.
  ReplaceFile(path, ReadWholeFile(path).value_or("") + text);
}

FileVerdict RepairPlayerFile(const FileVerdict& verdict) {
  const std::optional<std::string> content = ReadWholeFile(kPlayerFile);
  if (!content) return verdict;
  const std::optional<SortedOut> sorted = SortOutRecords(*content, Now());
  if (!sorted) {
    return {kPlayerFile, false,
            "holds no date line to keep: nothing changed; tandinit makes a fresh one"};
  }
  // The records set aside are on disk before the file that no longer holds them.
  if (sorted->aside > 0) SetAside(kSetAsideFile, sorted->setAside);
  ReplaceFile(kPlayerFile, sorted->playerFile);
  return {kPlayerFile, true,
          "repaired: " + Plural(sorted->kept, "sound record", "sound records") + " kept, " +
              Plural(sorted->aside, "record", "records") + " set aside in " + kSetAsideFile};
}

// Works for a missing score file as well as a damaged one: with no content to save, nothing is set
// aside and just the fresh file is written. The old text must be set aside first, since the
// replacement removes it.
FileVerdict RepairScoreFile() {
  const std::optional<std::string> content = ReadWholeFile(kScoreFile);
  if (content) {
    SetAside(kScoreSetAsideFile,
             "hiscore.dat as check --repair found it on " + Now() + ":\r\n" + *content + "\r\n");
  }
  ReplaceFile(kScoreFile, InitialScoreFile());
  return {
      kScoreFile, true,
      std::string("repaired: names no winner") +
          (content ? std::string(", the damaged file set aside in ") + kScoreSetAsideFile : "")};
}

// The deal files here by number, from 1 up, in order.
std::vector<long long> DealNumbers() {
  namespace fs = std::filesystem;
  std::vector<long long> numbers;
  // With the error code, a directory that cannot be opened gives an empty loop, and so no numbers,
  // instead of an exception.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    // Four characters would be the bare ".crd", and twelve leave at most eight digits, so
    // std::stoll below always gets digits and cannot overflow.
    if (!name.ends_with(".crd") || name.size() == 4 || name.size() > 12) continue;
    const std::string_view digits = std::string_view(name).substr(0, name.size() - 4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const long long number = std::stoll(std::string(digits));
    // Only the spelling that DealFileName gives counts. Another spelling of the same number, such
    // as one with extra zeros, is passed over, so no number is listed twice.
    if (number >= 1 && DealFileName(number) == name) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Gives the league's source when player.dat yields a date and leagueDeals has one for it,
// otherwise a randomly seeded generator. The lambda owns that generator and is mutable because
// each draw advances it.
UniformSource DealSource(const LeagueDealsOf& leagueDeals) {
  std::string fileDate;
  try {
    fileDate = PlayerFileReader(kPlayerFile).FileDate();
  } catch (const MonthFileFailure&) {
    // A month without a readable file has no league's deal to keep.
  }
  if (!fileDate.empty()) {
    if (std::optional<UniformSource> league = leagueDeals(fileDate)) return *league;
  }
  return [generator = std::mt19937(std::random_device{}()),
          uniform = std::uniform_real_distribution<double>(0.0, 1.0)]() mutable {
    return uniform(generator);
  };
}

std::vector<FileVerdict> DealVerdicts(bool repair, const LeagueDealsOf& leagueDeals) {
  std::vector<FileVerdict> verdicts;
  size_t sound = 0;
  for (const long long number : DealNumbers()) {
    if (ReadDealFile(number)) {
      ++sound;
      continue;
    }
    FileVerdict verdict{DealFileName(number), false,
                        "holds no deal (52 cards, each once); the door makes it afresh when a "
                        "caller's hand needs it: check --repair does that now"};
    if (repair) {
      // The deal of that number is the number's place in the month's shuffle, so a league's
      // deal comes out as the other boards have it.
      WriteDealSet(number, DealSource(leagueDeals), [number](long long f) { return f == number; });
      // Soundness comes from reading the file back, not from the writing having returned.
      verdict = {DealFileName(number), ReadDealFile(number).has_value(), "repaired: dealt afresh"};
    }
    verdicts.push_back(verdict);
  }
  // The summary goes in front once the count is known. It is marked sound even at a count of 0, as
  // each bad file has its own verdict after it, in order of number.
  verdicts.insert(verdicts.begin(), {"deal files n.crd", true,
                                     Plural(sound, "file holds", "files hold") + " a deal"});
  return verdicts;
}

}  // namespace

std::string LocalTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%m-%d-%Y %H:%M:%S", &local);
  return text.data();
}

// Works on text alone and touches no file, so RepairPlayerFile decides when anything is written.
// Without lines or a date in the first one there is no month to rebuild, and the result is empty.
std::optional<SortedOut> SortOutRecords(std::string_view content, const std::string& when) {
  const std::vector<std::string> lines = SplitLines(content);
  if (lines.empty()) return std::nullopt;
  // The first line is read by itself, so a missing date cannot be filled from the count on the
  // next line.
  ItemReader dateReader(lines[0] + "\r\n");
  const std::optional<std::string> date = dateReader.NextText();
  if (!date) return std::nullopt;
  PlayerTable table;
  table.fileDate = *date;
  SortedOut sorted;
  sorted.setAside = "Records that tandedit check --repair set aside from player.dat on " + when +
                    ", each after its line number and why the door cannot read it:\r\n";
  for (size_t i = 2; i < lines.size(); ++i) {
    // Blank lines are neither kept nor set aside, so they do not show in either count.
    if (TrimBlanks(lines[i]).empty()) continue;
    std::string reason;
    if (const std::optional<PlayerRecord> record = LineRecord(lines[i], reason)) {
      table.Append(*record);
      ++sorted.kept;
      continue;
    }
    sorted.setAside += "line " + std::to_string(i + 1) + ": " + reason + "\r\n" + lines[i] + "\r\n";
    ++sorted.aside;
  }
  table.SortByScore(std::string::npos);
  sorted.playerFile = PlayerFileHeader(table.fileDate, table.Count());
  for (size_t i = 0; i < table.Count(); ++i) sorted.playerFile += PlayerRecordLine(table.Record(i));
  return sorted;
}

// The order matters in a repair: the player file is mended before the deals because DealSource
// takes the month's date from it, and without a readable date a league's deal would be replaced by
// a random one.
std::vector<FileVerdict> CheckMonthFiles(bool repair, const MonthLockTaker& lock,
                                         const LeagueDealsOf& leagueDeals) {
  // Declared out here so that the lock lasts until the function returns. A plain check leaves it
  // empty and takes no lock.
  std::optional<FileLock> held;
  // A repair reads and writes under the lock throughout: no node saves between.
  if (repair) held.emplace(lock());
  std::vector<FileVerdict> verdicts;
  FileVerdict player = PlayerFileVerdict();
  const bool playerFileThere = std::filesystem::exists(kPlayerFile);
  if (repair && !player.sound && playerFileThere) player = RepairPlayerFile(player);
  verdicts.push_back(player);
  FileVerdict score = ScoreFileVerdict();
  // Unlike the player file, a missing score file is repaired too, since its fresh contents need
  // nothing from the old ones.
  if (repair && !score.sound) score = RepairScoreFile();
  verdicts.push_back(score);
  for (FileVerdict& deal : DealVerdicts(repair, leagueDeals)) verdicts.push_back(std::move(deal));
  return verdicts;
}
