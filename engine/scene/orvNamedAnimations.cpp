/*
 * Starts a named animation on an animated mesh node. playNamedAnimation looks the name up in the
 * node's skinned mesh and falls back to the names All and None. It converts each range frame
 * through namedAnimationFrame before setting the node's frame loop.
 */
#include "engine/scene/orvNamedAnimations.h"

#include "engine/core/orvMath.h"
#include "engine/core/orvString.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/ISkinnedMesh.h"

namespace orv::scene
{
s32 namedAnimationFrame(f32 frame)
{
	// The lower bound is written as -2147483647 - 1 because the literal 2147483648 does not fit an
	// int, so negating it would not give an int constant.
	return core::clampToInt(frame, -2147483647 - 1, 2147483647);
}

bool playNamedAnimation(IAnimatedMeshSceneNode& node, const c8* name)
{
	IAnimatedMesh* mesh = node.getMesh();
	if (!name || !mesh || mesh->getMeshType() != EAMT_SKINNED)
		return false;
	const auto* skinned = dynamic_cast<const ISkinnedMesh*>(mesh);
	if (!skinned)
		return false;
	if (const SNamedAnimationRange* range = skinned->getNamedAnimation(name, true))
	{
		node.setFrameLoop(namedAnimationFrame(range->StartFrame), namedAnimationFrame(range->EndFrame));
		if (range->Speed != 0.0f)
			node.setAnimationSpeed(range->Speed);
		return true;
	}
	if (core::equalsIgnoreCaseAscii(name, "All"))
	{
		node.setFrameLoop(0, static_cast<s32>(skinned->getFrameCount()));
		if (skinned->getAnimationSpeed() != 0.0f)
			node.setAnimationSpeed(skinned->getAnimationSpeed());
		return true;
	}
	if (core::equalsIgnoreCaseAscii(name, "None"))
	{
		node.setFrameLoop(0, 0);
		return true;
	}
	return false;
}
} // namespace orv::scene
