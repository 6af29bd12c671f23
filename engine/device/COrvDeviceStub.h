// The part of a device that needs no window system: it owns the engine's
// services, logs the start-up lines and delivers events. A platform device
// derives from it and adds the window, the event loop and the window queries.
#pragma once

#include "engine/device/CVideoModeList.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/SDeviceCreationParameters.h"

namespace orv
{
class COrvDeviceStub : public OrvaneDevice
{
public:
	explicit COrvDeviceStub(const SDeviceCreationParameters& parameters);
	~COrvDeviceStub() override;

	video::IVideoDriver* getVideoDriver() override { return VideoDriver; }
	io::IFileSystem* getFileSystem() override { return FileSystem; }
	gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }
	scene::ISceneManager* getSceneManager() override { return SceneManager; }
	gui::ICursorControl* getCursorControl() override { return CursorControl; }
	ILogger* getLogger() override;
	video::IVideoModeList* getVideoModeList() override { return &VideoModeList; }
	IOSOperator* getOSOperator() override { return Operator; }
	ITimer* getTimer() override { return Timer; }

	bool isFullscreen() const override { return CreationParams.Fullscreen; }
	video::ECOLOR_FORMAT getColorFormat() const override;
	const c8* getVersion() const override;

	void setEventReceiver(IEventReceiver* receiver) override;
	IEventReceiver* getEventReceiver() override { return UserReceiver; }
	bool postEvent(const SEvent& event) override;
	void setInputSceneManager(scene::ISceneManager* sceneManager) override;
	bool enableJoysticks(core::array<SJoystickInfo>& joystickInfo) override;

	const SDeviceCreationParameters& getCreationParameters() const { return CreationParams; }

protected:
	//! Once a driver exists: the GUI environment, then the scene manager, then
	//! the receiver handed to both.
	void createGUIAndScene();

	//! Drops everything the device owns, in this order: file system, GUI
	//! environment, video driver, scene managers, cursor control, OS
	//! operator, timer, logger. A platform device calls it before it tears
	//! down its window, because the driver and GUI may still use the window.
	void releaseServices();

	video::IVideoDriver* VideoDriver = nullptr;
	gui::IGUIEnvironment* GUIEnvironment = nullptr;
	scene::ISceneManager* SceneManager = nullptr;
	ITimer* Timer = nullptr;
	gui::ICursorControl* CursorControl = nullptr;
	IEventReceiver* UserReceiver = nullptr;
	ILogger* Logger = nullptr;
	IOSOperator* Operator = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	scene::ISceneManager* InputReceivingSceneManager = nullptr;
	video::CVideoModeList VideoModeList;
	SDeviceCreationParameters CreationParams;
};
} // namespace orv
