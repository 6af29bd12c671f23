// The services that behaviours, actions and scripts ask of the player:
// switching and reloading scenes, the pending camera, the script engine, the
// document variables and their persistence, and the registry of action lists
// that scripts run by index. The player implements it; COrvEditServices hands
// it out.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace scene
{
class ICameraSceneNode;
class ISceneNodeAnimator;
} // namespace scene
namespace script
{
class IScriptEngine;
}

namespace kelv
{
class IVNActionHandler;
class IVNVariable;

class IVNControlInterface
{
public:
	virtual ~IVNControlInterface() = default;

	//! Activates the document's first scene of exactly that name; an unknown
	//! name is reported on the debug console and the current scene stays.
	virtual void switchToScene(const c8* name) = 0;
	//! Reads the named scene afresh from the document; when it was the
	//! active one it is activated again.
	virtual void reloadScene(const c8* name) = 0;
	//! Makes the camera the active one at the end of the current frame
	//! (null is ignored).
	virtual void setActiveCameraDeferred(scene::ICameraSceneNode* camera) = 0;
	//! The player's script engine; null before it exists.
	virtual script::IScriptEngine* getScriptEngine() = 0;

	//! The variable of that name (letter case of A to Z ignored), else a
	//! special variable ("#" node "." property) built for this lookup, else,
	//! when `create` is set, a new integer variable 0 kept by the player.
	//! The caller receives a reference; null for a null name or when nothing
	//! is found or made.
	virtual IVNVariable* getVariable(const c8* name, bool create) = 0;
	//! Writes the value of a special variable back into the property it
	//! stands for; nothing for ordinary variables and null.
	virtual void applySpecialVariable(IVNVariable* variable) = 0;
	//! Stores the variable's text in the user's settings (load false), or
	//! sets it from the stored text when there is one (load true).
	virtual void persistVariable(IVNVariable* variable, bool load) = 0;
	//! The index of the list in the player's registry, appending it (with a
	//! reference) when it is not there yet; -1 for null.
	virtual s32 registerActionHandler(IVNActionHandler* list) = 0;

	//! The script-defined behaviour (type 117) whose script runs now, which
	//! "vntRegisterBehaviorEventReceiver" configures. The player keeps a
	//! reference on it, and on nothing else: a behaviour of another type, or
	//! null, clears it. A control interface without scripts ignores it.
	virtual void setCurrentScriptBehaviour(scene::ISceneNodeAnimator* behaviour) { (void)behaviour; }
	//! The behaviour set last, or null.
	virtual scene::ISceneNodeAnimator* getCurrentScriptBehaviour() const { return nullptr; }
};
} // namespace kelv
} // namespace orv
