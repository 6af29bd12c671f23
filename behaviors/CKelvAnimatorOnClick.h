// Runs its action list when its node is clicked (type 107): on a release of
// the left mouse button over the node, which must be in the scene and shown;
// optionally only when nothing of the scene's collision world lies in front
// of it. The behaviour registers itself for the scene manager's events once
// it knows its node, and passes every event on.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "engine/core/position2d.h"

namespace orv::scene
{
class CKelvAnimatorOnClick : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorOnClick(ISceneManager* manager);
	~CKelvAnimatorOnClick() override;

	//! Takes the node on the first call (and whenever it changes).
	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_ON_CLICK; }
	bool isEventReceiver() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Grabs the world (the collision world of the scene), dropping the
	//! previous one.
	void setWorld(ITriangleSelector* world) override;
	ITriangleSelector* getWorld() const { return World; }
	//! Stores the node; a node registers the behaviour for events (once),
	//! null unregisters it.
	virtual void setNode(ISceneNode* node);
	ISceneNode* getNode() const { return Node; }

	bool isBoundingBoxTestOnly() const { return BoxOnly; }
	bool isOcclusionTested() const { return Occlusion; }
	void setBoundingBoxTestOnly(bool on) { BoxOnly = on; }
	void setOcclusionTested(bool on) { Occlusion = on; }

protected:
	//! The pick test at the position with this behaviour's settings.
	bool isUnder(const core::position2di& mouse);
	//! Copies the settings, the world and the lists into a copy.
	void copyInto(CKelvAnimatorOnClick& copy) const;

	ISceneNode* Node = nullptr;
	ITriangleSelector* World = nullptr;
	bool BoxOnly = false;
	bool Occlusion = true;
};
} // namespace orv::scene
