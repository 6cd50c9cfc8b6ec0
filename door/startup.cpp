#include "door/startup.h"

std::string& ConfigRemainder() {
  static std::string remainder;
  return remainder;
}

// Placeholder until the start-up is built.
void DoorStartup(const std::vector<std::string>& /*arguments*/) {}
