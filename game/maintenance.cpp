// The monthly check and turn-over.

#include "game/maintenance.h"

#include <string>
#include <string_view>
#include <utility>

#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "door/screen/output.h"
#include "game/deck.h"
#include "game/records.h"
#include "game/visit_month_files.h"
#include "monthfiles/month_lock.h"
#include "platform/machine.h"

namespace {

long MonthOf(const std::string& date) {
  return LeadingNumber(TrimLeft(date).substr(0, 2));
}

long YearOf(const std::string& date) {
  const size_t dash = date.rfind('-');
  return dash == std::string::npos ? 0 : LeadingNumber(std::string_view(date).substr(dash + 1));
}

// Today belongs to the month the file was started in; a month of another year is another month.
bool InFilesMonth(const std::string& fileDate, const std::string& today) {
  if (today == fileDate) return true;
  return MonthOf(fileDate) == MonthOf(today) && YearOf(fileDate) == YearOf(today);
}

}  // namespace

// Under the lock only what the file read at the start says, while it is still the file on disk;
// when another node changed it, it is read again (ChangeMonthFiles).
void CheckMonthlyMaintenance() {
  // The old month's file, kept open until the lock is let go: its last close frees its blocks.
  FileStamp oldMonth;
  bool readAtStart = true;
  bool newMonth = false;
  ChangeMonthFiles([] { return LockMonthFiles(); },
                   [&readAtStart] {
                     if (!std::exchange(readAtStart, false)) ReadPlayerHeader();
                     return true;
                   },
                   [&oldMonth, &newMonth] {
                     RemoveLeftoverTemporaries();
                     PlayerTable& table = Game().table;
                     if (!StillTheFile(table.source, kPlayerFile)) return false;
                     if (InFilesMonth(table.fileDate, TodayText())) {
                       CompleteDealSet();
                       return true;
                     }
                     oldMonth = std::move(table.source);
                     MonthlyMaintenance();
                     newMonth = true;
                     return true;
                   });
  if (newMonth) MonthFilesSaved();
}

// player.dat is written last: until it holds the new month, a crash leaves the old month to be
// closed again by the next start; from then on the new deal set and winner are on disk.
void MonthlyMaintenance() {
  DoorCls(0);
  DoorPrint("Running Monthly Maintenance...", 14, 0, 1, 0, 2, 2, 0, 0, 0, 0);
  // The notice goes out now, not at the next wait: the caller sees it while the files are made.
  TheMachine().SendHeldOutput();
  PlayerTable& table = Game().table;
  // The table is player.dat as it is on disk, its first record the file's first record line; a
  // month without players is read again for the line that a file of tandinit holds.
  const LastWinner winner =
      table.Count() > 0
          ? LastWinner{std::string(table.Name(0)), table.MonthScore(0)}
          : OrStopReading(datafile_location::kPlayerFile, [] { return ReadMonthWinner(); });
  GenerateDealSet();
  table = PlayerTable{};
  table = StartNewMonth(winner, TodayText());
}
