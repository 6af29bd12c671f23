// Named animations of characters, as the keyboard-controlled behaviour and
// the game actor play them: only animated mesh nodes ("amsh", "kanm") whose
// mesh is a skinned mesh are animated; a name the mesh does not have shows
// frame 0 without looping.
#pragma once

#include "engine/core/orvString.h"
#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
class IAnimatedMeshSceneNode;
class ISkinnedMesh;

//! The node as an animated mesh node with a skinned mesh, or null.
IAnimatedMeshSceneNode* kelvCharacterNode(ISceneNode* node, ISkinnedMesh** mesh = nullptr);

//! How playKelvNamedAnimation went.
struct SKelvAnimationPlay
{
	//! The node is a character (see kelvCharacterNode).
	bool Character = false;
	//! (end - start) x speed x 1000 of the named animation, truncated; 0
	//! when the mesh has no animation of that name.
	s32 DurationMs = 0;
};

//! Plays the named animation `name` on `node`: its frame loop, its speed
//! (negated when `reverse`) when not 0, and `loop`. With `keepRunning`, an
//! animation already running with the same frames and speed is left alone
//! so that it is not restarted every frame.
SKelvAnimationPlay playKelvNamedAnimation(
	ISceneNode* node, const core::stringc& name, bool loop, bool reverse = false, bool keepRunning = false);

//! The node's type code is one of an animated mesh node.
bool isKelvAnimatedMeshType(u32 type);
} // namespace orv::scene
