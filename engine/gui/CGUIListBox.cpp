/*
 * Implements the list box: the items live in a vector, Selected is an index into it (-1 for none)
 * and FirstVisible is the top line shown. removeItem, setSelected and setFont end in clampScroll,
 * which keeps FirstVisible inside the list using the visible line count derived from the font's
 * height. draw paints the optional background and border, then the lines from FirstVisible down
 * until the inner rectangle is full.
 */
#include "engine/gui/CGUIListBox.h"

#include <algorithm>

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/video/IVideoDriver.h"

namespace orv::gui
{
namespace
{
// Lets getListItem return a reference even for an index past the end.
const core::stringw EmptyItem;
}

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, const core::recti& rectangle, bool drawBackground)
	: IGUIListBox(rectangle), Environment(environment), DrawBackground(drawBackground)
{
	setDebugName("CGUIListBox");
}

CGUIListBox::~CGUIListBox()
{
	if (Font)
		Font->drop();
}

void CGUIListBox::setFont(IGUIFont* font)
{
	// The new font is grabbed before the old one is dropped, so setting the same font again does
	// not release it in between.
	if (font)
		font->grab();
	if (Font)
		Font->drop();
	Font = font;
	// A new font can change the line height and so the number of visible lines.
	clampScroll();
}

IGUIFont* CGUIListBox::activeFont() const
{
	if (Font)
		return Font;
	return Environment ? Environment->getBuiltInFont() : nullptr;
}

s32 CGUIListBox::lineHeight() const
{
	IGUIFont* font = activeFont();
	const s32 h = font ? static_cast<s32>(font->getDimension(u"A").Height) : 0;
	// At least 1, so getVisibleItemCount never divides by zero when there is no font or it
	// measures zero height.
	return std::max(h, 1);
}

u32 CGUIListBox::getVisibleItemCount() const
{
	const s32 inner = Rectangle.getHeight() - 2 * Padding;
	// For example, a height of 100 gives 96 inner pixels; with 16-pixel lines that is 6 visible
	// lines.
	return inner > 0 ? static_cast<u32>(inner / lineHeight()) : 0;
}

u32 CGUIListBox::addItem(const core::stringw& text)
{
	Items.push_back(text);
	return static_cast<u32>(Items.size() - 1);
}

void CGUIListBox::removeItem(u32 index)
{
	if (index >= Items.size())
		return;
	Items.erase(Items.begin() + index);
	// The selection stays on the same line; a removed selection goes away.
	if (Selected == static_cast<s32>(index))
		Selected = -1;
	else if (Selected > static_cast<s32>(index))
		--Selected;
	// An item removed above the top line shifts every shown line up by one, so the same line stays
	// at the top.
	if (FirstVisible > index && FirstVisible > 0)
		--FirstVisible;
	// The list is shorter now, so FirstVisible may have to move back.
	clampScroll();
}

void CGUIListBox::clear()
{
	Items.clear();
	Selected = -1;
	// Resets directly instead of calling clampScroll, which would give the same result on an empty
	// list.
	FirstVisible = 0;
}

const core::stringw& CGUIListBox::getListItem(u32 index) const
{
	return index < Items.size() ? Items[index] : EmptyItem;
}

void CGUIListBox::setSelected(s32 index)
{
	Selected = (index >= 0 && static_cast<size_t>(index) < Items.size()) ? index : -1;
	clampScroll();
}

void CGUIListBox::clampScroll()
{
	const u32 count = getItemCount();
	const u32 visible = getVisibleItemCount();
	if (AutoScroll && Selected >= 0 && visible > 0)
	{
		const u32 selected = static_cast<u32>(Selected);
		if (selected < FirstVisible)
			FirstVisible = selected;
		else if (selected >= FirstVisible + visible)
			FirstVisible = selected - visible + 1;
	}
	// Never scroll past the point where the last line reaches the bottom.
	const u32 maxFirst = count > visible ? count - visible : 0;
	FirstVisible = std::min(FirstVisible, maxFirst);
}

void CGUIListBox::draw()
{
	if (!Visible || !Environment)
		return;
	video::IVideoDriver* driver = Environment->getVideoDriver();
	if (!driver)
		return;
	if (DrawBackground)
	{
		// The background fills the whole rectangle; the four one-pixel strips that follow draw the
		// border over its edges.
		driver->draw2DRectangle(video::SColor(BackgroundColor), Rectangle);
		const core::recti& r = Rectangle;
		const video::SColor border(BorderColor);
		driver->draw2DRectangle(border, core::recti(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
		                                             r.UpperLeftCorner.Y + 1));
		driver->draw2DRectangle(border, core::recti(r.UpperLeftCorner.X, r.LowerRightCorner.Y - 1,
		                                             r.LowerRightCorner.X, r.LowerRightCorner.Y));
		driver->draw2DRectangle(border, core::recti(r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
		                                             r.UpperLeftCorner.X + 1, r.LowerRightCorner.Y));
		driver->draw2DRectangle(border, core::recti(r.LowerRightCorner.X - 1, r.UpperLeftCorner.Y,
		                                             r.LowerRightCorner.X, r.LowerRightCorner.Y));
	}
	IGUIFont* font = activeFont();
	if (!font)
		return;
	const s32 height = lineHeight();
	const core::recti clip(Rectangle.UpperLeftCorner.X + Padding, Rectangle.UpperLeftCorner.Y + Padding,
	                       Rectangle.LowerRightCorner.X - Padding, Rectangle.LowerRightCorner.Y - Padding);
	s32 y = clip.UpperLeftCorner.Y;
	// Stops at the last item or once a line would start below the inner rectangle; a partly
	// covered last line is cut by the clip.
	for (u32 i = FirstVisible; i < Items.size() && y < clip.LowerRightCorner.Y; ++i, y += height)
	{
		const core::recti line(clip.UpperLeftCorner.X, y, clip.LowerRightCorner.X, y + height);
		const bool selected = static_cast<s32>(i) == Selected;
		if (selected)
			driver->draw2DRectangle(video::SColor(SelectionColor), line, &clip);
		// The text is indented 2 pixels, centred vertically in its line and clipped to the inner
		// rectangle.
		font->draw(Items[i], core::recti(line.UpperLeftCorner.X + 2, y, line.LowerRightCorner.X, y + height),
		           video::SColor(selected ? SelectedTextColor : TextColor), false, true, &clip);
	}
}
} // namespace orv::gui
