// The actions whose runtime is not built yet. Each reads its record field
// for field and keeps it (so that the records after it read right, clones
// copy it and node ids are re-pointed), and says once per type, when it is
// first run, that it does nothing yet.
#pragma once

#include <type_traits>

#include "actions/IVNAction.h"

namespace orv::kelv
{
//! Logs once per action type that the type has no runtime yet.
void logVNActionWithoutRuntime(s32 type);

template <class TRecord, s32 Type>
class CVNRecordAction : public IVNAction
{
public:
	CVNRecordAction() { setDebugName("CVNRecordAction"); }

	s32 typeId() const override { return Type; }

	IVNAction* clone() const override
	{
		auto* copy = new CVNRecordAction();
		copy->Record = Record;
		return copy;
	}

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override
	{
		(void)current;
		(void)manager;
		logVNActionWithoutRuntime(Type);
	}

	void replaceSceneNodeId(s32 oldId, s32 newId) override
	{
		// Type 21 names its node for the authoring tool only.
		if (Type == EKAT_DO_IN_THE_FUTURE)
			return;
		repoint(&Record, oldId, newId, 0);
		repointRelative(&Record, oldId, newId, 0);
	}

	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override
	{
		(void)context;
		if (const TRecord* fields = record.get<TRecord>())
			Record = *fields;
	}

	const TRecord& getRecord() const { return Record; }
	TRecord& getRecord() { return Record; }

private:
	// Records with a target or a relative node re-point them; the int/long
	// pair picks the first overload when it compiles.
	template <class T>
	static auto repoint(T* r, s32 oldId, s32 newId, int) -> decltype(r->Target.Id, void())
	{
		if (r->Target.Id == oldId)
			r->Target.Id = newId;
	}
	static void repoint(void*, s32, s32, long) {}
	template <class T>
	static auto repointRelative(T* r, s32 oldId, s32 newId, int) -> decltype(r->Relative.Id, void())
	{
		if (r->Relative.Id == oldId)
			r->Relative.Id = newId;
	}
	static void repointRelative(void*, s32, s32, long) {}

	TRecord Record;
};

using CVNActionMakeSceneNodeInvisible = CVNRecordAction<SKelvVisibilityAction, EKAT_VISIBILITY>;
using CVNActionChangeSceneNodePosition = CVNRecordAction<SKelvPositionAction, EKAT_POSITION>;
using CVNActionChangeSceneNodeRotation = CVNRecordAction<SKelvRotationAction, EKAT_ROTATION>;
using CVNActionChangeSceneNodeScale = CVNRecordAction<SKelvScaleAction, EKAT_SCALE>;
using CVNActionChangeSceneNodeTexture = CVNRecordAction<SKelvTextureAction, EKAT_TEXTURE>;
using CVNActionPlaySound = CVNRecordAction<SKelvPlaySoundAction, EKAT_PLAY_SOUND>;
using CVNActionStopSound = CVNRecordAction<SKelvStopSoundAction, EKAT_STOP_SOUND>;
using CVNActionOpenWebpage = CVNRecordAction<SKelvOpenWebpageAction, EKAT_OPEN_WEBPAGE>;
using CVNActionSetSceneNodeAnimation = CVNRecordAction<SKelvSetAnimationAction, EKAT_SET_ANIMATION>;
using CVNActionSwitchToScene = CVNRecordAction<SKelvSceneAction, EKAT_SWITCH_TO_SCENE>;
using CVNActionSetActiveCamera = CVNRecordAction<SKelvSetActiveCameraAction, EKAT_SET_ACTIVE_CAMERA>;
using CVNActionSetCameraTarget = CVNRecordAction<SKelvCameraTargetAction, EKAT_SET_CAMERA_TARGET>;
using CVNActionShoot = CVNRecordAction<SKelvShootAction, EKAT_SHOOT>;
using CVNActionQuitApplication = CVNRecordAction<SKelvQuitAction, EKAT_QUIT>;
using CVNActionSetOverlayText = CVNRecordAction<SKelvOverlayTextAction, EKAT_SET_OVERLAY_TEXT>;
using CVNActionRestartBehaviors = CVNRecordAction<SKelvRestartBehaviorsAction, EKAT_RESTART_BEHAVIORS>;
using CVNActionReloadScene = CVNRecordAction<SKelvSceneAction, EKAT_RELOAD_SCENE>;
using CVNActionDoInTheFuture = CVNRecordAction<SKelvVisibilityAction, EKAT_DO_IN_THE_FUTURE>;
using CVNActionCloneSceneNode = CVNRecordAction<SKelvCloneAction, EKAT_CLONE>;
using CVNActionDeleteSceneNode = CVNRecordAction<SKelvDeleteAction, EKAT_DELETE>;
using CVNActionExtensionScript = CVNRecordAction<SKelvExtensionScriptRecord, EKAT_EXTENSION_SCRIPT>;
} // namespace orv::kelv
