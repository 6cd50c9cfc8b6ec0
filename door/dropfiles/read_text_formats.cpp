// The readers of the text drop files, each line to its field as the format lays it out.

#include "door/dropfiles/read_text_formats.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/text_files.h"
#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_formats.h"
#include "door/visit/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/links.h"

namespace {

// The lines of a drop file, numbered from 1 as its layout counts them.
class DropLines {
 public:
  // Takes the path from the caller record, so dropFilePath must name the right file when this is
  // built. The file is checked before it is read, and its line ending is kept in the caller
  // record.
  DropLines(int location, size_t maxLines, bool trim = true) : location_(location) {
    CallerRecord& c = Caller();
    CheckDropFile(c.dropFilePath, location);
    DropText text = ReadDropText(FindFileAnyCase(c.dropFilePath), maxLines, trim, location);
    lines_ = std::move(text.lines);
    c.dropLineEnd = std::move(text.lineEnd);
  }
  // Numbers run from 1 to the maxLines the reader asked for; 0 is not a line. The reference is
  // good only while this object lives, so readers copy what they keep.
  const std::string& operator[](size_t number) const { return lines_[number - 1]; }
  // The location goes along with the text so that a conversion error can be tied to the drop file
  // being read.
  int16_t Int16(size_t number) const { return Int16Value((*this)[number], location_); }
  int32_t Int32(size_t number) const { return Int32Value((*this)[number], location_); }
  int location() const { return location_; }

 private:
  int location_;
  std::vector<std::string> lines_;
};

// Clock text and minute come from one reading of the time, so they cannot fall on either side of a
// minute change.
void StartClockNow() {
  CallerRecord& c = Caller();
  const LocalTime now = TheMachine().Now();
  c.callStartClock = HoursAndMinutes(now);
  c.callStartMinute = static_cast<int16_t>(MinuteOfDay(now));
}

// The logon time taken from the first five characters of a line.
void StartClockFrom(const std::string& line, int location) {
  CallerRecord& c = Caller();
  c.callStartClock = TrimBlanks(Left(line, 5));
  c.callStartMinute = MinuteOfClock(c.callStartClock, location);
}

// A port line; a port outside 1..15 means a local call.
void TakePort(const std::string& line) {
  CallerRecord& c = Caller();
  c.comPort = PortNumber(line);
  // This overwrites the speed, so readers call TakePort after they have stored connectSpeed; the
  // other way round, "LOCAL" would be lost.
  if (c.comPort == 0) c.connectSpeed = "LOCAL";
}

// The 1-based position of the first blank at or after `from`; 0 when there is none.
size_t BlankFrom(const std::string& line, size_t from) {
  // Positions count from 1 so that 0 is free to mean none. In "AB CD", a search from 1 gives 3 and
  // a search from 4 gives 0.
  if (from < 1 || from > line.size()) return 0;
  const size_t at = line.find(' ', from - 1);
  return at == std::string::npos ? 0 : at + 1;
}

// The text between two blank positions, trimmed; empty when the positions do not enclose any.
std::string Between(const std::string& line, size_t before, size_t after) {
  // An `after` of 0, meaning no further blank, also ends here. In "AB CD EF" the blanks 3 and 6
  // enclose the two characters from position 4, "CD".
  if (after <= before) return "";
  return TrimBlanks(Mid(line, before + 1, after - before - 1));
}

// A number that only says "a lot" beyond what the field holds (a board's unlimited time):
// held at the nearest value the field can take, from `lowest` up.
int16_t HeldInt16(std::string_view line, int16_t lowest) {
  const double value = std::nearbyint(NumberValue(line));
  // Clamped while still a double, because converting a value outside the int16_t range is
  // undefined. 99999 becomes 32767, and -5 with a lowest of 0 becomes 0.
  return static_cast<int16_t>(std::clamp<double>(value, lowest, INT16_MAX));
}

// DOOR32.SYS line 10: 0 is ASCII, 1 ANSI, and 2 to 4 (Avatar, RIP, Max Graphics) fall back to
// ANSI; some boards write the word instead.
bool Door32Ansi(std::string_view line) {
  const std::string word = Upper(line);
  // The words are tested before the line is taken as a number. A number outside 1 to 4 counts as
  // ASCII.
  if (word == "ANSI") return true;
  if (word == "ASCII") return false;
  const double value = NumberValue(line);
  return value >= 1 && value <= 4;
}

// A descriptor number: a whole number with an optional minus sign; nothing else is one.
std::optional<long> HandleNumber(std::string_view line) {
  // Here `digits` is the index of the first digit, 1 after a minus sign and otherwise 0.
  const size_t digits = !line.empty() && line.front() == '-' ? 1 : 0;
  // Refuses an empty line, a lone "-" and anything above nine digits. Nine digits fit a 32-bit
  // long, so std::stol below cannot overflow, nor can the int32_t cast in ReadDoor32Sys.
  if (line.size() == digits || line.size() > digits + 9) return std::nullopt;
  if (!std::all_of(line.begin() + static_cast<long>(digits), line.end(),
                   [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  return std::stol(std::string(line));
}

// Maps the character to a level on one unbroken scale: 'z' is 1 and 'a' 26, 'Z' is 27 and 'A' 52,
// '9' is 53 and '0' 62. Any other character gives 63, the highest.
int32_t GtuserLevel(char first) {
  if (first >= 'a' && first <= 'z') return 'z' - first + 1;
  if (first >= 'A' && first <= 'Z') return 27 + ('Z' - first);
  if (first >= '0' && first <= '9') return 53 + ('9' - first);
  return 63;
}

}  // namespace

void ReadDoorSys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kDoorSys;
  const DropLines line(droploc::kDoorSys, 52);
  c.comPortText = line[1];
  c.baudText = line[2];
  c.connectSpeed = line[2];
  // Comes after connectSpeed is stored, since a local port replaces that speed with "LOCAL";
  // baudText keeps the line as read.
  TakePort(line[1]);
  c.dataBits = line.Int16(3);
  c.node = line.Int16(4);
  c.portSpeed = line[5];
  c.localDisplay = YFlag(line[6]);
  c.printerOn = YFlag(line[7]);
  c.pageOn = YFlag(line[8]);
  c.alarmOn = YFlag(line[9]);
  c.fullName = line[10];
  c.city = line[11];
  c.homePhone = line[12];
  c.dataPhone = line[13];
  c.password = line[14];
  c.securityLevel = line.Int32(15);
  c.timesOn = line.Int16(16);
  // Built from the digits alone, so the separator does not matter and a four-digit year loses its
  // century: "03/12/1995" and "03/12/95" both give "03-12-95".
  c.lastCallDate = Left(line[17], 2) + "-" + Mid(line[17], 4, 2) + "-" + Right(line[17], 2);
  c.secondsLeftText = line[18];
  c.minutesLeft = line.Int16(19);
  c.graphicsText = Upper(line[20]);
  c.colourEnabled =
      static_cast<int16_t>(c.graphicsText == "GR" || c.graphicsText == "RIP" ? -1 : 0);
  c.pageLength = line.Int16(21);
  c.expertMode = line[22];
  c.conferencesJoined = line[23];
  c.conference = line[24];
  c.expirationDate = line[25];
  c.userRecordNumber = line.Int16(26);
  c.protocol = line[27];
  c.uploads = line.Int32(28);
  c.downloads = line.Int32(29);
  c.downloadKbToday = line.Int32(30);
  c.downloadKbLimit = line.Int32(31);
  c.birthDate = line[32];
  c.mainDir = line[33];
  c.genDir = line[34];
  c.dropSysopName = line[35];
  c.alias = line[36];
  c.eventTime = line[37];
  c.errorCorrected = static_cast<int16_t>(line[38] == "Y" ? 1 : 0);
  c.ansiText = line[39];
  c.keptTextF = line[40];
  c.defaultColour = line.Int16(41);
  c.timeCredits = line.Int16(42);
  c.lastScanDate = line[43];
  c.callStartClock = line[44];
  c.callStartMinute = MinuteOfClock(line[44], line.location());
  c.lastCallTime = line[45];
  c.filesLimit = line.Int16(46);
  c.filesToday = line.Int32(47);
  c.uploadKb = line.Int32(48);
  c.downloadKb = line.Int32(49);
  c.comment = line[50];
  c.doorsOpened = line.Int16(51);
  c.messagesLeft = line.Int16(52);
  if (c.callStartClock.empty()) StartClockNow();
}

void ReadCallinfoBbs() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kCallinfoBbs;
  const DropLines line(droploc::kCallinfoBbs, 36);
  c.node = 1;
  c.fullName = line[1];
  c.connectSpeed = SpeedFromCode(line[2]);
  c.city = line[3];
  c.securityLevel = line.Int32(4);
  c.minutesLeft = line.Int16(5);
  c.graphicsText = line[6];
  c.colourEnabled = static_cast<int16_t>(line[6] == "COLOR" ? -1 : 0);
  c.password = line[7];
  c.userRecordNumber = line.Int16(8);
  c.keptTextA = line[10];
  c.keptTextB = line[11];
  StartClockFrom(line[11], line.location());
  c.conferencesJoined = line[12];
  c.filesToday = line.Int32(13);
  c.downloadKbLimit = line.Int32(14);
  c.downloadKbToday = line.Int32(15);
  c.callInfoLine16 = line.Int32(16);
  c.homePhone = line[17];
  c.callInfoLine18 = line[18];
  // Only the date at the front is wanted: "03/12/95 20:15" is cut to "03/12/95", and the loop
  // turns it into "03-12-95".
  c.lastCallDate = Left(line[18], 8);
  for (char& ch : c.lastCallDate) {
    if (ch == '/') ch = '-';
  }
  c.expertMode = line[19];
  c.protocol = line[20];
  c.lastScanDate = line[21];
  c.timesOn = line.Int16(22);
  c.pageLength = line.Int16(23);
  c.callInfoLine24 = line[24];
  c.uploads = line.Int32(25);
  c.downloads = line.Int32(26);
  c.keptTextC = line[27];
  c.callInfoLine28 = line[28];
  if (Upper(line[28]) == "LOCAL") c.connectSpeed = "LOCAL";
  c.comPortText = line[29];
  TakePort(line[29]);
  c.birthDate = line[30];
  if (!line[31].empty()) c.portSpeed = line[31];
  if (!line[32].empty()) c.callInfoLine32 = line[32];
  if (!line[33].empty()) {
    c.modemText = line[33];
    // Stored as -1, where ReadDoorSys stores 1 for the same field, so test errorCorrected against
    // zero, not against one value.
    if (Contains(line[33], "MNP")) c.errorCorrected = -1;
  }
  if (!line[34].empty()) c.callInfoLine34 = line[34];
  // Node 0 or a negative number is raised to 1.
  if (!line[35].empty()) c.node = std::max<int16_t>(line.Int16(35), 1);
  if (!line[36].empty()) c.keptTextD = line[36];
  c.localDisplay = -1;
}

void ReadChainTxt() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kChainTxt;
  const DropLines line(droploc::kChainTxt, 29);
  // The format has no logon time and no call count.
  StartClockNow();
  // A fixed count in place of the one the format lacks.
  c.timesOn = 1;
  c.userRecordNumber = line.Int16(1);
  c.alias = line[2];
  c.fullName = line[3];
  c.lastCallDate = line[8];
  c.pageLength = line.Int16(10);
  c.securityLevel = line.Int32(11);
  // Sets the flag but does not clear it, so without a "1" on the line colour stays as it was.
  if (Contains(line[14], "1")) c.colourEnabled = -1;
  c.minutesLeft = ToInt16(line.Int32(16) / 60, line.location());
  c.baudLine = line[20];
  // "KB" in the speed line marks a caller at the keyboard; baudLine still has the line as read.
  c.connectSpeed = Contains(line[20], "KB") ? "LOCAL" : line[20];
  // Read directly and not through TakePort, so the port number does not decide here whether the
  // call is local.
  c.comPort = line.Int16(21);
  c.systemName = line[22];
  c.callStartSeconds = line.Int32(24);
  c.uploadKb = line.Int32(26);
  c.uploads = line.Int32(27);
  c.downloadKb = line.Int32(28);
  c.downloads = line.Int32(29);
  c.localDisplay = -1;
  c.node = 1;
}

void ReadDorinfoDef() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kDorinfoDef;
  const DropLines line(droploc::kDorinfoDef, 13);
  c.systemName = line[1];
  c.dorinfoSysopFirst = line[2];
  c.dorinfoSysopLast = line[3];
  c.comPortText = line[4];
  c.baudLine = line[5];
  // The speed is the part before the first blank: "38400 BAUD,N,8,1" gives "38400". Without a
  // blank connectSpeed is not touched.
  const size_t blank = line[5].find(' ');
  if (blank != std::string::npos) c.connectSpeed = line[5].substr(0, blank);
  TakePort(line[4]);
  c.keptTextF = line[6];
  c.firstName = line[7];
  c.lastName = line[8];
  c.fullName = c.firstName + " " + c.lastName;
  c.city = line[9];
  c.graphicsText = line[10];
  // Only "0" turns colour off; another value, or an empty line, turns it on.
  c.colourEnabled = static_cast<int16_t>(TrimLeft(line[10]) == "0" ? 0 : -1);
  c.securityLevel = line.Int32(11);
  c.minutesLeft = line.Int16(12);
  c.keptTextE = line[13];
  // The node is in the file's name. The last twelve characters of the path are a name such as
  // "DORINFO1.DEF", whose eighth character is the digit, here 1. A 0 becomes node 1 on the next
  // line.
  const std::string digit = Mid(Right(c.dropFilePath, 12), 8, 1);
  c.node = std::max<int16_t>(Int16Value(digit, line.location()), 1);
  c.localDisplay = -1;
  // Copied after TakePort, so a local call has "LOCAL" in both speeds.
  c.portSpeed = c.connectSpeed;
  StartClockNow();
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
}

void ReadSfdoorsDat() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kSfdoorsDat;
  c.localDisplay = -1;
  c.lastCallDate = TodayMmDdYy();
  StartClockNow();
  c.timesOn = 1;
  const DropLines line(droploc::kSfdoorsDat, 33);
  c.userRecordNumber = line.Int16(1);
  c.fullName = line[2];
  c.password = line[3];
  c.firstName = line[4];
  // A speed of 0 is how this format shows a local call. The test is on the number, so "0" and "00"
  // are alike.
  c.connectSpeed = NumberValue(line[5]) == 0 ? "LOCAL" : line[5];
  c.comPort = line.Int16(6);
  c.minutesLeft = line.Int16(7);
  c.sfDoorsLine8 = line.Int32(8);
  c.sfDoorsLine9 = line[9];
  c.sfDoorsLine10 = line[10];
  // Switches are written as words in this format. Anything but "TRUE", in either case, leaves both
  // flags unchanged.
  if (Upper(line[10]) == "TRUE") {
    c.ansiEnabled = -1;
    c.colourEnabled = -1;
  }
  c.securityLevel = line.Int32(11);
  c.uploads = line.Int32(12);
  c.downloads = line.Int32(13);
  c.minutesAllowed = line.Int16(14);
  c.callStartSeconds = line.Int32(15);
  c.callStartClock =
      PlainNumber(c.callStartSeconds / 3600) + ":" + PlainNumber(c.callStartSeconds % 3600 / 60);
  // Kept times 60 as read; the write-back divides it again, so the line goes back unchanged.
  c.sfDoorsLine16 = ToInt32(static_cast<int64_t>(line.Int32(16)) * 60, line.location());
  c.sfDoorsLine17 = line[17];
  c.sfDoorsLine18 = line[18];
  c.sfDoorsLine19 = line[19];
  c.sfDoorsLine20 = line[20];
  if (Upper(line[21]) == "TRUE") c.errorCorrected = 1;
  c.sfDoorsLine22 = line[22];
  c.sfDoorsLine23 = line[23];
  c.node = line.Int16(24);
  c.sfDoorsLine25 = line.Int32(25);
  c.filesToday = line.Int32(26);
  c.downloadKbLimit = line.Int32(27);
  c.downloadKbToday = line.Int32(28);
  c.uploadKb = line.Int32(29);
  c.downloadKb = line.Int32(30);
  c.homePhone = line[31];
  c.city = line[32];
  if (!line[33].empty()) c.keptTextE = line[33];
}

// Sets no port or node. In a visit through ReadUserinfoVisit those come from DOOR.SYS, and the
// fields set here replace the ones that file gave.
void ReadUserinfoDat() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kUserinfoDat;
  const DropLines line(droploc::kUserinfoDat, 19);
  c.fullName = line[1];
  c.connectSpeed = line[2];
  c.keptTextC = line[3];
  c.ansiText = line[4];
  c.errorCorrected = static_cast<int16_t>(line[5] == "Y" ? 1 : 0);
  // Kept whole besides giving the logon time, since StartClockFrom stores only the first five
  // characters.
  c.keptTextB = line[6];
  StartClockFrom(line[6], line.location());
  c.keptTextA = line[7];
  c.minutesLeft = line.Int16(8);
  c.userInfoLine9 = line[9];
  c.keptNumberA = line.Int16(10);
  c.userInfoLine11 = line.Int16(11);
  c.userInfoLine12 = line[12];
  c.userInfoLine13 = line.Int16(13);
  c.keptTextD = line[14];
  c.alias = line[15];
  c.userInfoLine16 = line[16];
  c.userInfoLine17 = line.Int32(17);
  c.userInfoLine18 = line.Int32(18);
  c.lastScanDate = line[19];
}

// The whole record is one line of words parted by blanks, so fields are found by counting blanks.
// The level is the line's first character and the logon time its last five.
void ReadGtuserBbs() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kGtuserBbs;
  CheckDropFile(c.dropFilePath, droploc::kGtuserBbs);
  const std::vector<std::string> lines =
      ReadDropLines(FindFileAnyCase(c.dropFilePath), 0, true, droploc::kGtuserBbs);
  if (lines.empty()) throw DoorError(errnum::kInputPastEnd, droploc::kGtuserBbs, "no line");
  const std::string& line = lines.front();
  if (line.empty()) {
    throw DoorError(errnum::kIllegalFunctionCall, droploc::kGtuserBbs, "empty GTUSER.BBS");
  }
  // Blank positions 1..9, 1-based, 0 where there is none.
  size_t blank[10] = {};
  // Each search starts just behind the blank before it. The seventh starts one character further
  // on, so a second blank right after the sixth is passed over and not taken as the end of an
  // empty word.
  for (size_t k = 1; k <= 9; ++k) blank[k] = BlankFrom(line, blank[k - 1] + (k == 7 ? 2 : 1));
  // Word k lies between blanks k-1 and k. blank[0] is 0, so the first word starts at position 1.
  const auto word = [&](size_t k) { return Between(line, blank[k - 1], blank[k]); };

  c.timesOn = 1;  // the format has no call count
  c.securityLevel = GtuserLevel(line.front());
  c.firstName = word(2);
  c.lastName = word(3);
  for (char& ch : c.lastName) {
    // A blank would split the name into two words, so the file writes ";" for it: "VAN;DER"
    // becomes "VAN DER".
    if (ch == ';') ch = ' ';
  }
  c.fullName = c.firstName + " " + c.lastName;
  const std::string speed = word(5);
  // "38400,9600" is port speed, then connect speed. Without a comma the word is the connect speed
  // alone, and portSpeed is left as it was.
  const size_t comma = speed.find(',');
  if (comma != std::string::npos) {
    c.portSpeed = TrimLeft(speed.substr(0, comma));
    c.connectSpeed = TrimRight(speed.substr(comma + 1));
  } else {
    c.connectSpeed = speed;
  }
  // Looks at the whole word and comes after the split, so it overrides either form.
  if (Contains(speed, "LOCAL")) c.connectSpeed = "LOCAL";
  if (word(6) == "ANSI") c.colourEnabled = -1;
  c.lastCallDate = word(7);
  int32_t minutes = Int16Value(word(8), droploc::kGtuserBbs);
  const int32_t limit = Int16Value(word(9), droploc::kGtuserBbs);
  c.callStartClock = Right(line, 5);
  c.callStartMinute = MinuteOfClock(c.callStartClock, droploc::kGtuserBbs);
  // The smaller of the two figures counts before the elapsed time is taken off: 60 minutes with a
  // limit of 45 leaves 45.
  if (minutes > limit) minutes = limit;
  int32_t passed = MinuteOfDay(TheMachine().Now()) - c.callStartMinute;
  // A negative difference means midnight has passed since logon. From 23:50 (1430) to 00:10 (10)
  // is -1420, and adding 1440 gives 20 minutes, so 45 become 25.
  if (passed < 0) passed += 1440;
  c.minutesLeft = ToInt16(minutes - passed, droploc::kGtuserBbs);
  c.localDisplay = -1;
}

// An empty result means the line holds no usable handle number; ReadDoor32Sys relies on this to
// recognise a local call.
std::string Door32LinkName(std::string_view handleLine, std::string_view boardLine) {
  const std::optional<long> handle = HandleNumber(TrimBlanks(handleLine));
  if (!handle) return "";
  // Synchronet hands over a socket whose telnet it has already handled.
  const bool telnetHandled = Upper(TrimBlanks(boardLine)).starts_with("SYNCHRONET");
  return LinkNameOfHandle(*handle, telnetHandled);
}

void ReadDoor32Sys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kDoor32Sys;
  const DropLines line(droploc::kDoor32Sys, 11);
  c.commType = line.Int16(1);
  // Text that is not a handle number is stored as 0. The link name below is worked out from the
  // line itself, so it can still tell such text from a real 0.
  c.commHandle = static_cast<int32_t>(HandleNumber(line[2]).value_or(0));
  c.baudText = line[3];
  c.connectSpeed = line[3];
  c.portSpeed = line[3];
  c.systemName = line[4];
  c.userRecordNumber = HeldInt16(line[5], 0);
  c.fullName = line[6].empty() ? line[7] : line[6];
  c.alias = line[7];
  c.securityLevel = line.Int32(8);
  c.minutesLeft = HeldInt16(line[9], 0);
  c.graphicsText = line[10];
  c.ansiEnabled = static_cast<int16_t>(Door32Ansi(line[10]) ? -1 : 0);
  c.colourEnabled = c.ansiEnabled;
  c.node = std::max<int16_t>(line.Int16(11), 1);
  c.localDisplay = -1;
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
  StartClockNow();
  c.boardLinkName = Door32LinkName(line[2], line[4]);
  if (c.boardLinkName.empty() && c.commType == 0) c.connectSpeed = "LOCAL";
}

void ReadUserinfoVisit() {
  CallerRecord& c = Caller();
  const std::string userInfo = c.dropFilePath;
  // "USERINFO.DAT" is twelve characters, so the path must end in that name; what is left is the
  // directory, where DOOR.SYS is looked for.
  c.dropFilePath = userInfo.substr(0, userInfo.size() - 12) + "DOOR.SYS";
  ReadDoorSys();
  // Put back before the second reader runs, because DropLines opens whatever dropFilePath names.
  // Reading USERINFO.DAT last lets its values win and leaves dropFileKind and dropLineEnd set for
  // that file.
  c.dropFilePath = userInfo;
  ReadUserinfoDat();
}

void ReadTribbsSys() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kTribbsSys;
  // The false turns off trimming, so the text fields keep their blanks; lines that are compared
  // with "Y" are trimmed one by one instead.
  const DropLines line(droploc::kTribbsSys, 18, false);
  c.userRecordNumber = line.Int16(1);
  c.fullName = line[2];
  const size_t blank = line[2].find(' ');
  // A name without a blank leaves firstName unchanged.
  if (blank != std::string::npos) c.firstName = line[2].substr(0, blank);
  c.password = line[3];
  c.securityLevel = line.Int32(4);
  c.expertMode = TrimBlanks(line[5]);
  c.ansiEnabled = static_cast<int16_t>(TrimBlanks(line[6]) == "Y" ? -1 : 0);
  c.minutesLeft = line.Int16(7);
  c.homePhone = line[8];
  c.city = line[9];
  c.birthDate = line[10];
  c.node = line.Int16(11);
  c.comPort = line.Int16(12);
  c.connectSpeed = line[13] == "0" ? "LOCAL" : line[13];
  // Falls back on the connect speed, so it must follow the line above; if both lines are "0", both
  // speeds read "LOCAL".
  c.portSpeed = line[14] == "0" ? c.connectSpeed : line[14];
  c.tribbsLine15 = line[15];
  c.errorCorrected = static_cast<int16_t>(TrimBlanks(line[16]) == "Y" ? -1 : 0);
  c.systemName = line[17];
  c.sysopName = TrimBlanks(line[18]);
  c.localDisplay = -1;
  StartClockNow();
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
}
