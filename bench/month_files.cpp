// Times the work on the month's files as the player list grows, and measures its peak memory: a
// visit's start, its saves, rankbul and the monthly maintenance, with 100, 10,000, 100,000 and
// 1,000,000 players, and how each grows from one size to the next (a linear cost grows about as
// much as the players, a quadratic one by the square). Each peak is that of a child process that
// does the one piece of work in a directory prepared before it was forked.
//
//   build/month_files_bench [repeats]

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletins.h"
#include "datafiles/file_replacement.h"
#include "door/state/program_state.h"
#include "door/visit/exit.h"
#include "game/deck.h"
#include "game/maintenance.h"
#include "game/records.h"
#include "game/visit_month_files.h"
#include "tests/doubles/fake_machine.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory that is the working directory while this lives.
class BenchDirectory {
 public:
  BenchDirectory() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "tandral-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::current_path(path_);
  }
  ~BenchDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;

 private:
  fs::path previous_;
  fs::path path_;
};

// The median of some runs, in milliseconds.
double Milliseconds(int repeats, const std::function<void()>& prepare,
                    const std::function<void()>& work) {
  std::vector<double> runs;
  for (int i = 0; i < repeats; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    runs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// The peak resident memory of a child that does the work, in megabytes; the work runs as a
// door program, so an end of the door is a failure of the benchmark.
double PeakMegabytes(const std::function<void()>& work) {
  // The child starts with nothing of the measurements before it.
  Game() = GameState{};
  Game().handsPerDay = 3;
  ::malloc_trim(0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) _exit(RunDoorProgram(work) == 0 ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "month_files_bench: a measured child failed\n");
    std::exit(1);
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A month of n players, best first, many of them level on points, written straight to the file.
void WritePlayerFile(const std::string& date, int players) {
  std::FILE* file = std::fopen("player.dat", "wb");
  if (file == nullptr) std::abort();
  std::fprintf(file, "%s\r\n %d \r\n", date.c_str(), players);
  for (int i = 0; i < players; ++i) {
    const int level = (players - i) / 3;  // three players on each score
    std::fprintf(file, "\"Player %d\",\"12-20-1995\",%d,%d\r\n", i + 1, level * 10, i % 21 + 1);
  }
  // On disk before the work is timed, so that no sync of the work's own files waits for it.
  std::fflush(file);
  ::fsync(::fileno(file));
  std::fclose(file);
}

void LocalCaller() {
  CallerRecord& c = Caller();
  c = CallerRecord{};
  c.localMode = 1;
  c.localDisplay = -1;
  c.ansiEnabled = -1;
  c.colourEnabled = -1;
  c.crlf = "\r\n";
  c.esc = "\x1b";
  c.fullName = "Bench Caller";
}

// What the benchmark does with the game's API.

void Start() {
  ReadPlayerHeader();
  CheckMonthlyMaintenance();
  LoadScoreFiles();
}

// A new caller enters the loaded table.
void EnterCaller() {
  GameState& game = Game();
  game.player = {"Bench Caller", "12-21-1995", 0, 0};
  game.table.Append(game.player);
  game.currentPlayer = static_cast<int>(game.table.Count());
}

// The caller's three saves: when the day's play starts, at its end, on the score screen.
void ThreeSaves() {
  SavePlayerFile();
  PlayerRecord& own = CurrentPlayerRecord();
  own.monthScore += 2500;
  own.daysPlayed += 1;
  SavePlayerFile();
  SavePlayerFile();
}

// How long one save of the caller's record holds the lock, in milliseconds: its commit.
double LockedSave() {
  using Clock = std::chrono::steady_clock;
  const PlayerRecord own = CurrentPlayerRecord();
  std::optional<PreparedSave> save = PrepareSave(Game().table, RecordChange{own.name, own});
  const Clock::time_point start = Clock::now();
  {
    const FileLock lock = LockMonthFiles();
    if (!CommitSave(Game().table, *save)) std::abort();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  int players = 0;
  double fileMegabytes = 0;
  double start = 0, save = 0, locked = 0, rankbul = 0, maintenance = 0;  // milliseconds
  double visitPeak = 0, rankbulPeak = 0, maintenancePeak = 0;            // megabytes
};

const char* const kThisMonth = "12-01-1995";
const char* const kLastMonth = "11-01-1995";

// The door's directory of a month of that many players, in the working directory.
void PrepareDirectory(int players) {
  Game() = GameState{};
  Game().handsPerDay = 3;
  WriteFileOrFail("hiscore.dat", "\"Nobody\",0\r\n");
  WriteFileOrFail(
      "tandral.cfg",
      "DOOR.SYS\r\nThe Card Table\r\nGrace\r\nHopper\r\n0\r\nb.ans\r\nb.txt\r\n3\r\n2\r\n");
  WritePlayerFile(kThisMonth, players);
  GenerateDealSet();
}

void MeasurePeaks(Figures& f) {
  const BenchDirectory directory;
  PrepareDirectory(f.players);
  f.fileMegabytes = static_cast<double>(fs::file_size("player.dat")) / (1024.0 * 1024.0);
  f.visitPeak = PeakMegabytes([] {
    Start();
    EnterCaller();
    ThreeSaves();
  });
  WritePlayerFile(kThisMonth, f.players);
  f.rankbulPeak = PeakMegabytes([] { BuildBulletins("tandral.cfg"); });
  WritePlayerFile(kLastMonth, f.players);
  f.maintenancePeak = PeakMegabytes(Start);
}

void MeasureTimes(Figures& f, int repeats) {
  const BenchDirectory directory;
  PrepareDirectory(f.players);
  const auto thisMonth = [&f] { WritePlayerFile(kThisMonth, f.players); };
  const auto lastMonth = [&f] { WritePlayerFile(kLastMonth, f.players); };
  f.start = Milliseconds(repeats, thisMonth, Start);
  f.save = Milliseconds(
               repeats,
               [&] {
                 thisMonth();
                 Start();
                 EnterCaller();
               },
               ThreeSaves) /
           3;
  std::vector<double> locked;
  for (int i = 0; i < repeats; ++i) {
    thisMonth();
    Start();
    EnterCaller();
    locked.push_back(LockedSave());
  }
  std::sort(locked.begin(), locked.end());
  f.locked = locked[locked.size() / 2];
  f.rankbul = Milliseconds(repeats, thisMonth, [] { BuildBulletins("tandral.cfg"); });
  f.maintenance = Milliseconds(repeats, lastMonth, Start);
}

void Row(const char* label, const std::vector<Figures>& all, double Figures::*field) {
  std::printf("%-26s", label);
  for (const Figures& f : all) std::printf("%12.2f", f.*field);
  for (size_t i = 1; i < all.size(); ++i) {
    std::printf("%9.1fx", all[i].*field / std::max(all[i - 1].*field, 1e-6));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ScopedFakeMachine fake;
  LocalCaller();
  const std::vector<int> sizes = {100, 10000, 100000, 1000000};
  std::vector<Figures> all;
  all.reserve(sizes.size());
  for (const int players : sizes) all.push_back(Figures{players});
  // Every peak first, while this process holds nothing that a child would start with.
  const int code = RunDoorProgram([&] {
    for (Figures& f : all) MeasurePeaks(f);
    for (Figures& f : all) MeasureTimes(f, repeats);
  });
  if (code != 0) {
    std::fprintf(stderr, "month_files_bench: the door ended early\n");
    return 1;
  }
  std::printf("%-26s%12s%12s%12s%12s%10s%10s%10s\n", "players", "100", "10,000", "100,000",
              "1,000,000", "x100", "x10", "x10");
  std::printf("%-26s%48s%30s\n", "", "milliseconds, median of runs", "growth");
  Row("visit start", all, &Figures::start);
  Row("save (each of three)", all, &Figures::save);
  Row("a save's time under lock", all, &Figures::locked);
  Row("rankbul", all, &Figures::rankbul);
  Row("monthly maintenance", all, &Figures::maintenance);
  std::printf("%-26s%48s\n", "", "megabytes");
  Row("player.dat", all, &Figures::fileMegabytes);
  Row("peak: visit (start, saves)", all, &Figures::visitPeak);
  Row("peak: rankbul", all, &Figures::rankbulPeak);
  Row("peak: maintenance", all, &Figures::maintenancePeak);
  bool met = true;
  for (const Figures& f : all) {
    const double most = 2 * f.fileMegabytes + 8;
    met = met && f.visitPeak <= most && f.maintenancePeak <= most && f.rankbulPeak <= most;
  }
  std::printf("peak <= 2 x player.dat + 8 MB at every size: %s\n", met ? "yes" : "no");
  return 0;
}
