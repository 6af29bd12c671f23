// A behaviour written in JavaScript (type 117). On the first frame it makes
// one instance of its script class, kept in the global array
// _vntScriptCache under an id from the script engine, hands it the
// configured property values and lets the class ask for mouse and key
// events (it defines onMouseEvent or onKeyEvent); then every frame it calls
// the instance's onAnimate with its node and the time. Everything it does
// to the script is generated script text run by the player's script engine.
//
// While its script text runs it is the player's current script behaviour,
// through which "vntRegisterBehaviorEventReceiver" reaches setEventReceiving.
// A behaviour on a document camera never takes events.
#pragma once

#include "actions/SExtensionScriptProperty.h"
#include "behaviors/CKelvAnimatorBase.h"

namespace orv::script
{
class IScriptEngine;
}

namespace orv::scene
{
class CKelvAnimatorExtensionScript : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorExtensionScript(ISceneManager* manager);

	void animate(ISceneNode* node, u32 timeMs) override;
	//! A behaviour for the new manager with the same class and copies of
	//! the properties; it makes its own script instance when it first runs.
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_EXTENSION_SCRIPT; }
	//! Mouse and key events reach it through the scene manager's event
	//! receivers once the class asked for them, never as a camera's behaviour.
	bool isEventReceiver() const override { return false; }
	//! Calls the instance's onMouseEvent or onKeyEvent when the class asked
	//! for such events; never consumes the event.
	bool OnEvent(const SEvent& event) override;
	void* findActionOfType(s32 type) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Stores which events the script class takes and, unless the behaviour
	//! animates a document camera, registers it for the scene manager's
	//! events (once; never undone).
	void setEventReceiving(bool mouse, bool key);

	const core::stringc& getClassName() const { return ClassName; }
	void setClassName(const core::stringc& name) { ClassName = name; }
	kelv::CExtensionScriptProperties& getProperties() { return Properties; }
	const kelv::CExtensionScriptProperties& getProperties() const { return Properties; }
	//! The index in _vntScriptCache, -1 until the instance was made.
	s32 getInstanceId() const { return InstanceId; }
	bool receivesMouseEvents() const { return ReceiveMouse; }
	bool receivesKeyEvents() const { return ReceiveKey; }
	bool isOnCamera() const { return OnCamera; }

	//! The script text that calls the instance for the event; empty for an
	//! event the class does not take (or the middle button).
	core::stringc makeEventCall(const SEvent& event) const;

private:
	//! Makes the script instance, sets its properties and lets the class
	//! ask for events.
	void createInstance(script::IScriptEngine* engine, ISceneNode* node);

	core::stringc ClassName;
	kelv::CExtensionScriptProperties Properties;
	s32 InstanceId = -1;
	bool ReceiveMouse = false;
	bool ReceiveKey = false;
	bool OnCamera = false;
};

//! Makes `slot` hold the behaviour, with a reference, when it is a
//! script-defined behaviour (type 117), else null; the reference on the old
//! one is dropped. How control interfaces keep their current script behaviour.
void keepKelvScriptBehaviour(ISceneNodeAnimator*& slot, ISceneNodeAnimator* behaviour);
} // namespace orv::scene
