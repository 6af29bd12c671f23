// Renders a range of characters of a face into a marker image that the bitmap
// font loads (see CGUIFont): each character gets a cell as wide as its
// advance plus one pixel and as high as the font's line, laid out left to
// right in rows of a 1024-pixel-wide image; the cell's upper left pixel is
// marked yellow, the pixel below its last column red, glyphs are white on
// black, and pixels (0, 0), (1, 0) and (2, 0) name the marker and background
// colours.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/rect.h"

namespace orv::video
{
class IImage;
}

namespace orv::gui
{
class IRasterFont;

//! Width of marker font images.
constexpr u32 MARKER_FONT_IMAGE_WIDTH = 1024;
//! Highest image a layout may fill; characters beyond it are dropped.
constexpr u32 MARKER_FONT_IMAGE_MAX_HEIGHT = 1024;

//! Places characters first, first + 1, ... last in cells: the cells of the
//! characters that fit (a prefix of the range), in order.
void layoutMarkerFontCells(IRasterFont& font, u32 first, u32 last, core::array<core::recti>& cells);

//! The marker image of characters first to last (an A8R8G8B8 image, one
//! reference for the caller), with a height that is the smallest power of
//! two holding every cell and its lower marker; null when not even the first
//! character fits or the face cannot be read.
video::IImage* createMarkerFontImage(IRasterFont& font, u32 first, u32 last);
} // namespace orv::gui
