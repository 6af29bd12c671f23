// Makes the device create the built-in scene manager, driven by the engine's
// virtual timer. Defined inline because the seam lives in the device
// library, which the scene library does not link.
#pragma once

#include "engine/device/CTimer.h"
#include "engine/device/orvEngineParts.h"
#include "engine/scene/CSceneManager.h"

namespace orv::scene
{
inline void installBuiltInSceneManager()
{
	setSceneManagerFactory([](video::IVideoDriver* driver, io::IFileSystem* fileSystem,
							   gui::ICursorControl* cursorControl,
							   gui::IGUIEnvironment* guiEnvironment) -> ISceneManager* {
		// Every CTimer reads the same process-wide clock as the device's.
		ITimer* timer = new CTimer();
		ISceneManager* manager = createBuiltInSceneManager(driver, fileSystem, cursorControl, guiEnvironment, timer);
		timer->drop();
		return manager;
	});
}
} // namespace orv::scene
