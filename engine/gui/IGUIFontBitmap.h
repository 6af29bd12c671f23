// A font whose glyphs are sprites of a sprite bank.
#pragma once

#include "engine/gui/IGUIFont.h"

namespace orv
{
namespace gui
{
class IGUISpriteBank;

class IGUIFontBitmap : public IGUIFont
{
public:
	EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }

	//! The bank that holds the glyphs (owned by the font).
	virtual IGUISpriteBank* getSpriteBank() const = 0;
	//! The sprite that draws the character (the space's for characters the
	//! font lacks). c must not be null.
	virtual u32 getSpriteNoFromChar(const c16* c) const = 0;
};
} // namespace gui
} // namespace orv
