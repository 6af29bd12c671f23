// Makes a camera the active one at the end of the frame (type 11).
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionSetActiveCamera
	: public CVNRecordActionBase<CVNActionSetActiveCamera, SKelvSetActiveCameraAction, EKAT_SET_ACTIVE_CAMERA>
{
public:
	CVNActionSetActiveCamera() { setDebugName("CVNActionSetActiveCamera"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override
	{
		if (Record.CameraId == oldId)
			Record.CameraId = newId;
	}
};
} // namespace orv::kelv
