// The door's own 8 x 8 font for the big banners of its error screens.
#pragma once

#include <array>
#include <cstdint>

// The door's own 8 x 8 letters for its big banners: one byte per row, bit 7 the leftmost
// column.
using GlyphRows = std::array<uint8_t, 8>;

// The glyph of a printable ASCII character; any other code draws as a blank.
const GlyphRows& BannerGlyph(unsigned char ch);
