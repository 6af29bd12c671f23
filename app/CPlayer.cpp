#include "app/CPlayer.h"

#include <cstdio>

#include "content/CKelvDocument.h"
#include "content/CKelvScene.h"
#include "content/CKelvCameraSceneNode.h"
#include "engine/core/ILogger.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/device/IMessageBox.h"
#include "engine/device/ITimer.h"
#include "engine/device/IVideoModeList.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/orvVideoDrivers.h"

namespace orv::app
{
namespace
{
CPlayer* Instance = nullptr;

const c8* const DeviceFailureText =
    "Could not create device.\nUpdating your 3D drivers or using different settings might help.";
} // namespace

CPlayer* CPlayer::getInstance()
{
	return Instance;
}

CPlayer::CPlayer(const SStartupSwitches& switches, const std::string& executablePath, IMessageBox* messageBox)
    : Switches(switches), MessageBox(messageBox)
{
	Instance = this;
	if (MessageBox)
		MessageBox->grab();
	else
		MessageBox = createMessageBox();
	// The engine's own drivers and scene manager serve every device.
	video::installBuiltInVideoDrivers();
	scene::installBuiltInSceneManager();

	readTrailer(executablePath);
	if ((Trailer.flags & TRAILER_FLAG_DESKTOP_RESOLUTION) && !Switches.windowed)
		useDesktopResolution();

	createDevice();
	if (!Device)
		return;
	showLoadingScreen();

	// The load report lives only while the document is read and its scripts
	// are collected.
	Ref<kelv::CKelvWarningAndErrorReceiver> report =
	    Ref<kelv::CKelvWarningAndErrorReceiver>::adopt(new kelv::CKelvWarningAndErrorReceiver());
	loadDocument(report.get());

	if (Switches.debug)
		setTestingMode(true);
	updateWindowTitle(false);

	if (Document && Document->getStartScene())
	{
		ClearColor = Document->getStartScene()->getBackgroundColor().color;
		activateScene(Document->getStartScene());
	}
	else
	{
		setActiveSceneManager(Device->getSceneManager());
	}
	applyScriptFile();
	collectStartupScripts(report.get());
}

CPlayer::~CPlayer()
{
	if (ActiveSceneManager)
		ActiveSceneManager->drop();
	ActiveSceneManager = nullptr;
	if (Document)
		Document->drop();
	if (Device)
	{
		Device->setEventReceiver(nullptr);
		Device->drop();
	}
	if (MessageBox)
		MessageBox->drop();
	if (ExecutableFile)
		ExecutableFile->drop();
	if (Instance == this)
		Instance = nullptr;
}

void CPlayer::readTrailer(const std::string& executablePath)
{
	Trailer = SPlayerTrailer();
	if (executablePath.empty())
		return;
	ExecutableFile = io::createReadFile(executablePath.c_str());
	if (!ExecutableFile)
	{
		os::Printer::log("Could not open the player's own file", executablePath.c_str(), ELL_WARNING);
		return;
	}
	u8 bytes[PLAYER_TRAILER_SIZE];
	const s32 size = ExecutableFile->getSize();
	if (size < static_cast<s32>(PLAYER_TRAILER_SIZE) ||
	    !ExecutableFile->seek(size - static_cast<s32>(PLAYER_TRAILER_SIZE)) ||
	    ExecutableFile->read(bytes, PLAYER_TRAILER_SIZE) != static_cast<s32>(PLAYER_TRAILER_SIZE) ||
	    !parsePlayerTrailer(bytes, Trailer))
	{
		Trailer = SPlayerTrailer();
		os::Printer::log("No document is attached to this player", ELL_INFORMATION);
		return;
	}
	// A trailer whose document does not lie inside the file before the trailer
	// would make every read of the document fail half-way: treat it as absent.
	const u64 end = static_cast<u64>(Trailer.documentStart) + Trailer.documentSize;
	if (end > static_cast<u64>(size) - PLAYER_TRAILER_SIZE)
	{
		os::Printer::log("The attached document lies outside the player's file; ignoring it", ELL_ERROR);
		Trailer = SPlayerTrailer();
		return;
	}
	char line[160];
	std::snprintf(line, sizeof(line), "Document of %u bytes at offset %u; window %d x %d%s, driver %d",
	              Trailer.documentSize, Trailer.documentStart, Trailer.width, Trailer.height,
	              Trailer.fullscreen ? " full screen" : "", Trailer.driverType);
	os::Printer::log(line, ELL_INFORMATION);
}

void CPlayer::useDesktopResolution()
{
	// A device without a window knows the desktop's video mode.
	Ref<OrvaneDevice> probe = Ref<OrvaneDevice>::adopt(orv::createDevice(video::EDT_NULL, core::dimension2di(640, 480), 16));
	if (!probe || !probe->getVideoModeList())
		return;
	const core::dimension2du desktop = probe->getVideoModeList()->getDesktopResolution();
	if (desktop.Width > 0 && desktop.Height > 0)
	{
		Trailer.width = static_cast<s32>(desktop.Width);
		Trailer.height = static_cast<s32>(desktop.Height);
	}
}

SDeviceCreationParameters CPlayer::makeDeviceParameters() const
{
	SDeviceCreationParameters p;
	p.DriverType = static_cast<video::EDRIVER_TYPE>(Trailer.driverType);
	p.WindowWidth = Trailer.width;
	p.WindowHeight = Trailer.height;
	p.ColorBits = Trailer.colorBits;
	p.DepthBits = Trailer.depthBits;
	p.Fullscreen = Trailer.fullscreen && !Switches.windowed;
	p.StencilBuffer = Trailer.stencil;
	p.Vsync = Trailer.vsync;
	p.AntiAlias = Trailer.antiAlias ? 1 : 0;
	p.AlphaChannel = false;
	p.EventReceiver = const_cast<CPlayer*>(this);
	p.ParentWindow = nullptr;
	p.RendererSpecific = 0;
	p.WindowBorder = true;
	return p;
}

void CPlayer::createDevice()
{
	DeviceParameters = makeDeviceParameters();
	Device = createDeviceFromParameters(DeviceParameters);

	// Fall back: as asked, then also windowed, then also without stencil
	// buffer; each attempt tries the Direct3D 8 renderer and then OpenGL.
	SDeviceCreationParameters p = DeviceParameters;
	for (int attempt = 1; attempt <= 3 && !Device; ++attempt)
	{
		if (attempt == 2)
			p.Fullscreen = false;
		if (attempt == 3)
			p.StencilBuffer = false;
		for (video::EDRIVER_TYPE type : {video::EDT_DIRECT3D8, video::EDT_OPENGL})
		{
			p.DriverType = type;
			Device = createDeviceFromParameters(p);
			if (Device)
			{
				DeviceParameters = p;
				break;
			}
		}
	}
	if (!Device)
	{
		MessageBox->show(DeviceFailureText, "", EMBB_OK, EMBI_ERROR);
		return;
	}
}

core::stringc CPlayer::getLoadingText() const
{
	core::stringc text = Trailer.loadingText;
	static const core::stringc progress = "$PROGRESS$";
	for (size_t at = text.find(progress); at != core::stringc::npos; at = text.find(progress, at))
		text.erase(at, progress.size());
	return text;
}

void CPlayer::showLoadingScreen()
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (driver)
	{
		driver->beginScene(true, true, video::SColor(Trailer.loadingColor));
		drawLoadingText();
		driver->endScene();
	}
	updateWindowTitle(true);
}

void CPlayer::drawLoadingText()
{
	gui::IGUIEnvironment* gui = Device->getGUIEnvironment();
	gui::IGUIFont* font = gui ? gui->getBuiltInFont() : nullptr;
	if (!font)
		return;
	const core::dimension2du screen = Device->getVideoDriver()->getScreenSize();
	font->draw(core::utf8ToUtf16(getLoadingText()),
	           core::recti(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height)),
	           video::SColor(255, 255, 255, 255), true, true);
}

io::IReadFile* CPlayer::openEmbeddedDocument()
{
	if (!Trailer.present() || !ExecutableFile)
		return nullptr;
	if (!ExecutableFile->seek(static_cast<s32>(Trailer.documentStart)))
		return nullptr;
	return io::createLimitReadFile("archive", ExecutableFile, static_cast<s32>(Trailer.documentSize));
}

void CPlayer::loadDocument(kelv::CKelvWarningAndErrorReceiver* report)
{
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(openEmbeddedDocument());
	if (!file)
		return;
	Document = new kelv::CKelvDocument(Device, nullptr);
	Document->setLoadReportReceiver(report);
	DocumentLoadResult = Document->load(file.get());
	Document->setLoadReportReceiver(nullptr);
	DocumentScript = Document->getScript();
	DocumentTitle = Document->getSettings().Title;
	ShowFrameRate = (Document->getSettings().Flags & 1) != 0;

	char line[160];
	std::snprintf(line, sizeof(line), "Document read with result %d: %u scenes, %u embedded scripts",
	              DocumentLoadResult, Document->getSceneCount(), report->getEntryCount());
	os::Printer::log(line, DocumentLoadResult == kelv::EKLR_SUCCESS ? ELL_INFORMATION : ELL_ERROR);
}

void CPlayer::activateScene(kelv::CKelvScene* scene)
{
	if (!scene || !scene->getSceneManager())
		return;
	scene::ISceneManager* manager = scene->getSceneManager();
	setActiveSceneManager(manager);

	scene::ICameraSceneNode* camera = scene->findActiveCamera();
	if (!camera)
	{
		// A scene without a camera is seen from its default camera position.
		camera = manager->addCameraSceneNode(manager->getRoot(), core::vector3df(0, 0, 0),
		                                     core::vector3df(0, 0, 100), -1);
		if (camera && scene->getSceneType() == 0)
		{
			const auto* scene3D = static_cast<const kelv::CKelv3DScene*>(scene);
			camera->setPosition(scene3D->getDefaultCameraPosition());
			camera->setTarget(scene3D->getDefaultCameraTarget());
		}
	}
	if (camera)
		manager->setActiveCamera(camera);
}

void CPlayer::applyScriptFile()
{
	if (Switches.scriptPath.empty())
		return;
	// Read as raw bytes: the script replaces the document's own unless the file
	// is empty.
	std::FILE* f = std::fopen(Switches.scriptPath.c_str(), "rb");
	if (!f)
	{
		printToConsole("Warning: could not open script file " + Switches.scriptPath);
		return;
	}
	core::stringc text;
	char buffer[65536];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		text.append(buffer, n);
	std::fclose(f);
	if (!text.empty())
		DocumentScript = text;
}

void CPlayer::collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report)
{
	StartupScripts.clear();
	if (!DocumentScript.empty())
		StartupScripts.emplace_back("", DocumentScript);
	for (u32 i = 0; i < report->getEntryCount(); ++i)
	{
		const kelv::SKelvLoadReportEntry* e = report->getEntry(static_cast<s32>(i));
		if (e && e->Kind == kelv::KELV_REPORT_SCRIPT)
			StartupScripts.emplace_back(e->Name, e->Text);
	}
}

void CPlayer::printToConsole(const core::stringc& text, bool always)
{
	if (!Switches.debug || text.empty())
		return;
	if (!always)
	{
		const u32 n = ConsoleLines.size();
		for (u32 i = n > 10 ? n - 10 : 0; i < n; ++i)
			if (ConsoleLines[i] == text)
				return;
	}
	if (ConsoleLines.size() > 30)
		ConsoleLines.erase(0);
	ConsoleLines.push_back(text);
	ConsoleVisible = true;
}

void CPlayer::setTestingMode(bool on)
{
	TestingMode = on;
	if (Device)
		updateWindowTitle(false);
}

void CPlayer::updateWindowTitle(bool loading)
{
	core::stringc title = DocumentTitle;
	if (loading)
		title += "Vantorix Engine, Loading...";
	else if (TestingMode)
		title += " - Testing. Press ESCAPE to close";
	if (!loading && ShowFrameRate && Device && Device->getVideoDriver())
		title += " - FPS:" + std::to_string(Device->getVideoDriver()->getFPS());
	if (WindowTitleSet && title == WindowTitle)
		return;
	WindowTitle = title;
	WindowTitleSet = true;
	if (Device)
		Device->setWindowCaption(core::utf8ToUtf16(title).c_str());
}

void CPlayer::setActiveSceneManager(scene::ISceneManager* manager)
{
	if (manager)
		manager->grab();
	if (ActiveSceneManager)
		ActiveSceneManager->drop();
	ActiveSceneManager = manager;
}

bool CPlayer::OnEvent(const SEvent& event)
{
	if (event.EventType == EET_LOG_TEXT_EVENT)
	{
		printToConsole(event.LogEvent.Text ? event.LogEvent.Text : "");
		return true;
	}
	if (TestingMode && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == 27)
	{
		if (Device)
			Device->closeDevice();
		return true;
	}
	// Script key and mouse handlers join here with the script engine.
	return ActiveSceneManager ? ActiveSceneManager->postUserEvent(event) : false;
}

void CPlayer::drawFrame()
{
	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// The scene manager stays alive through the frame even if a script
	// switches scenes inside it.
	Ref<scene::ISceneManager> frameScene = Ref<scene::ISceneManager>::share(ActiveSceneManager);
	driver->beginScene(true, true, video::SColor(ClearColor));
	if (frameScene)
		frameScene->drawScene();
	// Script frame functions and the GUI draw here once they exist.
	driver->endScene();

	if (ShowFrameRate)
		updateWindowTitle(false);
}

void CPlayer::run()
{
	if (!Device)
		return;
	ITimer* timer = Device->getTimer();
	while (Device->run())
	{
		if (!Device->isWindowActive())
		{
			Device->sleep(100, false);
			continue;
		}
		const u32 now = timer->getRealTime();
		if (HasDrawnFrame && now - LastFrameTime < PLAYER_FRAME_INTERVAL)
		{
			Device->sleep(1, false);
			continue;
		}
		LastFrameTime = now;
		HasDrawnFrame = true;
		drawFrame();
	}
}
} // namespace orv::app
