// The three files tandinit writes, byte for byte as the game expects them before its first month.

#include "init/initialise.h"

#include "datafiles/file_lock.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_file.h"

// The player file's date belongs to no month, so the game's first start resets the month. A
// reset on a live board waits for the node that is changing the month's files.
void InitialiseDataFiles() {
  const FileLock lock = LockMonthFilesOrFail();
  WriteInitialFiles();
}
