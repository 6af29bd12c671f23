/*
 * Keeps the camera's mouse state in step with mouse events and re-centres the cursor; without a
 * cursor control each position keeps its last stored value.
 */
#include "behaviors/KelvCameraMouse.h"

#include <cmath>

#include "engine/device/ICursorControl.h"

namespace orv::scene
{
namespace
{
core::position2df relative(gui::ICursorControl* cursor, const core::position2df& otherwise)
{
	return cursor ? cursor->getRelativePosition() : otherwise;
}
} // namespace

bool SKelvCameraMouse::onMouseEvent(const SEvent::SMouseInput& mouse, gui::ICursorControl* cursor,
	bool lookOnlyWhenMouseDown)
{
	switch (mouse.Event)
	{
	case EMIE_MOUSE_MOVED:
		CursorPos = relative(cursor, CursorPos);
		return true;
	case EMIE_LMOUSE_PRESSED_DOWN:
	{
		PressPos = relative(cursor, PressPos);
		// Only the press that starts a drag is consumed, so a second press while the button is
		// still held falls through.
		const bool consumed = !LeftButtonDown && lookOnlyWhenMouseDown;
		LeftButtonDown = true;
		return consumed;
	}
	case EMIE_LMOUSE_LEFT_UP:
	{
		// The drag test below needs each axis to move more than 2/600 of the window, e.g. 3 pixels
		// of 800 (0.00375).
		const bool wasDown = LeftButtonDown;
		LeftButtonDown = false;
		// Only a drag along both axes is kept from the click handlers.
		return wasDown && lookOnlyWhenMouseDown && std::fabs(PressPos.X - CursorPos.X) * 600.0f > 2.0f &&
			std::fabs(PressPos.Y - CursorPos.Y) * 600.0f > 2.0f;
	}
	default:
		return false;
	}
}

void SKelvCameraMouse::centre(gui::ICursorControl* cursor)
{
	if (!cursor)
		return;
	cursor->setPosition(0.5f, 0.5f);
	// The centre is read back from the cursor rather than assumed to be 0.5.
	CenterCursor = cursor->getRelativePosition();
	CursorPos = CenterCursor;
}
} // namespace orv::scene
