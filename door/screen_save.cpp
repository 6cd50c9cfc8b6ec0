#include "door/screen_save.h"

// Placeholder until the screen save is built.
SavedScreen SaveScreen(int /*page*/, int /*fast*/) { return {}; }
void RepaintScreen(const SavedScreen& /*buffer*/) {}
int PackAttribute(int fg, int bg) { return ((bg & 15) * 16) + (fg & 15) + ((fg & 16) != 0 ? 128 : 0); }
void UnpackAttribute(int attribute, int& fg, int& bg) {
  fg = (attribute & 15) + ((attribute & 128) != 0 ? 16 : 0);
  bg = (attribute / 16) & 7;
}
void BigBanner(std::string_view /*text*/, std::string_view /*fill*/, int /*row*/, int /*col*/,
               int /*attribute*/) {}
