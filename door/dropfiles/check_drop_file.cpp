// The check every reader makes before its first field, with the sysop's notice.

#include "door/dropfiles/check_drop_file.h"

#include "door/dropfiles/drop_file_io.h"
#include "door/screen/local_screen.h"
#include "door/visit/clock.h"
#include "platform/errors.h"
#include "platform/files.h"

bool CheckDropFile(const std::string& path, int code) {
  if (RegularFileExists(FindFileAnyCase(path))) return true;
  LocalClear();
  LocalBeep();
  LocalPrintAt(19, 20, "Error reading System File!!", 12, 0);
  DelaySecondsOrKey(4);
  throw DoorError(errnum::kFileNotFound, code, "drop file missing");
}
