#pragma once

#include <string>
#include <vector>

// Reads the command line, the configuration's door lines and the drop file, and opens the
// caller's link. Ends the program itself when the configuration is unusable.
void DoorStartup(const std::vector<std::string>& arguments);

// What the configuration file holds after the door's lines (the game's items), handed over
// still unread; empty in local mode or when no configuration was read.
std::string& ConfigRemainder();
