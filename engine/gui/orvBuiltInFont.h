// The GUI environment's built-in font: a small pixel font of our own design,
// drawn by code into a 128 × 128 marker image (the format CGUIFont loads) and
// handed over as a 4-bit palette BMP file in memory. It covers the
// characters 32 to 255: printable ASCII, a box for DEL and the C1 control
// codes 128 to 159, and Latin-1 160 to 255 (accented letters are composed
// from a base letter and an accent).
#pragma once

#include <vector>

#include "engine/core/orvTypes.h"

namespace orv
{
namespace gui
{
//! Name of the built-in font's memory file, texture and font entry.
constexpr const c8* BuiltInFontName = "#DefaultFont";

constexpr u32 BuiltInFontImageSize = 128;
constexpr u32 BuiltInFontFirstCharacter = 32;
constexpr u32 BuiltInFontLastCharacter = 255;

//! The marker image as a BMP file (128 × 128, 4 bits per pixel, palette:
//! background black, glyph white, upper-left marker red, lower-right marker
//! blue). Empty when the glyphs do not fit the image (a design error).
std::vector<u8> createBuiltInFontBMP();
} // namespace gui
} // namespace orv
