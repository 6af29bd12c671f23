/*
 * Keeps an ordered list of actions, each holding one reference owned by the list, and runs them in
 * order against a current node. Lists are built from parsed records: readRecord parses a chunk
 * into a record, and applyRecord makes one action per known type through createVNAction. Each
 * action then reads its record with the list's sound engine and device, and nested lists built
 * through fromRecord receive the same services. A file-wide depth counter stops lists that run
 * each other without end.
 */
#include "actions/CVNActionHandler.h"

#include "actions/CVNActionChangeSceneNodePosition.h"
#include "actions/CVNActionChangeSceneNodeRotation.h"
#include "actions/CVNActionChangeSceneNodeScale.h"
#include "actions/CVNActionChangeSceneNodeTexture.h"
#include "actions/CVNActionCloneSceneNode.h"
#include "actions/CVNActionDeleteSceneNode.h"
#include "actions/CVNActionExecuteJavaScript.h"
#include "actions/CVNActionExtensionScript.h"
#include "actions/CVNActionIf.h"
#include "actions/CVNActionMakeSceneNodeInvisible.h"
#include "actions/CVNActionOpenWebpage.h"
#include "actions/CVNActionPlaySound.h"
#include "actions/CVNActionQuitApplication.h"
#include "actions/CVNActionRestartBehaviors.h"
#include "actions/CVNActionSetActiveCamera.h"
#include "actions/CVNActionSetCameraTarget.h"
#include "actions/CVNActionSetOrChangeAVariable.h"
#include "actions/CVNActionSetOverlayText.h"
#include "actions/CVNActionSetSceneNodeAnimation.h"
#include "actions/CVNActionShoot.h"
#include "actions/CVNActionStopSound.h"
#include "actions/CVNActionStoreLoadVariable.h"
#include "actions/CVNActionSwitchToScene.h"
#include "document/CKelvBehaviorRecordReader.h"
#include "document/CKelvDeserializer.h"
#include "engine/core/ILogger.h"
#include "engine/device/OrvaneDevice.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
namespace
{
//! How many list runs are open inside one another. Lists may lead back to
//! themselves (a script that invokes the list that runs it); past this
//! depth a run is refused instead of exhausting the stack.
u32 RunDepth = 0;
// The depth is counted across all lists, so 64 nested runs of any lists together reach the limit.
constexpr u32 MaxRunDepth = 64;
} // namespace

CVNActionHandler::CVNActionHandler(snd::ISoundEngine* soundEngine, OrvaneDevice* device)
	: SoundEngine(soundEngine), Device(device)
{
	setDebugName("CVNActionHandler");
	// The list holds its own sound engine reference, released in the destructor; the device is
	// never grabbed or dropped.
	if (SoundEngine)
		SoundEngine->grab();
}

CVNActionHandler::~CVNActionHandler()
{
	for (u32 i = 0; i < Actions.size(); ++i)
		Actions[i]->drop();
	if (SoundEngine)
		SoundEngine->drop();
}

CVNActionHandler* CVNActionHandler::clone() const
{
	// The clone gets the sound engine but no device, so quit actions it creates later get a null
	// device; actions whose clone returns null are left out.
	auto* copy = new CVNActionHandler(SoundEngine, nullptr);
	copy->Actions.reallocate(Actions.size());
	for (u32 i = 0; i < Actions.size(); ++i)
		if (IVNAction* action = Actions[i]->clone())
			copy->Actions.push_back(action);
	return copy;
}

void CVNActionHandler::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	// Example: a list whose action runs the same list again nests 64 runs. The 65th returns at
	// once and the outer runs unwind normally.
	if (RunDepth >= MaxRunDepth)
	{
		// Logged once per process; later refusals stay silent.
		static bool logged = false;
		if (!logged)
			os::Printer::log("Action lists run each other more than 64 deep; the innermost run was stopped",
				ELL_WARNING);
		logged = true;
		return;
	}
	++RunDepth;
	// The count is read anew every step: an action may add to the list.
	for (u32 i = 0; i < Actions.size(); ++i)
	{
		IVNAction* action = Actions[i];
		// An action may remove itself (or the list may lose it) while it runs.
		action->grab();
		action->execute(current, manager);
		action->drop();
	}
	--RunDepth;
}

IVNAction* CVNActionHandler::getAction(s32 index) const
{
	// Negative or too-large indices give null.
	if (index < 0 || static_cast<u32>(index) >= Actions.size())
		return nullptr;
	return Actions[static_cast<u32>(index)];
}

void CVNActionHandler::addAction(IVNAction* action)
{
	if (!action)
		return;
	// The list takes a reference of its own; the caller's reference stays the caller's.
	action->grab();
	Actions.push_back(action);
}

void CVNActionHandler::removeAction(IVNAction* action)
{
	// Only the first match is removed; a null action matches nothing.
	for (u32 i = 0; action && i < Actions.size(); ++i)
		if (Actions[i] == action)
		{
			removeActionAt(static_cast<s32>(i));
			return;
		}
}

void CVNActionHandler::removeActionAt(s32 index)
{
	if (index < 0 || static_cast<u32>(index) >= Actions.size())
		return;
	IVNAction* action = Actions[static_cast<u32>(index)];
	// Erased before dropping, so the list no longer refers to the action when the drop may destroy
	// it.
	Actions.erase(static_cast<u32>(index));
	action->drop();
}

IVNAction* CVNActionHandler::findActionOfType(s32 type) const
{
	// Returns the first action of the type in list order, or null.
	for (u32 i = 0; i < Actions.size(); ++i)
		if (Actions[i]->typeId() == type)
			return Actions[i];
	return nullptr;
}

IVNAction* CVNActionHandler::createAction(s32 type)
{
	// Uses the list's services at call time; applyRecord adopts the context's services first, so
	// its actions receive them.
	return createVNAction(type, SoundEngine, Device);
}

void CVNActionHandler::replaceSceneNodeId(s32 oldId, s32 newId)
{
	for (u32 i = 0; i < Actions.size(); ++i)
		Actions[i]->replaceSceneNodeId(oldId, newId);
}

void CVNActionHandler::adoptContext(const SVNActionContext& context)
{
	// Only fills gaps: a list that already has a sound engine or device keeps it.
	if (!SoundEngine && context.SoundEngine)
	{
		SoundEngine = context.SoundEngine;
		SoundEngine->grab();
	}
	if (!Device)
		Device = context.Device;
}

void CVNActionHandler::applyRecord(const SKelvActionListRecord& record, const SVNActionContext& context)
{
	adoptContext(context);
	// Nested lists get this list's services, as when they are read.
	SVNActionContext inner = context;
	inner.SoundEngine = SoundEngine;
	inner.Device = Device;
	// Reserves room for every record, though unknown types are skipped and add nothing.
	Actions.reallocate(Actions.size() + static_cast<u32>(record.Actions.size()));
	for (const SKelvActionRecord& r : record.Actions)
	{
		IVNAction* action = createAction(r.Type);
		if (!action)
			continue;
		action->applyRecord(r, inner);
		// The list keeps the creation reference itself, so no grab is needed here, unlike in
		// addAction.
		Actions.push_back(action);
	}
}

void CVNActionHandler::readRecord(CKelvDeserializer& in)
{
	SKelvActionListRecord record;
	CKelvBehaviorRecordReader reader;
	reader.readActionList(in, record);
	SVNActionContext context;
	context.SoundEngine = in.getSoundEngine();
	context.Device = in.getDevice();
	// The video driver comes from the reader's device and is null without one; texture actions
	// look up their textures in it.
	context.Driver = context.Device ? context.Device->getVideoDriver() : nullptr;
	applyRecord(record, context);
}

CVNActionHandler* CVNActionHandler::fromRecord(const SKelvActionListRecord& record, const SVNActionContext& context)
{
	// A record marked absent gives null, so owners can tell no list from an empty one.
	if (!record.Present)
		return nullptr;
	// A list read from a document starts without services of its own and
	// takes the reader's.
	auto* list = new CVNActionHandler();
	list->applyRecord(record, context);
	return list;
}

CVNActionHandler* cloneVNActionList(const CVNActionHandler* list)
{
	return list ? list->clone() : nullptr;
}

void IVNAction::readRecord(CKelvDeserializer& in)
{
	SKelvActionRecord record;
	// The type comes from the action itself, so the fields are read as this action's kind.
	record.Type = typeId();
	CKelvBehaviorRecordReader reader;
	reader.readActionFields(in, record, in.getSize());
	SVNActionContext context;
	context.SoundEngine = in.getSoundEngine();
	context.Device = in.getDevice();
	context.Driver = context.Device ? context.Device->getVideoDriver() : nullptr;
	applyRecord(record, context);
}

IVNAction* createVNAction(s32 type, snd::ISoundEngine* soundEngine, OrvaneDevice* device)
{
	switch (type)
	{
	case EKAT_VISIBILITY:
		return new CVNActionMakeSceneNodeInvisible();
	case EKAT_POSITION:
		return new CVNActionChangeSceneNodePosition();
	case EKAT_ROTATION:
		return new CVNActionChangeSceneNodeRotation();
	case EKAT_SCALE:
		return new CVNActionChangeSceneNodeScale();
	case EKAT_TEXTURE:
		return new CVNActionChangeSceneNodeTexture();
	case EKAT_PLAY_SOUND:
		return new CVNActionPlaySound(soundEngine);
	case EKAT_STOP_SOUND:
		return new CVNActionStopSound(soundEngine);
	case EKAT_EXECUTE_JAVASCRIPT:
		return new CVNActionExecuteJavaScript();
	case EKAT_OPEN_WEBPAGE:
		return new CVNActionOpenWebpage();
	case EKAT_SET_ANIMATION:
		return new CVNActionSetSceneNodeAnimation();
	case EKAT_SWITCH_TO_SCENE:
		return new CVNActionSwitchToScene();
	case EKAT_SET_ACTIVE_CAMERA:
		return new CVNActionSetActiveCamera();
	case EKAT_SET_CAMERA_TARGET:
		return new CVNActionSetCameraTarget();
	case EKAT_SHOOT:
		return new CVNActionShoot();
	case EKAT_QUIT:
		return new CVNActionQuitApplication(device);
	case EKAT_SET_OVERLAY_TEXT:
		return new CVNActionSetOverlayText();
	case EKAT_SET_VARIABLE:
		return new CVNActionSetOrChangeAVariable();
	case EKAT_IF:
		return new CVNActionIf();
	case EKAT_RESTART_BEHAVIORS:
		return new CVNActionRestartBehaviors();
	case EKAT_STORE_LOAD_VARIABLE:
		return new CVNActionStoreLoadVariable();
	case EKAT_RELOAD_SCENE:
		return new CVNActionReloadScene();
	case EKAT_DO_IN_THE_FUTURE:
		return new CVNActionDoInTheFuture();
	case EKAT_CLONE:
		return new CVNActionCloneSceneNode();
	case EKAT_DELETE:
		return new CVNActionDeleteSceneNode();
	case EKAT_EXTENSION_SCRIPT:
		return new CVNActionExtensionScript();
	default:
		// Unknown ids give null, and applyRecord then skips the record.
		return nullptr;
	}
}
} // namespace orv::kelv
