// Closes the device (type 14): the player's frame loop ends.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionQuitApplication
	: public CVNRecordActionBase<CVNActionQuitApplication, SKelvQuitAction, EKAT_QUIT>
{
public:
	//! The device is not owned (it outlives every action list).
	explicit CVNActionQuitApplication(OrvaneDevice* device = nullptr) : Device(device)
	{
		setDebugName("CVNActionQuitApplication");
	}

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;

	CVNActionQuitApplication* makeEmpty() const { return new CVNActionQuitApplication(Device); }

private:
	OrvaneDevice* Device;
};
} // namespace orv::kelv
