// The application object. Construction runs the start-up sequence: read the
// trailer at the end of the player's own executable, create the window device
// from it (with fall-back attempts), show the loading screen, open the
// document appended to the executable and load it, take the script that
// replaces the document's own, and collect the scripts that run at start.
// run() is the frame loop: it draws the active scene at most every 16 ms (8 ms
// on a head-mounted display) and routes input events to the scripts and the
// active scene.
//
// It is also the control interface through which behaviours, actions and
// scripts switch and reload scenes and reach the script engine.
#pragma once

#include <string>
#include <vector>

#include "app/CFrameCapture.h"
#include "app/CKelvVariableStore.h"
#include "app/SPlayerTrailer.h"
#include "app/SStartupSwitches.h"
#include "behaviors/CKelvBehaviorFactory.h"
#include "content/IVNControlInterface.h"
#include "document/KelvDocumentReader.h"
#include "engine/core/IEventReceiver.h"
#include "engine/device/SDeviceCreationParameters.h"
#include "engine/io/IReadFile.h"

namespace snd
{
class ISoundEngine;
}

namespace orv
{
class OrvaneDevice;
class IMessageBox;
namespace gui
{
class IGUIListBox;
}
namespace scene
{
class ICameraSceneNode;
class IMetaTriangleSelector;
class ISceneManager;
class ISceneNode;
class ITriangleSelector;
} // namespace scene
namespace kelv
{
class CKelvDocument;
class CKelvScene;
class COrvEditServices;
} // namespace kelv
} // namespace orv

namespace orv::app
{
class COculusRiftSupport;

class CPlayer : public IEventReceiver, public kelv::IVNControlInterface
{
public:
	//! `executablePath` is the player's own file (UTF-8), whose end carries
	//! the trailer and the document. `messageBox` answers the failure dialogs
	//! (null: the platform's own).
	CPlayer(const SStartupSwitches& switches, const std::string& executablePath, IMessageBox* messageBox = nullptr);
	~CPlayer() override;
	CPlayer(const CPlayer&) = delete;
	CPlayer& operator=(const CPlayer&) = delete;

	//! The frame loop; returns when the player must end (at once without a device).
	void run();
	//! The player could create its device (else it cannot play and the
	//! process ends with a failure status).
	bool hasStarted() const { return Device != nullptr; }
	//! The user chose to end the player in the headset detection dialog.
	bool wasCancelledByUser() const;
	//! Draws one frame now, whatever the frame interval and window state.
	void drawFrame();

	bool OnEvent(const SEvent& event) override;

	//! The one player of the process (set first thing in construction), through
	//! which script functions find the player.
	static CPlayer* getInstance();

	const SPlayerTrailer& getTrailer() const { return Trailer; }
	const SStartupSwitches& getSwitches() const { return Switches; }
	OrvaneDevice* getDevice() const { return Device; }
	//! The parameters of the device attempt that succeeded (or the last one).
	const SDeviceCreationParameters& getDeviceParameters() const { return DeviceParameters; }

	//! A fresh read-only window onto the appended document, positioned at its
	//! first byte and named "archive"; null when the trailer is absent. The
	//! caller owns the returned reference.
	io::IReadFile* openEmbeddedDocument();

	//! Result of the last document load (0 to 3), -1 before any load.
	s32 getDocumentLoadResult() const { return DocumentLoadResult; }
	//! The in-memory document, null without a device.
	kelv::CKelvDocument* getDocument() const { return Document; }
	//! The sound engine; null without a device or a usable sound output.
	snd::ISoundEngine* getSoundEngine() const { return SoundEngine; }
	kelv::COrvEditServices* getEditServices() const { return EditServices; }
	//! The head-mounted display support ("-oculusrift" or the trailer's
	//! flag), also when detection found no usable headset; else null.
	COculusRiftSupport* getHeadset() const { return Headset; }
	//! Frames go to the head-mounted display.
	bool isHeadsetActive() const { return HeadsetActive; }

	// The control interface.
	void switchToScene(const c8* name) override;
	void reloadScene(const c8* name) override;
	void setActiveCameraDeferred(scene::ICameraSceneNode* camera) override;
	script::IScriptEngine* getScriptEngine() override { return ScriptEngine; }
	kelv::IVNVariable* getVariable(const c8* name, bool create) override;
	void applySpecialVariable(kelv::IVNVariable* variable) override;
	void persistVariable(kelv::IVNVariable* variable, bool load) override;
	s32 registerActionHandler(kelv::IVNActionHandler* list) override;
	void setCurrentScriptBehaviour(scene::ISceneNodeAnimator* behaviour) override;
	scene::ISceneNodeAnimator* getCurrentScriptBehaviour() const override { return CurrentScriptBehaviour; }
	scene::ICameraSceneNode* getPendingCamera() const { return PendingCamera; }
	//! The registered action list at the index, or null.
	kelv::IVNActionHandler* getRegisteredActionHandler(s32 index) const;

	//! The script functions called for key and mouse events.
	enum EScriptHandler
	{
		ESH_KEY_DOWN,
		ESH_KEY_UP,
		ESH_MOUSE_DOWN,
		ESH_MOUSE_UP,
		ESH_COUNT
	};
	void setScriptHandler(EScriptHandler which, const core::stringc& functionName);
	const core::stringc& getScriptHandler(EScriptHandler which) const { return ScriptHandlers[which]; }
	//! True only while the script frame functions run (2D drawing from
	//! scripts is allowed then).
	bool isInsideFrameCallbacks() const { return InsideFrameCallbacks; }
	//! Whether the scene has been activated before (and not reloaded since).
	bool isSceneInitialized(const kelv::CKelvScene* scene) const;

	//! Makes the scene the active one: its scene manager draws the next frame
	//! through the scene's active camera (a camera at the scene's default
	//! position is made when it has none).
	void activateScene(kelv::CKelvScene* scene);
	//! The document's script (replaced by a "-script:" file); empty without
	//! a device.
	core::stringc getDocumentScript() const;
	//! The scripts that run at start-up, in order: source name and text.
	const std::vector<std::pair<core::stringc, core::stringc>>& getStartupScripts() const { return StartupScripts; }

	//! Adds a line to the debug console (only with "-debug"). Unless `always`
	//! is set, a text equal to one of the last 10 lines is dropped; the console
	//! keeps at most 31 lines and shows itself when a line arrives. With
	//! "-debug", lines printed before the console exists (while the document
	//! loads) appear in it once it is made.
	void printToConsole(const core::stringc& text, bool always = false);
	//! The console's lines (UTF-8), the title line first; empty without one.
	core::array<core::stringc> getConsoleLines() const;
	bool isConsoleVisible() const;
	gui::IGUIListBox* getDebugConsole() const { return DebugConsole; }

	//! Testing mode: Escape closes the player and the title says so.
	void setTestingMode(bool on);
	bool isTestingMode() const { return TestingMode; }

	//! Sets the window title for loading or running (only when it changed).
	void updateWindowTitle(bool loading);
	const core::stringc& getWindowTitle() const { return WindowTitle; }

	scene::ISceneManager* getActiveSceneManager() const { return ActiveSceneManager; }
	//! The collision world of the active scene; null before a scene is active.
	scene::IMetaTriangleSelector* getCollisionWorld() const { return CollisionWorld; }
	//! Makes `manager` the active scene (the scene of the next frame).
	void setActiveSceneManager(scene::ISceneManager* manager);

	//! The colour each frame is cleared with: the start scene's background,
	//! else opaque black.
	u32 getClearColor() const { return ClearColor; }

	//! The window title's text before any suffix (the document's title).
	void setDocumentTitle(const core::stringc& title) { DocumentTitle = title; }
	//! Settings flag bit 0: show the frame rate in the title.
	void setShowFrameRate(bool on) { ShowFrameRate = on; }

	//! The loading-screen text: the trailer's text with "$PROGRESS$" removed.
	core::stringc getLoadingText() const;

private:
	void readTrailer(const std::string& executablePath);
	void useDesktopResolution();
	SDeviceCreationParameters makeDeviceParameters() const;
	void startHeadset();
	void createDevice();
	void setUpHeadsetRenderer();
	void callFrameEventFunctions();
	void showLoadingScreen();
	void loadDocument(kelv::CKelvWarningAndErrorReceiver* report);
	void applyScriptFile();
	void collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report);
	void drawLoadingText();
	void createDebugConsole();
	void createScriptEngine();
	void runStartupScripts();
	kelv::CKelvScene* findScene(const c8* name);
	//! Shows or hides the cursor for the camera that has just become active;
	//! `returning` when its scene was active before.
	void updateCursorForCamera(scene::ICameraSceneNode* camera, bool returning);
	//! Gives the world to every behaviour below node that collides with it.
	static void giveWorldToBehaviors(scene::ISceneNode* node, scene::ITriangleSelector* world);
	void applyPendingCamera();
	void releaseRegisteredActionLists();
	void updateSoundListener();

	SStartupSwitches Switches;
	SPlayerTrailer Trailer;
	io::IReadFile* ExecutableFile = nullptr;
	IMessageBox* MessageBox = nullptr;

	OrvaneDevice* Device = nullptr;
	COculusRiftSupport* Headset = nullptr;
	bool HeadsetActive = false;
	SDeviceCreationParameters DeviceParameters;
	scene::ISceneManager* ActiveSceneManager = nullptr;
	u32 ClearColor = 0xFF000000;
	u32 LastFrameTime = 0;
	bool HasDrawnFrame = false;

	bool TestingMode = false;
	bool ShowFrameRate = false;
	core::stringc DocumentTitle;
	core::stringc WindowTitle;
	bool WindowTitleSet = false;

	gui::IGUIListBox* DebugConsole = nullptr;
	//! Lines printed before the console existed (text, always), shown when it
	//! is made; at most as many as the console keeps.
	std::vector<std::pair<core::stringc, bool>> EarlyConsoleLines;
	static constexpr size_t MaxEarlyConsoleLines = 31;

	s32 DocumentLoadResult = -1;
	snd::ISoundEngine* SoundEngine = nullptr;
	kelv::COrvEditServices* EditServices = nullptr;
	script::IScriptEngine* ScriptEngine = nullptr;
	kelv::CKelvDocument* Document = nullptr;
	//! A scene activated at least once (not owned; the document owns it).
	struct SInitializedSceneData
	{
		const kelv::CKelvScene* Scene = nullptr;
		//! The scene's collision world, built when it was first activated.
		Ref<scene::IMetaTriangleSelector> CollisionWorld;
	};
	//! The collision world of the active scene (owned by its entry).
	scene::IMetaTriangleSelector* CollisionWorld = nullptr;
	std::vector<SInitializedSceneData> InitializedScenes;
	scene::ICameraSceneNode* PendingCamera = nullptr;
	core::stringc ScriptHandlers[ESH_COUNT];
	bool InsideFrameCallbacks = false;
	CFrameCapture Capture;
	//! Reads the behaviours of the document's node trees.
	scene::CKelvBehaviorReader BehaviorReader;
	CKelvVariableStore Variables;
	//! Lists registered for scripts, one reference each.
	std::vector<kelv::IVNActionHandler*> RegisteredActionLists;
	//! The script-defined behaviour whose script runs now (one reference).
	scene::ISceneNodeAnimator* CurrentScriptBehaviour = nullptr;
	std::vector<std::pair<core::stringc, core::stringc>> StartupScripts;
};

//! The shortest time between two drawn frames, in milliseconds.
constexpr u32 PLAYER_FRAME_INTERVAL = 16;
//! The same on a head-mounted display.
constexpr u32 PLAYER_HEADSET_FRAME_INTERVAL = 8;
//! The key (F11) that switches the head-mounted display's lens distortion.
constexpr s32 HEADSET_DISTORTION_KEY = 122;
//! The most frame-event functions that can be registered at once.
constexpr u32 MAX_FRAME_EVENT_FUNCTIONS = 10000;
} // namespace orv::app
