// The animated mesh node of documents ("kanm"): a character playing a frame
// range of its mesh (usually a skinned mesh from the mesh cache).
//
// The frame is a function of the engine time: the node keeps the time at
// which the current range started and computes the frame from it on every
// animation pass, looping or stopping at the range's end (and then telling
// its end callback on every later pass). The mesh is posed and skinned when
// the node is drawn, so a character outside the view costs nothing but the
// frame number; a skinned mesh asked twice for the same frame skips the
// key lookups.
//
// Joint nodes (bone nodes below this node, one per joint) are created on
// the first request for a joint, the first joint mode or the first
// transition time. In joint mode 1 they follow the animation, so that nodes
// attached to them follow the limbs; in joint mode 2 they drive the mesh,
// and the node poses them itself on every pass, blending from the pose of
// the last frame change into the new range over the transition time.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
class ISkinnedMesh;
}

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvAnimatedMeshSceneNode : public scene::IAnimatedMeshSceneNode
{
public:
	CKelvAnimatedMeshSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1));
	~CKelvAnimatedMeshSceneNode() override;

	//! Reads the data record (chunk 10) whose header `in` has just read:
	//! the mesh from the mesh cache, the frame range, speed, looping, joint
	//! mode and read-only switch.
	void readRecord(CKelvDeserializer& in);

	// Scene node.
	//! Computes the frame number, then animates as the base does.
	void animateTree(u32 timeMs) override;
	//! The solid pass when some buffer is solid, the transparent pass when
	//! some buffer is transparent (so possibly both).
	void registerForRendering() override;
	//! Poses the mesh at the current frame and draws the buffers of the pass
	//! being drawn.
	void render() override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	u32 getType() const override;
	video::SMaterial* getMaterial(u32 index) override;
	u32 getMaterialCount() const override;
	//! Also forgets a bone node taken away from the node.
	bool removeChild(scene::ISceneNode* child, scene::ISceneChangeObserver* observer = nullptr) override;
	//! The same mesh, materials, animation state and settings; the clone
	//! makes its own bone nodes and copies what was attached to them.
	scene::ISceneNode* clone(scene::ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	// Animated mesh node.
	void setCurrentFrame(f32 frame) override;
	bool setFrameLoop(s32 begin, s32 end) override;
	void setAnimationSpeed(f32 framesPerMs) override { FramesPerMs = framesPerMs; }
	f32 getAnimationSpeed() const override { return FramesPerMs; }
	scene::IBoneSceneNode* getJointNode(u32 index) override;
	scene::IBoneSceneNode* getJointNode(const c8* jointName) override;
	u32 getJointCount() const override;
	f32 getFrameNr() const override { return CurrentFrame; }
	s32 getStartFrame() const override { return StartFrame; }
	s32 getEndFrame() const override { return EndFrame; }
	void setLoopMode(bool playAnimationLooped) override { Looping = playAnimationLooped; }
	bool getLoopMode() const override { return Looping; }
	void setAnimationEndCallback(scene::IAnimationEndCallBack* callback = nullptr) override;
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	void setMesh(scene::IAnimatedMesh* mesh) override;
	scene::IAnimatedMesh* getMesh() override { return Mesh; }
	void setJointMode(scene::E_JOINT_UPDATE_ON_RENDER mode) override;
	void setTransitionTime(f32 seconds) override;
	void animateJoints(bool calculateAbsolutePositions = true) override;
	void setRenderFromIdentity(bool on) override { RenderFromIdentity = on; }

	//! Plays an animation by name, as scripts, actions and behaviours ask
	//! for one: a named range of the skinned mesh (exact name) with its
	//! speed when that is not 0; else "All" (any case) plays every frame at
	//! the mesh's speed when that is not 0, and "None" (any case) stands at
	//! frame 0. False, changing nothing, for any other name or a mesh that
	//! is not skinned.
	bool setAnimationByName(const c8* name);
	//! The name the "Animation" property reports: the first named range
	//! that is the current range, else "None" or "All".
	const c8* getAnimationName() const;

	scene::E_JOINT_UPDATE_ON_RENDER getJointMode() const { return JointMode; }
	//! Milliseconds a transition lasts; 0 when frame changes do not blend.
	u32 getTransitionTime() const { return TransitionTime; }
	//! The blend of the running transition (0 to 1), 0 when none runs.
	f32 getTransitionBlend() const { return TransitingBlend; }
	//! The bone nodes, one per joint, empty before they are created.
	const core::array<scene::IBoneSceneNode*>& getJointNodes() const { return JointNodes; }

	//! Options bit 8 (engine names): the base node's properties, "Mesh",
	//! "Looping", "ReadOnlyMaterials" and "FramesPerSecond" (frames per
	//! millisecond). Otherwise the common document properties, "Looping",
	//! "FramesPerSecond" (frames per second) and "Animation".
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	u32 now() const;
	//! Clamps begin and end as setFrameLoop does.
	void clampRange(s32 begin, s32 end, s32& start, s32& stop) const;
	//! The frame at timeMs; tells the end callback when a range played once
	//! has reached its end.
	f32 buildFrameNr(u32 timeMs);
	void beginTransition();
	//! Creates the bone nodes of a skinned mesh if there are none yet.
	void checkJoints();
	//! Drops the bone nodes' references and removes them from the tree.
	void releaseJoints();
	//! The mesh to draw for the current frame, posed.
	scene::IMesh* getMeshForCurrentFrame();
	bool isTransparent(const video::SMaterial& material) const;
	//! The material buffer i is drawn with.
	const video::SMaterial& materialOf(scene::IMesh* mesh, u32 i) const;
	//! The names of the "Animation" enumeration, null-terminated; they
	//! point into the mesh's ranges.
	void animationLiterals(core::array<const c8*>& literals) const;

	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	scene::IAnimatedMesh* Mesh = nullptr;
	//! Mesh, when it is a skinned mesh.
	scene::ISkinnedMesh* Skinned = nullptr;
	scene::IMesh* LastFrameMesh = nullptr;
	u32 BeginFrameTime;
	s32 StartFrame = 0;
	s32 EndFrame = 0;
	//! Frames per millisecond.
	f32 FramesPerMs = 0.25f;
	f32 CurrentFrame = 0.0f;
	f32 LastFrame = -1.0f;
	scene::E_JOINT_UPDATE_ON_RENDER JointMode = scene::EJUOR_NONE;
	bool JointsUsed = false;
	u32 TransitionTime = 0;
	f32 Transiting = 0.0f;
	f32 TransitingBlend = 0.0f;
	bool Looping = true;
	bool ReadOnlyMaterials = false;
	bool RenderFromIdentity = false;
	scene::IAnimationEndCallBack* EndCallback = nullptr;
	u32 PassCount = 0;
	//! One reference held on each, so that a bone node taken out of the
	//! tree elsewhere leaves no dangling entry.
	core::array<scene::IBoneSceneNode*> JointNodes;
	//! The bone nodes' relative transformations when the transition began.
	core::array<core::matrix4> PretransitingSave;
};
} // namespace orv::kelv
