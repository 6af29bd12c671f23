/*
 * Closes the device given at construction; an action built without one does nothing.
 */
#include "actions/CVNActionQuitApplication.h"

#include "engine/device/OrvaneDevice.h"

namespace orv::kelv
{
void CVNActionQuitApplication::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	(void)current;
	(void)manager;
	if (Device)
		Device->closeDevice();
}
} // namespace orv::kelv
