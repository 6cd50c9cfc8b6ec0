// The text drop files' layouts, each the one description of its format that both its reader
// and its write-back follow, and GTUSER.BBS's one line of words.

#include "door/dropfiles/text_formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "datafiles/strings.h"
#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_kinds.h"
#include "door/dropfiles/line_layout.h"
#include "door/state/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/links.h"

namespace {

using C = CallerRecord;
using linefield::GiveNumber;
using linefield::GiveText;
using linefield::TakeNumber;

// Both start fields come from a single reading of the machine's clock, so the text and the minute
// count cannot fall on either side of a minute change. Formats without a logon time use this, and
// so does a DOOR.SYS whose logon came out empty.
void StartClockNow(C& c) {
  const LocalTime now = TheMachine().Now();
  c.callStartClock = HoursAndMinutes(now);
  c.callStartMinute = static_cast<int16_t>(MinuteOfDay(now));
}

// The logon time taken from the first five characters of a line.
void StartClockFrom(C& c, const std::string& line, int location) {
  // The text is stored before it is converted because the conversion works on the trimmed form. A
  // line such as "18:30:05" gives the clock "18:30" and, as minutes after midnight, 1110.
  c.callStartClock = TrimBlanks(Left(line, 5));
  c.callStartMinute = MinuteOfClock(c.callStartClock, location);
}

// A port line; a port outside 1..15 means a local call.
void TakePort(C& c, const std::string& line) {
  // This may put LOCAL over a speed already in the record but never puts a speed back. A table
  // must therefore take its speed line before its port line, or the later speed would hide that
  // the call is local.
  c.comPort = PortNumber(line);
  if (c.comPort == 0) c.connectSpeed = "LOCAL";
}

// The minutes the caller had when the door started, written back as the minutes left now.
constexpr LineField MinutesLine(size_t line) {
  // Reading and writing use different members on purpose: minutesLeft stays the allowance at the
  // start, while minutesLeftNow is what goes back. A caller who came in with 60 and has 45 left
  // gets 45 in the file. The line is in the door's form because the board's old figure must not be
  // kept.
  return {line, TakeNumber<&C::minutesLeft>, GiveNumber<&C::minutesLeftNow>, Keep::kDoorsForm};
}

// The speed the board writes as 0 for a local call: "LOCAL" in the record, 0 again in the file.
std::string ZeroWhenLocal(const std::string& speed) {
  // This is the reverse of the readers that turn a 0 speed into LOCAL. Any other speed passes
  // through untouched, so "2400" stays "2400".
  return speed == "LOCAL" ? "0" : speed;
}

// ---- DOOR.SYS ----

// Line 17: the board's MM/DD/YY as the door's MM-DD-YY; anything that is not a date of that
// shape goes back as the board wrote it, since the door's form would lose it.
void TakeLastCallDate(C& c, const std::string& text, int /*location*/) {
  // The parts are picked by position: characters 1-2, 4-5 and the last two, so "03/15/24" becomes
  // "03-15-24". No check is made here, so a line of another shape yields a mangled date;
  // GiveLastCallDate deals with that when the line goes back.
  c.lastCallDate = Left(text, 2) + "-" + Mid(text, 4, 2) + "-" + Right(text, 2);
}
// Two digits, a separator, two digits, the same separator, two digits.
bool IsMmDdYy(std::string_view text) {
  constexpr std::string_view kSeparators = "/-";
  const auto digit = [&text](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  // The length test comes first and short-circuits, which keeps the fixed indexes after it inside
  // the text. Both separators must match, so "03/15-24" is refused. Digits are checked but not
  // ranges: "99/99/99" passes.
  return text.size() == 8 && kSeparators.find(text[2]) != std::string_view::npos &&
         text[5] == text[2] && digit(0) && digit(1) && digit(3) && digit(4) && digit(6) && digit(7);
}
// The shape test is made on the line as the board wrote it, not on the record, because the
// record's form always has dashes and cannot show what was lost. An empty line therefore goes back
// empty instead of as "--".
std::string GiveLastCallDate(const C& c, const std::string& asRead) {
  return IsMmDdYy(TrimBlanks(asRead)) ? c.lastCallDate : asRead;
}

// The order of the entries is the order in which lines are taken, so moving one can change the
// result even though each carries its own line number. Several entries keep the board's text in
// one member and a derived value in another; the text is what goes back.
constexpr std::array<LineField, 52> kDoorSysFields = {{
    // The port of line 1 is taken after the speed of line 2: a port that is no port makes
    // the speed LOCAL.
    {2,
     [](C& c, const std::string& text, int) {
       // The line is stored twice because connectSpeed may be turned into LOCAL by the port that
       // follows. The write-back uses baudText, so a local call announced as 38400 still goes back
       // as 38400.
       c.baudText = text;
       c.connectSpeed = text;
     },
     GiveText<&C::baudText>, Keep::kAsRead},
    {1,
     [](C& c, const std::string& text, int) {
       // The port's own text is kept since the number alone could not rebuild how the board
       // spelled it.
       c.comPortText = text;
       TakePort(c, text);
     },
     GiveText<&C::comPortText>, Keep::kAsRead},
    NumberLine<&C::dataBits>(3),
    NumberLine<&C::node>(4),
    TextLine<&C::portSpeed>(5),
    FlagLine<&C::localDisplay>(6),
    FlagLine<&C::printerOn>(7),
    FlagLine<&C::pageOn>(8),
    FlagLine<&C::alarmOn>(9),
    TextLine<&C::fullName>(10),
    TextLine<&C::city>(11),
    TextLine<&C::homePhone>(12),
    TextLine<&C::dataPhone>(13),
    TextLine<&C::password>(14),
    NumberLine<&C::securityLevel>(15),
    NumberLine<&C::timesOn>(16),
    {17, TakeLastCallDate, GiveLastCallDate, Keep::kDoorsForm},
    TextLine<&C::secondsLeftText>(18),
    MinutesLine(19),
    {20,
     [](C& c, const std::string& text, int) {
       // Upper-casing lets "gr" and "GR" count alike. Colour is set either way here, to -1 for GR
       // or RIP and to 0 for anything else, so no earlier value survives.
       c.graphicsText = Upper(text);
       c.colourEnabled =
           static_cast<int16_t>(c.graphicsText == "GR" || c.graphicsText == "RIP" ? -1 : 0);
     },
     GiveText<&C::graphicsText>, Keep::kAsRead},
    NumberLine<&C::pageLength>(21),
    TextLine<&C::expertMode>(22),
    TextLine<&C::conferencesJoined>(23),
    {24, linefield::TakeText<&C::conference>,
     [](const C& c, const std::string&) { return TrimLeft(c.conference); }, Keep::kAsRead},
    TextLine<&C::expirationDate>(25),
    NumberLine<&C::userRecordNumber>(26),
    TextLine<&C::protocol>(27),
    NumberLine<&C::uploads>(28),
    NumberLine<&C::downloads>(29),
    NumberLine<&C::downloadKbToday>(30),
    NumberLine<&C::downloadKbLimit>(31),
    TextLine<&C::birthDate>(32),
    TextLine<&C::mainDir>(33),
    TextLine<&C::genDir>(34),
    TextLine<&C::dropSysopName>(35),
    TextLine<&C::alias>(36),
    TextLine<&C::eventTime>(37),
    {38,
     [](C& c, const std::string& text, int) {
       // Yes is held as 1 in this format, and the writer beside it tests for exactly 1. Other
       // layouts use -1 for the same member, so a reader and its writer must be changed together.
       // A lower-case "y" counts as no.
       c.errorCorrected = static_cast<int16_t>(text == "Y" ? 1 : 0);
     },
     [](const C& c, const std::string&) { return YesNo(c.errorCorrected == 1); }, Keep::kAsRead},
    TextLine<&C::ansiText>(39),
    TextLine<&C::keptTextF>(40),
    NumberLine<&C::defaultColour>(41),
    NumberLine<&C::timeCredits>(42),
    TextLine<&C::lastScanDate>(43),
    {44,
     [](C& c, const std::string& text, int location) {
       // The clock text and its minute are set together, as in StartClockNow. An empty line leaves
       // callStartClock empty, which is the sign the layout's closing step looks for before it
       // takes the current time instead.
       c.callStartClock = text;
       c.callStartMinute = MinuteOfClock(text, location);
     },
     GiveText<&C::callStartClock>, Keep::kAsRead},
    TextLine<&C::lastCallTime>(45),
    NumberLine<&C::filesLimit>(46),
    NumberLine<&C::filesToday>(47),
    NumberLine<&C::uploadKb>(48),
    NumberLine<&C::downloadKb>(49),
    TextLine<&C::comment>(50),
    NumberLine<&C::doorsOpened>(51),
    NumberLine<&C::messagesLeft>(52),
}};

constexpr LineLayout kDoorSys = {
    dropkind::kDoorSys,
    droploc::kDoorSys,
    52,
    true,
    kDoorSysFields,
    nullptr,
    // A short file has no logon time: the door's start is taken.
    [](C& c, std::span<const std::string>) {
      if (c.callStartClock.empty()) StartClockNow(c);
    },
    // The short form (32 lines, or 33 with the main directory) when the board wrote it.
    [](const C& c) -> size_t {
      if (c.mainDir.empty()) return 32;
      return c.genDir.empty() ? 33 : 52;
    },
};

// ---- CALLINFO.BBS ----

constexpr std::array<LineField, 36> kCallinfoFields = {{
    TextLine<&C::fullName>(1),
    {2, [](C& c, const std::string& text, int) { c.connectSpeed = SpeedFromCode(text); },
     [](const C& c, const std::string&) { return CodeFromSpeed(c.connectSpeed); }, Keep::kAsRead},
    TextLine<&C::city>(3),
    NumberLine<&C::securityLevel>(4),
    MinutesLine(5),
    {6,
     [](C& c, const std::string& text, int) {
       c.graphicsText = text;
       // The comparison is exact, so "color" or "COLOR " with a blank would give no colour.
       c.colourEnabled = static_cast<int16_t>(text == "COLOR" ? -1 : 0);
     },
     GiveText<&C::graphicsText>, Keep::kAsRead},
    TextLine<&C::password>(7),
    NumberLine<&C::userRecordNumber>(8),
    {9, nullptr, [](const C& c, const std::string&) { return PlainNumber(c.minutesOnline); },
     Keep::kDoorsForm},
    TextLine<&C::keptTextA>(10),
    {11,
     [](C& c, const std::string& text, int location) {
       // The whole line is kept for the write-back while StartClockFrom uses its first five
       // characters. Whatever follows the time would be lost if the line were rebuilt from the
       // clock.
       c.keptTextB = text;
       StartClockFrom(c, text, location);
     },
     GiveText<&C::keptTextB>, Keep::kAsRead},
    TextLine<&C::conferencesJoined>(12),
    NumberLine<&C::filesToday>(13),
    NumberLine<&C::downloadKbLimit>(14),
    NumberLine<&C::downloadKbToday>(15),
    NumberLine<&C::callInfoLine16>(16),
    TextLine<&C::homePhone>(17),
    {18,
     [](C& c, const std::string& text, int) {
       // The full line is stored for writing, so the date below can be cut and changed freely.
       // "03/15/24 18:30" gives the record "03-15-24", and the board still gets its slashes and
       // its time back.
       c.callInfoLine18 = text;
       c.lastCallDate = Left(text, 8);
       std::replace(c.lastCallDate.begin(), c.lastCallDate.end(), '/', '-');
     },
     GiveText<&C::callInfoLine18>, Keep::kAsRead},
    TextLine<&C::expertMode>(19),
    TextLine<&C::protocol>(20),
    TextLine<&C::lastScanDate>(21),
    NumberLine<&C::timesOn>(22),
    NumberLine<&C::pageLength>(23),
    TextLine<&C::callInfoLine24>(24),
    NumberLine<&C::uploads>(25),
    NumberLine<&C::downloads>(26),
    TextLine<&C::keptTextC>(27),
    {28,
     [](C& c, const std::string& text, int) {
       c.callInfoLine28 = text;
       if (Upper(text) == "LOCAL") c.connectSpeed = "LOCAL";
     },
     GiveText<&C::callInfoLine28>, Keep::kAsRead},
    {29,
     [](C& c, const std::string& text, int) {
       c.comPortText = text;
       TakePort(c, text);
     },
     GiveText<&C::comPortText>, Keep::kAsRead},
    TextLine<&C::birthDate>(30),
    TextLineIfAny<&C::portSpeed>(31),
    TextLineIfAny<&C::callInfoLine32>(32),
    {33,
     [](C& c, const std::string& text, int) {
       // An empty line leaves modemText and the error-correction flag as they were, rather than
       // blanking what the record already holds.
       if (text.empty()) return;
       c.modemText = text;
       // The flag is raised but not lowered here, so a modem line without MNP leaves it as it was.
       if (Contains(text, "MNP")) c.errorCorrected = -1;
     },
     GiveText<&C::modemText>, Keep::kAsRead},
    TextLineIfAny<&C::callInfoLine34>(34),
    {35,
     [](C& c, const std::string& text, int location) {
       // The layout sets the node to 1 before the lines are taken, so an empty line here leaves a
       // usable node. A 0 or a negative number is raised to 1 as well, while 3 stays 3.
       if (!text.empty()) c.node = std::max<int16_t>(Int16Value(text, location), 1);
     },
     GiveNumber<&C::node>, Keep::kAsRead},
    TextLineIfAny<&C::keptTextD>(36),
}};

constexpr LineLayout kCallinfoBbs = {
    dropkind::kCallinfoBbs,
    droploc::kCallinfoBbs,
    36,
    true,
    kCallinfoFields,
    [](C& c) { c.node = 1; },
    [](C& c, std::span<const std::string>) { c.localDisplay = -1; },
    nullptr,
};

// ---- CHAIN.TXT (never written back) ----

constexpr std::array<LineField, 16> kChainFields = {{
    NumberLine<&C::userRecordNumber>(1),
    TextLine<&C::alias>(2),
    TextLine<&C::fullName>(3),
    TextLine<&C::lastCallDate>(8),
    NumberLine<&C::pageLength>(10),
    NumberLine<&C::securityLevel>(11),
    {14,
     [](C& c, const std::string& text, int) {
       // A "1" anywhere in the line turns colour on; without one, the flag keeps the value it had.
       if (Contains(text, "1")) c.colourEnabled = -1;
     },
     nullptr, Keep::kDoorsForm},
    // Seconds left.
    {16,
     [](C& c, const std::string& text, int location) {
       // Whole-number division drops the odd seconds: 5430 seconds give 90 minutes. Dividing in 32
       // bits before narrowing lets through counts of seconds that would not fit in 16 bits, such
       // as 36000, which is 600 minutes.
       c.minutesLeft = ToInt16(Int32Value(text, location) / 60, location);
     },
     nullptr, Keep::kDoorsForm},
    {20,
     [](C& c, const std::string& text, int) {
       c.baudLine = text;
       // The raw line stays in baudLine, because a local call replaces the speed with LOCAL and
       // the wording would otherwise be gone.
       c.connectSpeed = Contains(text, "KB") ? "LOCAL" : text;
     },
     nullptr, Keep::kDoorsForm},
    NumberLine<&C::comPort>(21),
    TextLine<&C::systemName>(22),
    NumberLine<&C::callStartSeconds>(24),
    NumberLine<&C::uploadKb>(26),
    NumberLine<&C::uploads>(27),
    NumberLine<&C::downloadKb>(28),
    NumberLine<&C::downloads>(29),
}};

constexpr LineLayout kChainTxt = {
    dropkind::kChainTxt,
    droploc::kChainTxt,
    29,
    true,
    kChainFields,
    // The format has no logon time and no call count.
    [](C& c) {
      // The table has no entry for either start field, so this reading stands for the whole visit.
      StartClockNow(c);
      c.timesOn = 1;
    },
    [](C& c, std::span<const std::string>) {
      // No line in the table supplies the display flag or the node, so fixed values fill them:
      // display on and node 1.
      c.localDisplay = -1;
      c.node = 1;
    },
    nullptr,
};

// ---- DORINFOx.DEF ----

constexpr std::array<LineField, 13> kDorinfoFields = {{
    {1, linefield::TakeText<&C::systemName>,
     [](const C& c, const std::string&) { return TrimBlanks(c.systemName); }, Keep::kAsRead},
    TextLine<&C::dorinfoSysopFirst>(2),
    TextLine<&C::dorinfoSysopLast>(3),
    // The speed of line 5 before the port of line 4, as in DOOR.SYS.
    {5,
     [](C& c, const std::string& text, int) {
       c.baudLine = text;
       const size_t blank = text.find(' ');
       // The part before the first blank is the speed, so "19200 BAUD,N,8,1" gives "19200". A line
       // with no blank leaves connectSpeed as it was, though baudLine still holds the text for
       // writing back.
       if (blank != std::string::npos) c.connectSpeed = text.substr(0, blank);
     },
     GiveText<&C::baudLine>, Keep::kAsRead},
    {4,
     [](C& c, const std::string& text, int) {
       c.comPortText = text;
       TakePort(c, text);
     },
     [](const C& c, const std::string&) {
       // In local mode the file is told COM0 whatever the board's line said; otherwise the board's
       // own text goes back.
       return c.localMode == 1 ? std::string("COM0") : c.comPortText;
     },
     Keep::kAsRead},
    TextLine<&C::keptTextF>(6),
    TextLine<&C::firstName>(7),
    TextLine<&C::lastName>(8),
    TextLine<&C::city>(9),
    {10,
     [](C& c, const std::string& text, int) {
       c.graphicsText = text;
       // Here 0 is the one value that means no colour; any other text, an empty line included,
       // turns it on. Leading blanks are ignored because " 0" would otherwise count as colour.
       c.colourEnabled = static_cast<int16_t>(TrimLeft(text) == "0" ? 0 : -1);
     },
     GiveText<&C::graphicsText>, Keep::kAsRead},
    {11, TakeNumber<&C::securityLevel>,
     [](const C& c, const std::string&) { return BlankNumber(c.securityLevel); }, Keep::kAsRead},
    {12, TakeNumber<&C::minutesLeft>,
     [](const C& c, const std::string&) { return BlankNumber(c.minutesLeftNow); },
     Keep::kDoorsForm},
    TextLine<&C::keptTextE>(13),
}};

constexpr LineLayout kDorinfoDef = {
    dropkind::kDorinfoDef,
    droploc::kDorinfoDef,
    13,
    true,
    kDorinfoFields,
    nullptr,
    [](C& c, std::span<const std::string>) {
      // The name is in two lines of this format, so it can be joined once both have been read.
      // With an empty last name the result ends in a blank.
      c.fullName = c.firstName + " " + c.lastName;
      // The x of DORINFOx.DEF is the node.
      const std::string digit = Mid(Right(c.dropFilePath, 12), 8, 1);
      // The last twelve characters of the path are the file name, and the eighth of them is the x:
      // DORINFO3.DEF gives node 3. A 0 there becomes node 1. A file name of another length would
      // shift the position and pick a different character.
      c.node = std::max<int16_t>(Int16Value(digit, droploc::kDorinfoDef), 1);
      c.localDisplay = -1;
      // The format has one speed, so the port takes it too. This follows the port line, so a local
      // call shows LOCAL in both members.
      c.portSpeed = c.connectSpeed;
      StartClockNow(c);
      c.timesOn = 1;
      c.lastCallDate = "01-01-80";
    },
    [](const C& c) -> size_t { return c.keptTextE.empty() ? 12 : 13; },
};

// ---- SFDOORS.DAT ----

constexpr std::array<LineField, 33> kSfdoorsFields = {{
    NumberLine<&C::userRecordNumber>(1),
    TextLine<&C::fullName>(2),
    TextLine<&C::password>(3),
    TextLine<&C::firstName>(4),
    {5,
     [](C& c, const std::string& text, int) {
       // The test is on the number and not the text, so "0" and "00" both mean local. On the way
       // back ZeroWhenLocal turns LOCAL into 0 again.
       c.connectSpeed = NumberValue(text) == 0 ? "LOCAL" : text;
     },
     [](const C& c, const std::string&) { return ZeroWhenLocal(c.connectSpeed); }, Keep::kAsRead},
    NumberLine<&C::comPort>(6),
    MinutesLine(7),
    NumberLine<&C::sfDoorsLine8>(8),
    TextLine<&C::sfDoorsLine9>(9),
    {10,
     [](C& c, const std::string& text, int) {
       c.sfDoorsLine10 = text;
       // TRUE in any case switches both flags on. Another value does not switch them off, so
       // whatever the record held before remains.
       if (Upper(text) == "TRUE") {
         c.ansiEnabled = -1;
         c.colourEnabled = -1;
       }
     },
     GiveText<&C::sfDoorsLine10>, Keep::kAsRead},
    NumberLine<&C::securityLevel>(11),
    NumberLine<&C::uploads>(12),
    NumberLine<&C::downloads>(13),
    NumberLine<&C::minutesAllowed>(14),
    // The logon as seconds after midnight; callStartMinute keeps the door's start.
    {15,
     [](C& c, const std::string& text, int location) {
       c.callStartSeconds = Int32Value(text, location);
       // The clock is built from whole hours and the minutes left over: 45000 seconds is 12 hours
       // with 1800 over, which gives "12:30". The seconds member stays exact, and the write-back
       // uses it and not this text.
       c.callStartClock = PlainNumber(c.callStartSeconds / 3600) + ":" +
                          PlainNumber(c.callStartSeconds % 3600 / 60);
     },
     GiveNumber<&C::callStartSeconds>, Keep::kAsRead},
    // Kept times 60 as read and divided again when written, so the line goes back unchanged.
    {16,
     [](C& c, const std::string& text, int location) {
       // The product is formed in 64 bits before it is narrowed. A line of 40000000 would make
       // 2400000000, more than 32 bits hold, and multiplying in 32 bits would overflow before
       // ToInt32 could see it.
       c.sfDoorsLine16 = ToInt32(static_cast<int64_t>(Int32Value(text, location)) * 60, location);
     },
     [](const C& c, const std::string&) { return PlainNumber(c.sfDoorsLine16 / 60); },
     Keep::kAsRead},
    TextLine<&C::sfDoorsLine17>(17),
    TextLine<&C::sfDoorsLine18>(18),
    TextLine<&C::sfDoorsLine19>(19),
    TextLine<&C::sfDoorsLine20>(20),
    {21,
     [](C& c, const std::string& text, int) {
       // As in DOOR.SYS, yes is 1 here, and the writer gives TRUE for 1 and FALSE for everything
       // else, -1 included.
       if (Upper(text) == "TRUE") c.errorCorrected = 1;
     },
     [](const C& c, const std::string&) {
       return std::string(c.errorCorrected == 1 ? "TRUE" : "FALSE");
     },
     Keep::kAsRead},
    TextLine<&C::sfDoorsLine22>(22),
    TextLine<&C::sfDoorsLine23>(23),
    NumberLine<&C::node>(24),
    NumberLine<&C::sfDoorsLine25>(25),
    NumberLine<&C::filesToday>(26),
    NumberLine<&C::downloadKbLimit>(27),
    NumberLine<&C::downloadKbToday>(28),
    NumberLine<&C::uploadKb>(29),
    NumberLine<&C::downloadKb>(30),
    TextLine<&C::homePhone>(31),
    TextLine<&C::city>(32),
    TextLineIfAny<&C::keptTextE>(33),
}};

constexpr LineLayout kSfdoorsDat = {
    dropkind::kSfdoorsDat,
    droploc::kSfdoorsDat,
    33,
    true,
    kSfdoorsFields,
    [](C& c) {
      c.localDisplay = -1;
      c.lastCallDate = TodayMmDdYy();
      StartClockNow(c);
      c.timesOn = 1;
    },
    nullptr,
    [](const C& c) -> size_t { return c.keptTextE.empty() ? 32 : 33; },
};

// ---- USERINFO.DAT (over the DOOR.SYS beside it) ----

constexpr std::array<LineField, 19> kUserinfoFields = {{
    TextLine<&C::fullName>(1),
    TextLine<&C::connectSpeed>(2),
    TextLine<&C::keptTextC>(3),
    TextLine<&C::ansiText>(4),
    {5,
     [](C& c, const std::string& text, int) {
       c.errorCorrected = static_cast<int16_t>(text == "Y" ? 1 : 0);
     },
     [](const C& c, const std::string&) { return YesNo(c.errorCorrected == 1); }, Keep::kAsRead},
    {6,
     [](C& c, const std::string& text, int location) {
       c.keptTextB = text;
       StartClockFrom(c, text, location);
     },
     GiveText<&C::keptTextB>, Keep::kAsRead},
    TextLine<&C::keptTextA>(7),
    MinutesLine(8),
    TextLine<&C::userInfoLine9>(9),
    NumberLine<&C::keptNumberA>(10),
    NumberLine<&C::userInfoLine11>(11),
    TextLine<&C::userInfoLine12>(12),
    NumberLine<&C::userInfoLine13>(13),
    TextLine<&C::keptTextD>(14),
    TextLine<&C::alias>(15),
    TextLine<&C::userInfoLine16>(16),
    NumberLine<&C::userInfoLine17>(17),
    NumberLine<&C::userInfoLine18>(18),
    {19, linefield::TakeText<&C::lastScanDate>,
     [](const C& c, const std::string&) { return TrimBlanks(c.lastScanDate); }, Keep::kAsRead},
}};

// No opening or closing step is needed because the record has been filled from DOOR.SYS by then.
// Defaults set here would overwrite values that DOOR.SYS gave and this file does not hold.
constexpr LineLayout kUserinfoDat = {
    dropkind::kUserinfoDat,
    droploc::kUserinfoDat,
    19,
    true,
    kUserinfoFields,
    nullptr,
    nullptr,
    nullptr,
};

// ---- TRIBBS.SYS (lines read untrimmed) ----

// Y when the line, trimmed, is "Y".
bool TrimmedYes(const std::string& text) {
  return TrimBlanks(text) == "Y";
}

constexpr std::array<LineField, 18> kTribbsFields = {{
    NumberLine<&C::userRecordNumber>(1),
    {2,
     [](C& c, const std::string& text, int) {
       // The first name is what stands before the first blank. A caller with a one-word name
       // leaves firstName as it was.
       c.fullName = text;
       const size_t blank = text.find(' ');
       if (blank != std::string::npos) c.firstName = text.substr(0, blank);
     },
     GiveText<&C::fullName>, Keep::kAsRead},
    TextLine<&C::password>(3),
    NumberLine<&C::securityLevel>(4),
    {5, [](C& c, const std::string& text, int) { c.expertMode = TrimBlanks(text); },
     GiveText<&C::expertMode>, Keep::kAsRead},
    {6,
     [](C& c, const std::string& text, int) {
       // The trimmed test is needed because this layout hands lines over with their blanks; "Y "
       // compared directly would read as no.
       c.ansiEnabled = static_cast<int16_t>(TrimmedYes(text) ? -1 : 0);
     },
     linefield::GiveYesNo<&C::ansiEnabled>, Keep::kAsRead},
    MinutesLine(7),
    TextLine<&C::homePhone>(8),
    TextLine<&C::city>(9),
    TextLine<&C::birthDate>(10),
    NumberLine<&C::node>(11),
    NumberLine<&C::comPort>(12),
    {13, [](C& c, const std::string& text, int) { c.connectSpeed = text == "0" ? "LOCAL" : text; },
     [](const C& c, const std::string&) { return ZeroWhenLocal(c.connectSpeed); }, Keep::kAsRead},
    {14,
     [](C& c, const std::string& text, int) { c.portSpeed = text == "0" ? c.connectSpeed : text; },
     [](const C& c, const std::string&) { return ZeroWhenLocal(c.portSpeed); }, Keep::kAsRead},
    TextLine<&C::tribbsLine15>(15),
    {16,
     [](C& c, const std::string& text, int) {
       // Yes is -1 in this format, unlike DOOR.SYS and SFDOORS.DAT, and the writer compares with
       // -1 to match. Mixing the two would write N for a corrected line.
       c.errorCorrected = static_cast<int16_t>(TrimmedYes(text) ? -1 : 0);
     },
     [](const C& c, const std::string&) { return YesNo(c.errorCorrected == -1); }, Keep::kAsRead},
    TextLine<&C::systemName>(17),
    {18, [](C& c, const std::string& text, int) { c.sysopName = TrimBlanks(text); },
     GiveText<&C::sysopName>, Keep::kAsRead},
}};

constexpr LineLayout kTribbsSys = {
    dropkind::kTribbsSys,
    droploc::kTribbsSys,
    18,
    false,
    kTribbsFields,
    nullptr,
    [](C& c, std::span<const std::string>) {
      c.localDisplay = -1;
      StartClockNow(c);
      c.timesOn = 1;
      c.lastCallDate = "01-01-80";
    },
    nullptr,
};

// ---- DOOR32.SYS (never written back) ----

// A number that only says "a lot" beyond what the field holds (a board's unlimited time):
// held at the nearest value the field can take, from `lowest` up.
int16_t HeldInt16(std::string_view line, int16_t lowest) {
  // The value is rounded and clamped as a double before the cast, since casting a double outside
  // the 16-bit range is undefined in C++. With `lowest` at 0, 99999 is held as 32767 and -5 as 0.
  const double value = std::nearbyint(NumberValue(line));
  return static_cast<int16_t>(std::clamp<double>(value, lowest, INT16_MAX));
}

// Line 10: 0 is ASCII, 1 ANSI, and 2 to 4 (Avatar, RIP, Max Graphics) fall back to ANSI; some
// boards write the word instead.
bool Door32Ansi(std::string_view line) {
  // The words are tried before the number so that a board's "ansi" does not depend on how text
  // converts to a number. Numbers outside 1 to 4 count as no ANSI.
  const std::string word = Upper(line);
  if (word == "ANSI") return true;
  if (word == "ASCII") return false;
  const double value = NumberValue(line);
  return value >= 1 && value <= 4;
}

// A descriptor number: a whole number with an optional minus sign; nothing else is one.
std::optional<long> HandleNumber(std::string_view line) {
  // This is the index of the first digit: 1 after a minus sign, otherwise 0. The length tests
  // below count from it, so the sign does not use up one of the nine digits allowed.
  const size_t digits = !line.empty() && line.front() == '-' ? 1 : 0;
  // An empty line and a lone "-" are refused, and so are more than nine digits. With at most
  // 999999999 either way, neither std::stol nor a later cast to 32 bits can overflow.
  if (line.size() == digits || line.size() > digits + 9) return std::nullopt;
  // Every character is checked because std::stol would accept "12abc" as 12 and skip leading
  // blanks. A plus sign is refused too.
  if (!std::all_of(line.begin() + static_cast<long>(digits), line.end(),
                   [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  return std::stol(std::string(line));
}

constexpr std::array<LineField, 11> kDoor32Fields = {{
    NumberLine<&C::commType>(1),
    {2,
     [](C& c, const std::string& text, int) {
       // Text that is no descriptor number becomes 0 in the record. Door32LinkName tells the two
       // apart, as it gives an empty name for bad text but passes a real 0 on.
       c.commHandle = static_cast<int32_t>(HandleNumber(text).value_or(0));
     },
     nullptr, Keep::kDoorsForm},
    {3,
     [](C& c, const std::string& text, int) {
       // One line serves three members, as the format has a single speed. The closing step may
       // later turn connectSpeed into LOCAL, and the other two keep the number.
       c.baudText = text;
       c.connectSpeed = text;
       c.portSpeed = text;
     },
     nullptr, Keep::kDoorsForm},
    TextLine<&C::systemName>(4),
    {5, [](C& c, const std::string& text, int) { c.userRecordNumber = HeldInt16(text, 0); },
     nullptr, Keep::kDoorsForm},
    TextLine<&C::fullName>(6),
    TextLine<&C::alias>(7),
    NumberLine<&C::securityLevel>(8),
    {9, [](C& c, const std::string& text, int) { c.minutesLeft = HeldInt16(text, 0); }, nullptr,
     Keep::kDoorsForm},
    {10,
     [](C& c, const std::string& text, int) {
       c.graphicsText = text;
       c.ansiEnabled = static_cast<int16_t>(Door32Ansi(text) ? -1 : 0);
       // The format does not tell ANSI from colour, so one answer decides both flags.
       c.colourEnabled = c.ansiEnabled;
     },
     nullptr, Keep::kDoorsForm},
    {11,
     [](C& c, const std::string& text, int location) {
       c.node = std::max<int16_t>(Int16Value(text, location), 1);
     },
     nullptr, Keep::kDoorsForm},
}};

constexpr LineLayout kDoor32Sys = {
    dropkind::kDoor32Sys,
    droploc::kDoor32Sys,
    11,
    true,
    kDoor32Fields,
    nullptr,
    [](C& c, std::span<const std::string> texts) {
      c.localDisplay = -1;
      c.timesOn = 1;
      c.lastCallDate = "01-01-80";
      StartClockNow(c);
      c.boardLinkName = Door32LinkName(texts[1], texts[3]);
      if (c.boardLinkName.empty() && c.commType == 0) c.connectSpeed = "LOCAL";
    },
    nullptr,
};

// ---- GTUSER.BBS: one line of words ----

// The 1-based position of the first blank at or after `from`; 0 when there is none.
size_t BlankFrom(const std::string& line, size_t from) {
  // Refusing 0 keeps `from - 1` from wrapping round to a huge unsigned position. A start past the
  // end means no blank is left to find.
  if (from < 1 || from > line.size()) return 0;
  const size_t at = line.find(' ', from - 1);
  return at == std::string::npos ? 0 : at + 1;
}

// The text between two blank positions, trimmed; empty when the positions do not enclose any.
std::string Between(const std::string& line, size_t before, size_t after) {
  // The order test also protects the unsigned subtraction below, which would wrap if `after` were
  // the smaller. Blanks at 3 and 8 enclose positions 4 to 7, so four characters are cut.
  if (after <= before) return "";
  return TrimBlanks(Mid(line, before + 1, after - before - 1));
}

// The scale runs backwards through each group: z is 1 and a is 26, Z is 27 and A is 52, 9 is 53
// and 0 is 62. Any other character gets 63, so it ranks just above 0.
int32_t GtuserLevel(char first) {
  if (first >= 'a' && first <= 'z') return 'z' - first + 1;
  if (first >= 'A' && first <= 'Z') return 27 + ('Z' - first);
  if (first >= '0' && first <= '9') return 53 + ('9' - first);
  return 63;
}

}  // namespace

void ReadDoorSys() {
  ReadLineLayout(kDoorSys);
}
void ReadCallinfoBbs() {
  ReadLineLayout(kCallinfoBbs);
}
void ReadChainTxt() {
  ReadLineLayout(kChainTxt);
}
void ReadDorinfoDef() {
  ReadLineLayout(kDorinfoDef);
}
void ReadSfdoorsDat() {
  ReadLineLayout(kSfdoorsDat);
}
// Called by itself, this leaves the members the file does not cover as they were;
// ReadUserinfoVisit supplies them first.
void ReadUserinfoDat() {
  ReadLineLayout(kUserinfoDat);
}
void ReadTribbsSys() {
  ReadLineLayout(kTribbsSys);
}
void ReadDoor32Sys() {
  ReadLineLayout(kDoor32Sys);
}

// Each writer passes the very table its reader uses, so a change to a line's entry affects both
// directions. CHAIN.TXT and DOOR32.SYS have no writer, which is why their own entries can leave
// the write function null.
void WriteDoorSys() {
  WriteLineLayout(kDoorSys);
}
void WriteCallinfoBbs() {
  WriteLineLayout(kCallinfoBbs);
}
void WriteDorinfoDef() {
  WriteLineLayout(kDorinfoDef);
}
void WriteSfdoorsDat() {
  WriteLineLayout(kSfdoorsDat);
}
void WriteUserinfoDat() {
  WriteLineLayout(kUserinfoDat);
}
void WriteTribbsSys() {
  WriteLineLayout(kTribbsSys);
}

void ReadUserinfoVisit() {
  CallerRecord& c = Caller();
  // This is a copy, because the member is about to be pointed at the other file and has to be put
  // back afterwards.
  const std::string userInfo = c.dropFilePath;
  // USERINFO.DAT is twelve characters long, so replacing that many at the end keeps the directory
  // and swaps just the file name.
  c.dropFilePath = ReplaceEnd(userInfo, 12, "DOOR.SYS");
  ReadDoorSys();
  // The path is restored before the second read, which works from it. That read also sets the
  // drop-file kind again, so the visit ends as a USERINFO.DAT one.
  c.dropFilePath = userInfo;
  ReadUserinfoDat();
}

void ReadGtuserBbs() {
  CallerRecord& c = Caller();
  c.dropFileKind = dropkind::kGtuserBbs;
  constexpr int kWhere = droploc::kGtuserBbs;
  CheckDropFile(c.dropFilePath, kWhere);
  const std::string path = FindFileAnyCase(c.dropFilePath);
  const std::vector<std::string> lines = SplitDropText(ReadDropFileOrRefuse(path, kWhere)).lines;
  const std::string line = lines.empty() ? "" : TrimBlanks(lines.front());
  // Besides giving a clear error, this guards the later use of the line's first character, which
  // an empty line does not have.
  if (line.empty()) {
    throw DoorError(errnum::kIllegalFunctionCall, kWhere, "empty GTUSER.BBS",
                    "cannot read " + path + ": its first line is empty");
  }
  // Blank positions 1..9, 1-based, 0 where there is none.
  std::array<size_t, 10> blank{};
  // Each search starts just past the blank before it; blank[0] is 0, so the first starts at
  // position 1. The seventh starts one further on, so a blank directly after the sixth is not
  // taken for a separator: with the sixth at 30 the search begins at 32, and word 7 may have a
  // leading blank, which Between trims.
  for (size_t k = 1; k <= 9; ++k) blank[k] = BlankFrom(line, blank[k - 1] + (k == 7 ? 2 : 1));
  const auto word = [&](size_t k) {
    // Word k lies between blanks k-1 and k, and is cut to the longest text the drop files allow.
    return Left(Between(line, blank[k - 1], blank[k]), kLongestDropText);
  };

  c.timesOn = 1;  // the format has no call count
  c.securityLevel = GtuserLevel(line.front());
  c.firstName = word(2);
  c.lastName = word(3);
  // Words are split at blanks, so a last name of several parts comes joined by semicolons:
  // "VAN;DYKE" becomes "VAN DYKE". This precedes the full name, which is built from the result.
  std::replace(c.lastName.begin(), c.lastName.end(), ';', ' ');
  c.fullName = c.firstName + " " + c.lastName;
  const std::string speed = word(5);
  const size_t comma = speed.find(',');
  // With a comma the word holds the port's speed and then the caller's: "19200,2400" gives 19200
  // and 2400. Without one it is the caller's speed alone, and portSpeed keeps what it had.
  if (comma != std::string::npos) {
    c.portSpeed = TrimLeft(speed.substr(0, comma));
    c.connectSpeed = TrimRight(speed.substr(comma + 1));
  } else {
    c.connectSpeed = speed;
  }
  // This looks at the whole word after the split, so LOCAL on either side of the comma makes the
  // call local.
  if (Contains(speed, "LOCAL")) c.connectSpeed = "LOCAL";
  if (word(6) == "ANSI") c.colourEnabled = -1;
  c.lastCallDate = word(7);
  c.callStartClock = Right(line, 5);
  try {
    int32_t minutes = Int16Value(word(8), kWhere);
    const int32_t limit = Int16Value(word(9), kWhere);
    c.callStartMinute = MinuteOfClock(c.callStartClock, kWhere);
    // The smaller of the two figures counts. The time already used is taken off after this cap,
    // not before it.
    if (minutes > limit) minutes = limit;
    int32_t passed = MinuteOfDay(TheMachine().Now()) - c.callStartMinute;
    // A negative difference means midnight passed since the logon, and 1440 is a day's minutes.
    // Logon at 23:50 and now 00:10 gives 10 - 1430 = -1420, corrected to 20. With 60 minutes and a
    // limit of 45, the caller has 25 left.
    if (passed < 0) passed += 1440;
    c.minutesLeft = ToInt16(minutes - passed, kWhere);
  } catch (const DoorError& error) {
    // The conversions inside the block know their location but not the file, so their errors are
    // raised again with a message that names its path.
    RaiseNamingTheFile(error,
                       "cannot read " + path +
                           ": its minutes or logon time hold a value their fields cannot take");
  }
  c.localDisplay = -1;
}

std::string Door32LinkName(std::string_view handleLine, std::string_view boardLine) {
  const std::optional<long> handle = HandleNumber(TrimBlanks(handleLine));
  // An empty name means the line held no usable number, and the DOOR32.SYS reader goes by that
  // when it decides on a local call.
  if (!handle) return "";
  // Synchronet hands over a socket whose telnet it has already handled.
  const bool telnetHandled = Upper(TrimBlanks(boardLine)).starts_with("SYNCHRONET");
  return LinkNameOfHandle(*handle, telnetHandled);
}
