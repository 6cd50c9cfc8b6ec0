// Times the work on the month's files as the player list grows: a visit's start, its saves,
// rankbul and the monthly maintenance, with 100, 10,000 and 100,000 players, and how each grows
// from one size to the next: 100 times the players, then 10 times (a linear cost grows about as
// much, a quadratic one by the square).
//
//   build/month_files_bench [repeats]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bulletin/bulletins.h"
#include "datafiles/text_files.h"
#include "door/visit/exit.h"
#include "door/visit/program_state.h"
#include "game/deck.h"
#include "game/maintenance.h"
#include "game/player_files.h"
#include "game/records.h"
#include "platform/fake_machine.h"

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

// A month of n players, best first, many of them level on points.
std::string PlayerFile(const std::string& date, int players) {
  std::vector<std::string> lines = {date, LineFormNumber(players)};
  for (int i = 0; i < players; ++i) {
    const int level = (players - i) / 3;  // three players on each score
    const double score = level * 10.0;
    lines.push_back(ListLine()
                        .Text("Player " + std::to_string(i + 1))
                        .Text("12-20-1995")
                        .Number(score)
                        .Number(i % 21 + 1)
                        .Line());
  }
  return JoinLines(lines);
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

void Start() {
  ReadPlayerHeader();
  CheckMonthlyMaintenance();
  LoadScoreFiles();
}

struct Figures {
  int players;
  double load, start, save, rankbul, maintenance;
};

Figures Measure(int players, int repeats) {
  const BenchDirectory directory;
  Game() = GameState{};
  Game().handsPerDay = 3;
  const std::string month = PlayerFile("12-01-1995", players);
  WriteFileOrFail("hiscore.dat", "\"Nobody\",0\r\n");
  WriteFileOrFail(
      "tandral.cfg",
      "DOOR.SYS\r\nThe Card Table\r\nGrace\r\nHopper\r\n0\r\nb.ans\r\nb.txt\r\n3\r\n2\r\n");
  const auto putMonth = [&month] { WriteFileOrFail("player.dat", month); };
  Figures f{players, 0, 0, 0, 0, 0};
  putMonth();
  GenerateDealSet();
  f.load = Milliseconds(repeats, putMonth, [] { LoadScoreFiles(); });
  f.start = Milliseconds(repeats, putMonth, Start);
  // A new caller's three saves: when the day's play starts, at its end, on the score screen.
  f.save = Milliseconds(
               repeats,
               [&] {
                 putMonth();
                 LoadScoreFiles();
                 GameState& game = Game();
                 game.table.records.push_back({"Bench Caller", "12-21-1995", 0, 0});
                 game.table.count = static_cast<float>(game.table.records.size());
                 game.currentPlayer = static_cast<int>(game.table.records.size());
               },
               [] {
                 SavePlayerFile();
                 PlayerRecord& own =
                     Game().table.records.at(static_cast<size_t>(Game().currentPlayer - 1));
                 own.monthScore += 2500;
                 own.daysPlayed += 1;
                 SavePlayerFile();
                 SavePlayerFile();
               }) /
           3;
  f.rankbul = Milliseconds(repeats, putMonth, [] { BuildBulletins("tandral.cfg"); });
  f.maintenance = Milliseconds(
      repeats, [&] { WriteFileOrFail("player.dat", PlayerFile("11-01-1995", players)); }, Start);
  return f;
}

void Row(const char* label, const std::vector<Figures>& all, double Figures::*field) {
  std::printf("%-24s", label);
  for (const Figures& f : all) std::printf("%12.2f", f.*field);
  for (size_t i = 1; i < all.size(); ++i) {
    std::printf("%10.1fx", all[i].*field / std::max(all[i - 1].*field, 1e-6));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ScopedFakeMachine fake;
  LocalCaller();
  std::vector<Figures> all;
  const int code = RunDoorProgram([&] {
    for (const int players : {100, 10000, 100000}) all.push_back(Measure(players, repeats));
  });
  if (code != 0 || all.size() != 3) {
    std::fprintf(stderr, "month_files_bench: the door ended early\n");
    return 1;
  }
  std::printf("%-24s%12s%12s%12s%11s%11s\n", "players", "100", "10,000", "100,000", "x100", "x10");
  std::printf("%-24s%36s%22s\n", "", "milliseconds, median of runs", "growth");
  Row("load player.dat", all, &Figures::load);
  Row("visit start", all, &Figures::start);
  Row("save (each of three)", all, &Figures::save);
  Row("rankbul", all, &Figures::rankbul);
  Row("monthly maintenance", all, &Figures::maintenance);
  std::printf("save / load at 100,000 players: %.1f\n", all[2].save / all[2].load);
  return 0;
}
