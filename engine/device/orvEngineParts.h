// The parts of the engine the device creates but that live in other layers:
// the video driver and the scene manager. Those layers (or a test) install
// their factories here; until a factory is installed the device gets no
// driver (and, by the creation rule, createDeviceFromParameters fails for
// every driver type but the null driver) and no scene manager.
//
// The device only holds a driver, resizes it and asks its screen size, so
// these few operations are all it needs of one.
#pragma once

#include "engine/core/dimension2d.h"
#include "engine/device/SDeviceCreationParameters.h"

namespace orv
{
namespace io
{
class IFileSystem;
}
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
}
namespace scene
{
class ISceneManager;
}
namespace video
{
class IVideoDriver;
class IGLContext;

//! What a video driver is created from.
struct SVideoDriverCreation
{
	const SDeviceCreationParameters* Parameters = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	//! The window's current OpenGL context for the OpenGL driver, else null.
	IGLContext* GLContext = nullptr;
	//! Client size of the window, or the requested size without a window.
	core::dimension2du ScreenSize;
};

struct SVideoDriverFactory
{
	//! Returns a new driver (one reference for the device) or null.
	IVideoDriver* (*create)(const SVideoDriverCreation& creation) = nullptr;
	void (*drop)(IVideoDriver* driver) = nullptr;
	void (*resize)(IVideoDriver* driver, const core::dimension2du& size) = nullptr;
	core::dimension2du (*getScreenSize)(IVideoDriver* driver) = nullptr;
};

void setVideoDriverFactory(const SVideoDriverFactory& factory);

//! Null when no factory is installed or the factory cannot make this type.
IVideoDriver* createVideoDriver(const SVideoDriverCreation& creation);
void dropVideoDriver(IVideoDriver* driver);
void resizeVideoDriver(IVideoDriver* driver, const core::dimension2du& size);
core::dimension2du getVideoDriverScreenSize(IVideoDriver* driver);
} // namespace video

namespace scene
{
using SceneManagerFactory = ISceneManager* (*)(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment);

void setSceneManagerFactory(SceneManagerFactory factory);

//! Null when no factory is installed.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment);
} // namespace scene
} // namespace orv
