// A skinned mesh: mesh buffers deformed by a hierarchy of joints. Each joint
// has a bind pose (its local matrix), key frames for position, scale and
// rotation, and weights that tie vertices to it; named animation ranges
// ("walk", "run", ...) give parts of the key frame timeline a name and a
// speed. A builder adds buffers, joints, keys, weights and ranges, then calls
// finalize once; after that the mesh is only animated and skinned.
#pragma once

#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/quaternion.h"
#include "engine/scene/IAnimatedMesh.h"

namespace orv::scene
{
class IBoneSceneNode;
class ISceneManager;
class ISceneNode;
class SSkinMeshBuffer;

//! How a key's value is taken between two keys.
enum E_INTERPOLATION_MODE : s32
{
	//! The value of the key at or after the frame.
	EIM_CONSTANT = 0,
	//! Linear between the two keys around the frame (spherical for rotations).
	EIM_LINEAR = 1
};

struct SPositionKey
{
	f32 Frame = 0.0f;
	core::vector3df Position;
};

struct SScaleKey
{
	f32 Frame = 0.0f;
	core::vector3df Scale = core::vector3df(1.0f, 1.0f, 1.0f);
};

struct SRotationKey
{
	f32 Frame = 0.0f;
	core::quaternion Rotation;
};

//! How strongly one vertex follows a joint.
struct SWeight
{
	u16 BufferIndex = 0;
	u32 VertexIndex = 0;
	f32 Strength = 0.0f;
	//! The vertex as it was when the mesh was finalized (the bind pose).
	core::vector3df StaticPosition;
	core::vector3df StaticNormal;
};

struct SJoint
{
	core::stringc Name;
	//! The bind pose relative to the parent joint.
	core::matrix4 LocalMatrix;
	core::array<SJoint*> Children;
	//! Buffers drawn rigidly with this joint (moved by its matrix).
	core::array<u32> AttachedMeshes;
	core::array<SPositionKey> PositionKeys;
	core::array<SScaleKey> ScaleKeys;
	core::array<SRotationKey> RotationKeys;
	core::array<SWeight> Weights;

	core::matrix4 GlobalMatrix;
	core::matrix4 GlobalAnimatedMatrix;
	core::matrix4 LocalAnimatedMatrix;
	//! The pose of the last evaluated frame.
	core::vector3df Animatedposition;
	core::vector3df Animatedscale = core::vector3df(1.0f, 1.0f, 1.0f);
	core::quaternion Animatedrotation;
	//! Takes a vertex from the mesh's space into the joint's bind space;
	//! identity until finalize computes it, unless the builder set one.
	core::matrix4 GlobalInversedMatrix;
	//! The joint whose keys drive this one (itself after finalize).
	const SJoint* UseAnimationFrom = nullptr;
	//! The local animated matrix is already in the mesh's space (set when
	//! a bone node in global skinning space drives the joint).
	bool GlobalSkinningSpace = false;
	//! The key indices used last, where the next lookup starts.
	s32 PositionHint = -1;
	s32 ScaleHint = -1;
	s32 RotationHint = -1;
};

struct SNamedAnimationRange
{
	core::stringc Name;
	f32 StartFrame = 0.0f;
	f32 EndFrame = 0.0f;
	//! Frames per millisecond; 0 keeps the node's current speed.
	f32 Speed = 0.0f;
};

class ISkinnedMesh : public IAnimatedMesh
{
public:
	virtual u32 getJointCount() const = 0;
	//! Null when the index is out of range.
	virtual const c8* getJointName(u32 index) const = 0;
	//! Index of the joint with that name, -1 if none.
	virtual s32 getJointNumber(const c8* name) const = 0;
	//! Every joint takes its keys from the joint of the same name in other;
	//! false when other lacks one of the names (those joints keep their own).
	virtual bool useAnimationFrom(const ISkinnedMesh* other) = 0;
	virtual void updateNormalsWhenAnimating(bool on) = 0;
	virtual void setInterpolationMode(E_INTERPOLATION_MODE mode) = 0;
	//! Poses the joints at frame, blending blend of the new pose into the
	//! current one (1: the new pose only).
	virtual void animateMesh(f32 frame, f32 blend) = 0;
	//! Moves the weighted vertices and the attached buffers to the pose.
	virtual void skinMesh() = 0;
	//! With hardware skinning the vertices keep their bind pose; returns the
	//! new state.
	virtual bool setHardwareSkinning(bool on) = 0;
	virtual const core::array<SSkinMeshBuffer*>& getMeshBuffers() const = 0;
	virtual core::array<SJoint*>& getAllJoints() = 0;
	virtual const core::array<SJoint*>& getAllJoints() const = 0;
	virtual void finalize() = 0;

	// Building operations, before finalize.

	//! A new empty buffer of the vertex type, owned by the mesh.
	virtual SSkinMeshBuffer* addMeshBuffer(video::E_VERTEX_TYPE type = video::EVT_STANDARD) = 0;
	//! A new joint under parent, or a root joint when parent is null.
	virtual SJoint* addJoint(SJoint* parent = nullptr) = 0;
	virtual SWeight* addWeight(SJoint* joint) = 0;
	virtual SPositionKey* addPositionKey(SJoint* joint) = 0;
	virtual SScaleKey* addScaleKey(SJoint* joint) = 0;
	virtual SRotationKey* addRotationKey(SJoint* joint) = 0;

	//! True when the mesh has neither keys nor weights.
	virtual bool isStatic() const = 0;

	virtual u32 getNamedAnimationCount() const = 0;
	//! Null when out of range.
	virtual const SNamedAnimationRange* getNamedAnimation(u32 index) const = 0;
	//! The first range with that name, compared exactly or ignoring case.
	virtual const SNamedAnimationRange* getNamedAnimation(const c8* name, bool exact) const = 0;
	virtual SNamedAnimationRange* addNamedAnimation(const c8* name, f32 start, f32 end) = 0;
	//! Ignored when out of range.
	virtual void removeNamedAnimation(u32 index) = 0;
	//! Frames per millisecond; the default speed of nodes showing the mesh.
	virtual f32 getAnimationSpeed() const = 0;
	virtual void setAnimationSpeed(f32 framesPerMs) = 0;

	//! Copies the joints' animated poses into the bone nodes (one per joint,
	//! in joint order).
	virtual void recoverJointsFromMesh(const core::array<IBoneSceneNode*>& jointNodes) = 0;
	//! Makes the bone nodes' poses the joints' local animated matrices.
	virtual void transferJointsToMesh(const core::array<IBoneSceneNode*>& jointNodes) = 0;
	virtual void transferJointHintsToMesh(const core::array<IBoneSceneNode*>& jointNodes) = 0;
	//! Appends one bone node per joint to jointNodes, built as a tree under
	//! owner.
	virtual void addJoints(core::array<IBoneSceneNode*>& jointNodes, ISceneNode* owner, ISceneManager* manager) = 0;
	virtual void updateBoundingBox() = 0;
	//! Writes every weighted vertex back to its bind pose.
	virtual void resetToStaticPose() = 0;
};
} // namespace orv::scene
