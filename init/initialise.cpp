// The three files tandinit writes, byte for byte as the game expects them before its first month.

#include "init/initialise.h"

#include "datafiles/text_files.h"

// The player file's date belongs to no month, so the game's first start resets the month;
// its "Nobody" line is the winner that reset records, and x.crd gives it a deal file to delete.
void InitialiseDataFiles() {
  const std::string noDate = "00-00-00";
  ReplaceFile("player.dat", JoinLines({noDate, LineFormNumber(0),
                                       ListLine().Text("Nobody").Text(noDate).Number(0).Line()}));
  ReplaceFile("hiscore.dat", JoinLines({ListLine().Text("Nobody").Number(0).Line()}));
  WriteFileOrFail("x.crd", "");
}
