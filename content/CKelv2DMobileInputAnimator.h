// The input logic of the mobile input node: the left mouse button (a touch)
// and mouse moves over the node become emulated key events posted into the
// scene manager, where behaviours receive them like real keys. In cursor key
// mode the knob follows the pointer while the button is down and holds the
// arrow keys it points to; in single key mode the node's key is held while
// the button is down over the node.
//
// The animator is registered with the scene manager as event receiver from
// its construction until its node goes (forgetNode), so that the
// registration never outlives the node it reads.
#pragma once

#include "engine/scene/ISceneNodeAnimator.h"

namespace orv::scene
{
class ISceneManager;
}

namespace orv::kelv
{
class CKelv2DMobileInputNode;

class CKelv2DMobileInputAnimator : public scene::ISceneNodeAnimator
{
public:
	//! Registers with `manager` as event receiver.
	CKelv2DMobileInputAnimator(scene::ISceneManager* manager, CKelv2DMobileInputNode* node);
	~CKelv2DMobileInputAnimator() override;

	//! Holds or releases the emulated keys for the knob position (cursor key
	//! mode) or the pointer (single key mode).
	void animate(scene::ISceneNode* node, u32 timeMs) override;
	//! Mobile input animators belong to their node and are not copied.
	scene::ISceneNodeAnimator* clone(scene::ISceneNode* node, scene::ISceneManager* newManager = nullptr) override
	{
		(void)node;
		(void)newManager;
		return nullptr;
	}
	//! Mouse events only; none is consumed.
	bool OnEvent(const SEvent& event) override;

	//! The node is going: the animator stops reading it and leaves the
	//! scene manager's receivers.
	void forgetNode();

	bool isPressed() const { return Pressed; }
	bool isInside() const { return Inside; }
	//! Whether the emulated key `key` is held.
	bool isKeyHeld(u32 key) const { return key < KeyCount && KeyStates[key]; }

	//! The number of emulated key codes (0 to 254).
	static constexpr u32 KeyCount = 255;

private:
	//! Stores the state and posts a key event when it changes.
	void setKey(u32 key, bool held);
	void releaseArrowKeys();

	CKelv2DMobileInputNode* Node;
	scene::ISceneManager* Manager;
	bool Pressed = false;
	bool Inside = false;
	bool KeyStates[KeyCount] = {};
};
} // namespace orv::kelv
