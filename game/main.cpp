#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "door/exit.h"
#include "door/startup.h"
#include "game/game.h"
#include "platform/real_machine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  RealMachineOptions options;
  const auto environment = [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return std::string(value != nullptr ? value : "");
  };
  options.stdioIsCallerLink = LinkIsStandardIo(LinkBeforeStartup(arguments, environment));
  const std::unique_ptr<Machine> machine = MakeRealMachine(options);
  InstallMachine(machine.get());
  const int code = RunDoorProgram([&] { StartGame(arguments); });
  InstallMachine(nullptr);
  return code;
}
