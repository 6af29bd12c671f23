// The application object. Construction runs the start-up sequence: read the
// trailer at the end of the player's own executable, create the window device
// from it (with fall-back attempts), show the loading screen, open the
// document appended to the executable and load it, take the script that
// replaces the document's own, and collect the scripts that run at start.
// run() is the frame loop: it draws the active scene at most every 16 ms and
// routes input events to the scripts and the active scene.
//
// Subsystems join as they arrive: the in-memory document with its scenes, the
// script engine, behaviours and actions each add their own steps.
#pragma once

#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"
#include "app/SStartupSwitches.h"
#include "document/KelvDocumentReader.h"
#include "engine/core/IEventReceiver.h"
#include "engine/device/SDeviceCreationParameters.h"
#include "engine/io/IReadFile.h"

namespace orv
{
class OrvaneDevice;
class IMessageBox;
namespace scene
{
class ISceneManager;
}
namespace kelv
{
class CKelvDocument;
class CKelvScene;
} // namespace kelv
} // namespace orv

namespace orv::app
{
class CPlayer : public IEventReceiver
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

	//! Makes the scene the active one: its scene manager draws the next frame
	//! through the scene's active camera (a camera at the scene's default
	//! position is made when it has none).
	void activateScene(kelv::CKelvScene* scene);
	//! The document's script (replaced by a "-script:" file).
	const core::stringc& getDocumentScript() const { return DocumentScript; }
	//! The scripts that run at start-up, in order: source name and text.
	const std::vector<std::pair<core::stringc, core::stringc>>& getStartupScripts() const { return StartupScripts; }

	//! Adds a line to the debug console (only with "-debug"). Unless `always`
	//! is set, a text equal to one of the last 10 lines is dropped; the console
	//! keeps at most 30 lines.
	void printToConsole(const core::stringc& text, bool always = false);
	const core::array<core::stringc>& getConsoleLines() const { return ConsoleLines; }
	bool isConsoleVisible() const { return ConsoleVisible; }

	//! Testing mode: Escape closes the player and the title says so.
	void setTestingMode(bool on);
	bool isTestingMode() const { return TestingMode; }

	//! Sets the window title for loading or running (only when it changed).
	void updateWindowTitle(bool loading);
	const core::stringc& getWindowTitle() const { return WindowTitle; }

	scene::ISceneManager* getActiveSceneManager() const { return ActiveSceneManager; }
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
	void createDevice();
	void showLoadingScreen();
	void loadDocument(kelv::CKelvWarningAndErrorReceiver* report);
	void applyScriptFile();
	void collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report);
	void drawLoadingText();

	SStartupSwitches Switches;
	SPlayerTrailer Trailer;
	io::IReadFile* ExecutableFile = nullptr;
	IMessageBox* MessageBox = nullptr;

	OrvaneDevice* Device = nullptr;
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

	core::array<core::stringc> ConsoleLines;
	bool ConsoleVisible = false;

	s32 DocumentLoadResult = -1;
	kelv::CKelvDocument* Document = nullptr;
	core::stringc DocumentScript;
	std::vector<std::pair<core::stringc, core::stringc>> StartupScripts;
};

//! The shortest time between two drawn frames, in milliseconds.
constexpr u32 PLAYER_FRAME_INTERVAL = 16;
} // namespace orv::app
