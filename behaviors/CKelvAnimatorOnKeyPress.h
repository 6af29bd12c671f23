// Runs its action list on a key (type 112): when the key with its code is
// pressed down or let up, or, for the codes 1 and 2, when the left or right
// mouse button is. Its node must be in the scene and shown. The behaviour
// registers itself for the scene manager's events once it knows its node,
// and passes every event on.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
//! The name of a key code in the "Key" attribute ("" for codes outside the
//! table), and the code of a name (255 for names outside it).
const c8* getKelvKeyName(s32 code);
s32 getKelvKeyCode(const c8* name);

class CKelvAnimatorOnKeyPress : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorOnKeyPress(ISceneManager* manager);

	//! Takes the node on the first call (and whenever it changes).
	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_KEY_PRESS; }
	bool isEventReceiver() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Stores the node; a node registers the behaviour for events (once),
	//! null unregisters it.
	void setNode(ISceneNode* node);
	ISceneNode* getNode() const { return Node; }
	//! 0 fires on press, 1 on release.
	void setKeyEvent(s32 keyEvent) { KeyEvent = keyEvent; }
	void setKeyCode(s32 code) { KeyCode = code; }

private:
	void fire();

	ISceneNode* Node = nullptr;
	s32 KeyEvent = 0;
	s32 KeyCode = 65;
	//! Kept for the authoring tool; firing does not depend on it.
	bool OnlyIfCameraActive = true;
};
} // namespace orv::scene
