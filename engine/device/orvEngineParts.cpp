/*
 * Holds the installed video-driver and scene-manager factories and forwards the device's requests
 * to them; each forwarder returns null or a zero size, or does nothing, while its function pointer
 * is unset.
 */
#include "engine/device/orvEngineParts.h"

#include "engine/video/orvVideoDrivers.h"

namespace orv
{
namespace video
{
namespace
{
SVideoDriverFactory DriverFactory;
}

void setVideoDriverFactory(const SVideoDriverFactory& factory)
{
	// The whole struct is copied, so a later call replaces every function pointer at once, unset
	// ones included.
	DriverFactory = factory;
}

IVideoDriver* createVideoDriver(const SVideoDriverCreation& creation)
{
	// Without a factory of the application's (or a test's), the video
	// library's own drivers are used.
	if (!DriverFactory.create)
		installBuiltInVideoDrivers();
	// Tested again because the built-in install is not taken to have set create.
	return DriverFactory.create ? DriverFactory.create(creation) : nullptr;
}

void dropVideoDriver(IVideoDriver* driver)
{
	if (driver && DriverFactory.drop)
		DriverFactory.drop(driver);
}

void resizeVideoDriver(IVideoDriver* driver, const core::dimension2du& size)
{
	if (driver && DriverFactory.resize)
		DriverFactory.resize(driver, size);
}

core::dimension2du getVideoDriverScreenSize(IVideoDriver* driver)
{
	if (driver && DriverFactory.getScreenSize)
		return DriverFactory.getScreenSize(driver);
	// A zero size stands for no driver or no getScreenSize function.
	return core::dimension2du(0, 0);
}
} // namespace video

namespace scene
{
namespace
{
SceneManagerFactory ManagerFactory = nullptr;
}

void setSceneManagerFactory(SceneManagerFactory factory)
{
	ManagerFactory = factory;
}

ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment)
{
	return ManagerFactory ? ManagerFactory(driver, fileSystem, cursorControl, guiEnvironment) : nullptr;
}
} // namespace scene
} // namespace orv
