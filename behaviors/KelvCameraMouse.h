// The mouse as the first-person and model-viewer cameras read it: the
// cursor's position relative to the window (0 to 1, the centre at 0.5), the
// position it was re-centred to, where the left button went down (or the
// last drag position), and whether the button is held.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/position2d.h"

namespace orv::gui
{
class ICursorControl;
}

namespace orv::scene
{
struct SKelvCameraMouse
{
	core::position2df CenterCursor = core::position2df(0, 0);
	core::position2df CursorPos = core::position2df(0, 0);
	core::position2df PressPos = core::position2df(0, 0);
	bool LeftButtonDown = false;

	//! Takes a mouse event; true when the camera consumes it. With
	//! lookOnlyWhenMouseDown a press starts a drag (consumed), and the
	//! release of a drag that moved along both axes is consumed too, so that
	//! it is not taken for a click.
	bool onMouseEvent(const SEvent::SMouseInput& mouse, gui::ICursorControl* cursor, bool lookOnlyWhenMouseDown);
	//! Puts the cursor at the window's centre and takes where it ends up as
	//! the centre and the current position.
	void centre(gui::ICursorControl* cursor);
};
} // namespace orv::scene
