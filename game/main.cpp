// tandral's entry point: --help and --version answered first; otherwise the real machine
// installed, the installed pictures named, and the game run under the door's trap.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/system_log.h"
#include "door/state/program_state.h"
#include "door/visit/exit.h"
#include "door/visit/startup.h"
#include "game/start.h"
#include "options/standard_options.h"
#include "platform/files.h"
#include "platform/real_machine.h"
#include "serial/links.h"
#include "serial/serial.h"

namespace {

// The usage, up to the list of picture directories.
constexpr std::string_view kUsage =
    "Usage: tandral CONFIG [LOCAL] [/FD] [/N | *%IRQ%] [--port=VALUE]\n"
    "                       [--charset=VALUE]\n"
    "  or:  tandral --help | -h | --version\n"
    "\n"
    "Tandral, a card-game door for bulletin-board systems: a four-pile discard\n"
    "solitaire with shared monthly deals and a monthly top ten. The board runs it in\n"
    "the door's directory with the path of the door's configuration file CONFIG,\n"
    "whose first line names the drop file the board writes for the caller.\n"
    "\n"
    "Options, after CONFIG (LOCAL, /FD and the IRQ in any case):\n"
    "  LOCAL            a visit by the sysop at this terminal: no drop file, no\n"
    "                   caller's link\n"
    "  /FD              FOSSIL mode: the caller's link as it is, a \"*\" from the\n"
    "                   caller dropped\n"
    "  /N, *%IRQ%       the COM port's IRQ N for UART mode, or the one in IRQ;\n"
    "                   accepted as boards pass it, the link needs none\n"
    "  --port=VALUE     the caller's link, as HINJO_PORT (wins over it)\n"
    "  --charset=VALUE  the caller's character set, as HINJO_CHARSET (wins over it)\n"
    "  -h, --help       show this help and exit (only as the first argument)\n"
    "  --version        show the version and exit (only as the first argument)\n"
    "\n"
    "Environment:\n"
    "  HINJO_PORT     the caller's link: stdio (standard input and output), fd:N\n"
    "                 (the inherited descriptor N, a socket or a terminal),\n"
    "                 telnet:N (an inherited raw telnet socket), or a device path\n"
    "                 such as /dev/ttyUSB0; when unset, COM port n of the drop file\n"
    "                 is /dev/ttyS(n-1)\n"
    "  HINJO_CHARSET  what the caller's terminal speaks: cp437 (the default),\n"
    "                 utf-8, or auto (asked at the start)\n"
    "  PCBDRIVE, PCBDIR, PCBNODE, WCNODEID\n"
    "                 replace %PCBDRIVE%, %PCBDIR%, %PCBNODE%, %WCNODEID% in the\n"
    "                 drop file's path\n"
    "  PCBDAT         the path of PCBOARD.DAT, for a PCBOARD.SYS board\n"
    "  IRQ            the IRQ that *%IRQ% stands for\n"
    "  SHELL          the sysop's shell (F5)\n"
    "\n"
    "The door's directory holds player.dat and hiscore.dat (made by tandinit), the\n"
    "month's deal files n.crd, tandral.lck (the nodes' lock on them) and HINJO.ERR,\n"
    "the log of unexpected errors. With league.cfg there the board is in a league\n"
    "(see tandleague(6)): the league's deals, the scores sent after each save, and\n"
    "the menu lmenu.ans whose L shows the league's top ten on lscore.ans. A picture\n"
    "(intro.ans, menu.ans, instr.ans, table.ans, score.ans, lmenu.ans, lscore.ans)\n"
    "is taken from the door's directory when it is there, otherwise from the\n"
    "installed ones in\n";

// Kept apart from kUsage because the picture directories between the two are known only at run
// time.
constexpr std::string_view kUsageEnd =
    "\n"
    "The door ends with exit status 0, also after a lost carrier or a logged error.\n"
    "The manual page: tandral(6), man tandral.\n";

// Relative to the program first, so that any installation prefix (and the Debian package) finds
// its own pictures, then where the build was configured to install them.
std::vector<std::string> PictureDirectories() {
  std::vector<std::string> directories;
  const std::string own = ExecutableDirectory();
  // Without a known program directory the list holds just the configured one, so it is never
  // empty.
  if (!own.empty()) {
    directories.push_back(
        (std::filesystem::path(own) / TANDRAL_PICTURES_FROM_BIN).lexically_normal().string());
  }
  directories.emplace_back(TANDRAL_PICTURES_DIR);
  return directories;
}

std::string Usage() {
  std::string usage(kUsage);
  // One indented line for each directory, continuing the sentence that kUsage leaves open; the
  // blank line that closes the list is the first character of kUsageEnd.
  for (const std::string& directory : PictureDirectories()) usage += "  " + directory + "\n";
  return usage + std::string(kUsageEnd);
}

}  // namespace

// The order of the steps matters: the link is worked out from arguments and environment, then the
// descriptors, the machine and the console setting are arranged around it, and only then does the
// game start. The teardown runs the other way, with the link closed while the machine is still
// installed.
int main(int argc, char** argv) {
  // A new descriptor takes the lowest free number, so with 0, 1 or 2 closed at the start a file or
  // socket opened later could land there and receive what is meant for standard output or error.
  // Hence this comes before anything that may open one.
  KeepStandardDescriptorsTaken();
  // Answered before anything else: no terminal mode, no file touched.
  if (AnswerStandardOption(argc, argv, "tandral", Usage())) return 0;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  RealMachineOptions options;
  // An unset variable and an empty one both come back as "". The name is copied into a string
  // because getenv needs a terminating zero, which a string_view does not promise.
  const auto environment = [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return std::string(value != nullptr ? value : "");
  };
  const std::string link = LinkBeforeStartup(arguments, environment);
  // Done before the machine is made, so that no descriptor the machine opens can be among those
  // closed here.
  CloseDescriptorsBesideTheLink(link);
  options.stdioIsCallerLink = LinkIsStandardIo(link);
  // This pointer owns the machine, while InstallMachine gets only the bare address; it has to live
  // until the machine is uninstalled at the end of main.
  const std::unique_ptr<Machine> machine = MakeRealMachine(options);
  InstallMachine(machine.get());
  // There is no local console when standard input and output carry the caller, or when standard
  // output is no terminal. A non-empty linkWithoutConsole then keeps notices such as the one for
  // an unusable league.cfg off the screen, where they would otherwise mix into the caller's data.
  if (options.stdioIsCallerLink || ::isatty(STDOUT_FILENO) != 1) {
    Program().linkWithoutConsole = link;
  }
  Program().pictureDirectories = PictureDirectories();
  // StartGame never returns normally, so the code comes from the way RunDoorProgram ends the
  // visit. The lambda may hold the arguments by reference because they outlive the call.
  const int code = RunDoorProgram([&] { StartGame(arguments); });
  // An end that did not pass through the exit still sends what the caller's link holds.
  SerialClose();
  // Clears the installed address before the unique_ptr destroys the machine on return, and after
  // SerialClose, which may still need it.
  InstallMachine(nullptr);
  return code;
}
