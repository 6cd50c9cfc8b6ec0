// The PCBoard readers: the PCBOARD.SYS record, USERS.SYS, PCBOARD.DAT and the caller's record
// in the board's user file.

#include "door/dropfiles/read_pcboard.h"

#include <string>
#include <vector>

#include "datafiles/text_files.h"
#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_formats.h"
#include "door/dropfiles/pcboard_layout.h"
#include "door/screen/local_screen.h"
#include "door/visit/clock.h"
#include "door/visit/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace {

// Gives the error location for the steps both visits share, so dropFileKind must be set before
// anything here calls it. A kind other than USERS.SYS counts as PCBOARD.SYS.
int PcboardLocation() {
  return Caller().dropFileKind == dropkind::kUsersSys ? droploc::kUsersSys : droploc::kPcboardSys;
}

// The switches are stored as two characters of text, not as a binary number: "-1" is on, and any
// other content counts as off.
int16_t MinusOne(const std::string& image, Field field) {
  return GetText(image, field) == "-1" ? -1 : 0;
}

// The connect and port speeds; a PCBOARD.SYS without a connect speed describes no caller.
void TakeSpeeds() {
  CallerRecord& c = Caller();
  const std::string& image = c.pcboardSysImage;
  c.connectSpeed = Upper(TrimBlanks(GetText(image, pcbsys::kConnectSpeed)));
  c.portSpeed = TrimBlanks(GetText(image, pcbsys::kPortSpeed));
  // Thrown before the remaining fields are converted and before PCBOARD.DAT or the user file is
  // opened.
  if (c.connectSpeed.empty()) throw ProgramEnd{0};
}

// The PCBOARD.SYS fields; a USERS.SYS visit takes its password, minutes used, language and
// full name elsewhere or not at all.
void ConvertPcboardSys(bool wholeRecord) {
  CallerRecord& c = Caller();
  const std::string& image = c.pcboardSysImage;
  c.localDisplay = MinusOne(image, pcbsys::kDisplay);
  c.printerOn = MinusOne(image, pcbsys::kPrinter);
  c.pageOn = MinusOne(image, pcbsys::kPageBell);
  c.alarmOn = MinusOne(image, pcbsys::kAlarm);
  // Trimmed so that a blank byte becomes an empty string, which ReadPcboardDat takes as leave to
  // put in its own request.
  c.exitRequest = TrimBlanks(GetText(image, pcbsys::kExitRequest));
  c.errorCorrected = static_cast<int16_t>(MinusOne(image, pcbsys::kErrorCorrected) == -1 ? 1 : 0);
  const bool graphics = GetText(image, pcbsys::kGraphics) == "Y";
  c.graphicsText = graphics ? "Y" : "N";
  c.colourEnabled = static_cast<int16_t>(graphics ? -1 : 0);
  c.nodeChatFlag = GetText(image, pcbsys::kNodeChat);
  // ReadUserRecord uses this number to find the caller in the user file, so this conversion has to
  // run before it.
  c.userRecordNumber = GetInt16(image, pcbsys::kUserRecord);
  c.firstName = TrimBlanks(GetText(image, pcbsys::kFirstName));
  if (wholeRecord) c.password = TrimBlanks(GetText(image, pcbsys::kPassword));
  c.callStartMinute = GetInt16(image, pcbsys::kLogonMinute);
  if (wholeRecord) c.minutesOnline = GetInt16(image, pcbsys::kMinutesUsed);
  c.callStartClock = GetText(image, pcbsys::kLogonClock);
  c.minutesAllowed = GetInt16(image, pcbsys::kMinutesAllowed);
  // The field counts kilobytes: 100 becomes 102400 bytes, and the largest value, 32767, becomes
  // 33553408, which still fits 32 bits.
  c.downloadBytesAllowed = static_cast<int32_t>(GetInt16(image, pcbsys::kDownloadKb)) * 1024;
  c.conference = GetText(image, pcbsys::kConference);
  if (wholeRecord) {
    c.languageExt = GetText(image, pcbsys::kLanguage);
    c.fullName = TrimBlanks(GetText(image, pcbsys::kFullName));
  }
  c.minutesLeft = GetInt16(image, pcbsys::kMinutesLeft);
  c.node = GetByte(image, pcbsys::kNode);
  // The port is one character, not a binary byte: '2' gives port 2, while a blank or a letter
  // gives 0.
  const unsigned char port = GetByte(image, pcbsys::kComPort);
  c.comPort = static_cast<int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
}

// Needs userRecordNumber from ConvertPcboardSys and usersFilePath from ReadPcboardDat. With
// wholeRecord false only the three dates are taken, because ConvertUsersSys fills the other fields
// from USERS.SYS.
void ReadUserRecord(bool wholeRecord) {
  CallerRecord& c = Caller();
  c.userRecordImage = ReadRecord(FindFileAnyCase(c.usersFilePath), pcbuser::kLength,
                                 c.userRecordNumber, PcboardLocation());
  const std::string& image = c.userRecordImage;
  // Only this date is converted; the last scan and expiry dates stay as the six characters of the
  // record.
  c.lastCallDate = YymmddToMmDdYy(GetText(image, pcbuser::kLastCallDate));
  c.lastScanDate = GetText(image, pcbuser::kLastScanDate);
  c.expirationDate = GetText(image, pcbuser::kExpiryDate);
  if (!wholeRecord) return;
  c.city = TrimBlanks(GetText(image, pcbuser::kCity));
  c.dataPhone = TrimBlanks(GetText(image, pcbuser::kDataPhone));
  c.homePhone = TrimBlanks(GetText(image, pcbuser::kHomePhone));
  c.expertMode = GetText(image, pcbuser::kExpertMode);
  c.protocol = GetText(image, pcbuser::kProtocol);
  c.securityLevel = GetByte(image, pcbuser::kSecurityLevel);
  c.timesOn = GetInt16(image, pcbuser::kTimesOn);
  c.pageLength = GetByte(image, pcbuser::kPageLength);
  c.uploads = GetInt16(image, pcbuser::kUploads);
  c.downloads = GetInt16(image, pcbuser::kDownloads);
  c.comment = GetText(image, pcbuser::kComment);
  c.priorMinutesToday = GetInt16(image, pcbuser::kMinutesToday);
}

// Fills what the two shared readers leave out when called with false, so no field is set twice.
// The image must hold at least the short record; its length decides whether there is an alias to
// read.
void ConvertUsersSys() {
  CallerRecord& c = Caller();
  const std::string& image = c.usersSysImage;
  c.fullName = NulCleaned(GetText(image, userssys::kFullName));
  c.city = NulCleaned(GetText(image, userssys::kCity));
  c.password = NulCleaned(GetText(image, userssys::kPassword));
  c.dataPhone = TrimBlanks(GetText(image, userssys::kDataPhone));
  c.homePhone = TrimBlanks(GetText(image, userssys::kHomePhone));
  // USERS.SYS holds a binary 1 where the user record holds a letter; it is turned into "Y" or "N"
  // so that expertMode is text after either reader.
  c.expertMode = GetByte(image, userssys::kExpertMode) == 1 ? "Y" : "N";
  c.protocol = GetText(image, userssys::kProtocol);
  c.securityLevel = GetInt16(image, userssys::kSecurityLevel);
  c.timesOn = GetInt16(image, userssys::kTimesOn);
  c.pageLength = GetByte(image, userssys::kPageLength);
  c.uploads = GetInt16(image, userssys::kUploads);
  c.downloads = GetInt16(image, userssys::kDownloads);
  c.dailyDownloadBytes = GetInt32(image, userssys::kBytesToday);
  c.comment = NulCleaned(GetText(image, userssys::kComment));
  c.priorMinutesToday = GetInt16(image, userssys::kMinutesToday);
  c.keptNumberA = GetInt16(image, userssys::kNumber226);
  c.usersSysLong228 = GetInt32(image, userssys::kLong228);
  c.usersSysLong232 = GetInt32(image, userssys::kLong232);
  c.usersSysByte236 = GetByte(image, userssys::kByte236);
  c.usersSysNumber250 = GetInt16(image, userssys::kNumber250);
  c.messagesLeft = GetInt16(image, userssys::kMessagesLeft);
  // The short record ends at byte 258, just where the alias flag would start, so going on would
  // read past the image. The alias then keeps its earlier value.
  if (image.size() < userssys::kLongLength) return;
  if (GetText(image, userssys::kAliasFlag) != "0") {
    c.alias = NulCleaned(GetText(image, userssys::kAlias));
  }
}

// Waits before throwing so that the message can be read on the local screen. It does not return,
// so its caller needs no branch after it.
[[noreturn]] void PcboardSysUnreadable() {
  LocalBeep();
  LocalLine("Error reading PCBOARD.SYS");
  DelaySecondsOrKey(4);
  throw ProgramEnd{0};
}

}  // namespace

void ReadPcboardSys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kPcboardSys;
  CheckDropFile(c.dropFilePath, droploc::kPcboardSys);
  c.pcboardSysImage =
      ReadRecord(FindFileAnyCase(c.dropFilePath), pcbsys::kLength, 1, droploc::kPcboardSys);
  TakeSpeeds();
  // This supplies the record number and exit request, ReadPcboardDat then the user file's path,
  // and ReadUserRecord needs both number and path; the three calls cannot change places.
  ConvertPcboardSys(true);
  ReadPcboardDat();
  ReadUserRecord(true);
}

void ReadUsersSys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kUsersSys;
  // A missing USERS.SYS is reported as a missing drop file, never created empty.
  CheckDropFile(c.dropFilePath, droploc::kUsersSys);
  // "USERS.SYS" is nine characters long, so cutting nine leaves the directory in front of the new
  // name.
  const std::string pcboardSys = FindFileAnyCase(ReplaceEnd(c.dropFilePath, 9, "PCBOARD.SYS"));
  // Checked ahead of ReadRecord so that a file below 128 bytes ends with the message on screen.
  if (RegularFileSize(pcboardSys) < static_cast<long long>(pcbsys::kLength)) PcboardSysUnreadable();
  c.pcboardSysImage = ReadRecord(pcboardSys, pcbsys::kLength, 1, droploc::kUsersSys);
  TakeSpeeds();
  ConvertPcboardSys(false);
  ReadPcboardDat();
  ReadUserRecord(false);

  const std::string usersSys = FindFileAnyCase(c.dropFilePath);
  // The version sits in the first two bytes, so the 258 bytes common to both layouts are read
  // first. Version 1400 keeps that image; version 1500 is read again at 285 bytes to bring in the
  // alias.
  c.usersSysImage = ReadRecord(usersSys, userssys::kShortLength, 1, droploc::kUsersSys);
  c.usersSysVersion = GetInt16(c.usersSysImage, userssys::kVersion);
  if (c.usersSysVersion >= userssys::kLongVersion) {
    c.usersSysImage = ReadRecord(usersSys, userssys::kLongLength, 1, droploc::kUsersSys);
  }
  ConvertUsersSys();
}

// Must follow ConvertPcboardSys, because the exit request from PCBOARD.SYS decides whether the
// board's own setting is used.
void ReadPcboardDat() {
  CallerRecord& c = Caller();
  const int location = PcboardLocation();
  std::string path = TheMachine().Environment("PCBDAT");
  if (path.empty()) {
    // For USERS.SYS the whole nine-character name is replaced. For PCBOARD.SYS only the extension
    // changes, so the rest of the drop file's name carries over.
    path = c.dropFileKind == dropkind::kUsersSys ? ReplaceEnd(c.dropFilePath, 9, "PCBOARD.DAT")
                                                 : ReplaceEnd(TrimBlanks(c.dropFilePath), 3, "DAT");
  }
  c.pcbDatPath = path;
  const std::vector<std::string> lines = ReadDropLines(FindFileAnyCase(path), 0, false, location);
  if (lines.size() < 119) throw DoorError(errnum::kInputPastEnd, location, "PCBOARD.DAT too short");
  c.usersFilePath = TrimBlanks(lines[28]);
  if (NumberValue(lines[77]) == -1 && c.exitRequest.empty()) c.exitRequest = "X";
}
