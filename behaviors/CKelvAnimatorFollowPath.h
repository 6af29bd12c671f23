// Following a path node (type 106): the node moves along the path named by
// its name in the time needed, optionally turning into the direction of
// movement; at the end it starts again, stops, switches to a camera, or does
// either of the first two and runs its actions. A camera moves only while it
// is the active one (unless told otherwise) and waits at the path's first
// point until then.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::kelv
{
class CKelvPathSceneNode;
}

namespace orv::scene
{
class CKelvAnimatorFollowPath : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorFollowPath(ISceneManager* manager);
	~CKelvAnimatorFollowPath() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_FOLLOW_PATH; }
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	kelv::CKelvPathSceneNode* getPathNode() const { return PathNode; }

private:
	void setPathNode(kelv::CKelvPathSceneNode* path);
	//! Looks the path up by name unless an earlier lookup failed.
	void lookUpPath();
	//! What happens past the end of an open path; returns the parameter to use.
	f32 handleEnd(ISceneNode* node, f32 t);
	void turnAlongPath(ISceneNode* node, const core::vector3df& position, f32 t);
	core::vector3df pointAt(f32 t) const;

	s32 TimeNeeded = 5000;
	bool LookIntoMovementDirection = false;
	bool OnlyMoveWhenCameraActive = true;
	core::stringc PathName;
	s32 TimeDisplacement = 0;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	s32 WhenEndReached = 0;
	core::stringc CameraName;

	u32 StartTime = 0;
	bool LookupFailed = false;
	bool NodeIsCamera = false;
	ISceneNode* LastNode = nullptr;
	kelv::CKelvPathSceneNode* PathNode = nullptr;
	bool CameraWasInactive = true;
	bool CameraSwitched = false;
	bool EndActionDone = false;
	f32 LastActionPass = 0.0f;
};
} // namespace orv::scene
