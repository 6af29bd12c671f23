// Runs one action list when the mouse comes over its node and another when
// it leaves (type 110). The cursor is looked at on animation, at most every
// 201 ms of real time; the first look after attaching only notes where the
// cursor is, so a node that starts under the cursor runs nothing until the
// cursor has left it and come back.
#pragma once

#include "behaviors/CKelvAnimatorOnClick.h"

namespace orv::gui
{
class ICursorControl;
}

namespace orv::scene
{
class CKelvAnimatorOnMouseMove : public CKelvAnimatorOnClick
{
public:
	//! Takes the scene manager's cursor control.
	explicit CKelvAnimatorOnMouseMove(ISceneManager* manager);
	~CKelvAnimatorOnMouseMove() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_MOUSE_OVER; }
	bool isEventReceiver() const override { return false; }
	bool OnEvent(const SEvent& event) override
	{
		(void)event;
		return false;
	}
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Only stores the node: this behaviour receives no events.
	void setNode(ISceneNode* node) override { Node = node; }
	//! Grabs the cursor control (null: the behaviour stops looking).
	void setCursorControl(gui::ICursorControl* cursor);
	bool isInside() const { return Inside; }

private:
	u32 LastCheckTime = 0;
	bool Inside = false;
	gui::ICursorControl* Cursor = nullptr;
};
} // namespace orv::scene
