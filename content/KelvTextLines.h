// Breaking a text into lines that fit a width, for the multiline overlays:
// words (runs between spaces) are kept whole and moved to the next line when
// they do not fit; line breaks in the text (CR, LF, CR LF) always start a new
// line; a word wider than the width stands alone on its line.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv::gui
{
class IGUIFont;
}

namespace orv::kelv
{
//! Appends the lines of text, measured with font, to lines.
void breakKelvTextLines(const gui::IGUIFont& font, const core::stringw& text, s32 width,
	core::array<core::stringw>& lines);
} // namespace orv::kelv
