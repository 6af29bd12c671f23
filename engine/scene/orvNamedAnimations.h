// Playing an animation of an animated mesh node by its name, as scripts,
// actions and behaviours ask for one: a named range of the node's skinned
// mesh, or "All" for every frame, or "None" to stand at frame 0.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::scene
{
class IAnimatedMeshSceneNode;

//! For a node showing a skinned mesh: the first named range of exactly that
//! name plays (its frames truncated to integers, at its speed when that is
//! not 0); else "All" (any case) plays frames 0 to the mesh's frame count at
//! the mesh's speed when that is not 0; else "None" (any case) stands at
//! frame 0. Looping is left as it is. False, changing nothing, for any other
//! name, a null name or a node whose mesh is not skinned.
bool playNamedAnimation(IAnimatedMeshSceneNode& node, const c8* name);

//! A named range's frame as a node's frame number: truncated, within the
//! signed range (a range read from a file may hold any number; NaN is 0).
s32 namedAnimationFrame(f32 frame);
} // namespace orv::scene
