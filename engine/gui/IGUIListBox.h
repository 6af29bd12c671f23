// A list of text lines in a rectangle, one of which may be selected. The
// player's debug console is one: lines are added at the end, the oldest is
// removed from the front, and with automatic scrolling selecting a line
// scrolls the list so that the line is in view.
#pragma once

#include "engine/core/orvString.h"
#include "engine/gui/IGUIElement.h"

namespace orv::gui
{
class IGUIListBox : public IGUIElement
{
public:
	using IGUIElement::IGUIElement;

	//! Appends a line; returns its index.
	virtual u32 addItem(const core::stringw& text) = 0;
	//! Removes the line at the index (nothing outside the list).
	virtual void removeItem(u32 index) = 0;
	virtual void clear() = 0;
	virtual u32 getItemCount() const = 0;
	//! The line at the index; empty outside the list.
	virtual const core::stringw& getListItem(u32 index) const = 0;

	//! Selects the line at the index; -1 (or an index outside the list)
	//! selects none.
	virtual void setSelected(s32 index) = 0;
	virtual s32 getSelected() const = 0;

	virtual void setAutoScrollEnabled(bool scroll) = 0;
	virtual bool isAutoScrollEnabled() const = 0;
	//! Index of the first line in view.
	virtual u32 getFirstVisibleItem() const = 0;
	//! How many whole lines fit in the rectangle.
	virtual u32 getVisibleItemCount() const = 0;
};
} // namespace orv::gui
