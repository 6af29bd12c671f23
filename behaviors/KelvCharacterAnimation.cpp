/*
 * Finds character nodes and plays named animations on them: kelvCharacterNode filters first by
 * type code, then by a skinned mesh, and playKelvNamedAnimation uses it before looking the name up
 * on that mesh.
 */
#include "behaviors/KelvCharacterAnimation.h"

#include <cmath>

#include "document/KelvRecordTags.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/ISkinnedMesh.h"

namespace orv::scene
{
bool isKelvAnimatedMeshType(u32 type)
{
	return type == kelv::EKNODE_ANIMATED_MESH || type == makeTypeCode('a', 'm', 's', 'h');
}

IAnimatedMeshSceneNode* kelvCharacterNode(ISceneNode* node, ISkinnedMesh** mesh)
{
	if (!node || !isKelvAnimatedMeshType(node->getType()))
		return nullptr;
	auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(node);
	IAnimatedMesh* shown = animated ? animated->getMesh() : nullptr;
	// The reported mesh type and the cast must both succeed before the node counts as a character.
	if (!shown || shown->getMeshType() != EAMT_SKINNED)
		return nullptr;
	auto* skinned = dynamic_cast<ISkinnedMesh*>(shown);
	if (!skinned)
		return nullptr;
	if (mesh)
		*mesh = skinned;
	return animated;
}

SKelvAnimationPlay playKelvNamedAnimation(
	ISceneNode* node, const core::stringc& name, bool loop, bool reverse, bool keepRunning)
{
	SKelvAnimationPlay result;
	ISkinnedMesh* mesh = nullptr;
	IAnimatedMeshSceneNode* animated = kelvCharacterNode(node, &mesh);
	if (!animated)
		return result;
	// Set before the lookup, so a missing name still reports a character, with DurationMs 0.
	result.Character = true;
	const SNamedAnimationRange* range = mesh->getNamedAnimation(name.c_str(), true);
	if (!range)
	{
		animated->setFrameLoop(0, 0);
		animated->setLoopMode(false);
		return result;
	}
	const f32 speed = reverse ? -range->Speed : range->Speed;
	const s32 start = static_cast<s32>(range->StartFrame);
	const s32 end = static_cast<s32>(range->EndFrame);
	// Held to the range of the result: a stored speed may be anything.
	const f64 duration = (static_cast<f64>(range->EndFrame) - range->StartFrame) * range->Speed * 1000.0;
	// The unreversed speed is used, e.g. frames 0 to 30 at speed 0.5 give 15000 ms either way; NaN
	// or infinity gives 0.
	result.DurationMs = std::isfinite(duration)
		? static_cast<s32>(std::fmax(-2147483647.0, std::fmin(duration, 2147483647.0)))
		: 0;
	// The reversed speed is compared, so the same range played backwards restarts.
	if (keepRunning && animated->getStartFrame() == start && animated->getEndFrame() == end &&
		std::fabs(animated->getAnimationSpeed() - speed) <= 0.000001f)
		return result;
	animated->setFrameLoop(start, end);
	// A zero speed leaves the node's current speed.
	if (speed != 0.0f)
		animated->setAnimationSpeed(speed);
	animated->setLoopMode(loop);
	return result;
}
} // namespace orv::scene
