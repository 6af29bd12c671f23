/*
 * Measures and rasterizes a range of characters of an IRasterFont into a greyscale coverage
 * buffer, then copies that into an opaque A8R8G8B8 image and stamps the cell markers. Both public
 * functions lay cells out through placeCells, so for the same font and range the image and
 * layoutMarkerFontCells give the same cells. The image height is chosen only after layout.
 */
#include "engine/gui/orvMarkerFontImage.h"

#include <algorithm>
#include <vector>

#include "engine/gui/IFontRasterizer.h"
#include "engine/video/CImage.h"

namespace orv::gui
{
namespace
{
constexpr u32 Yellow = 0xFFFFFF00;
constexpr u32 Red = 0xFFFF0000;
constexpr u32 Black = 0xFF000000;

u32 powerOfTwoAtLeast(u32 value)
{
	// The smallest power of two not below value: 0 and 1 give 1, and 41 gives 64.
	u32 p = 1;
	while (p < value)
		p <<= 1;
	return p;
}

//! Walks characters first to last, giving each that fits its cell.
template <class OnCell> void placeCells(IRasterFont& font, u32 first, u32 last, OnCell onCell)
{
	const s32 width = static_cast<s32>(MARKER_FONT_IMAGE_WIDTH);
	const s32 maxHeight = static_cast<s32>(MARKER_FONT_IMAGE_MAX_HEIGHT);
	s32 x = 0, y = 0;
	for (u32 c = first; c <= last; ++c)
	{
		const core::dimension2du extent = font.getCharacterExtent(c);
		// A cell never exceeds the image's width.
		const s32 w = std::min(static_cast<s32>(std::min<u32>(extent.Width, MARKER_FONT_IMAGE_WIDTH)) + 1, width);
		const s32 h = static_cast<s32>(std::min<u32>(extent.Height, MARKER_FONT_IMAGE_MAX_HEIGHT));
		// A cell that would cross the right edge starts a new row one pixel below this cell's
		// height. For example, with cells 11 wide and 16 high, 93 cells fill the first row (93 ×
		// 11 = 1023) and the 94th goes to (0, 17).
		if (x + w > width)
		{
			x = 0;
			y += h + 1;
		}
		// Stopping here keeps every cell's bottom edge, and the marker row under it, inside the
		// coverage buffer. The cells kept are always a prefix of the range.
		if (y + h + 1 > maxHeight)
			break;
		onCell(c, core::recti(x, y, x + w, y + h));
		x += w;
		// Without this, c <= last would always hold when last is the largest u32, and the
		// increment would wrap.
		if (c == last)
			break;
	}
}
} // namespace

void layoutMarkerFontCells(IRasterFont& font, u32 first, u32 last, core::array<core::recti>& cells)
{
	cells.set_used(0);
	placeCells(font, first, last, [&](u32, const core::recti& cell) { cells.push_back(cell); });
}

video::IImage* createMarkerFontImage(IRasterFont& font, u32 first, u32 last)
{
	// Characters are measured and drawn in one walk (the face renders each
	// glyph once), into a coverage buffer as high as any layout can be; the
	// image takes the rows the cells use.
	const u32 width = MARKER_FONT_IMAGE_WIDTH;
	std::vector<u8> coverage(static_cast<size_t>(width) * MARKER_FONT_IMAGE_MAX_HEIGHT, 0);
	core::array<core::recti> cells;
	placeCells(font, first, last, [&](u32 c, const core::recti& cell) {
		cells.push_back(cell);
		font.drawCharacter(c, coverage.data(), width, MARKER_FONT_IMAGE_MAX_HEIGHT, cell.UpperLeftCorner.X,
			cell.UpperLeftCorner.Y);
	});
	// Null also when the face reports a zero height, which gives the first cell no rows.
	if (cells.empty() || cells[0].getHeight() <= 0)
		return nullptr;

	const core::recti& lastCell = cells[cells.size() - 1];
	// The last cell lies lowest, because rows only move down, and the +1 covers its red marker
	// row. For example, a last cell ending at y = 40 gives 41 rows, rounded up to 64. The prefix
	// rule keeps this at most 1024.
	const u32 height = powerOfTwoAtLeast(static_cast<u32>(lastCell.LowerRightCorner.Y + 1));
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(width, height));
	u32* pixels = static_cast<u32*>(image->lock());
	const u32 pitch = image->getPitch() / 4;
	for (u32 row = 0; row < height; ++row)
	{
		const u8* source = coverage.data() + static_cast<size_t>(row) * width;
		u32* target = pixels + static_cast<size_t>(row) * pitch;
		for (u32 column = 0; column < width; ++column)
		{
			const u32 v = source[column];
			// Coverage v becomes opaque grey (v, v, v), so full coverage is white ink on black.
			target[column] = 0xFF000000u | (v << 16) | (v << 8) | v;
		}
	}
	for (u32 i = 0; i < cells.size(); ++i)
	{
		const core::recti& cell = cells[i];
		pixels[static_cast<size_t>(cell.UpperLeftCorner.Y) * pitch + cell.UpperLeftCorner.X] = Yellow;
		pixels[static_cast<size_t>(cell.LowerRightCorner.Y) * pitch + cell.LowerRightCorner.X - 1] = Red;
	}
	// These are written last, so no coverage or cell marker overwrites the key pixels. Pixel (0,
	// 0) is also the first cell's yellow marker.
	pixels[0] = Yellow;
	pixels[1] = Red;
	pixels[2] = Black;
	image->unlock();
	return image;
}
} // namespace orv::gui
