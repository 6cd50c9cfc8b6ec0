// Start-up in its fixed order: DOS check, state, command line, configuration or local
// visit, the drop file, the status line and the link.

#include "door/visit/startup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/printable.h"
#include "datafiles/file_failure.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/drop_formats.h"
#include "door/dropfiles/text_formats.h"
#include "door/screen/local_screen.h"
#include "door/screen/output.h"
#include "door/screen/status_line.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/state/error_log.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "door/visit/caller_link.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr std::string_view kPortOption = "--PORT=";
constexpr std::string_view kCharsetOption = "--CHARSET=";

// A word that can only be one of the door's options, never part of a path.
bool LooksLikeOption(std::string_view word) {
  const std::string upper = Upper(word);
  return upper == "LOCAL" || upper.starts_with("/") || upper.starts_with("*") ||
         upper.starts_with("--");
}

std::vector<std::string> BlankSeparated(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string WordsJoined(const std::vector<std::string>& words, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i > 0 ? " " : "") + words[i];
  return text;
}

// How many leading words of a command tail make the longest path of an existing file; 0 when
// none do.
size_t WordsOfAFile(const std::vector<std::string>& words) {
  for (size_t count = words.size(); count > 0; --count) {
    if (RegularFileExists(FindFileAnyCase(WordsJoined(words, count)))) return count;
  }
  return 0;
}

// On Linux each argument arrives whole, so "my door.cfg" is one path. DOS passed the door one
// command tail, and some boards still hand it over as a single argument: one with blanks that,
// whole, names no file, but that begins with a file's path or holds the door's options, is
// such a tail. It is taken word by word, its leading words that name a file as one path.
void AddArgument(std::vector<std::string>& whole, const std::string& argument) {
  const std::vector<std::string> words = BlankSeparated(argument);
  const bool joined = words.size() > 1 && !RegularFileExists(FindFileAnyCase(TrimBlanks(argument)));
  const size_t path = joined ? WordsOfAFile(words) : 0;
  const bool options =
      joined && std::any_of(words.begin() + 1, words.end(),
                            [](const std::string& w) { return LooksLikeOption(w); });
  if (path == 0 && !options) {
    whole.push_back(argument);
    return;
  }
  const size_t first = std::max<size_t>(path, 1);
  whole.push_back(WordsJoined(words, first));
  whole.insert(whole.end(), words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
}

std::vector<std::string> WholeArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> whole;
  for (const std::string& argument : arguments) AddArgument(whole, argument);
  return whole;
}

// The value of an argument that is the option `name` (in any case), in its own case.
std::optional<std::string> OptionValue(std::string_view argument, std::string_view name) {
  if (!Upper(argument).starts_with(name)) return std::nullopt;
  return std::string(argument.substr(name.size()));
}

// The command line in its parts, before any of them is looked up anywhere.
struct CommandWords {
  std::string port;
  std::string charset;
  std::string configPath;
  std::string options;  // the arguments after the configuration path, in capitals
  bool local = false;
};

CommandWords SplitCommandLine(const std::vector<std::string>& arguments) {
  CommandWords words;
  std::vector<std::string> rest;
  // The link and the character set are whole arguments of their own, so that a value such as
  // /dev/ttyUSB0 is never read as an IRQ or /FD.
  for (const std::string& argument : WholeArguments(arguments)) {
    if (std::optional<std::string> port = OptionValue(argument, kPortOption)) {
      words.port = *port;
    } else if (std::optional<std::string> charset = OptionValue(argument, kCharsetOption)) {
      words.charset = *charset;
    } else {
      rest.push_back(argument);
    }
  }
  if (rest.empty()) return words;
  words.configPath = TrimBlanks(rest.front());
  // Options are looked for after the configuration path only, so a path such as
  // /usr/local/bbs/tandral.cfg or /fdoors/... never turns into an option.
  for (size_t i = 1; i < rest.size(); ++i) {
    if (i > 1) words.options += ' ';
    words.options += Upper(rest[i]);
  }
  words.local = Contains(words.options, "LOCAL") || Upper(words.configPath) == "LOCAL";
  return words;
}

// The DOOR32.SYS that the configuration names, read before the machine exists: the link its
// lines name, or "" when the configuration names no DOOR32.SYS or a file cannot be read (the
// start-up then says what is wrong).
std::string Door32LinkOfConfiguration(const std::string& configPath,
                                      const EnvironmentLookup& environment) {
  const std::optional<std::string> config = ReadWholeFile(FindFileAnyCase(configPath));
  if (!config) return "";
  const std::vector<std::string> configLines = SplitLines(*config);
  if (configLines.empty()) return "";
  const std::string drop = ExpandDropFilePath(TrimBlanks(configLines[0]), environment);
  const DropFormat* format = FormatOfName(drop);
  if (format == nullptr || format->kind != dropkind::kDoor32Sys) return "";
  const std::string found = FindFileAnyCase(drop);
  // What its reader would refuse says nothing yet; the reader tells the sysop later.
  if (LargerThanADropFile(found)) return "";
  std::vector<std::string> lines;
  try {
    lines = SplitDropText(ReadDropFileBytes(found, 0)).lines;
  } catch (const DoorError&) {
    return "";
  }
  lines.resize(std::max<size_t>(lines.size(), 4));
  return Door32LinkName(lines[1], lines[3]);
}

// charset::kCp437, kUtf8 or kAuto for a value of --charset or HINJO_CHARSET; -1 for any other.
int16_t CharsetChoice(std::string_view value) {
  const std::string upper = Upper(value);
  if (upper == "CP437") return charset::kCp437;
  if (upper == "UTF-8" || upper == "UTF8") return charset::kUtf8;
  if (upper == "AUTO") return charset::kAuto;
  return -1;
}

void CheckDosVersion() {
  if (TheMachine().DosMajorVersion() >= 3) return;
  LocalBeep();
  LocalClear();
  LocalLine("");
  LocalLine("This program requires the use of DOS 3.x and above!!");
  LocalBeep();
  DelaySeconds(3);
  throw VisitEnd{"N"};
}

void InitialiseState() {
  CallerRecord& c = Caller();
  const LocalTime t = TheMachine().Now();
  c.minutesDeducted = 0;
  c.crlf = "\r\n";
  c.esc = "\x1b";
  c.doorStartMinute = static_cast<int16_t>(MinuteOfDay(t));
  c.lastKeyClock = ClockSeconds();
  c.cursorRow = 1;
  c.cursorColumn = 1;
}

void FillLocalVisit() {
  CallerRecord& c = Caller();
  const LocalTime t = TheMachine().Now();
  c.fullName = "SysOp";
  c.firstName = "SysOp";
  c.minutesLeft = 999;
  c.timesOn = 1;
  c.bbsName = "Local";
  c.comPort = 1;
  c.localMode = 1;
  c.node = 1;
  c.localDisplay = -1;
  c.callStartClock = HoursAndMinutes(t);
  c.callStartMinute = static_cast<int16_t>(MinuteOfDay(t));
  std::array<char, 8> date{};
  std::snprintf(date.data(), date.size(), "%02d%02d%02d", t.month, t.day, t.year % 100);
  c.lastCallDate = date.data();
  c.connectSpeed = "LOCAL";
  c.portSpeed = "LOCAL";
  c.ansiEnabled = -1;
  c.colourEnabled = -1;
}

[[noreturn]] void NoConfiguration() {
  IgnoreCarrierFromNowOn();
  LocalClear();
  LocalBeep();
  ErrorBanner();
  LocalPrintAt(20, 20, "No Configuration file has been specified!", 15, 0);
  DelaySeconds(3);
  throw ProgramEnd{0};
}

[[noreturn]] void UnknownDropFile() {
  IgnoreCarrierFromNowOn();
  LocalBeep();
  LocalLine("");
  LocalLine("Configuration error!  You must specify the path to one of the following:");
  LocalLine("USERS.SYS, PCBOARD.SYS, DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, USERINFO.DAT,");
  LocalLine("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or TRIBBS.SYS");
  DelaySeconds(3);
  throw ProgramEnd{0};
}

std::string Remainder(const std::vector<std::string>& lines, size_t from) {
  std::string rest;
  for (size_t i = from; i < lines.size(); ++i) {
    rest += lines[i];
    rest += "\r\n";
  }
  return rest;
}

// GTUSER.BBS boards give the port and node on configuration lines 5 and 6.
size_t ReadGtuserLines(const std::vector<std::string>& lines) {
  CallerRecord& c = Caller();
  size_t used = 4;
  if (lines.size() > 4) {
    c.comPortText = TrimBlanks(lines[4]);
    c.comPort = static_cast<int16_t>(LeadingNumber(c.comPortText));
    used = 5;
  }
  if (lines.size() > 5) {
    c.node = static_cast<int16_t>(LeadingNumber(TrimBlanks(lines[5])));
    used = 6;
  }
  if (c.comPort < 1) c.comPort = 1;
  if (c.node < 1) c.node = 1;
  return used;
}

// Picks the format by the drop file's name and runs its reader; returns the number of
// configuration lines the door used.
size_t ReadDropFile(const std::vector<std::string>& lines) {
  const DropFormat* format = FormatOfName(Caller().dropFilePath);
  if (format == nullptr) UnknownDropFile();
  const size_t used = format->portInConfiguration ? ReadGtuserLines(lines) : 4;
  Program().boardTakesExitRequest = format->takesExitRequest;
  format->read();
  return used;
}

void ReadConfiguration(const std::string& configPath) {
  CallerRecord& c = Caller();
  const std::string found = FindFileAnyCase(configPath);
  std::string content;
  try {
    content = ReadFileOrFail(found);
  } catch (const FileFailure& failure) {
    const std::string detail = failure.what() + WhatToRun(failure.number, found);
    throw DoorError(failure.number, 0, failure.what(), detail);
  }
  const std::vector<std::string> lines = SplitLines(content);
  if (lines.size() < 4) {
    throw DoorError(errnum::kInputPastEnd, 0, "configuration too short",
                    "cannot read " + found + ": it has " + std::to_string(lines.size()) +
                        " lines, the door's first four are needed");
  }
  c.dropFilePath = ExpandDropFilePath(TrimBlanks(lines[0]));
  c.bbsName = TrimBlanks(lines[1]);
  c.sysopFirstName = TrimBlanks(lines[2]);
  c.sysopLastName = TrimBlanks(lines[3]);
  c.sysopName = c.sysopFirstName + " " + c.sysopLastName;
  const size_t used = ReadDropFile(lines);
  ConfigRemainder() = Remainder(lines, used);
  TellCrowdedPathLines(found, {used, ConfigRemainder()});
}

// A caller the board gave neither a name nor an alias cannot keep a score: both screens are
// told, the sysop's log names the drop file, and the visit ends with nothing written.
[[noreturn]] void NoCallerName() {
  IgnoreCarrierFromNowOn();
  DoorNewLine(1);
  DoorPrint("The board has given the game no name for you, so it cannot keep your score.", 12, 0, 0,
            1, 0, 0, 1);
  DoorPrint("Please ask the sysop to look into it.", 15, 0, 0, 0, 0, 0, 1);
  LogFileDetail("no caller's name in " + FindFileAnyCase(Caller().dropFilePath) +
                ": its name and alias are empty");
  DelaySeconds(3);
  throw ProgramEnd{0};
}

void DeriveFirstName() {
  CallerRecord& c = Caller();
  const size_t blank = c.fullName.find(' ');
  if (c.firstName.empty() && blank != std::string::npos) c.firstName = c.fullName.substr(0, blank);
}

}  // namespace

void TellCrowdedPathLines(const std::string& configPath, const ConfigurationParts& parts) {
  for (const size_t line : CrowdedPathLines(parts)) {
    const std::string notice = CrowdedPathNotice(configPath, line);
    LocalLine(PrintableText(notice));
    LogFileDetail(notice);
  }
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  const CommandWords words = SplitCommandLine(arguments);
  const std::string& options = words.options;
  CommandLine line;
  line.port = words.port;
  line.charset = words.charset;
  line.configPath = words.configPath;
  line.local = words.local;
  line.fossil = Contains(options, "/FD");
  if (Contains(options, "/") || Contains(options, "*")) {
    line.irqGiven = true;
    if (Contains(options, "%IRQ%")) {
      line.irq = static_cast<int>(LeadingNumber(TheMachine().Environment("IRQ")));
    } else {
      const size_t slash = options.find('/');
      const std::string two =
          slash == std::string::npos ? options.substr(0, 2) : options.substr(slash + 1, 2);
      line.irq = static_cast<int>(LeadingNumber(two));
    }
  }
  return line;
}

std::string CallerLinkName(const std::vector<std::string>& arguments, const char* environmentPort) {
  std::string port = SplitCommandLine(arguments).port;
  if (port.empty() && environmentPort != nullptr) port = environmentPort;
  return port;
}

std::string LinkBeforeStartup(const std::vector<std::string>& arguments,
                              const EnvironmentLookup& environment) {
  const CommandWords words = SplitCommandLine(arguments);
  // A local visit is the sysop's at the console, whatever link the board's launcher names:
  // standard I/O stays the console's.
  if (words.local) return "";
  const std::string port = environment("HINJO_PORT");
  std::string named = CallerLinkName(arguments, port.empty() ? nullptr : port.c_str());
  if (!named.empty()) return named;
  if (words.configPath.empty()) return "";
  return Door32LinkOfConfiguration(words.configPath, environment);
}

bool LinkIsStandardIo(std::string_view name) {
  return SameIgnoringCase(name, "stdio");
}

std::string ExpandDropFilePath(const std::string& path, const EnvironmentLookup& environment) {
  static constexpr std::array<std::string_view, 4> kTokens = {"PCBDRIVE", "PCBDIR", "PCBNODE",
                                                              "WCNODEID"};
  std::string expanded = path;
  for (const std::string_view token : kTokens) {
    const std::string marker = "%" + std::string(token) + "%";
    const size_t at = Upper(expanded).find(marker);
    if (at == std::string::npos) continue;
    expanded.replace(at, marker.size(), environment(token));
  }
  return expanded;
}

std::string ExpandDropFilePath(const std::string& path) {
  return ExpandDropFilePath(path,
                            [](std::string_view name) { return TheMachine().Environment(name); });
}

void DoorStartup(const std::vector<std::string>& arguments) {
  CheckDosVersion();
  InitialiseState();
  CallerRecord& c = Caller();
  const CommandLine line = ParseCommandLine(arguments);
  SerialSetLinkName(line.port);
  std::string linkName = line.port.empty() ? TheMachine().Environment("HINJO_PORT") : line.port;
  c.callerCharset = CharsetChoice(line.charset);
  if (c.callerCharset < 0)
    c.callerCharset = CharsetChoice(TheMachine().Environment("HINJO_CHARSET"));
  if (c.callerCharset < 0) c.callerCharset = charset::kCp437;
  SerialSetUtf8(c.callerCharset == charset::kUtf8);
  if (line.irqGiven) c.irq = static_cast<int16_t>(line.irq);
  if (line.fossil) c.useFossil = 1;
  c.configPath = line.configPath;
  Program().commandLineLocal = line.local;
  if (line.local) {
    FillLocalVisit();
  } else {
    if (c.configPath.empty()) NoConfiguration();
    ReadConfiguration(c.configPath);
    // A DOOR32.SYS names the link itself, unless the command line or HINJO_PORT did.
    if (linkName.empty()) {
      linkName = c.boardLinkName;
      SerialSetLinkName(linkName);
    }
  }
  DeriveFirstName();
  c.localMode = c.connectSpeed == "LOCAL" ? 1 : 0;
  // A board that hands the caller over on standard I/O or a socket names the link itself;
  // the drop file then often says COM0 or LOCAL although a caller is there.
  if (!line.local && !linkName.empty()) c.localMode = 0;
  StatusLine();
  c.cursorColumn = static_cast<int16_t>(TheMachine().Console().CursorColumn());
  c.cursorRow = static_cast<int16_t>(TheMachine().Console().CursorRow());
  if (c.localMode != 1) OpenCallerPort();
  if (TrimBlanks(c.fullName).empty()) NoCallerName();
}
