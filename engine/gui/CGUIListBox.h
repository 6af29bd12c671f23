// The list box: lines of text drawn with a font over an optional translucent
// background, the selected line highlighted. Line height comes from the font
// (the environment's built-in font unless another is set); with automatic
// scrolling, selecting a line scrolls it into view, so a list that keeps
// selecting its newest line always shows its end.
#pragma once

#include <vector>

#include "engine/gui/IGUIListBox.h"

namespace orv::video
{
class IVideoDriver;
}

namespace orv::gui
{
class IGUIEnvironment;
class IGUIFont;

class CGUIListBox : public IGUIListBox
{
public:
	//! The environment is not owned: it owns its elements.
	CGUIListBox(IGUIEnvironment* environment, const core::recti& rectangle, bool drawBackground);
	~CGUIListBox() override;

	void draw() override;

	u32 addItem(const core::stringw& text) override;
	void removeItem(u32 index) override;
	void clear() override;
	u32 getItemCount() const override { return static_cast<u32>(Items.size()); }
	const core::stringw& getListItem(u32 index) const override;

	void setSelected(s32 index) override;
	s32 getSelected() const override { return Selected; }

	void setAutoScrollEnabled(bool scroll) override { AutoScroll = scroll; }
	bool isAutoScrollEnabled() const override { return AutoScroll; }
	u32 getFirstVisibleItem() const override { return FirstVisible; }
	u32 getVisibleItemCount() const override;

	//! The font lines are drawn with (grabbed); null: the built-in font.
	void setFont(IGUIFont* font);

	//! Colours of the look (background, text, selection bar, selected text).
	static constexpr u32 BackgroundColor = 0xC0101418;
	static constexpr u32 BorderColor = 0xFF5A6470;
	static constexpr u32 TextColor = 0xFFE6E6E6;
	static constexpr u32 SelectionColor = 0xFF2F5F8F;
	static constexpr u32 SelectedTextColor = 0xFFFFFFFF;
	static constexpr s32 Padding = 2;

private:
	IGUIFont* activeFont() const;
	s32 lineHeight() const;
	//! Keeps the first visible line inside the list and, with automatic
	//! scrolling, the selected line in view.
	void clampScroll();

	IGUIEnvironment* Environment;
	IGUIFont* Font = nullptr;
	std::vector<core::stringw> Items;
	s32 Selected = -1;
	u32 FirstVisible = 0;
	bool DrawBackground;
	bool AutoScroll = true;
};
} // namespace orv::gui
