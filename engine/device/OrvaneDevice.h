// The device: the engine's root object. It owns the window, the video driver,
// the file system, the GUI environment, the scene manager, the cursor, the
// timer, the logger and the OS operator, and turns the window system's events
// into SEvent records once per frame in run().
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvArray.h"
#include "engine/device/SJoystickInfo.h"
#include "engine/video/EColorFormat.h"

namespace orv
{
class ILogger;
class IOSOperator;
class ITimer;
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
class IVideoModeList;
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

class OrvaneDevice : public virtual IReferenceCounted
{
public:
	//! Handles every pending window-system event without waiting. False once
	//! the application must end (the window was closed or closeDevice called).
	virtual bool run() = 0;
	//! Gives up the time slice (sleeps 1 ms).
	virtual void yield() = 0;
	//! With pauseTimer, a running timer is stopped for the sleep.
	virtual void sleep(u32 milliseconds, bool pauseTimer = false) = 0;

	//! Null when the device has no video driver.
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual io::IFileSystem* getFileSystem() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
	virtual scene::ISceneManager* getSceneManager() = 0;
	virtual gui::ICursorControl* getCursorControl() = 0;
	virtual ILogger* getLogger() = 0;
	virtual video::IVideoModeList* getVideoModeList() = 0;
	virtual IOSOperator* getOSOperator() = 0;
	virtual ITimer* getTimer() = 0;

	virtual void setWindowCaption(const c16* text) = 0;
	virtual bool isWindowActive() const = 0;
	virtual bool isWindowFocused() const = 0;
	virtual bool isWindowMinimized() const = 0;
	virtual bool isFullscreen() const = 0;
	//! Colour format of the images the device presents; always R5G6B5.
	virtual video::ECOLOR_FORMAT getColorFormat() const = 0;

	//! Ends the event loop: the next run() returns false.
	virtual void closeDevice() = 0;
	virtual const c8* getVersion() const = 0;

	virtual void setEventReceiver(IEventReceiver* receiver) = 0;
	virtual IEventReceiver* getEventReceiver() = 0;
	//! Delivers an event to the user receiver, the GUI environment and the
	//! (input) scene manager, stopping at the first that absorbs it.
	virtual bool postEvent(const SEvent& event) = 0;
	//! The scene manager that receives input instead of the device's own;
	//! null restores the default.
	virtual void setInputSceneManager(scene::ISceneManager* sceneManager) = 0;
	virtual void setResizable(bool resize = false) = 0;
	//! Always false: joystick input is not built in.
	virtual bool enableJoysticks(core::array<SJoystickInfo>& joystickInfo) = 0;
};
} // namespace orv
