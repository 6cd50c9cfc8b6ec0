#include <cstdlib>
#include <string>
#include <vector>

#include "door/exit.h"
#include "door/startup.h"
#include "game/game.h"
#include "platform/real_machine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  RealMachineOptions options;
  options.stdioIsCallerLink =
      LinkIsStandardIo(CallerLinkName(arguments, std::getenv("HINJO_PORT")));
  const std::unique_ptr<Machine> machine = MakeRealMachine(options);
  InstallMachine(machine.get());
  const int code = RunDoorProgram([&] { StartGame(arguments); });
  InstallMachine(nullptr);
  return code;
}
