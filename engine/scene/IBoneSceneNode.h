// A joint of a skinned mesh shown as a scene node: a child of the animated
// mesh node (or of its parent joint's node) whose transformation follows
// the joint, so that other nodes (weapons, particles) attached below it
// move with the limb. Driving the node instead moves the joint.
#pragma once

#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
//! Type code of bone nodes.
constexpr u32 ESNT_BONE = makeTypeCode('b', 'o', 'n', 'e');

//! Who moves the bone.
enum E_BONE_ANIMATION_MODE : u32
{
	//! The mesh's animation when the node animates it, else the node.
	EBAM_AUTOMATIC = 0,
	EBAM_ANIMATED = 1,
	EBAM_UNANIMATED = 2
};

//! The space of the bone's transformation: its parent joint's (local) or the
//! mesh's (global).
enum E_BONE_SKINNING_SPACE : u32
{
	EBSS_LOCAL = 0,
	EBSS_GLOBAL = 1
};

inline const c8* const BoneAnimationModeNames[] = {"automatic", "animated", "unanimated", nullptr};

class IBoneSceneNode : public ISceneNode
{
public:
	IBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1) : ISceneNode(parent, manager, id) {}

	virtual const c8* getBoneName() const = 0;
	virtual u32 getBoneIndex() const = 0;
	virtual bool setAnimationMode(E_BONE_ANIMATION_MODE mode) = 0;
	virtual E_BONE_ANIMATION_MODE getAnimationMode() const = 0;
	virtual void setSkinningSpace(E_BONE_SKINNING_SPACE space) = 0;
	virtual E_BONE_SKINNING_SPACE getSkinningSpace() const = 0;
	//! Brings the absolute transformations of all descendants up to date.
	virtual void updateAbsolutePositionOfAllChildren() = 0;

	//! The joint's key hints, kept with the node while it drives the joint.
	s32 PositionHint = -1;
	s32 ScaleHint = -1;
	s32 RotationHint = -1;
};
} // namespace orv::scene
