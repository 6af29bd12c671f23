/*
 * Turns touches on the mobile input node into key events: OnEvent records whether the left button
 * is down and the pointer inside the node, and moves the node's knob with the pointer; animate
 * then derives, each frame, which emulated keys are held from the node's mode, knob and those
 * flags. setKey keeps one state per key code and posts a key event into the scene manager only
 * when a state changes, so held keys are not repeated. Once forgetNode has run, OnEvent and
 * animate leave the node alone and no events are posted.
 */
#include "content/CKelv2DMobileInputAnimator.h"

#include <cmath>

#include "content/CKelv2DMobileInputNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
//! The arrow keys with the knob direction that holds each.
struct SArrow
{
	u32 Key;
	f32 X, Y;
};
// Y grows downwards: Up points to (0, -1).
const SArrow Arrows[4] = {{37, -1, 0}, {38, 0, -1}, {39, 1, 0}, {40, 0, 1}};
//! Knob positions nearer the centre hold no key.
constexpr f32 DeadZone = 0.3f;
} // namespace

CKelv2DMobileInputAnimator::CKelv2DMobileInputAnimator(scene::ISceneManager* manager, CKelv2DMobileInputNode* node)
	: Node(node), Manager(manager)
{
	setDebugName("CKelv2DMobileInputAnimator");
	if (Manager)
		Manager->registerEventReceiver(this);
}

CKelv2DMobileInputAnimator::~CKelv2DMobileInputAnimator() = default;

void CKelv2DMobileInputAnimator::forgetNode()
{
	Node = nullptr;
	scene::ISceneManager* manager = Manager;
	// Manager is cleared before unregistering so that nothing posts through it once the animator
	// may be gone.
	Manager = nullptr;
	// Last: the registration may hold the last reference on this animator.
	if (manager)
		manager->unregisterEventReceiver(this);
}

bool CKelv2DMobileInputAnimator::OnEvent(const SEvent& event)
{
	// Events are never consumed, so other receivers still see every mouse event.
	if (event.EventType != EET_MOUSE_INPUT_EVENT || !Node)
		return false;
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		// A press anywhere sets Pressed; the knob moves only while the pointer is also inside.
		Pressed = true;
		break;
	case EMIE_LMOUSE_LEFT_UP:
		Pressed = false;
		break;
	case EMIE_MOUSE_MOVED:
	{
		video::IVideoDriver* driver = Manager ? Manager->getVideoDriver() : nullptr;
		const core::recti r =
			driver ? Node->getScreenRect(driver->getScreenSize()) : Node->getScreenRect(core::dimension2du(0, 0));
		const s32 x = event.MouseInput.X;
		const s32 y = event.MouseInput.Y;
		Inside = Node->isVisible() && x >= r.UpperLeftCorner.X && x <= r.LowerRightCorner.X &&
			y >= r.UpperLeftCorner.Y && y <= r.LowerRightCorner.Y;
		if (Inside && Pressed)
		{
			// A rectangle without width or height leaves that axis centred.
			const s64 width = static_cast<s64>(r.LowerRightCorner.X) - r.UpperLeftCorner.X;
			const s64 height = static_cast<s64>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y;
			// Example: a rectangle from x 100 to 228 (width 128) with the pointer at 164 gives 64
			// / 128 · 2 − 1 = 0, the centre; at 228 it gives 1.
			const f32 kx = width ? static_cast<f32>(x - r.UpperLeftCorner.X) / static_cast<f32>(width) * 2 - 1 : 0;
			const f32 ky = height ? static_cast<f32>(y - r.UpperLeftCorner.Y) / static_cast<f32>(height) * 2 - 1 : 0;
			Node->setKnobPosition(kx, ky);
		}
		break;
	}
	default:
		break;
	}
	return false;
}

void CKelv2DMobileInputAnimator::animate(scene::ISceneNode* node, u32 timeMs)
{
	(void)node;
	(void)timeMs;
	if (!Node)
		return;
	if (Node->getInputMode() == EKMIM_SINGLE_KEY)
	{
		setKey(Node->getKeyCode(), Pressed && Inside);
		return;
	}
	const f32 x = Node->getKnobX();
	const f32 y = Node->getKnobY();
	const f32 length = std::sqrt(x * x + y * y);
	if (length >= DeadZone && Pressed)
	{
		// A key is held when the knob lies within 1 of its direction: knob (0.7, −0.7) is 0.76
		// from Right and from Up, holding both, and 1.84 from Left and Down; knob (1, 0) holds
		// only Right.
		for (const SArrow& arrow : Arrows)
		{
			const f32 dx = arrow.X - x;
			const f32 dy = arrow.Y - y;
			setKey(arrow.Key, std::sqrt(dx * dx + dy * dy) < 1.0f);
		}
		return;
	}
	// Releasing the button re-centres the knob; a press inside the dead zone keeps the knob where
	// it is but releases the arrows.
	if (!Pressed)
		Node->setKnobPosition(0, 0);
	releaseArrowKeys();
}

void CKelv2DMobileInputAnimator::releaseArrowKeys()
{
	for (const SArrow& arrow : Arrows)
		setKey(arrow.Key, false);
}

void CKelv2DMobileInputAnimator::setKey(u32 key, bool held)
{
	// Codes without a state entry are never emulated.
	if (key >= KeyCount || KeyStates[key] == held)
		return;
	KeyStates[key] = held;
	// Without a manager the state is still kept; only no event is posted.
	if (!Manager)
		return;
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Char = 0;
	event.KeyInput.Key = static_cast<s32>(key);
	event.KeyInput.PressedDown = held;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	Manager->postUserEvent(event);
}
} // namespace orv::kelv
