// The mouse cursor of a device's window: visibility and position, in client
// pixels or as fractions of the window (or of a reference rectangle).
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"

namespace orv
{
namespace gui
{
class ICursorControl : public virtual IReferenceCounted
{
public:
	virtual void setVisible(bool visible) = 0;
	virtual bool isVisible() const = 0;

	virtual void setPosition(s32 x, s32 y) = 0;
	virtual void setPosition(const core::position2di& position) = 0;
	//! Fractions 0..1 of the window's client size (or the reference rectangle).
	virtual void setPosition(f32 x, f32 y) = 0;
	virtual void setPosition(const core::position2df& position) = 0;

	//! Client pixels; (-1, -1) when there is no window to measure from.
	virtual const core::position2di& getPosition() = 0;
	virtual core::position2df getRelativePosition() = 0;

	//! Measures positions from this rectangle (screen pixels) instead of the
	//! window; null stops using it.
	virtual void setReferenceRect(const core::recti* rect = nullptr) = 0;
};
} // namespace gui
} // namespace orv
