// The big banners of the door's error screens: its own 8 x 8 font, the banner drawn with it on
// the local console, and the colour attribute byte the banner (and a saved screen's cell) holds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The door's own 8 x 8 letters for its big banners: one byte per row, bit 7 the leftmost
// column.
using GlyphRows = std::array<uint8_t, 8>;

// The glyph of a printable ASCII character; any other code draws as a blank.
const GlyphRows& BannerGlyph(unsigned char ch);

// Draws text in the door's 8 x 8 letters made of `fill` (a full block when empty) on the local
// screen only; cells off the screen are skipped.
void BigBanner(std::string_view text, std::string_view fill, int row, int col, int attribute);

// A colour attribute: background in the high nibble, foreground in the low, and bit 7 for a
// blinking foreground (16 and above).
void UnpackAttribute(int attribute, int& fg, int& bg);
