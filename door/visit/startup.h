// The door's start-up: the command line, the configuration's door lines, the drop file through
// its format, and the caller's link.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/configuration.h"

// Reads the command line, the configuration's door lines and the drop file, and opens the
// caller's link. Ends the program itself when the configuration is unusable.
void DoorStartup(const std::vector<std::string>& arguments);

// Each line of the configuration that holds a bulletin path and another item (see
// CrowdedPathLines) named on the console and in HINJO.ERR; the reading stays as it is.
void TellCrowdedPathLines(const std::string& configPath, const ConfigurationParts& parts);

// The parts of the command line, as DoorStartup reads them.
struct CommandLine {
  std::string configPath;  // as written: paths keep their case
  bool local = false;
  bool fossil = false;
  bool irqGiven = false;
  int irq = 0;
  std::string port;     // --port=VALUE: the caller's link, in the words of HINJO_PORT
  std::string charset;  // --charset=VALUE: cp437, utf-8 or auto
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The caller's link the program is told: --port=VALUE, otherwise `environmentPort` (the value
// of HINJO_PORT, null when unset). Reads nothing else, so it serves before the machine exists.
std::string CallerLinkName(const std::vector<std::string>& arguments, const char* environmentPort);
// Whether a link name puts the caller on standard input and output.
bool LinkIsStandardIo(std::string_view name);

// An environment variable's value, "" when it is not set.
using EnvironmentLookup = std::function<std::string(std::string_view name)>;

// The caller's link as the program must know it before the machine exists (whether the
// caller is on standard I/O): CallerLinkName's, otherwise, unless the visit is local, the link
// that the DOOR32.SYS named by the configuration gives. Reads those files, shows nothing.
std::string LinkBeforeStartup(const std::vector<std::string>& arguments,
                              const EnvironmentLookup& environment);

// The first occurrence of each board token (%PCBDRIVE%, %PCBDIR%, %PCBNODE%, %WCNODEID%) in the
// drop-file path replaced by its environment variable (by default the machine's); tokens match
// in any case, the rest of the path keeps its case.
std::string ExpandDropFilePath(const std::string& path);
std::string ExpandDropFilePath(const std::string& path, const EnvironmentLookup& environment);
