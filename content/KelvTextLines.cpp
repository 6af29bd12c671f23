/*
 * Splits text at CR, LF or CR LF and hands each paragraph to breakParagraph, which fills lines
 * word by word. The space width is measured once and shared by all paragraphs.
 */
#include "content/KelvTextLines.h"

#include "engine/gui/IGUIFont.h"

namespace orv::kelv
{
namespace
{
s32 textWidth(const gui::IGUIFont& font, const core::stringw& text)
{
	return static_cast<s32>(font.getDimension(text).Width);
}

//! Breaks one paragraph (a text without line breaks).
void breakParagraph(const gui::IGUIFont& font, const core::stringw& paragraph, s32 width, s32 spaceWidth,
	core::array<core::stringw>& lines)
{
	core::stringw line;
	s32 lineWidth = 0;
	size_t start = 0;
	// Looping while start <= size makes an empty paragraph yield one empty line. Leading spaces
	// vanish, because their empty words are added to an empty line without a space.
	while (start <= paragraph.size())
	{
		size_t end = paragraph.find(u' ', start);
		if (end == core::stringw::npos)
			end = paragraph.size();
		const core::stringw word = paragraph.substr(start, end - start);
		// Glyph widths add up, so a line's width is the sum of its parts'.
		const s32 wordWidth = textWidth(font, word);
		// The first word of a line is never moved, which is why an overwide word stands alone.
		// Example: width 100, space 5 and three 40-pixel words. "aa bb" reaches 85, and "cc" would
		// make 130, so "cc" starts a new line.
		if (!line.empty() && lineWidth + spaceWidth + wordWidth > width)
		{
			lines.push_back(line);
			line.clear();
			lineWidth = 0;
		}
		if (!line.empty())
		{
			line += u' ';
			lineWidth += spaceWidth;
		}
		line += word;
		lineWidth += wordWidth;
		start = end + 1;
	}
	lines.push_back(line);
}
} // namespace

void breakKelvTextLines(const gui::IGUIFont& font, const core::stringw& text, s32 width,
	core::array<core::stringw>& lines)
{
	const s32 spaceWidth = textWidth(font, core::stringw(u" "));
	size_t start = 0;
	while (start <= text.size())
	{
		size_t end = text.find_first_of(u"\r\n", start);
		if (end == core::stringw::npos)
			end = text.size();
		breakParagraph(font, text.substr(start, end - start), width, spaceWidth, lines);
		// A CR followed by LF is consumed as one break. A break at the very end of the text yields
		// a final empty line.
		if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
			++end;
		start = end + 1;
	}
}
} // namespace orv::kelv
