// A rectangle of the GUI that the environment draws once per frame, in the
// order the elements were added. Elements are placed in screen pixels; there
// is no element tree, focus or layout: the player's needs are a few
// free-standing widgets.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/rect.h"

namespace orv::gui
{
class IGUIElement : public virtual IReferenceCounted
{
public:
	explicit IGUIElement(const core::recti& rectangle) : Rectangle(rectangle) {}

	//! Draws the element when it is visible.
	virtual void draw() = 0;

	virtual void setVisible(bool visible) { Visible = visible; }
	virtual bool isVisible() const { return Visible; }

	const core::recti& getAbsolutePosition() const { return Rectangle; }
	virtual void setRelativePosition(const core::recti& rectangle) { Rectangle = rectangle; }

protected:
	core::recti Rectangle;
	bool Visible = true;
};
} // namespace orv::gui
