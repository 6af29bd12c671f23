/*
 * Runs a document attached to the end of the player's own executable. The constructor follows a
 * fixed order. It reads the trailer, optionally detects a headset, creates the device with
 * fall-backs, and shows a loading screen. It then starts the sound engine and edit services, loads
 * the document, creates the script engine, activates the start scene, and runs the startup
 * scripts. Each scene keeps its collision world and camera after first activation until it is
 * reloaded. run paces frames, and drawFrame draws the active scene directly or through the
 * headset. OnEvent routes log lines to the debug console and key and mouse events to script
 * handlers and the active scene manager.
 */
#include "app/CPlayer.h"

#include <algorithm>
#include <cstdio>

#include "app/COculusRiftSupport.h"
#include "app/CrashReporter.h"
#include "app/PlayerCursorRule.h"
#include "app/PlayerScriptFunctions.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"

#include "content/CKelvDocument.h"
#include "content/CKelvScene.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/COrvEditServices.h"
#include "document/KelvRecordTags.h"
#include "engine/device/ICursorControl.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/io/IAttributes.h"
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
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/orvVideoDrivers.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/orvScriptEngineInstall.h"
#include "sound/ISoundEngine.h"

namespace orv::app
{
namespace
{
// The last player constructed; cleared only by that same player's destructor.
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
	// Set first, so code run during construction can already reach the player.
	Instance = this;
	if (MessageBox)
		MessageBox->grab();
	else
		MessageBox = createMessageBox();
	// The engine's own drivers and scene manager serve every device.
	video::installBuiltInVideoDrivers();
	scene::installBuiltInSceneManager();
	script::installScriptEngineFactory();

	// The trailer must be read before anything else, because it supplies the device settings.
	readTrailer(executablePath);
	if ((Trailer.flags & TRAILER_FLAG_DESKTOP_RESOLUTION) && !Switches.windowed)
		useDesktopResolution();
	// The headset is detected before the device exists, because it changes the device parameters.
	if (Switches.oculusRift || (Trailer.flags & TRAILER_FLAG_HEAD_MOUNTED_DISPLAY))
	{
		startHeadset();
		// Cancelling the detection dialog ends the player before it opens.
		if (Headset->wasCancelled())
			return;
	}

	createDevice();
	if (!Device)
		return;
	setUpHeadsetRenderer();
	showLoadingScreen();

	// Without a usable sound output the player goes on silently. The sound
	// engine's log lines go to standard error (its stand-in for the debugger
	// output) only: with standard output as well, a terminal would show each
	// line twice.
	SoundEngine = snd::createSoundEngine(snd::ESOD_AUTO_DETECT,
	                                     snd::ESEO_DEFAULT_OPTIONS & ~snd::ESEO_PRINT_DEBUG_INFO_TO_STDOUT);
	// The edit services are made current globally; the destructor clears that only if they are
	// still the current ones.
	EditServices = new kelv::COrvEditServices(Device, SoundEngine);
	kelv::COrvEditServices::setCurrent(EditServices);

	// The load report lives only while the document is read and its scripts
	// are collected.
	Ref<kelv::CKelvWarningAndErrorReceiver> report =
	    Ref<kelv::CKelvWarningAndErrorReceiver>::adopt(new kelv::CKelvWarningAndErrorReceiver());
	loadDocument(report.get());
	EditServices->setControlInterface(this);
	EditServices->setDocument(Document);

	// The console is created after loading, so lines logged during loading are replayed into it
	// from EarlyConsoleLines.
	if (Switches.debug)
	{
		createDebugConsole();
		setTestingMode(true);
	}
	updateWindowTitle(false);
	createScriptEngine();

	if (Document->getStartScene())
	{
		ClearColor = Document->getStartScene()->getBackgroundColor().color;
		activateScene(Document->getStartScene());
	}
	// The script file replaces the document's script before the scripts are collected, so the
	// file's text runs in its place.
	applyScriptFile();
	collectStartupScripts(report.get());
	runStartupScripts();
	// The scale comes from the loaded document, so it can only be applied after loading.
	if (HeadsetActive)
		Headset->setWorldScale(Document->getSettings().HeadMountedDisplay.Scale);
}

CPlayer::~CPlayer()
{
	// Handles and references are released before the device, because scenes, the script engine and
	// the document all use it.
	CollisionWorld = nullptr;
	InitializedScenes.clear();
	releaseRegisteredActionLists();
	setCurrentScriptBehaviour(nullptr);
	if (Headset)
		Headset->drop();
	Headset = nullptr;
	if (PendingCamera)
		PendingCamera->drop();
	PendingCamera = nullptr;
	if (SoundEngine)
		SoundEngine->drop();
	SoundEngine = nullptr;
	if (ActiveSceneManager)
		ActiveSceneManager->drop();
	ActiveSceneManager = nullptr;
	if (ScriptEngine)
		ScriptEngine->drop();
	ScriptEngine = nullptr;
	if (Document)
		Document->drop();
	Document = nullptr;
	if (EditServices)
	{
		EditServices->setControlInterface(nullptr);
		EditServices->setDocument(nullptr);
		if (kelv::COrvEditServices::getCurrent() == EditServices)
			kelv::COrvEditServices::setCurrent(nullptr);
		EditServices->drop();
	}
	EditServices = nullptr;
	if (Device)
	{
		if (Device->getGUIEnvironment())
			Device->getGUIEnvironment()->clear();
		DebugConsole = nullptr;
		// The receiver is unset so that no event reaches the player while the device shuts down.
		Device->setEventReceiver(nullptr);
		Device->drop();
	}
	if (MessageBox)
		MessageBox->drop();
	if (ExecutableFile)
		ExecutableFile->drop();
	// A newer player keeps its own Instance.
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
	// Any short file, failed seek, short read or unparsable trailer counts as no document: the
	// trailer is reset to empty.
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
	// A zero-sized answer leaves the trailer's own size in place.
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
	// The windowed switch always overrides the trailer's full-screen setting.
	p.Fullscreen = Trailer.fullscreen && !Switches.windowed;
	p.StencilBuffer = Trailer.stencil;
	p.Vsync = Trailer.vsync;
	p.AntiAlias = Trailer.antiAlias ? 1 : 0;
	p.AlphaChannel = false;
	// const_cast is needed only because this method is const; the player is the device's event
	// receiver.
	p.EventReceiver = const_cast<CPlayer*>(this);
	p.ParentWindow = nullptr;
	p.RendererSpecific = 0;
	p.WindowBorder = true;
	return p;
}

bool CPlayer::wasCancelledByUser() const
{
	return Headset && Headset->wasCancelled();
}

void CPlayer::startHeadset()
{
	Ref<IHeadsetKit> kit = Ref<IHeadsetKit>::adopt(createHeadsetKit());
	Headset = new COculusRiftSupport(kit.get(), MessageBox);
	HeadsetActive = Headset->detect();
}

void CPlayer::createDevice()
{
	DeviceParameters = makeDeviceParameters();
	// The headset's display takes exactly its own window: no fall-back.
	const bool fallBack = !HeadsetActive;
	// The headset overrides driver, size and window style, and those must be kept exactly, so no
	// fall-back is tried.
	if (HeadsetActive)
		Headset->adjustDeviceParameters(DeviceParameters);
	Device = createDeviceFromParameters(DeviceParameters);

	// Fall back: as asked, then also windowed, then also without stencil
	// buffer; each attempt tries the Direct3D 8 renderer and then OpenGL.
	SDeviceCreationParameters p = DeviceParameters;
	// Attempt 1 keeps the requested settings, attempt 2 also goes windowed, and attempt 3 also
	// drops the stencil buffer. Each attempt tries both drivers, so there are at most seven
	// creations counting the first.
	for (int attempt = 1; fallBack && attempt <= 3 && !Device; ++attempt)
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
				// The parameters that worked are kept, so run sees the real driver type.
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

void CPlayer::setUpHeadsetRenderer()
{
	// On failure the device stays as the headset shaped it, and the player goes on drawing without
	// the headset.
	if (!HeadsetActive || Headset->setupRenderer(Device))
		return;
	HeadsetActive = false;
	os::Printer::log("The device cannot render for the head-mounted display; going on without it", ELL_ERROR);
	MessageBox->show(HEADSET_RENDERER_FAILURE, "", EMBB_OK, EMBI_ERROR);
}

core::stringc CPlayer::getLoadingText() const
{
	core::stringc text = Trailer.loadingText;
	static const core::stringc progress = "$PROGRESS$";
	// After an erase, the search resumes at the same index. For example, "Loading $PROGRESS$%"
	// becomes "Loading %".
	for (size_t at = text.find(progress); at != core::stringc::npos; at = text.find(progress, at))
		text.erase(at, progress.size());
	return text;
}

void CPlayer::showLoadingScreen()
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (driver)
	{
		// One frame in the trailer's loading colour is shown before the slow loading starts.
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
	// The text is centred both ways over the whole screen in white.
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
	// Reads are limited to the document's bytes, starting at the offset just sought; the caller
	// owns the returned file.
	return io::createLimitReadFile("archive", ExecutableFile, static_cast<s32>(Trailer.documentSize));
}

void CPlayer::loadDocument(kelv::CKelvWarningAndErrorReceiver* report)
{
	// The document exists even when nothing is attached to the player: it
	// then has no scenes, and a "-script:" file becomes its script.
	Document = new kelv::CKelvDocument(Device, SoundEngine);
	Document->setBehaviorReader(&BehaviorReader);
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(openEmbeddedDocument());
	if (!file)
		return;
	// The report receiver is attached only while the document is read.
	Document->setLoadReportReceiver(report);
	DocumentLoadResult = Document->load(file.get());
	Document->setLoadReportReceiver(nullptr);
	DocumentTitle = Document->getSettings().Title;
	setCrashReportDocument(DocumentTitle.c_str(), Trailer.documentSize);
	// Bit 0 of the document's flags turns on the frame rate in the window title.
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
	if (ScriptEngine)
		ScriptEngine->setSceneManager(manager);

	// Returning to a scene reuses its world and its current camera. returning = true lets the
	// cursor rule treat this case apart from a first visit.
	for (const SInitializedSceneData& data : InitializedScenes)
	{
		if (data.Scene != scene)
			continue;
		// The scene keeps its world and the camera it had when it was left.
		CollisionWorld = data.CollisionWorld.get();
		updateCursorForCamera(manager->getActiveCamera(), true);
		return;
	}

	SInitializedSceneData data;
	data.Scene = scene;
	// adopt keeps the single reference from buildCollisionWorld in the record. CollisionWorld is a
	// plain pointer into it.
	data.CollisionWorld = Ref<scene::IMetaTriangleSelector>::adopt(scene->buildCollisionWorld(true));
	CollisionWorld = data.CollisionWorld.get();
	manager->setCollisionWorldSelector(CollisionWorld);
	// The behaviours that test against the world receive it once, when the scene is first
	// activated.
	giveWorldToBehaviors(manager->getRoot(), CollisionWorld);

	scene::ICameraSceneNode* camera = scene->findActiveCamera();
	if (!camera)
	{
		// A scene without a camera is seen from its default camera position
		// through a first-person camera.
		auto* made = new scene::CKelvCameraSceneNode(manager->getRoot(), manager, -1, core::vector3df(0, 0, 0),
			core::vector3df(0, 0, 100));
		// The manager is passed in, and the animator is given to the camera and then dropped, so
		// the camera holds its only reference.
		auto* look = new scene::CKelvAnimatorCameraFPS(manager, 300.0f, 0.1f, 4.0f, nullptr, 0, true);
		made->addAnimator(look);
		look->drop();
		made->setInputReceiverEnabled(true);
		manager->setActiveCamera(made);
		if (scene->getSceneType() == kelv::EKSCENE_3D)
		{
			const auto* scene3D = static_cast<const kelv::CKelv3DScene*>(scene);
			made->setPosition(scene3D->getDefaultCameraPosition());
			made->setTarget(scene3D->getDefaultCameraTarget());
		}
		manager->setActiveCamera(made);
		// The manager and the root, as parent, keep the camera; the player holds no reference to
		// it.
		made->drop();
		if (Device && Device->getCursorControl())
			Device->getCursorControl()->setVisible(false);
	}
	else
	{
		updateCursorForCamera(camera, false);
		camera->setInputReceiverEnabled(true);
		manager->setActiveCamera(camera);
	}
	// Recorded last, so a later activation of the scene finds it initialised.
	InitializedScenes.push_back(std::move(data));
}

void CPlayer::giveWorldToBehaviors(scene::ISceneNode* node, scene::ITriangleSelector* world)
{
	// Depth-first over the whole tree below node, including node's own behaviours.
	for (scene::ISceneNodeAnimator* animator : node->getAnimators())
	{
		const s32 type = animator->typeId();
		// Mouse-over behaviours test occlusion as clicks do, so they get the
		// world too.
		if (type != kelv::EKBT_COLLISION_RESPONSE && type != kelv::EKBT_ON_CLICK && type != kelv::EKBT_MOUSE_OVER &&
			type != kelv::EKBT_GAME_ACTOR && type != kelv::EKBT_CAMERA_THIRD_PERSON)
			continue;
		// Only behaviours of the base class can take a world; others of a listed type are skipped.
		if (auto* behavior = dynamic_cast<scene::CKelvAnimatorBase*>(animator))
			behavior->setWorld(world);
	}
	for (scene::ISceneNode* child : node->getChildren())
		giveWorldToBehaviors(child, world);
}

bool CPlayer::isSceneInitialized(const kelv::CKelvScene* scene) const
{
	return std::any_of(InitializedScenes.begin(), InitializedScenes.end(),
	                   [scene](const SInitializedSceneData& d) { return d.Scene == scene; });
}

void CPlayer::updateCursorForCamera(scene::ICameraSceneNode* camera, bool returning)
{
	if (!Device || !Device->getCursorControl())
		return;
	Device->getCursorControl()->setVisible(!cameraHidesCursor(camera, returning));
}

kelv::CKelvScene* CPlayer::findScene(const c8* name)
{
	if (!name || !Document)
		return nullptr;
	for (u32 i = 0; i < Document->getSceneCount(); ++i)
	{
		kelv::CKelvScene* scene = Document->getScene(static_cast<s32>(i));
		// Compared with ==, so unlike variable names, scene names must match exactly.
		if (scene && scene->getName() == name)
			return scene;
	}
	printToConsole(core::stringc("The scene does not exist: ") + name);
	return nullptr;
}

void CPlayer::switchToScene(const c8* name)
{
	if (kelv::CKelvScene* scene = findScene(name))
		activateScene(scene);
}

void CPlayer::reloadScene(const c8* name)
{
	kelv::CKelvScene* scene = findScene(name);
	if (!scene)
		return;
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(openEmbeddedDocument());
	if (!file)
		return;
	// Captured before the reload, which may replace the scene's manager.
	const bool wasActive = scene->getSceneManager() && scene->getSceneManager() == ActiveSceneManager;
	// A non-zero result leaves the scene and its record untouched.
	if (Document->reloadScene(file.get(), scene) != 0)
		return;
	for (const SInitializedSceneData& data : InitializedScenes)
		if (data.Scene == scene && data.CollisionWorld.get() == CollisionWorld)
			CollisionWorld = nullptr;
	// Erasing the record makes the next activation build a new world and choose the camera again.
	InitializedScenes.erase(std::remove_if(InitializedScenes.begin(), InitializedScenes.end(),
	                                       [scene](const SInitializedSceneData& d) { return d.Scene == scene; }),
	                        InitializedScenes.end());
	if (scene->getSceneManager())
		scene->getSceneManager()->getParameters()->setAttribute("ORV_Reloaded", true);
	// Only a scene that was on screen is activated again; others wait for their next switch.
	if (wasActive)
		activateScene(scene);
}

void CPlayer::setActiveCameraDeferred(scene::ICameraSceneNode* camera)
{
	if (!camera)
		return;
	// The player holds one reference until the camera is applied; a newer request replaces an
	// older one.
	camera->grab();
	if (PendingCamera)
		PendingCamera->drop();
	PendingCamera = camera;
}

void CPlayer::applyPendingCamera()
{
	if (!PendingCamera || !ActiveSceneManager)
		return;
	// Only a camera of the scene on screen can become its camera; another
	// one waits until its scene is active.
	if (!PendingCamera->isSelfOrAncestor(ActiveSceneManager->getRoot()))
		return;
	ActiveSceneManager->setActiveCamera(PendingCamera);
	PendingCamera->drop();
	PendingCamera = nullptr;
}

void CPlayer::setScriptHandler(EScriptHandler which, const core::stringc& functionName)
{
	// Values at or beyond ESH_COUNT are ignored.
	if (which < ESH_COUNT)
		ScriptHandlers[which] = functionName;
}

void CPlayer::createScriptEngine()
{
	ScriptEngine = new script::CSpidermonkeyScriptEngine(Device, SoundEngine, true, false);
	registerPlayerScriptFunctions(ScriptEngine);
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
	// Read in 64 KiB chunks until end of file or a read error.
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		text.append(buffer, n);
	std::fclose(f);
	if (!text.empty())
		Document->setScript(text);
}

core::stringc CPlayer::getDocumentScript() const
{
	return Document ? Document->getScript() : core::stringc();
}

void CPlayer::runStartupScripts()
{
	if (!ScriptEngine)
		return;
	// The document's own script runs first, then the embedded scripts in the order the load report
	// lists them.
	for (const auto& script : StartupScripts)
	{
		// A script with a name passes it to the engine; an unnamed one is run without a name.
		if (script.first.empty())
			ScriptEngine->executeCode(script.second.c_str());
		else
			ScriptEngine->executeCode(script.second.c_str(), script.first.c_str());
	}
}

void CPlayer::collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report)
{
	StartupScripts.clear();
	if (!Document->getScript().empty())
		StartupScripts.emplace_back("", Document->getScript());
	for (u32 i = 0; i < report->getEntryCount(); ++i)
	{
		const kelv::SKelvLoadReportEntry* e = report->getEntry(static_cast<s32>(i));
		if (e && e->Kind == kelv::KELV_REPORT_SCRIPT)
			StartupScripts.emplace_back(e->Name, e->Text);
	}
}

void CPlayer::createDebugConsole()
{
	gui::IGUIEnvironment* gui = Device->getGUIEnvironment();
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (!gui || !driver)
		return;
	const core::dimension2du screen = driver->getScreenSize();
	const s32 sw = static_cast<s32>(screen.Width);
	// The console is at most 400 by 100. For example, a 1280 x 800 screen gives (880, 0, 1280,
	// 100) in the top right corner.
	const s32 w = std::min(sw, 400);
	const s32 h = std::min(static_cast<s32>(screen.Height), 100);
	core::recti area(sw - w, 0, sw, h);
	if (HeadsetActive)
	{
		// On the headset the console sits inside the left eye's view.
		const s32 sh = static_cast<s32>(screen.Height);
		// On a 1280 x 800 screen the console goes to (240, 200, 640, 300), ending at the middle of
		// the screen.
		area = core::recti(sw - sw / 2 - w, sh / 4, sw - sw / 2, sh / 4 + h);
	}
	DebugConsole = gui->addListBox(area, true);
	DebugConsole->addItem(u"Vantorix Debug Console");
	// The console stays hidden until its first printed line.
	DebugConsole->setVisible(false);
	DebugConsole->setAutoScrollEnabled(true);
	for (const auto& line : EarlyConsoleLines)
		printToConsole(line.first, line.second);
	EarlyConsoleLines.clear();
}

void CPlayer::printToConsole(const core::stringc& text, bool always)
{
	if (text.empty())
		return;
	if (!DebugConsole)
	{
		// With "-debug" what is logged while the document loads is kept for
		// the console, which only exists once the document is read.
		if (Switches.debug)
		{
			// Once the buffer is full, the oldest line is dropped for each new one.
			if (EarlyConsoleLines.size() >= MaxEarlyConsoleLines)
				EarlyConsoleLines.erase(EarlyConsoleLines.begin());
			EarlyConsoleLines.emplace_back(text, always);
		}
		return;
	}
	const core::stringw line = core::utf8ToUtf16(text);
	const u32 n = DebugConsole->getItemCount();
	if (!always)
	{
		// Unless always is set, a line equal to one of the last 10 items is dropped.
		for (u32 i = n > 10 ? n - 10 : 0; i < n; ++i)
			if (DebugConsole->getListItem(i) == line)
				return;
	}
	// More than 30 items removes the oldest before adding, so the list holds at most 31 items; the
	// heading line eventually goes too.
	if (n > 30)
		DebugConsole->removeItem(0);
	const u32 index = DebugConsole->addItem(line);
	// Selecting the new line makes the list scroll to it.
	DebugConsole->setSelected(static_cast<s32>(index));
	DebugConsole->setVisible(true);
}

core::array<core::stringc> CPlayer::getConsoleLines() const
{
	core::array<core::stringc> lines;
	if (DebugConsole)
		for (u32 i = 0; i < DebugConsole->getItemCount(); ++i)
			lines.push_back(core::utf16ToUtf8(DebugConsole->getListItem(i)));
	return lines;
}

bool CPlayer::isConsoleVisible() const
{
	return DebugConsole && DebugConsole->isVisible();
}

void CPlayer::setTestingMode(bool on)
{
	TestingMode = on;
	if (Device)
		updateWindowTitle(false);
}

void CPlayer::updateWindowTitle(bool loading)
{
	// During the loading screen no document is read yet, so only the loading text shows.
	core::stringc title = DocumentTitle;
	if (loading)
		title += "Vantorix Engine, Loading...";
	else if (TestingMode)
		title += " - Testing. Press ESCAPE to close";
	if (!loading && ShowFrameRate && Device && Device->getVideoDriver())
		title += " - FPS:" + std::to_string(Device->getVideoDriver()->getFPS());
	// The caption is set only when it changes, although the title is rebuilt every frame while the
	// frame rate is shown.
	if (WindowTitleSet && title == WindowTitle)
		return;
	WindowTitle = title;
	WindowTitleSet = true;
	if (Device)
		Device->setWindowCaption(core::utf8ToUtf16(title).c_str());
}

void CPlayer::setActiveSceneManager(scene::ISceneManager* manager)
{
	// Grabbing before dropping keeps the manager alive when the same one is set again.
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
		// A null log text becomes an empty line, which printToConsole ignores.
		printToConsole(event.LogEvent.Text ? event.LogEvent.Text : "");
		return true;
	}
	// Key code 27 closes the device in testing mode, both on press and on release.
	if (TestingMode && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == 27)
	{
		if (Device)
			Device->closeDevice();
		return true;
	}
	if (HeadsetActive && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == HEADSET_DISTORTION_KEY &&
		!event.KeyInput.PressedDown)
		Headset->toggleDistortion();
	// The handlers may switch scenes or end the program: keep the engine alive.
	Ref<script::IScriptEngine> engine = Ref<script::IScriptEngine>::share(ScriptEngine);
	if (engine && event.EventType == EET_KEY_INPUT_EVENT)
	{
		const core::stringc& handler = ScriptHandlers[event.KeyInput.PressedDown ? ESH_KEY_DOWN : ESH_KEY_UP];
		if (!handler.empty())
			engine->callFunction(handler.c_str(), static_cast<s32>(event.KeyInput.Key));
	}
	if (engine && event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		const s32 kind = event.MouseInput.Event;
		// Mouse buttons reach the script as their offset from the left button's event in the up
		// range and in the down range.
		if (kind >= EMIE_LMOUSE_LEFT_UP && kind <= EMIE_MMOUSE_LEFT_UP)
		{
			if (!ScriptHandlers[ESH_MOUSE_UP].empty())
				engine->callFunction(ScriptHandlers[ESH_MOUSE_UP].c_str(), kind - EMIE_LMOUSE_LEFT_UP);
		}
		else if (kind >= EMIE_LMOUSE_PRESSED_DOWN && kind <= EMIE_MMOUSE_PRESSED_DOWN)
		{
			if (!ScriptHandlers[ESH_MOUSE_DOWN].empty())
				engine->callFunction(ScriptHandlers[ESH_MOUSE_DOWN].c_str(), kind - EMIE_LMOUSE_PRESSED_DOWN);
		}
	}
	Ref<scene::ISceneManager> manager = Ref<scene::ISceneManager>::share(ActiveSceneManager);
	// Whatever else handled the event, the result is the active scene manager's answer, or false
	// without one.
	return manager ? manager->postUserEvent(event) : false;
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
	if (HeadsetActive)
	{
		// Both eyes (with the GUI in each), then the document's frame
		// events, which go on as without the headset; what they draw lands
		// on the finished picture.
		if (frameScene)
			Headset->renderFrame(frameScene.get());
		// Without the headset, the frame events run between the scene and the GUI. With it, they
		// run after both eyes, so what they draw is not distorted.
		callFrameEventFunctions();
	}
	else
	{
		if (frameScene)
			frameScene->drawScene();
		callFrameEventFunctions();
		if (Device->getGUIEnvironment())
			Device->getGUIEnvironment()->drawAll();
	}
	// Captured before endScene, while the drawn picture is still the current one.
	if (Capture.afterDraw())
		Capture.capture(Device, WindowTitle, getConsoleLines());
	driver->endScene();

	updateSoundListener();
	// A camera requested by a script is applied after the frame, so the next frame uses it.
	applyPendingCamera();
	if (ShowFrameRate)
		updateWindowTitle(false);
	Capture.afterPresent(Device);
}

void CPlayer::callFrameEventFunctions()
{
	if (!ScriptEngine)
		return;
	// The registered frame-event functions, as
	// vntInternalCallFrameEventFunctions calls them, but each one a script
	// run of its own: one that runs away is stopped and taken out of the
	// list, and the others go on.
	Ref<script::IScriptEngine> engine = Ref<script::IScriptEngine>::share(ScriptEngine);
	// The flag is set only for the duration of the calls to the registered frame functions.
	InsideFrameCallbacks = true;
	engine->callFunctionList("vntRegisteredFunctionArray", MAX_FRAME_EVENT_FUNCTIONS);
	InsideFrameCallbacks = false;
}

void CPlayer::updateSoundListener()
{
	if (!SoundEngine || !ActiveSceneManager)
		return;
	scene::ICameraSceneNode* camera = ActiveSceneManager->getActiveCamera();
	if (!camera)
		return;
	const core::vector3df position = camera->getAbsolutePosition();
	const core::vector3df look = camera->getTarget() - position;
	// The listener moves with the camera, with zero velocity and the world's y axis as up.
	SoundEngine->setListenerPosition(snd::vec3df(position.X, position.Y, position.Z),
	                                 snd::vec3df(look.X, look.Y, look.Z), snd::vec3df(0, 0, 0),
	                                 snd::vec3df(0, 1, 0));
}

void CPlayer::run()
{
	if (!Device)
		return;
	ITimer* timer = Device->getTimer();
	// Without a window (the null driver) frames run as in an active window,
	// so that a document can be run headless, ended by a script or the exit
	// hook.
	const bool windowless = DeviceParameters.DriverType == video::EDT_NULL;
	const u32 interval = HeadsetActive ? PLAYER_HEADSET_FRAME_INTERVAL : PLAYER_FRAME_INTERVAL;
	while (Device->run())
	{
		// An inactive window wakes ten times a second only to keep the device's events going.
		if (!windowless && !Device->isWindowActive())
		{
			Device->sleep(100, false);
			continue;
		}
		const u32 now = timer->getRealTime();
		// Unsigned subtraction survives the timer wrapping. For example, now 5 and last 0xFFFFFFFE
		// give 7. HasDrawnFrame lets the first frame draw at once.
		if (HasDrawnFrame && now - LastFrameTime < interval)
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
