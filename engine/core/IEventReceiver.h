// Engine events and the one-operation receiver interface. Mouse positions are
// client pixels; key codes use the Windows virtual-key numbering that documents
// store (27 Escape, 37..40 arrows, 65..90 letters, 112..123 F1..F12, ...).
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace gui
{
class IGUIElement;
}

enum EEVENT_TYPE : s32
{
	EET_GUI_EVENT = 0,
	EET_MOUSE_INPUT_EVENT = 1,
	EET_KEY_INPUT_EVENT = 2,
	EET_JOYSTICK_INPUT_EVENT = 3,
	EET_LOG_TEXT_EVENT = 4,
	EET_USER_EVENT = 5
};

enum EMOUSE_INPUT_EVENT : s32
{
	EMIE_LMOUSE_PRESSED_DOWN = 0,
	EMIE_RMOUSE_PRESSED_DOWN = 1,
	EMIE_MMOUSE_PRESSED_DOWN = 2,
	EMIE_LMOUSE_LEFT_UP = 3,
	EMIE_RMOUSE_LEFT_UP = 4,
	EMIE_MMOUSE_LEFT_UP = 5,
	EMIE_MOUSE_MOVED = 6,
	EMIE_MOUSE_WHEEL = 7
};

//! Log levels; a logger set to ELL_NONE drops everything.
enum ELOG_LEVEL : s32
{
	ELL_INFORMATION = 0,
	ELL_WARNING = 1,
	ELL_ERROR = 2,
	ELL_NONE = 3
};

struct SEvent
{
	struct SGUIEvent
	{
		gui::IGUIElement* Caller;
		gui::IGUIElement* Element;
		s32 EventType;
	};
	struct SMouseInput
	{
		s32 X;
		s32 Y;
		f32 Wheel;
		EMOUSE_INPUT_EVENT Event;
	};
	struct SKeyInput
	{
		c16 Char;
		s32 Key;
		bool PressedDown;
		bool Shift;
		bool Control;
	};
	struct SLogEvent
	{
		const c8* Text;
		ELOG_LEVEL Level;
	};
	struct SUserEvent
	{
		s32 UserData1;
		s32 UserData2;
	};

	EEVENT_TYPE EventType = EET_USER_EVENT;
	union
	{
		SGUIEvent GUIEvent;
		SMouseInput MouseInput;
		SKeyInput KeyInput;
		SLogEvent LogEvent;
		SUserEvent UserEvent;
	};

	SEvent() : UserEvent{0, 0} {}
};

class IEventReceiver
{
public:
	virtual ~IEventReceiver() = default;
	//! True when the receiver absorbed the event.
	virtual bool OnEvent(const SEvent& event) = 0;
};
} // namespace orv
