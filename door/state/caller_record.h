// The caller record: every field the door reads from the drop file, keeps for the visit and
// writes back, in one plain record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text drop file as it was read, kept for its write-back: each line without its end, the end
// it had (CR LF or LF; "" for a last line without one), the line end the file is written with
// (its first line's), and what the write-back would put on each line for the record as it was
// read (door/dropfiles/line_layout.h).
struct DropFileText {
  std::vector<std::string> lines;
  std::vector<std::string> ends;
  std::string lineEnd = "\r\n";
  std::vector<std::string> asWritten;

  bool operator==(const DropFileText&) const = default;
};

// Everything the door knows about the caller, the connection, the board and its own
// configuration. One instance for the whole program (Caller(), door/state/program_state.h). Flags
// marked -1/0 hold -1 for true, flags marked 1/0 hold 1 for true; each is tested against its own
// true value. There is one, so its fields keep the record's order rather than the tightest one.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
struct CallerRecord {
  // Fields the door uses, in their declared order.
  std::string alias;
  int32_t downloadBytesAllowed = 0;
  std::string ansiText;
  std::string connectSpeed;
  std::string portSpeed;
  std::string baudLine;
  int16_t defaultColour = 0;
  std::string bbsName;
  std::string systemName;
  std::string birthDate;
  int16_t alarmOn = 0;  // -1/0
  std::string nodeChatFlag;
  std::string city;
  int16_t comPort = 0;
  std::string conferencesJoined;
  int32_t downloadKbLimit = 0;
  int32_t dailyDownloadBytes = 0;
  int16_t localDisplay = 0;  // -1/0
  int32_t filesToday = 0;
  int16_t doorsOpened = 0;
  int32_t downloads = 0;
  int16_t errorCorrected = 0;  // non-zero = yes; each reader puts its own value
  std::string eventTime;
  std::string doorShortName;
  std::string conference;
  std::string expertMode;
  std::string expirationDate;
  std::string firstName;
  int16_t useFossil = 0;    // 1/0
  int16_t ansiEnabled = 0;  // -1/0
  std::string homePhone;
  int16_t irq = 0;
  std::string languageExt;
  std::string lastCallDate;
  std::string lastScanDate;
  int32_t securityLevel = 0;
  int16_t localMode = 0;  // 1/0
  std::string callStartClock;
  int16_t callStartMinute = 0;
  int32_t callStartSeconds = 0;
  int16_t filesLimit = 0;
  int16_t timeCredits = 0;
  std::string modemText;
  int16_t colourEnabled = 0;  // -1/0
  int16_t messagesLeft = 0;
  std::string fullName;
  int16_t node = 0;
  int16_t pageOn = 0;  // -1/0
  int16_t pageLength = 0;
  std::string configPath;
  int16_t dataBits = 0;
  std::string password;
  std::string genDir;
  std::string mainDir;
  std::string pcbDatPath;
  int16_t usersSysVersion = 0;
  int16_t printerOn = 0;  // -1/0
  std::string doorName;
  std::string protocol;
  std::string dropFilePath;
  std::string sysopFirstName;
  std::string exitRequest;  // " ", "", "N" or "X"
  std::string sysopLastName;
  std::string sysopName;
  int16_t dropFileKind = 0;  // dropkind:: of door/dropfiles/drop_formats.h
  int16_t minutesAllowed = 0;
  std::string lastCallTime;
  int16_t minutesLeftNow = 0;
  int16_t timesOn = 0;
  int16_t minutesOnline = 0;
  int32_t downloadKbToday = 0;
  int32_t downloadKb = 0;
  int32_t uploadKb = 0;
  int32_t uploads = 0;
  std::string comment;
  int16_t userRecordNumber = 0;
  std::string usersFilePath;
  std::string doorVersion;
  std::string dataPhone;
  int16_t priorMinutesToday = 0;
  std::string comPortText;
  std::string baudText;
  std::string graphicsText;
  int16_t minutesLeft = 0;
  std::string lastName;
  int16_t doorStartMinute = 0;
  std::string secondsLeftText;
  int16_t fossilStatus = 0;
  int16_t minutesDeducted = 0;
  std::string dorinfoSysopFirst;
  std::string dorinfoSysopLast;
  std::string dropSysopName;

  // Kept fields: read from one or two formats and written back unchanged.
  int16_t userInfoLine11 = 0;
  std::string sfDoorsLine10;
  int16_t userInfoLine13 = 0;
  std::string sfDoorsLine9;
  std::string userInfoLine9;
  std::string callInfoLine28;
  std::string keptTextC;
  int16_t usersSysByte236 = 0;
  int32_t sfDoorsLine25 = 0;
  int32_t userInfoLine17 = 0;
  int32_t userInfoLine18 = 0;
  std::string userInfoLine16;
  std::string keptTextD;
  std::string keptTextE;
  std::string keptTextA;
  int32_t sfDoorsLine16 = 0;
  std::string sfDoorsLine18;
  int16_t keptNumberA = 0;
  std::string sfDoorsLine23;
  std::string sfDoorsLine22;
  std::string callInfoLine24;
  std::string callInfoLine18;
  std::string keptTextB;
  std::string sfDoorsLine20;
  int16_t usersSysNumber250 = 0;
  std::string keptTextF;
  std::string sfDoorsLine19;
  std::string tribbsLine15;
  std::string userInfoLine12;
  int32_t sfDoorsLine8 = 0;
  std::string sfDoorsLine17;
  std::string callInfoLine34;
  int32_t callInfoLine16 = 0;
  int32_t usersSysLong228 = 0;
  int32_t usersSysLong232 = 0;
  std::string callInfoLine32;

  // DOOR32.SYS: the comm type and handle of lines 1 and 2, and the caller's link they name
  // in the words of HINJO_PORT (empty when they name none).
  int16_t commType = 0;
  int32_t commHandle = 0;
  std::string boardLinkName;

  // The text drop file read, which its write-back keeps where the door changed nothing.
  DropFileText dropText;

  // The PCBoard record images, kept from reading to write-back, each with what the write-back
  // would have made of it for the record as it was read (door/dropfiles/record_layout.h).
  std::string pcboardSysImage;  // 128 bytes
  std::string userRecordImage;  // 400 bytes
  std::string usersSysImage;    // 258 or 285 bytes
  std::string pcboardSysAsWritten;
  std::string userRecordAsWritten;
  std::string usersSysAsWritten;

  // Terminal state of the door's input and output.
  int16_t cursorRow = 1;
  int16_t cursorColumn = 1;
  std::string crlf;
  std::string esc;
  int16_t suppressCodes = 0;
  std::string inputText;
  int16_t keyCode = 0;
  int16_t skipLineEnd = 0;  // 1/0
  int32_t lastKeyClock = 0;
  int16_t helpLineShown = 0;  // 1/0
  int16_t chatActive = 0;     // 1/0
  int16_t clockMinute = 0;
  int16_t minutesInDoor = 0;
  int16_t keyTimeoutSeconds = 0;
  int16_t callerCharset = 0;  // charset::kCp437, kUtf8, or kAuto until the terminal detection

  // An error caught but not yet resolved when the exit began (0 when none).
  int pendingErrorNumber = 0;
  int pendingErrorLocation = 0;

  bool operator==(const CallerRecord&) const = default;
};

// What the caller's terminal speaks.
namespace charset {
constexpr int16_t kCp437 = 0;
constexpr int16_t kUtf8 = 1;
constexpr int16_t kAuto = 2;
}  // namespace charset
