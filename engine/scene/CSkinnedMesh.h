// The skinned mesh (see ISkinnedMesh). Animation is done in software: for a
// frame, each joint's pose is looked up in its keys (starting from the key
// used last, so that playing forward costs a few comparisons), the joint
// matrices are multiplied down the hierarchy, and every weighted vertex is
// rewritten as the weighted sum of its bind position moved by its joints.
// Vertices without weights are never touched, and buffers attached to a
// joint keep their vertices and are moved by a matrix when drawn.
// A frame asked for twice in a row is not evaluated again. Per-frame work
// allocates nothing.
#pragma once

#include <unordered_map>

#include "engine/scene/ISkinnedMesh.h"
#include "engine/scene/SSkinMeshBuffer.h"

namespace orv::scene
{
class CSkinnedMesh : public ISkinnedMesh
{
public:
	CSkinnedMesh();
	~CSkinnedMesh() override;

	// IMesh: the buffers and box of the frame posed last.
	u32 getMeshBufferCount() const override { return LocalBuffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 index) const override { return LocalBuffers[index]->getBuffer(); }
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) override;
	void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer) override;
	void setDirty(E_BUFFER_TYPE buffer) override;
	bool isStaticMesh() const override { return false; }

	// IAnimatedMesh.
	//! The last key frame, rounded down.
	u32 getFrameCount() const override;
	//! Poses and skins the mesh at frame (unless frame is -1); the mesh
	//! itself.
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_SKINNED; }

	// ISkinnedMesh.
	u32 getJointCount() const override { return AllJoints.size(); }
	const c8* getJointName(u32 index) const override;
	s32 getJointNumber(const c8* name) const override;
	bool useAnimationFrom(const ISkinnedMesh* other) override;
	void updateNormalsWhenAnimating(bool on) override { AnimateNormals = on; }
	void setInterpolationMode(E_INTERPOLATION_MODE mode) override { InterpolationMode = mode; }
	void animateMesh(f32 frame, f32 blend) override;
	void skinMesh() override;
	bool setHardwareSkinning(bool on) override;
	const core::array<SSkinMeshBuffer*>& getMeshBuffers() const override { return LocalBuffers; }
	core::array<SJoint*>& getAllJoints() override { return AllJoints; }
	const core::array<SJoint*>& getAllJoints() const override { return AllJoints; }
	void finalize() override;

	SSkinMeshBuffer* addMeshBuffer(video::E_VERTEX_TYPE type = video::EVT_STANDARD) override;
	SJoint* addJoint(SJoint* parent = nullptr) override;
	SWeight* addWeight(SJoint* joint) override;
	SPositionKey* addPositionKey(SJoint* joint) override;
	SScaleKey* addScaleKey(SJoint* joint) override;
	SRotationKey* addRotationKey(SJoint* joint) override;

	bool isStatic() const override { return !HasAnimation; }

	u32 getNamedAnimationCount() const override { return NamedAnimations.size(); }
	const SNamedAnimationRange* getNamedAnimation(u32 index) const override;
	const SNamedAnimationRange* getNamedAnimation(const c8* name, bool exact) const override;
	SNamedAnimationRange* addNamedAnimation(const c8* name, f32 start, f32 end) override;
	void removeNamedAnimation(u32 index) override;
	f32 getAnimationSpeed() const override { return AnimationSpeed; }
	void setAnimationSpeed(f32 framesPerMs) override { AnimationSpeed = framesPerMs; }

	void recoverJointsFromMesh(const core::array<IBoneSceneNode*>& jointNodes) override;
	void transferJointsToMesh(const core::array<IBoneSceneNode*>& jointNodes) override;
	void transferJointHintsToMesh(const core::array<IBoneSceneNode*>& jointNodes) override;
	void addJoints(core::array<IBoneSceneNode*>& jointNodes, ISceneNode* owner, ISceneManager* manager) override;
	void updateBoundingBox() override;
	void resetToStaticPose() override;

	//! The frame last posed by animateMesh, -1 before the first.
	f32 getLastAnimatedFrame() const { return LastAnimatedFrame; }

private:
	//! A joint in the order of the walk from the roots down, with its
	//! parent (null for a root).
	struct SJointVisit
	{
		SJoint* Joint;
		const SJoint* Parent;
		//! The joint's weights before this index are the first of their
		//! vertex in the walk (they set the vertex), the others add to it;
		//! each part is sorted by buffer and vertex.
		u32 FirstAdding = 0;
	};
	//! Where skinning writes into one buffer, found again on every pass so
	//! that a buffer that reallocated its vertices is still written right.
	struct SSkinTarget
	{
		u8* Vertices;
		u32 Pitch;
		u32 Count;
		u8* Moved;
	};

	//! Each joint's index in AllJoints.
	std::unordered_map<const SJoint*, u32> jointIndices() const;
	//! Fills JointOrder from RootJoints; joints no root reaches are taken as
	//! roots.
	void orderJoints();
	//! Checks the weights' indices, then captures their vertices' bind pose.
	void validateWeights();
	//! Puts each joint's weights that come first for their vertex in the
	//! walk ahead of the others, so that skinning needs no test per weight.
	void partitionWeights();
	//! Skins the weights of one part of a joint, run by run of one buffer.
	template <bool Add> void skinPart(const SWeight* begin, const SWeight* end, const core::matrix4& pull);
	//! Sorts and thins out the keys, and pads them to frame 0 and the last
	//! frame.
	void cleanUpKeys();
	//! The pose of joint at frame from its key source.
	void getFrameData(f32 frame, SJoint* joint, core::vector3df& position, core::vector3df& scale,
		core::quaternion& rotation) const;
	void buildLocalAnimatedMatrix(SJoint* joint) const;
	void buildGlobalAnimatedMatrices();

	core::array<SSkinMeshBuffer*> LocalBuffers;
	core::array<SJoint*> AllJoints;
	core::array<SJoint*> RootJoints;
	core::array<SJointVisit> JointOrder;
	core::array<SSkinTarget> Targets;
	bool HasAnimation = false;
	bool Finalized = false;
	//! The last key frame.
	f32 AnimationFrames = 0.0f;
	//! Frames per millisecond.
	f32 AnimationSpeed = 0.025f;
	f32 LastAnimatedFrame = -1.0f;
	f32 LastSkinnedFrame = -1.0f;
	bool AnimateNormals = true;
	bool HardwareSkinning = false;
	E_INTERPOLATION_MODE InterpolationMode = EIM_LINEAR;
	core::aabbox3df BoundingBox;
	//! One flag per vertex and buffer: written by the current skinning pass.
	core::array<core::array<u8>> VerticesMoved;
	core::array<SNamedAnimationRange> NamedAnimations;
	//! The mesh whose keys useAnimationFrom took, kept alive while used.
	const ISkinnedMesh* AnimationSource = nullptr;
};
} // namespace orv::scene
