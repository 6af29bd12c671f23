// A font that measures and draws text. Texts are UTF-16; every 16-bit unit is
// one character.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/dimension2d.h"
#include "engine/core/orvString.h"
#include "engine/core/rect.h"

namespace orv
{
namespace gui
{
enum EGUI_FONT_TYPE
{
	//! Glyph images on a texture (IGUIFontBitmap).
	EGFT_BITMAP = 0
};

class IGUIFont : public virtual IReferenceCounted
{
public:
	//! Draws the text starting at the upper-left corner of position, or
	//! centred in it horizontally and/or vertically. Line breaks are not
	//! interpreted. With clip, only what lies inside the clip rectangle is
	//! drawn.
	virtual void draw(const core::stringw& text, const core::recti& position, video::SColor color,
		bool hcenter = false, bool vcenter = false, const core::recti* clip = nullptr) = 0;

	//! Width of the widest line and height of all lines. CR, CR LF and LF
	//! end a line; an empty text is one line high.
	virtual core::dimension2du getDimension(const core::stringw& text) const = 0;

	//! Index of the character under pixel x of the text drawn from x = 0, or
	//! -1 when x lies beyond its end or the text is empty.
	virtual s32 getCharacterFromPos(const core::stringw& text, s32 pixelX) const = 0;

	virtual EGUI_FONT_TYPE getType() const { return EGFT_BITMAP; }

	//! Extra pixels after every character.
	virtual void setKerningWidth(s32 kerning) = 0;
	//! Extra pixels between lines (stored for the font's users).
	virtual void setKerningHeight(s32 kerning) = 0;

	//! The horizontal space to add after thisLetter: the kerning width, the
	//! letter's overhang and, when previousLetter is given, that letter's
	//! underhang. Either pointer may be null.
	virtual s32 getKerningWidth(const c16* thisLetter = nullptr, const c16* previousLetter = nullptr) const = 0;
	virtual s32 getKerningHeight() const = 0;
};
} // namespace gui
} // namespace orv
