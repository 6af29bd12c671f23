/*
 * Drives a script-defined behaviour entirely through generated script text. animate makes the
 * script instance on its first run through createInstance, then calls onAnimate every frame;
 * OnEvent turns engine mouse and key events into onMouseEvent or onKeyEvent calls built by
 * makeEventCall. Each call into the engine is bracketed by making this behaviour the control
 * interface's current script behaviour and clearing it again, so script callbacks such as
 * vntRegisterBehaviorEventReceiver can reach it. InstanceId links the object to its slot in the
 * script-side array and is -1 until that slot is made. Properties hold the configured values, and
 * they are serialised, cloned and applied from records apart from the live instance.
 */
#include "behaviors/CKelvAnimatorExtensionScript.h"

#include <cstdio>

#include "actions/VNActionSupport.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/IVNControlInterface.h"
#include "engine/scene/ISceneNode.h"
#include "scripting/IScriptEngine.h"

namespace orv::scene
{
namespace
{
//! "_vntScriptCache[" id "]."
core::stringc instancePrefix(s32 id)
{
	// The trailing dot lets callers append a member name, as createInstance does for the property
	// assignments and the typeof checks.
	return "_vntScriptCache[" + std::to_string(id) + "].";
}

//! The code the script class's onMouseEvent receives for a mouse event
//! kind: 3 and 5 left and right button down, 2 and 4 up, 0 moved, 1 wheel;
//! -1 for the middle button.
s32 mouseEventCode(EMOUSE_INPUT_EVENT kind)
{
	switch (kind)
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		return 3;
	case EMIE_RMOUSE_PRESSED_DOWN:
		return 5;
	case EMIE_LMOUSE_LEFT_UP:
		return 2;
	case EMIE_RMOUSE_LEFT_UP:
		return 4;
	case EMIE_MOUSE_MOVED:
		return 0;
	case EMIE_MOUSE_WHEEL:
		return 1;
	// The middle button and any other kind land here, and makeEventCall then produces no call.
	default:
		return -1;
	}
}

//! Runs the code while the behaviour is the player's current script
//! behaviour.
void runAsCurrent(kelv::IVNControlInterface* control, script::IScriptEngine* engine, ISceneNodeAnimator* behaviour,
	const core::stringc& code, const core::stringc& className)
{
	control->setCurrentScriptBehaviour(behaviour);
	engine->executeCode(code.c_str(), className.c_str());
	// The current behaviour is set only while the code runs and is reset to null afterwards, not
	// to any earlier value.
	control->setCurrentScriptBehaviour(nullptr);
}
} // namespace

CKelvAnimatorExtensionScript::CKelvAnimatorExtensionScript(ISceneManager* manager) : CKelvAnimatorBase(manager)
{
	setDebugName("CKelvAnimatorExtensionScript");
}

void CKelvAnimatorExtensionScript::animate(ISceneNode* node, u32 timeMs)
{
	// Nothing runs without a manager, in the editor, or before a class name is set, so no instance
	// is made in those cases and InstanceId stays -1.
	if (!Manager || isEditor() || ClassName.empty())
		return;
	kelv::IVNControlInterface* control = kelv::getVNControlInterface();
	if (!control)
		return;
	// The script may remove the node and with it this behaviour.
	const Ref<ISceneNodeAnimator> self = Ref<ISceneNodeAnimator>::share(this);
	// This is set before the instance is created so that the registration call inside
	// createInstance reaches this behaviour's setEventReceiving.
	control->setCurrentScriptBehaviour(this);
	if (script::IScriptEngine* engine = control->getScriptEngine())
	{
		// Creation is lazy: the first frame with an engine makes the instance. Clones start at -1,
		// so each makes its own.
		if (InstanceId == -1)
			createInstance(engine, node);
		// Not guarded: a class without onAnimate reports its error every frame.
		const core::stringc call = "_vntScriptCache[" + std::to_string(InstanceId) + "].onAnimate(vntGetSceneNodeFromId(" +
			std::to_string(node ? node->getId() : -1) + "), " + std::to_string(timeMs) + ");";
		// For instance 3 on node 12 at 4500 ms the text run is
		// "_vntScriptCache[3].onAnimate(vntGetSceneNodeFromId(12), 4500);". A null node passes id
		// -1.
		engine->executeCode(call.c_str(), ClassName.c_str());
	}
	// This is cleared even when no engine was found, matching the set above.
	control->setCurrentScriptBehaviour(nullptr);
}

void CKelvAnimatorExtensionScript::createInstance(script::IScriptEngine* engine, ISceneNode* node)
{
	// The id is stored before any script runs, so InstanceId is no longer -1 even if construction
	// fails, and creation is not tried again on later frames.
	InstanceId = engine->nextInstanceId();
	const core::stringc id = std::to_string(InstanceId);
	// Creates the global array on first use, then stores a new object of ClassName at the id.
	engine->executeCode(("if (typeof _vntScriptCache == 'undefined') _vntScriptCache = new Array(); "
						 "_vntScriptCache[" +
		id + "] = new " + ClassName + "();")
							.c_str());
	const core::stringc prefix = instancePrefix(InstanceId);
	// The try/catch means a failing assignment silently skips the ones after it but does not stop
	// the behaviour.
	engine->executeCode(("try {" + Properties.makeAssignments(prefix) + "} catch(e) {}").c_str());
	// OnCamera must be set before the registration call below, because setEventReceiving reads it
	// to decide whether to register.
	OnCamera = node && node->getType() == KELV_CAMERA_TYPE;
	engine->executeCode(("try { vntRegisterBehaviorEventReceiver(typeof " + prefix +
		"onMouseEvent != 'undefined', typeof " + prefix + "onKeyEvent != 'undefined'); } catch(e) {}")
							.c_str());
}

void CKelvAnimatorExtensionScript::setEventReceiving(bool mouse, bool key)
{
	ReceiveMouse = mouse;
	ReceiveKey = key;
	// Registration is only ever switched on here. A later call with both flags false leaves the
	// behaviour registered, and makeEventCall then filters events by the flags.
	if (!OnCamera)
		setRegisteredForEvents(true);
}

core::stringc CKelvAnimatorExtensionScript::makeEventCall(const SEvent& event) const
{
	const core::stringc instance = "_vntScriptCache[" + std::to_string(InstanceId) + "]";
	if (event.EventType == EET_MOUSE_INPUT_EVENT && ReceiveMouse)
	{
		const s32 code = mouseEventCode(event.MouseInput.Event);
		// An empty string tells OnEvent there is nothing to call.
		if (code < 0)
			return "";
		// The value is formatted with six decimals and is 0.000000 for every kind but the wheel.
		// Example: a wheel delta of -1 on instance 2 gives
		// "_vntScriptCache[2].onMouseEvent(1,-1.000000);".
		c8 wheel[64];
		std::snprintf(wheel, sizeof(wheel), "%0.6f",
			code == 1 ? static_cast<double>(event.MouseInput.Wheel) : 0.0);
		return instance + ".onMouseEvent(" + std::to_string(code) + "," + wheel + ");";
	}
	// Example: key code 65 pressed gives ".onKeyEvent(65, true);" appended to the instance
	// expression.
	if (event.EventType == EET_KEY_INPUT_EVENT && ReceiveKey)
		return instance + ".onKeyEvent(" + std::to_string(event.KeyInput.Key) + ", " +
			(event.KeyInput.PressedDown ? "true);" : "false);");
	return "";
}

bool CKelvAnimatorExtensionScript::OnEvent(const SEvent& event)
{
	const core::stringc call = makeEventCall(event);
	// Events that arrive before the first animate made the instance are ignored, because the array
	// slot does not exist yet.
	if (call.empty() || InstanceId == -1)
		return false;
	kelv::IVNControlInterface* control = kelv::getVNControlInterface();
	script::IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
	if (!engine)
		return false;
	// The reference is held for the same reason as in animate: the script may remove this
	// behaviour while it runs.
	const Ref<ISceneNodeAnimator> self = Ref<ISceneNodeAnimator>::share(this);
	runAsCurrent(control, engine, this, call, ClassName);
	// Returns false even after a call, so other receivers still see the event.
	return false;
}

ISceneNodeAnimator* CKelvAnimatorExtensionScript::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy gets no InstanceId, event flags or camera flag; it rebuilds them when it first
	// animates.
	auto* copy = new CKelvAnimatorExtensionScript(newManager ? newManager : Manager);
	copy->ClassName = ClassName;
	copy->Properties.copyFrom(Properties);
	return copy;
}

void* CKelvAnimatorExtensionScript::findActionOfType(s32 type)
{
	return Properties.findActionOfType(type);
}

void CKelvAnimatorExtensionScript::replaceSceneNodeId(s32 oldId, s32 newId)
{
	Properties.replaceSceneNodeId(oldId, newId);
}

void CKelvAnimatorExtensionScript::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	Properties.writeAttributes(out, Manager);
}

void CKelvAnimatorExtensionScript::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	Properties.readAttributes(in);
}

void keepKelvScriptBehaviour(ISceneNodeAnimator*& slot, ISceneNodeAnimator* behaviour)
{
	// A behaviour of any other type is stored as null, so the slot holds only this type.
	if (behaviour && behaviour->typeId() != kelv::EKBT_EXTENSION_SCRIPT)
		behaviour = nullptr;
	// The new behaviour is grabbed before the old one is dropped, so passing the behaviour already
	// in the slot keeps it alive.
	if (behaviour)
		behaviour->grab();
	if (slot)
		slot->drop();
	slot = behaviour;
}

void CKelvAnimatorExtensionScript::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvExtensionScriptRecord>();
	if (!r)
		return;
	// A new class name does not remake an existing script instance; only a behaviour whose
	// InstanceId is still -1 creates one with it.
	ClassName = r->ClassName;
	Properties.applyRecord(r->Properties, context);
}
} // namespace orv::scene
