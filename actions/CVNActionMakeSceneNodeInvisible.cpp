/*
 * Applies the record's mode to the target node: 0 hides it, 1 shows it, 2 flips its current
 * visibility, and any other mode changes nothing.
 */
#include "actions/CVNActionMakeSceneNodeInvisible.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
template <s32 Type>
void CVNVisibilityAction<Type>::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(this->Record.Target, current, manager);
	if (!node)
		return;
	switch (this->Record.Mode)
	{
	case 0:
		node->setVisible(false);
		break;
	case 1:
		node->setVisible(true);
		break;
	case 2:
		node->setVisible(!node->isVisible());
		break;
	default:
		break;
	}
}

// Both record types share this one body and are built here, matching the extern declarations in
// the header.
template class CVNVisibilityAction<EKAT_VISIBILITY>;
template class CVNVisibilityAction<EKAT_DO_IN_THE_FUTURE>;
} // namespace orv::kelv
