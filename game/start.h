// The game's start-up, intro, menu and its one way out.
#pragma once

#include <string>
#include <vector>

// Starts the door with the command line, reads the game's settings, runs the monthly check and
// shows the intro and the menu; never returns.
[[noreturn]] void StartGame(const std::vector<std::string>& arguments);
void ShowIntro();
[[noreturn]] void MainMenu();
// The makers' lines, back to the board.
[[noreturn]] void LeaveGame();
