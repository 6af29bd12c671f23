// A node that plays an animated mesh: a frame range at a speed in frames per
// millisecond, looping or once (telling an end callback when a range played
// once has reached its end). For skinned meshes it can show the joints as
// bone nodes below it, either following the animation (joint mode 1) or
// driving the mesh (joint mode 2, which also blends into a new range over a
// transition time).
#pragma once

#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IBoneSceneNode;
class IMesh;

//! Who moves the bone nodes of an animated mesh node.
enum E_JOINT_UPDATE_ON_RENDER : u32
{
	//! There are no bone nodes, or nothing moves them.
	EJUOR_NONE = 0,
	//! The bone nodes follow the animation.
	EJUOR_READ = 1,
	//! The bone nodes drive the mesh.
	EJUOR_CONTROL = 2
};

//! Told when a range that does not loop has reached its end.
class IAnimationEndCallBack : public virtual IReferenceCounted
{
public:
	virtual void onAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

class IAnimatedMeshSceneNode : public ISceneNode
{
public:
	using ISceneNode::ISceneNode;

	//! Jumps to frame (clamped to the range) and starts a transition.
	virtual void setCurrentFrame(f32 frame) = 0;
	//! Plays begin to end (either order), clamped to the mesh's frames;
	//! false without a mesh.
	virtual bool setFrameLoop(s32 begin, s32 end) = 0;
	//! Frames per millisecond; negative plays backwards, 0 stands still.
	virtual void setAnimationSpeed(f32 framesPerMs) = 0;
	virtual f32 getAnimationSpeed() const = 0;
	//! The bone node of joint index, creating the bone nodes if needed;
	//! null (with a warning) when there is none.
	virtual IBoneSceneNode* getJointNode(u32 index) = 0;
	virtual IBoneSceneNode* getJointNode(const c8* jointName) = 0;
	//! The joint count of a skinned mesh, else 0.
	virtual u32 getJointCount() const = 0;
	virtual f32 getFrameNr() const = 0;
	virtual s32 getStartFrame() const = 0;
	virtual s32 getEndFrame() const = 0;
	virtual void setLoopMode(bool playAnimationLooped) = 0;
	virtual bool getLoopMode() const = 0;
	//! Drops the old callback and keeps the new one (null: none).
	virtual void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) = 0;
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
	//! Takes a reference on the mesh and plays all its frames; null is
	//! ignored.
	virtual void setMesh(IAnimatedMesh* mesh) = 0;
	virtual IAnimatedMesh* getMesh() = 0;
	//! Creates the bone nodes if needed, then sets the mode.
	virtual void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) = 0;
	//! Blends every change of frame over this many seconds (0 is ignored);
	//! switches to joint mode 2.
	virtual void setTransitionTime(f32 seconds) = 0;
	//! Poses the bone nodes at the current frame, blended during a
	//! transition.
	virtual void animateJoints(bool calculateAbsolutePositions = true) = 0;
	//! Draws the buffers with the identity as world transformation.
	virtual void setRenderFromIdentity(bool on) = 0;
};
} // namespace orv::scene
