// The write-back of each format: the text files rewritten whole, the PCBoard records changed
// in place, each computed before anything is written.

#include "door/dropfiles/write_back.h"

#include <string>
#include <vector>

#include "datafiles/text_files.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_formats.h"
#include "door/dropfiles/pcboard_layout.h"
#include "door/visit/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace {

// The text writers all end here. The path is looked up again at exit, and the lines go out with
// the line end kept in the caller record, so a file can go back with the ending its board uses.
// `location` only tells an error which format was being written.
void WriteLines(const std::vector<std::string>& lines, int location) {
  const CallerRecord& c = Caller();
  ReplaceDropFile(FindFileAnyCase(c.dropFilePath), lines, c.dropLineEnd, location);
}

// A value that the record stores as one character must have a character code.
unsigned char CharacterCode(int64_t value, int location) {
  // The test comes before the cast because the cast keeps just the low eight bits: 256 would be
  // stored as 0 and -1 as 255 with no error. Both 0 and 255 pass.
  if (value < 0 || value > 255) {
    throw DoorError(errnum::kIllegalFunctionCall, location, "no character for this value");
  }
  return static_cast<unsigned char>(value);
}

// An image that was never read cannot be written back.
void RequireImage(const std::string& image, size_t length, int location) {
  // The length must match exactly, so an empty image and one of another layout both throw. The
  // fixed offsets used by the callers rely on this check having come first.
  if (image.size() != length) throw DoorError(errnum::kInputPastEnd, location, "nothing read");
}

// Builds the new user record for both PCBoard writers and writes nothing itself. It starts from
// the image as read, so bytes that no line here puts go back unchanged.
std::string UpdatedUserRecord(int location) {
  const CallerRecord& c = Caller();
  RequireImage(c.userRecordImage, pcbuser::kLength, location);
  // Work on a copy: if CharacterCode throws further down, the image in the caller record still
  // matches what was read.
  std::string image = c.userRecordImage;
  PutText(image, pcbuser::kCity, c.city);
  PutText(image, pcbuser::kDataPhone, c.dataPhone);
  PutText(image, pcbuser::kHomePhone, c.homePhone);
  // This is the one date here that needs its order turned, from month first to year first. The
  // last scan and expiry dates go in as the caller record holds them.
  PutText(image, pcbuser::kLastCallDate, MmDdYyToYymmdd(c.lastCallDate));
  PutText(image, pcbuser::kExpertMode, c.expertMode);
  PutText(image, pcbuser::kProtocol, c.protocol);
  PutText(image, pcbuser::kLastScanDate, c.lastScanDate);
  // One byte holds the level here, while USERS.SYS takes the same level as 16 bits. A level of 300
  // would fit there but throws here, and so stops both PCBoard writers.
  PutByte(image, pcbuser::kSecurityLevel, CharacterCode(c.securityLevel, location));
  PutInt16(image, pcbuser::kTimesOn, c.timesOn);
  PutByte(image, pcbuser::kPageLength, CharacterCode(c.pageLength, location));
  PutInt16(image, pcbuser::kUploads, c.uploads);
  PutInt16(image, pcbuser::kDownloads, c.downloads);
  PutText(image, pcbuser::kComment, c.comment);
  PutText(image, pcbuser::kExpiryDate, c.expirationDate);
  return image;
}

// Same method as UpdatedUserRecord: check the image, copy it, put the changed fields.
// WriteUsersSys passes false for `withLanguage`, which leaves the language bytes as they were
// read.
std::string UpdatedPcboardSys(bool withLanguage, int location) {
  const CallerRecord& c = Caller();
  RequireImage(c.pcboardSysImage, pcbsys::kLength, location);
  std::string image = c.pcboardSysImage;
  PutText(image, pcbsys::kDisplay, BlankNumber(c.localDisplay));
  PutText(image, pcbsys::kPrinter, BlankNumber(c.printerOn));
  PutText(image, pcbsys::kPageBell, BlankNumber(c.pageOn));
  PutText(image, pcbsys::kAlarm, BlankNumber(c.alarmOn));
  PutText(image, pcbsys::kExitRequest, c.exitRequest);
  PutText(image, pcbsys::kGraphics, c.graphicsText);
  PutText(image, pcbsys::kNodeChat, c.nodeChatFlag);
  PutInt16(image, pcbsys::kMinutesUsed, c.minutesOnline);
  // The caller record counts bytes and this field kilobytes, so 512000 goes in as 500.
  PutInt16(image, pcbsys::kDownloadKb, c.downloadBytesAllowed / 1024);
  PutInt16(image, pcbsys::kMinutesLeft, c.minutesLeftNow);
  if (withLanguage) PutText(image, pcbsys::kLanguage, TrimBlanks(c.languageExt));
  return image;
}

std::string UpdatedUsersSys(int location) {
  const CallerRecord& c = Caller();
  // The version read from the file decides the layout. The same flag picks the length to require
  // and, at the end, whether there is an alias field to fill, so the two cannot disagree.
  const bool longLayout = c.usersSysVersion >= userssys::kLongVersion;
  RequireImage(c.usersSysImage, longLayout ? userssys::kLongLength : userssys::kShortLength,
               location);
  std::string image = c.usersSysImage;
  // Set to 1 whatever the image held, unlike the fields below that carry values from the caller
  // record.
  PutByte(image, userssys::kExitFlag, 1);
  PutText(image, userssys::kCallClock, HoursAndMinutes(TheMachine().Now()));
  PutText(image, userssys::kProtocol, c.protocol);
  PutInt16(image, userssys::kSecurityLevel, c.securityLevel);
  PutByte(image, userssys::kPageLength, CharacterCode(c.pageLength, location));
  PutInt16(image, userssys::kUploads, c.uploads);
  PutInt16(image, userssys::kDownloads, c.downloads);
  PutInt32(image, userssys::kBytesToday, c.dailyDownloadBytes);
  // The sum is taken in 64 bits so that ToInt16 sees the true total: 30000 and 5000 arrive as
  // 35000, above the 32767 the field can hold. SysopChat lowers minutesDeducted, so with 40
  // deducted, 15 from before and a chat of 10, the field gets 45.
  PutInt16(image, userssys::kMinutesToday,
           ToInt16(static_cast<int64_t>(c.minutesDeducted) + c.priorMinutesToday, location));
  // USERS.SYS keeps the expiry as a day number, where the user record keeps the same date as text.
  PutInt16(image, userssys::kExpiryDay, DayNumber(c.expirationDate));
  PutInt16(image, userssys::kNumber226, c.keptNumberA);
  PutInt32(image, userssys::kLong228, c.usersSysLong228);
  PutInt32(image, userssys::kLong232, c.usersSysLong232);
  PutByte(image, userssys::kByte236, CharacterCode(c.usersSysByte236, location));
  PutInt16(image, userssys::kNumber250, c.usersSysNumber250);
  PutInt16(image, userssys::kMessagesLeft, c.messagesLeft);
  if (longLayout) PutText(image, userssys::kAlias, c.alias);
  return image;
}

}  // namespace

// The PCBoard write-backs compute every record before writing any, so a value that cannot be
// stored ends the exit with the board's files as they were.
void WritePcboardSys() {
  CallerRecord& c = Caller();
  const int location = droploc::kPcboardSys;
  const std::string user = UpdatedUserRecord(location);
  const std::string sys = UpdatedPcboardSys(true, location);
  // The users file holds many records, so the caller's number picks the one to change; PCBOARD.SYS
  // is written as record 1.
  WriteRecord(FindFileAnyCase(c.usersFilePath), pcbuser::kLength, c.userRecordNumber, user,
              location);
  // Each image is replaced after its own write has returned. If a write throws, the image in
  // memory is still the one from before it.
  c.userRecordImage = user;
  WriteRecord(FindFileAnyCase(c.dropFilePath), pcbsys::kLength, 1, sys, location);
  c.pcboardSysImage = sys;
}

// All three records are computed first, then written with USERS.SYS last, so its exit flag reaches
// the disk after the other two records are in place.
void WriteUsersSys() {
  CallerRecord& c = Caller();
  const int location = droploc::kUsersSys;
  const std::string user = UpdatedUserRecord(location);
  const std::string sys = UpdatedPcboardSys(false, location);
  const std::string users = UpdatedUsersSys(location);
  WriteRecord(FindFileAnyCase(c.usersFilePath), pcbuser::kLength, c.userRecordNumber, user,
              location);
  c.userRecordImage = user;
  // In this format dropFilePath names USERS.SYS. Its last nine characters, the length of that
  // name, are exchanged for PCBOARD.SYS, which keeps the directory: node1/USERS.SYS gives
  // node1/PCBOARD.SYS.
  WriteRecord(FindFileAnyCase(ReplaceEnd(c.dropFilePath, 9, "PCBOARD.SYS")), pcbsys::kLength, 1,
              sys, location);
  c.pcboardSysImage = sys;
  // The size is that of the short or the long layout, already checked by UpdatedUsersSys, so the
  // version need not be tested again.
  WriteRecord(FindFileAnyCase(c.dropFilePath), users.size(), 1, users, location);
  c.usersSysImage = users;
}

void WriteDoorSys() {
  const CallerRecord& c = Caller();
  // An entry's place in the list is its line number in the file, so an empty value must still take
  // its line. The four switches count as on only at -1; a 1 would go out as off.
  std::vector<std::string> lines = {
      c.comPortText,
      c.baudText,
      PlainNumber(c.dataBits),
      PlainNumber(c.node),
      c.portSpeed,
      YesNo(c.localDisplay == -1),
      YesNo(c.printerOn == -1),
      YesNo(c.pageOn == -1),
      YesNo(c.alarmOn == -1),
      c.fullName,
      c.city,
      c.homePhone,
      c.dataPhone,
      c.password,
      PlainNumber(c.securityLevel),
      PlainNumber(c.timesOn),
      c.lastCallDate,
      c.secondsLeftText,
      PlainNumber(c.minutesLeftNow),
      c.graphicsText,
      PlainNumber(c.pageLength),
      c.expertMode,
      c.conferencesJoined,
      TrimLeft(c.conference),
      c.expirationDate,
      PlainNumber(c.userRecordNumber),
      c.protocol,
      PlainNumber(c.uploads),
      PlainNumber(c.downloads),
      PlainNumber(c.downloadKbToday),
      PlainNumber(c.downloadKbLimit),
      c.birthDate,
  };
  // A board that wrote the short form gets the short form back.
  if (!c.mainDir.empty()) {
    lines.push_back(c.mainDir);
    if (!c.genDir.empty()) {
      const std::vector<std::string> rest = {
          c.genDir,
          c.dropSysopName,
          c.alias,
          c.eventTime,
          YesNo(c.errorCorrected == 1),
          c.ansiText,
          c.keptTextF,
          PlainNumber(c.defaultColour),
          PlainNumber(c.timeCredits),
          c.lastScanDate,
          c.callStartClock,
          c.lastCallTime,
          PlainNumber(c.filesLimit),
          PlainNumber(c.filesToday),
          PlainNumber(c.uploadKb),
          PlainNumber(c.downloadKb),
          c.comment,
          PlainNumber(c.doorsOpened),
          PlainNumber(c.messagesLeft),
      };
      lines.insert(lines.end(), rest.begin(), rest.end());
    }
  }
  WriteLines(lines, droploc::kDoorSys);
}

// Writes 36 lines. Members named for a line sit at that line, callInfoLine16 at 16 and
// callInfoLine34 at 34, which is a quick check after an edit. The speed is turned back into the
// code this format uses.
void WriteCallinfoBbs() {
  const CallerRecord& c = Caller();
  WriteLines(
      {
          c.fullName,
          CodeFromSpeed(c.connectSpeed),
          c.city,
          PlainNumber(c.securityLevel),
          PlainNumber(c.minutesLeftNow),
          c.graphicsText,
          c.password,
          PlainNumber(c.userRecordNumber),
          PlainNumber(c.minutesOnline),
          c.keptTextA,
          c.keptTextB,
          c.conferencesJoined,
          PlainNumber(c.filesToday),
          PlainNumber(c.downloadKbLimit),
          PlainNumber(c.downloadKbToday),
          PlainNumber(c.callInfoLine16),
          c.homePhone,
          c.callInfoLine18,
          c.expertMode,
          c.protocol,
          c.lastScanDate,
          PlainNumber(c.timesOn),
          PlainNumber(c.pageLength),
          c.callInfoLine24,
          PlainNumber(c.uploads),
          PlainNumber(c.downloads),
          c.keptTextC,
          c.callInfoLine28,
          c.comPortText,
          c.birthDate,
          c.portSpeed,
          c.callInfoLine32,
          c.modemText,
          c.callInfoLine34,
          PlainNumber(c.node),
          c.keptTextD,
      },
      droploc::kCallinfoBbs);
}

void WriteDorinfoDef() {
  const CallerRecord& c = Caller();
  std::vector<std::string> lines = {
      TrimBlanks(c.systemName),
      c.dorinfoSysopFirst,
      c.dorinfoSysopLast,
      c.localMode == 1 ? "COM0" : c.comPortText,
      c.baudLine,
      c.keptTextF,
      c.firstName,
      c.lastName,
      c.city,
      c.graphicsText,
      BlankNumber(c.securityLevel),
      BlankNumber(c.minutesLeftNow),
  };
  if (!c.keptTextE.empty()) lines.push_back(c.keptTextE);
  WriteLines(lines, droploc::kDorinfoDef);
}

// Two values change their form on the way out: a "LOCAL" speed becomes "0", and error correction
// is spelled TRUE or FALSE where DOOR.SYS goes through YesNo.
void WriteSfdoorsDat() {
  const CallerRecord& c = Caller();
  std::vector<std::string> lines = {
      PlainNumber(c.userRecordNumber),
      c.fullName,
      c.password,
      c.firstName,
      c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed,
      PlainNumber(c.comPort),
      PlainNumber(c.minutesLeftNow),
      PlainNumber(c.sfDoorsLine8),
      c.sfDoorsLine9,
      c.sfDoorsLine10,
      PlainNumber(c.securityLevel),
      PlainNumber(c.uploads),
      PlainNumber(c.downloads),
      PlainNumber(c.minutesAllowed),
      PlainNumber(c.callStartSeconds),
      // The reading multiplied the line by 60; it goes back as it was read.
      PlainNumber(c.sfDoorsLine16 / 60),
      c.sfDoorsLine17,
      c.sfDoorsLine18,
      c.sfDoorsLine19,
      c.sfDoorsLine20,
      c.errorCorrected == 1 ? "TRUE" : "FALSE",
      c.sfDoorsLine22,
      c.sfDoorsLine23,
      PlainNumber(c.node),
      PlainNumber(c.sfDoorsLine25),
      PlainNumber(c.filesToday),
      PlainNumber(c.downloadKbLimit),
      PlainNumber(c.downloadKbToday),
      PlainNumber(c.uploadKb),
      PlainNumber(c.downloadKb),
      c.homePhone,
      c.city,
  };
  if (!c.keptTextE.empty()) lines.push_back(c.keptTextE);
  WriteLines(lines, droploc::kSfdoorsDat);
}

// Rewrites USERINFO.DAT alone. The DOOR.SYS beside it, which ReadUserinfoVisit reads first, is not
// written here.
void WriteUserinfoDat() {
  const CallerRecord& c = Caller();
  WriteLines(
      {
          c.fullName,
          c.connectSpeed,
          c.keptTextC,
          c.ansiText,
          YesNo(c.errorCorrected == 1),
          c.keptTextB,
          c.keptTextA,
          PlainNumber(c.minutesLeftNow),
          c.userInfoLine9,
          PlainNumber(c.keptNumberA),
          PlainNumber(c.userInfoLine11),
          c.userInfoLine12,
          PlainNumber(c.userInfoLine13),
          c.keptTextD,
          c.alias,
          c.userInfoLine16,
          PlainNumber(c.userInfoLine17),
          PlainNumber(c.userInfoLine18),
          TrimBlanks(c.lastScanDate),
      },
      droploc::kUserinfoDat);
}

// Writes 18 lines. The two speeds are tested separately for "LOCAL", since either may hold it, and
// each goes out as "0" in that case.
void WriteTribbsSys() {
  const CallerRecord& c = Caller();
  WriteLines(
      {
          PlainNumber(c.userRecordNumber),
          c.fullName,
          c.password,
          PlainNumber(c.securityLevel),
          c.expertMode,
          YesNo(c.ansiEnabled == -1),
          PlainNumber(c.minutesLeftNow),
          c.homePhone,
          c.city,
          c.birthDate,
          PlainNumber(c.node),
          PlainNumber(c.comPort),
          c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed,
          c.portSpeed == "LOCAL" ? "0" : c.portSpeed,
          c.tribbsLine15,
          YesNo(c.errorCorrected == -1),
          c.systemName,
          c.sysopName,
      },
      droploc::kTribbsSys);
}
