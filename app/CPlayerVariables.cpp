// The player's control interface for variables, their persistence, the
// action lists registered for scripts and the current script behaviour.
#include "actions/IVNActionHandler.h"
#include "actions/IVNVariable.h"
#include "app/CPlayer.h"
#include "content/COrvEditServices.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"

namespace orv::app
{
// The store's context is set from the player's current scene manager and sound engine before each
// lookup, as applySpecialVariable does too.
kelv::IVNVariable* CPlayer::getVariable(const c8* name, bool create)
{
	Variables.setContext(ActiveSceneManager, SoundEngine);
	return Variables.getVariable(name, create);
}

void CPlayer::applySpecialVariable(kelv::IVNVariable* variable)
{
	Variables.setContext(ActiveSceneManager, SoundEngine);
	Variables.applySpecialVariable(variable);
}

void CPlayer::persistVariable(kelv::IVNVariable* variable, bool load)
{
	persistKelvVariable(EditServices ? EditServices->getSettingsStore() : nullptr, variable, load);
}

// Returns the list's index, which stays valid until releaseRegisteredActionLists. Null gives -1. A
// list that is already registered gives its existing index without another grab, so each distinct
// list holds exactly one reference.
s32 CPlayer::registerActionHandler(kelv::IVNActionHandler* list)
{
	if (!list)
		return -1;
	for (size_t i = 0; i < RegisteredActionLists.size(); ++i)
		if (RegisteredActionLists[i] == list)
			return static_cast<s32>(i);
	list->grab();
	RegisteredActionLists.push_back(list);
	return static_cast<s32>(RegisteredActionLists.size() - 1);
}

kelv::IVNActionHandler* CPlayer::getRegisteredActionHandler(s32 index) const
{
	if (index < 0 || static_cast<size_t>(index) >= RegisteredActionLists.size())
		return nullptr;
	return RegisteredActionLists[static_cast<size_t>(index)];
}

void CPlayer::setCurrentScriptBehaviour(scene::ISceneNodeAnimator* behaviour)
{
	scene::keepKelvScriptBehaviour(CurrentScriptBehaviour, behaviour);
}

// Drops the one reference each list got at registration and empties the vector. After that,
// getRegisteredActionHandler returns null for every earlier index.
void CPlayer::releaseRegisteredActionLists()
{
	for (kelv::IVNActionHandler* list : RegisteredActionLists)
		list->drop();
	RegisteredActionLists.clear();
}
} // namespace orv::app
