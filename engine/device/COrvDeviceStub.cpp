/*
 * Holds the services every device shares and manages their setup and teardown. The constructor
 * creates the timer and the file system, and either shares the process-wide logger or creates it.
 * createGUIAndScene reads VideoDriver, Operator and CursorControl, so those must be set before it
 * is called. postEvent passes each event along a fixed chain until one handler absorbs it.
 * releaseServices drops each service and nulls its pointer, so a later call drops nothing twice.
 */
#include "engine/device/COrvDeviceStub.h"

#include <cstring>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/device/CTimer.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/IOSOperator.h"
#include "engine/device/orvEngineParts.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/ISceneManager.h"

namespace orv
{
COrvDeviceStub::COrvDeviceStub(const SDeviceCreationParameters& parameters) : CreationParams(parameters)
{
	setDebugName("COrvDeviceStub");
	// Stored as the library's own version. The caller's value stays in parameters and is compared
	// below.
	CreationParams.CompiledVersion = ORVANE_VERSION;
	UserReceiver = parameters.EventReceiver;

	Timer = new CTimer();

	// One logger serves the whole process: a second device shares the first
	// one's.
	Logger = os::Printer::getLogger();
	// Grabbing keeps the shared logger alive while this device uses it; its receiver is then
	// switched to this device's.
	if (Logger)
		Logger->grab();
	else
	{
		Logger = new CLogger(UserReceiver);
		os::Printer::setLogger(Logger);
	}
	// Only a CLogger takes a receiver; other ILogger implementations are left as they are.
	if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
		logger->setReceiver(UserReceiver);

	FileSystem = io::createFileSystem();

	std::string line = "Orvane Engine version ";
	line += getVersion();
	os::Printer::log(line.c_str(), ELL_INFORMATION);

	const c8* compiled = parameters.CompiledVersion ? parameters.CompiledVersion : "";
	// A null CompiledVersion is compared as an empty string.
	if (std::strcmp(getVersion(), compiled) != 0)
	{
		line = "Warning: The library version of the Orvane Engine (";
		line += getVersion();
		line += ") does not match the version the application was compiled with (";
		line += compiled;
		line += "). This may cause problems.";
		os::Printer::log(line.c_str(), ELL_WARNING);
	}
}

COrvDeviceStub::~COrvDeviceStub()
{
	releaseServices();
}

void COrvDeviceStub::releaseServices()
{
	if (FileSystem)
		FileSystem->drop();
	FileSystem = nullptr;
	if (GUIEnvironment)
		GUIEnvironment->drop();
	GUIEnvironment = nullptr;
	// The driver is released through dropVideoDriver rather than drop(), then its pointer is
	// cleared.
	video::dropVideoDriver(VideoDriver);
	VideoDriver = nullptr;
	if (SceneManager)
		SceneManager->drop();
	SceneManager = nullptr;
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	InputReceivingSceneManager = nullptr;
	if (CursorControl)
		CursorControl->drop();
	CursorControl = nullptr;
	if (Operator)
		Operator->drop();
	Operator = nullptr;
	if (Timer)
		Timer->drop();
	Timer = nullptr;

	if (Logger)
	{
		// When the logger outlives this device, our receiver may not. (The last
		// reference clears the process-wide entry in the logger's destructor.)
		if (Logger->getReferenceCount() > 1)
		{
			if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
				logger->setReceiver(nullptr);
		}
		Logger->drop();
		Logger = nullptr;
	}
}

ILogger* COrvDeviceStub::getLogger()
{
	return Logger;
}

video::ECOLOR_FORMAT COrvDeviceStub::getColorFormat() const
{
	return video::ECF_R5G6B5;
}

const c8* COrvDeviceStub::getVersion() const
{
	return ORVANE_VERSION;
}

void COrvDeviceStub::createGUIAndScene()
{
	GUIEnvironment = gui::createGUIEnvironment(FileSystem, VideoDriver, Operator);
	SceneManager = scene::createSceneManager(VideoDriver, FileSystem, CursorControl, GUIEnvironment);
	// Applying the receiver again hands it to the GUI environment, which did not exist when the
	// constructor stored it.
	setEventReceiver(UserReceiver);
}

void COrvDeviceStub::setEventReceiver(IEventReceiver* receiver)
{
	UserReceiver = receiver;
	if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
		logger->setReceiver(receiver);
	if (GUIEnvironment)
		GUIEnvironment->setUserEventReceiver(receiver);
}

// The user receiver sees the event first, then the GUI, then the input scene manager (or the main
// one when none is set). Each sees it only if everything before declined, and the result says
// whether any absorbed it.
bool COrvDeviceStub::postEvent(const SEvent& event)
{
	bool absorbed = false;
	if (UserReceiver)
		absorbed = UserReceiver->OnEvent(event);
	if (!absorbed && GUIEnvironment)
		absorbed = GUIEnvironment->OnEvent(event);
	scene::ISceneManager* inputManager = InputReceivingSceneManager ? InputReceivingSceneManager : SceneManager;
	if (!absorbed && inputManager)
		absorbed = inputManager->OnEvent(event);
	return absorbed;
}

void COrvDeviceStub::setInputSceneManager(scene::ISceneManager* sceneManager)
{
	// Grabbing before dropping means that passing the manager already held never drops it to zero
	// in between.
	if (sceneManager)
		sceneManager->grab();
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	InputReceivingSceneManager = sceneManager;
}

bool COrvDeviceStub::enableJoysticks(core::array<SJoystickInfo>& joystickInfo)
{
	// Joysticks are not supported: the list is left unchanged and false is returned.
	return false;
}
} // namespace orv
