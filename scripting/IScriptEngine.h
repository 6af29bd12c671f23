// The script engine: runs the document's JavaScript in one global object that
// lives as long as the player, and lets native functions be called from
// scripts under global names.
//
// A native implementation is a plain function taking the engine. While it
// runs it reads the call's arguments with getCallArguments() (one unnamed
// attribute per argument, in order) and may set one result with a setReturn
// operation; without one the script sees undefined. Its return value is
// ignored. Outside a native call the argument bag is empty and the setReturn
// operations do nothing.
//
// Argument conversion, script value -> attribute:
//   undefined, null, functions, symbols  -> integer 0
//   scene node object                    -> user pointer to the ISceneNode (may be null)
//   any other object                     -> 3D vector from its x, y and z (missing counts as 0)
//   string                               -> 8-bit string (UTF-8)
//   number                               -> integer when it is (almost exactly) a 32-bit integer, else float
//   boolean                              -> bool
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvTypes.h"

namespace snd
{
class ISoundEngine;
}

namespace orv
{
class OrvaneDevice;

namespace io
{
class IAttributes;
class IReadFile;
} // namespace io

namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene

namespace script
{
class IScriptEngine;

//! A native function callable from scripts.
using NativeScriptFunction = s32 (*)(IScriptEngine* engine);

class IScriptEngine : public virtual IReferenceCounted
{
public:
	//! Keeps the new manager (a reference held), drops the old one. Null means
	//! the device's own scene manager.
	virtual void setSceneManager(scene::ISceneManager* manager) = 0;
	//! The current scene manager, else the device's.
	virtual scene::ISceneManager* getSceneManager() = 0;
	virtual OrvaneDevice* getDevice() = 0;
	//! Not used; returns 0.
	virtual s32 reserved() = 0;

	//! Evaluates the code in the global object; errors are logged with the
	//! file name and line. True when the evaluation succeeded.
	virtual bool executeCode(const c8* code, const c8* fileName) = 0;
	//! As above with the file name "script".
	virtual bool executeCode(const c8* code) = 0;
	//! Reads the whole file and runs it under the file's name. False for no
	//! file or a short read.
	virtual bool executeFile(io::IReadFile* file) = 0;
	//! Opens the file through the device's file system and runs it.
	virtual bool executeFile(const c8* fileName) = 0;
	//! Calls the global function of that name without arguments.
	virtual bool callFunction(const c8* name) = 0;

	//! registerFunction(native, name, 0, 0).
	virtual bool registerFunction(NativeScriptFunction native, const c8* name) = 0;

	//! A new bag with the current native call's arguments (the caller drops
	//! it); empty outside a native call.
	virtual io::IAttributes* getCallArguments() = 0;
	//! The result becomes a new script `vector3d`.
	virtual void setReturnVector(f32 x, f32 y, f32 z) = 0;
	virtual void setReturnInt(s32 value) = 0;
	virtual void setReturnBool(bool value) = 0;
	virtual void setReturnWideString(const c16* text) = 0;
	//! The text is UTF-8.
	virtual void setReturnString(const c8* text) = 0;
	virtual void setReturnFloat(f32 value) = 0;
	//! The result becomes a new scene node object (also for a null node).
	virtual void setReturnSceneNode(scene::ISceneNode* node) = 0;

	//! Increments the instance counter and returns it; the first value is 0.
	virtual s32 nextInstanceId() = 0;
	//! Calls the global function of that name with one integer argument.
	virtual bool callFunction(const c8* name, s32 argument) = 0;
	//! Defines a global script function of that name whose calls go to the
	//! native. The extra values are unused. False when the definition fails.
	virtual bool registerFunction(NativeScriptFunction native, const c8* name, s32 extra1, s32 extra2) = 0;

	//! True when the node is not null and is part of the current scene
	//! manager's tree. Natives check node arguments with it before using them.
	virtual bool isSceneNodeValid(const scene::ISceneNode* node) = 0;
	//! The sound engine given at construction; may be null.
	virtual snd::ISoundEngine* getSoundEngine() = 0;

	//! Calls, in order and without arguments, each function held in the
	//! global array of that name, as `for (i = 0; i < a.length; ++i) a[i]()`
	//! would, except that each call is a run of its own: a function stopped
	//! for running too long or using too much memory is taken out of the
	//! array with a log line naming it, and the rest go on. The array is kept
	//! at most `maxLength` entries long (longer, it is cut, logged once).
	//! False when there is no such array or a call failed.
	virtual bool callFunctionList(const c8* arrayName, u32 maxLength) = 0;
	//! The last outermost run was ended by the engine (time budget or memory
	//! limit) rather than finishing or failing by itself.
	virtual bool wasLastRunStopped() const = 0;
};
} // namespace script
} // namespace orv
