// The services that behaviours, actions and scripts ask of the player:
// switching and reloading scenes, the pending camera and the script engine.
// The player implements it; COrvEditServices hands it out. Variables and the
// action-list registry join it with their own records.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace scene
{
class ICameraSceneNode;
}
namespace script
{
class IScriptEngine;
}

namespace kelv
{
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
};
} // namespace kelv
} // namespace orv
