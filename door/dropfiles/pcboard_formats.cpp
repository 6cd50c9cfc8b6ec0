// The PCBoard records' tables, each the one description of its record that both its reader and
// its write-back follow, PCBOARD.DAT, and the order in which a visit reads and writes them.

#include "door/dropfiles/pcboard_formats.h"

#include <array>
#include <string>
#include <vector>

#include "datafiles/strings.h"
#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_kinds.h"
#include "door/dropfiles/record_layout.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace {

using C = CallerRecord;
using namespace recordfield;

// A flag of PCBOARD.SYS: "-1" is on; written back as "-1" or " 0" once the door changed it.
template <auto Member>
constexpr RecordField MinusOneFlag(Field at) {
  return {at,
          [](C& c, const std::string& image, Field field) {
            // The comparison is exact: a blank field, " 0" or anything else but "-1" reads as off.
            c.*Member = static_cast<int16_t>(GetText(image, field) == "-1" ? -1 : 0);
          },
          [](const C& c, std::string& image, Field field, int) {
            PutText(image, field, BlankNumber(c.*Member));
          },
          Keep::kAsRead};
}

// Each row pairs a place in the record with its reader and writer. A null writer means the door
// only reads the field, so its bytes go back as they stand in the image. The Visits entries limit
// a row to one kind of visit: on a USERS.SYS visit the name and password are left to that file's
// own table.
constexpr std::array<RecordField, 24> kPcboardSysFields = {{
    {pcbsys::kConnectSpeed,
     [](C& c, const std::string& image, Field at) {
       // Trimming turns a blank field into an empty string, which is what TakePcboardSys tests to
       // find that there is no caller.
       c.connectSpeed = Upper(TrimBlanks(GetText(image, at)));
     },
     nullptr, Keep::kDoorsForm},
    {pcbsys::kPortSpeed, TakeTrimmed<&C::portSpeed>, nullptr, Keep::kDoorsForm},
    MinusOneFlag<&C::localDisplay>(pcbsys::kDisplay),
    MinusOneFlag<&C::printerOn>(pcbsys::kPrinter),
    MinusOneFlag<&C::pageOn>(pcbsys::kPageBell),
    MinusOneFlag<&C::alarmOn>(pcbsys::kAlarm),
    {pcbsys::kExitRequest, TakeTrimmed<&C::exitRequest>, GiveText<&C::exitRequest>, Keep::kAsRead},
    {pcbsys::kErrorCorrected,
     [](C& c, const std::string& image, Field at) {
       // On is 1 here, not the -1 that the flags above use.
       c.errorCorrected = static_cast<int16_t>(GetText(image, at) == "-1" ? 1 : 0);
     },
     nullptr, Keep::kDoorsForm},
    {pcbsys::kGraphics,
     [](C& c, const std::string& image, Field at) {
       // One character sets two members: "Y" gives "Y" and colour -1, anything else "N" and 0.
       // Only graphicsText is written back, so a change to colourEnabled alone does not reach the
       // file.
       const bool graphics = GetText(image, at) == "Y";
       c.graphicsText = graphics ? "Y" : "N";
       c.colourEnabled = static_cast<int16_t>(graphics ? -1 : 0);
     },
     GiveText<&C::graphicsText>, Keep::kAsRead},
    {pcbsys::kNodeChat, TakeText<&C::nodeChatFlag>, GiveText<&C::nodeChatFlag>, Keep::kAsRead},
    {pcbsys::kUserRecord, TakeInt16<&C::userRecordNumber>, nullptr, Keep::kDoorsForm},
    {pcbsys::kFirstName, TakeTrimmed<&C::firstName>, nullptr, Keep::kDoorsForm},
    {pcbsys::kPassword, TakeTrimmed<&C::password>, nullptr, Keep::kDoorsForm, Visits::kPcboardSys},
    {pcbsys::kLogonMinute, TakeInt16<&C::callStartMinute>, nullptr, Keep::kDoorsForm},
    {pcbsys::kMinutesUsed, TakeInt16<&C::minutesOnline>, GiveInt16<&C::minutesOnline>,
     Keep::kDoorsForm, Visits::kPcboardSys, Visits::kBoth},
    {pcbsys::kLogonClock, TakeText<&C::callStartClock>, nullptr, Keep::kDoorsForm},
    {pcbsys::kMinutesAllowed, TakeInt16<&C::minutesAllowed>, nullptr, Keep::kDoorsForm},
    // Kilobytes in the file, bytes in the record.
    {pcbsys::kDownloadKb,
     [](C& c, const std::string& image, Field at) {
       // The largest 16-bit count, 32767, gives 33,553,408 bytes, which fits the 32-bit member.
       c.downloadBytesAllowed = static_cast<int32_t>(GetInt16(image, at)) * 1024;
     },
     [](const C& c, std::string& image, Field at, int) {
       // The division drops a started kilobyte: 100 KB is read as 102400 bytes, and if 100900
       // remain, 98 is written.
       PutInt16(image, at, c.downloadBytesAllowed / 1024);
     },
     Keep::kAsRead},
    {pcbsys::kConference, TakeText<&C::conference>, nullptr, Keep::kDoorsForm},
    {pcbsys::kLanguage, TakeText<&C::languageExt>,
     [](const C& c, std::string& image, Field at, int) {
       PutText(image, at, TrimBlanks(c.languageExt));
     },
     Keep::kAsRead, Visits::kPcboardSys, Visits::kPcboardSys},
    {pcbsys::kFullName, TakeTrimmed<&C::fullName>, nullptr, Keep::kDoorsForm, Visits::kPcboardSys},
    {pcbsys::kMinutesLeft, TakeInt16<&C::minutesLeft>, GiveInt16<&C::minutesLeftNow>,
     Keep::kDoorsForm},
    {pcbsys::kNode, TakeByte<&C::node>, nullptr, Keep::kDoorsForm},
    {pcbsys::kComPort,
     [](C& c, const std::string& image, Field at) {
       // The port is stored as a digit character, so '2' becomes 2. Any other byte gives port 0.
       const unsigned char port = GetByte(image, at);
       c.comPort = static_cast<int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
     },
     nullptr, Keep::kDoorsForm},
}};

// The user record: a USERS.SYS visit takes only the three dates from it (the rest comes from
// USERS.SYS) and writes all of it back.
constexpr std::array<RecordField, 15> kUserRecordFields = {{
    {pcbuser::kLastCallDate,
     [](C& c, const std::string& image, Field at) {
       // The caller record holds this date in another form than the file, so the writer below has
       // to reverse exactly this conversion.
       c.lastCallDate = YymmddToMmDdYy(GetText(image, at));
     },
     [](const C& c, std::string& image, Field at, int) {
       PutText(image, at, MmDdYyToYymmdd(c.lastCallDate));
     },
     Keep::kAsRead},
    {pcbuser::kLastScanDate, TakeText<&C::lastScanDate>, GiveText<&C::lastScanDate>, Keep::kAsRead},
    {pcbuser::kExpiryDate, TakeText<&C::expirationDate>, GiveText<&C::expirationDate>,
     Keep::kAsRead},
    {pcbuser::kCity, TakeTrimmed<&C::city>, GiveText<&C::city>, Keep::kAsRead, Visits::kPcboardSys},
    {pcbuser::kDataPhone, TakeTrimmed<&C::dataPhone>, GiveText<&C::dataPhone>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kHomePhone, TakeTrimmed<&C::homePhone>, GiveText<&C::homePhone>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kExpertMode, TakeText<&C::expertMode>, GiveText<&C::expertMode>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kProtocol, TakeText<&C::protocol>, GiveText<&C::protocol>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kSecurityLevel, TakeByte<&C::securityLevel>, GiveCharacter<&C::securityLevel>,
     Keep::kAsRead, Visits::kPcboardSys},
    {pcbuser::kTimesOn, TakeInt16<&C::timesOn>, GiveInt16<&C::timesOn>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kPageLength, TakeByte<&C::pageLength>, GiveCharacter<&C::pageLength>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kUploads, TakeInt16<&C::uploads>, GiveInt16<&C::uploads>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kDownloads, TakeInt16<&C::downloads>, GiveInt16<&C::downloads>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kComment, TakeText<&C::comment>, GiveText<&C::comment>, Keep::kAsRead,
     Visits::kPcboardSys},
    {pcbuser::kMinutesToday, TakeInt16<&C::priorMinutesToday>, nullptr, Keep::kDoorsForm,
     Visits::kPcboardSys},
}};

// USERS.SYS, record 1, in the layout of its version: the alias only in the long one.
constexpr std::array<RecordField, 26> kUsersSysFields = {{
    {userssys::kVersion, TakeInt16<&C::usersSysVersion>, nullptr, Keep::kDoorsForm},
    {userssys::kExitFlag, nullptr,
     [](const C&, std::string& image, Field at, int) { PutByte(image, at, 1); }, Keep::kDoorsForm},
    {userssys::kFullName, TakeNulCleaned<&C::fullName>, nullptr, Keep::kDoorsForm},
    {userssys::kCity, TakeNulCleaned<&C::city>, nullptr, Keep::kDoorsForm},
    {userssys::kPassword, TakeNulCleaned<&C::password>, nullptr, Keep::kDoorsForm},
    {userssys::kDataPhone, TakeTrimmed<&C::dataPhone>, nullptr, Keep::kDoorsForm},
    {userssys::kHomePhone, TakeTrimmed<&C::homePhone>, nullptr, Keep::kDoorsForm},
    // The time of this call.
    {userssys::kCallClock, nullptr,
     [](const C&, std::string& image, Field at, int) {
       // The time comes from the machine clock when the writer runs, not from the caller record,
       // so this row has no reader.
       PutText(image, at, HoursAndMinutes(TheMachine().Now()));
     },
     Keep::kDoorsForm},
    {userssys::kExpertMode,
     [](C& c, const std::string& image, Field at) {
       // The mode is a binary 1 here but text in the user record; both end up as text in the same
       // member.
       c.expertMode = GetByte(image, at) == 1 ? "Y" : "N";
     },
     nullptr, Keep::kDoorsForm},
    {userssys::kProtocol, TakeText<&C::protocol>, GiveText<&C::protocol>, Keep::kAsRead},
    {userssys::kSecurityLevel, TakeInt16<&C::securityLevel>, GiveInt16<&C::securityLevel>,
     Keep::kAsRead},
    {userssys::kTimesOn, TakeInt16<&C::timesOn>, nullptr, Keep::kDoorsForm},
    {userssys::kPageLength, TakeByte<&C::pageLength>, GiveCharacter<&C::pageLength>, Keep::kAsRead},
    {userssys::kUploads, TakeInt16<&C::uploads>, GiveInt16<&C::uploads>, Keep::kAsRead},
    {userssys::kDownloads, TakeInt16<&C::downloads>, GiveInt16<&C::downloads>, Keep::kAsRead},
    {userssys::kBytesToday, TakeInt32<&C::dailyDownloadBytes>, GiveInt32<&C::dailyDownloadBytes>,
     Keep::kAsRead},
    {userssys::kComment, TakeNulCleaned<&C::comment>, nullptr, Keep::kDoorsForm},
    // Minutes used today: those before this call and the sysop's changes.
    {userssys::kMinutesToday, TakeInt16<&C::priorMinutesToday>,
     [](const C& c, std::string& image, Field at, int location) {
       // The sum is formed in 64 bits, so 32000 + 1000 reaches ToInt16 as 33000 instead of
       // wrapping before the range can be judged.
       PutInt16(image, at,
                ToInt16(static_cast<int64_t>(c.minutesDeducted) + c.priorMinutesToday, location));
     },
     Keep::kDoorsForm},
    {userssys::kExpiryDay, nullptr,
     [](const C& c, std::string& image, Field at, int) {
       // USERS.SYS takes the expiry as a day number. There is no reader, because the date itself
       // comes from the user record, which ReadUsersSys takes before this file.
       PutInt16(image, at, DayNumber(c.expirationDate));
     },
     Keep::kDoorsForm},
    {userssys::kNumber226, TakeInt16<&C::keptNumberA>, GiveInt16<&C::keptNumberA>, Keep::kAsRead},
    {userssys::kLong228, TakeInt32<&C::usersSysLong228>, GiveInt32<&C::usersSysLong228>,
     Keep::kAsRead},
    {userssys::kLong232, TakeInt32<&C::usersSysLong232>, GiveInt32<&C::usersSysLong232>,
     Keep::kAsRead},
    {userssys::kByte236, TakeByte<&C::usersSysByte236>, GiveCharacter<&C::usersSysByte236>,
     Keep::kAsRead},
    {userssys::kNumber250, TakeInt16<&C::usersSysNumber250>, GiveInt16<&C::usersSysNumber250>,
     Keep::kAsRead},
    {userssys::kMessagesLeft, TakeInt16<&C::messagesLeft>, GiveInt16<&C::messagesLeft>,
     Keep::kAsRead},
    // The long layout only: "0" in the flag means no alias. A short image has neither field,
    // so nothing is read or written there.
    {userssys::kAlias,
     [](C& c, const std::string& image, Field at) {
       // The size is tested first, so the flag is never fetched from a short image that does not
       // contain it. When either test fails, the alias keeps the value it had.
       if (image.size() >= userssys::kLongLength && GetText(image, userssys::kAliasFlag) != "0") {
         c.alias = NulCleaned(GetText(image, at));
       }
     },
     GiveText<&C::alias>, Keep::kAsRead},
}};

// Helpers shared by both visits report under the code of the file that started the visit. This and
// ThisVisit depend on dropFileKind, so a reader has to set the kind before it calls them.
int PcboardLocation() {
  return Caller().dropFileKind == dropkind::kUsersSys ? droploc::kUsersSys : droploc::kPcboardSys;
}

RecordVisit ThisVisit() {
  return {Caller().dropFileKind != dropkind::kUsersSys};
}

// An image that was never read cannot be written back.
void RequireImage(const std::string& image, size_t length, int location) {
  // ReadRecord returns exactly the length asked for or throws, so any other size, such as the 0 of
  // an empty image, means that no read filled it.
  if (image.size() != length) throw DoorError(errnum::kInputPastEnd, location, "nothing read");
}

// The PCBOARD.SYS record; one without a connect speed describes no caller, and the program
// ends silently.
void TakePcboardSys(const std::string& path, int location) {
  CallerRecord& c = Caller();
  // The whole record is kept, not only the fields taken from it, because the write-back starts
  // from this image and so preserves the bytes no row describes.
  c.pcboardSysImage = ReadRecord(path, pcbsys::kLength, 1, location);
  ReadRecordFields(kPcboardSysFields, c.pcboardSysImage, ThisVisit());
  if (c.connectSpeed.empty()) throw ProgramEnd{0};
  // This has to follow the reading of the fields: it records what the writers would produce for an
  // untouched caller, and the write-back compares with it to see which fields the door changed.
  c.pcboardSysAsWritten = RecordAsWritten(kPcboardSysFields, c.pcboardSysImage, ThisVisit());
}

void TakeUserRecord() {
  CallerRecord& c = Caller();
  // Two earlier steps feed this call: PCBOARD.SYS supplies the record number and PCBOARD.DAT the
  // path of the users file. A record number below 1 ends in RecordOffset's error 63.
  c.userRecordImage = ReadRecord(FindFileAnyCase(c.usersFilePath), pcbuser::kLength,
                                 c.userRecordNumber, PcboardLocation());
  ReadRecordFields(kUserRecordFields, c.userRecordImage, ThisVisit());
  c.userRecordAsWritten = RecordAsWritten(kUserRecordFields, c.userRecordImage, ThisVisit());
}

[[noreturn]] void PcboardSysUnreadable() {
  throw ToldEnd{Notice::kPcboardSysUnreadable};
}

// Builds the new record in memory and changes neither the file nor the stored image. That lets the
// writers prepare every record before the first one goes to disk.
std::string UpdatedUserRecord(int location, const std::string& path) {
  const CallerRecord& c = Caller();
  RequireImage(c.userRecordImage, pcbuser::kLength, location);
  return RecordWithFields(kUserRecordFields, c.userRecordImage, c.userRecordAsWritten, ThisVisit(),
                          location, path);
}

std::string UpdatedPcboardSys(int location, const std::string& path) {
  const CallerRecord& c = Caller();
  RequireImage(c.pcboardSysImage, pcbsys::kLength, location);
  return RecordWithFields(kPcboardSysFields, c.pcboardSysImage, c.pcboardSysAsWritten, ThisVisit(),
                          location, path);
}

}  // namespace

void ReadPcboardSys() {
  CallerRecord& c = Caller();
  // The kind comes first because the visit and the error location used by the steps below are
  // derived from it.
  c.dropFileKind = dropkind::kPcboardSys;
  CheckDropFile(c.dropFilePath, droploc::kPcboardSys);
  TakePcboardSys(FindFileAnyCase(c.dropFilePath), droploc::kPcboardSys);
  // The order is fixed: PCBOARD.SYS gives the user's record number, PCBOARD.DAT the users file,
  // and TakeUserRecord needs both.
  ReadPcboardDat();
  TakeUserRecord();
}

void ReadUsersSys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kUsersSys;
  // A missing USERS.SYS is reported as a missing drop file, never created empty.
  CheckDropFile(c.dropFilePath, droploc::kUsersSys);
  // USERS.SYS is 9 characters long, so /BBS/USERS.SYS becomes /BBS/PCBOARD.SYS in the same
  // directory. This relies on the path ending in that name, with no blanks after it.
  const std::string pcboardSys = FindFileAnyCase(ReplaceEnd(c.dropFilePath, 9, "PCBOARD.SYS"));
  // A missing file has size -1 and is caught here too. The cast keeps the comparison signed;
  // against an unsigned length, -1 would turn into a huge number and pass.
  if (RegularFileSize(pcboardSys) < static_cast<long long>(pcbsys::kLength)) PcboardSysUnreadable();
  TakePcboardSys(pcboardSys, droploc::kUsersSys);
  ReadPcboardDat();
  TakeUserRecord();

  const std::string usersSys = FindFileAnyCase(c.dropFilePath);
  c.usersSysImage = ReadRecord(usersSys, userssys::kShortLength, 1, droploc::kUsersSys);
  // The version lies within the short layout, so that much is read first and the record is read
  // again at full length only when the version calls for it. A file that claims the long layout
  // but is too short for it fails in the second read.
  if (GetInt16(c.usersSysImage, userssys::kVersion) >= userssys::kLongVersion) {
    c.usersSysImage = ReadRecord(usersSys, userssys::kLongLength, 1, droploc::kUsersSys);
  }
  // These fields are taken last, so where USERS.SYS and the records before it fill the same
  // member, such as minutes or times on, the value from USERS.SYS stands.
  ReadRecordFields(kUsersSysFields, c.usersSysImage, ThisVisit());
  // The alias has to be read before this, since it stands in for a missing name.
  c.fullName = NameOrAlias(c.fullName, c.alias);
  c.usersSysAsWritten = RecordAsWritten(kUsersSysFields, c.usersSysImage, ThisVisit());
}

void ReadPcboardDat() {
  CallerRecord& c = Caller();
  const int location = PcboardLocation();
  // A path in the PCBDAT environment variable takes precedence over the place beside the drop
  // file.
  std::string path = TheMachine().Environment("PCBDAT");
  if (path.empty()) {
    // A USERS.SYS path has its whole 9-character name replaced, while PCBOARD.SYS only changes its
    // last three letters, giving /BBS/PCBOARD.DAT. Blanks are trimmed first there, or they would
    // be counted among the three.
    path = c.dropFileKind == dropkind::kUsersSys ? ReplaceEnd(c.dropFilePath, 9, "PCBOARD.DAT")
                                                 : ReplaceEnd(TrimBlanks(c.dropFilePath), 3, "DAT");
  }
  c.pcbDatPath = path;
  const std::string found = FindFileAnyCase(path);
  const std::vector<std::string> lines = ReadDropLines(found, location);
  // This check also covers the fixed indexes below, the highest of which is 77.
  if (lines.size() < 119) {
    throw DoorError(errnum::kInputPastEnd, location, "PCBOARD.DAT too short",
                    "cannot read " + found + ": it has " + std::to_string(lines.size()) +
                        " lines, PCBOARD.DAT has 119");
  }
  c.usersFilePath = TrimBlanks(lines[28]);
  if (NumberValue(lines[77]) == -1 && c.exitRequest.empty()) c.exitRequest = "X";
}

void WritePcboardSys() {
  CallerRecord& c = Caller();
  const int location = droploc::kPcboardSys;
  const std::string usersFile = FindFileAnyCase(c.usersFilePath);
  const std::string sysFile = FindFileAnyCase(c.dropFilePath);
  // Both records are built before either is written, so a missing image or a value that cannot be
  // converted stops the write-back with both files untouched.
  const std::string user = UpdatedUserRecord(location, usersFile);
  const std::string sys = UpdatedPcboardSys(location, sysFile);
  WriteRecord(usersFile, pcbuser::kLength, c.userRecordNumber, user, location);
  // The image is replaced only after its write succeeded, so it follows what the file holds; if
  // the write throws, the old image remains.
  c.userRecordImage = user;
  WriteRecord(sysFile, pcbsys::kLength, 1, sys, location);
  c.pcboardSysImage = sys;
}

void WriteUsersSys() {
  CallerRecord& c = Caller();
  const int location = droploc::kUsersSys;
  const std::string usersFile = FindFileAnyCase(c.usersFilePath);
  const std::string sysFile = FindFileAnyCase(ReplaceEnd(c.dropFilePath, 9, "PCBOARD.SYS"));
  const std::string usersSysFile = FindFileAnyCase(c.dropFilePath);
  const std::string user = UpdatedUserRecord(location, usersFile);
  const std::string sys = UpdatedPcboardSys(location, sysFile);
  // The version was read from the same image, so it tells which of the two lengths that image must
  // have.
  const bool longLayout = c.usersSysVersion >= userssys::kLongVersion;
  RequireImage(c.usersSysImage, longLayout ? userssys::kLongLength : userssys::kShortLength,
               location);
  // The third record is also complete before the first write, so a failure in building it, such as
  // minutes out of range, leaves all three files as they were.
  const std::string users = RecordWithFields(kUsersSysFields, c.usersSysImage, c.usersSysAsWritten,
                                             ThisVisit(), location, usersSysFile);
  WriteRecord(usersFile, pcbuser::kLength, c.userRecordNumber, user, location);
  c.userRecordImage = user;
  WriteRecord(sysFile, pcbsys::kLength, 1, sys, location);
  c.pcboardSysImage = sys;
  // The length is that of the record just built, so a short file is not extended to the long
  // layout.
  WriteRecord(usersSysFile, users.size(), 1, users, location);
  c.usersSysImage = users;
}
