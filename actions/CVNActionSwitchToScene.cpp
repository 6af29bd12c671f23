#include "actions/CVNActionSwitchToScene.h"

#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"

namespace orv::kelv
{
template <s32 Type>
void CVNSceneAction<Type>::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	IVNControlInterface* control = getVNControlInterface();
	if (!control)
		return;
	// A switch needs both arguments; a reload uses neither but needs a name.
	// The player reports names that match no scene.
	if (Type == EKAT_SWITCH_TO_SCENE)
	{
		if (current && manager)
			control->switchToScene(this->Record.Scene.c_str());
	}
	else if (!this->Record.Scene.empty())
		control->reloadScene(this->Record.Scene.c_str());
}

template class CVNSceneAction<EKAT_SWITCH_TO_SCENE>;
template class CVNSceneAction<EKAT_RELOAD_SCENE>;
} // namespace orv::kelv
