/*
 * Decides whether the active camera hides the cursor. It scans the camera's behaviours by type id;
 * for the first-person and model-viewer types it reads LookOnlyWhenMouseDown from a fresh
 * attribute set, and the first behaviour that hides wins.
 */
#include "app/PlayerCursorRule.h"

#include "engine/core/IReferenceCounted.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace orv::app
{
bool looksOnlyWhenMouseDown(const scene::ISceneNodeAnimator* behaviour)
{
	// The behaviour writes all its properties into a temporary set, which the Ref drops on return;
	// a missing attribute reads as false.
	Ref<io::CAttributes> properties = Ref<io::CAttributes>::adopt(new io::CAttributes());
	behaviour->writeAttributes(properties.get());
	return properties->getAttributeAsBool("LookOnlyWhenMouseDown");
}

bool cameraHidesCursor(const scene::ICameraSceneNode* camera, bool engineFirstPersonHides)
{
	if (!camera)
		return false;
	for (const scene::ISceneNodeAnimator* behaviour : camera->getAnimators())
	{
		const int type = behaviour->typeId();
		if (type == CURSOR_RULE_ENGINE_FIRST_PERSON && engineFirstPersonHides)
			return true;
		if ((type == CURSOR_RULE_FIRST_PERSON || type == CURSOR_RULE_MODEL_VIEWER) &&
			!looksOnlyWhenMouseDown(behaviour))
			return true;
	}
	return false;
}
} // namespace orv::app
