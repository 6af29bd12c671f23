#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PlayerTestDocuments.h"
#include "app/CPlayer.h"
#include "content/CKelvDocument.h"
#include "engine/device/IMessageBox.h"
#include "engine/device/OrvaneDevice.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

using namespace orv;
using namespace orv::app;

namespace
{
std::string tempPath(const std::string& name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/player_" + name;
}

void writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

//! A document with an empty document chunk and an archive holding a texture
//! and two scripts.
std::vector<u8> makeDocument()
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();
	w.beginArchive();
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "first.js", "var a = 1;");
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "#internal_lightmap0", "\x89PNG....");
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "second.js", "var b = 2;");
	w.endArchive();
	w.writeEndChunk();
	return w.takeData();
}

//! "Player" bytes, the document and a trailer: what publishing produces.
std::vector<u8> makeExecutable(const std::vector<u8>& doc, SPlayerTrailer t)
{
	std::vector<u8> exe(1000, 0xCC);
	t.documentStart = static_cast<u32>(exe.size());
	t.documentSize = static_cast<u32>(doc.size());
	exe.insert(exe.end(), doc.begin(), doc.end());
	u8 trailer[PLAYER_TRAILER_SIZE];
	writePlayerTrailer(t, trailer);
	exe.insert(exe.end(), trailer, trailer + PLAYER_TRAILER_SIZE);
	return exe;
}
//! A trailer for a device without a window (the null driver).
SPlayerTrailer nullDriverTrailer()
{
	SPlayerTrailer t;
	t.driverType = 0;
	return t;
}

bool haveDisplay()
{
	return std::getenv("DISPLAY") != nullptr;
}
} // namespace

TEST(Player, ReadsItsTrailerAndDocumentAndQueuesTheEmbeddedScripts)
{
	SPlayerTrailer t = nullDriverTrailer();
	t.width = 800;
	t.height = 600;
	const std::string path = tempPath("published");
	writeFile(path, makeExecutable(makeDocument(), t));

	CPlayer player(SStartupSwitches(), path);
	EXPECT_EQ(CPlayer::getInstance(), &player);
	EXPECT_TRUE(player.getTrailer().present());
	EXPECT_EQ(player.getTrailer().width, 800);
	EXPECT_EQ(player.getDocumentLoadResult(), 0);
	ASSERT_NE(player.getDocument(), nullptr);
	EXPECT_EQ(player.getDocument()->getSceneCount(), 0u);
	ASSERT_EQ(player.getStartupScripts().size(), 2u);
	EXPECT_EQ(player.getStartupScripts()[0].first, "first.js");
	EXPECT_EQ(player.getStartupScripts()[1].second, "var b = 2;");

	// Every call gives a fresh window at the document's first byte, even after
	// the executable file was moved by another read.
	for (int i = 0; i < 2; ++i)
	{
		Ref<io::IReadFile> doc = Ref<io::IReadFile>::adopt(player.openEmbeddedDocument());
		ASSERT_TRUE(doc);
		EXPECT_STREQ(doc->getFileName(), "archive");
		EXPECT_EQ(doc->getPos(), 0);
		EXPECT_EQ(doc->getSize(), static_cast<s32>(player.getTrailer().documentSize));
		char magic[4];
		ASSERT_EQ(doc->read(magic, 4), 4);
		EXPECT_EQ(std::string(magic, 4), "kelv");
	}
	// A device without a window runs until it is closed.
	ASSERT_NE(player.getDevice(), nullptr);
	player.getDevice()->closeDevice();
	player.run();
}

TEST(Player, WithoutAValidTrailerUsesTheDefaultsAndLoadsNothing)
{
	struct Case
	{
		const char* name;
		std::vector<u8> bytes;
	} cases[] = {
	    {"empty", {}},
	    {"short", std::vector<u8>(100, 1)},
	    {"no_magic", std::vector<u8>(5000, 0x76)},
	};
	if (!haveDisplay())
		GTEST_SKIP() << "without a trailer the player opens a window";
	// A trailer whose document lies past the end of the file is refused too.
	SPlayerTrailer lying;
	std::vector<u8> exe = makeExecutable(makeDocument(), lying);
	exe.erase(exe.begin() + 10, exe.begin() + 400);
	for (auto& c : cases)
	{
		const std::string path = tempPath(c.name);
		writeFile(path, c.bytes);
		CPlayer player(SStartupSwitches(), path);
		EXPECT_FALSE(player.getTrailer().present()) << c.name;
		EXPECT_EQ(player.getTrailer().width, 640);
		EXPECT_EQ(player.getTrailer().driverType, 4);
		ASSERT_NE(player.getDevice(), nullptr) << "the defaults still give a window";
		EXPECT_EQ(player.getClearColor(), 0xFF000000u) << "no scene: opaque black";
		EXPECT_EQ(player.getDocumentLoadResult(), -1);
		EXPECT_EQ(player.openEmbeddedDocument(), nullptr);
	}
	const std::string path = tempPath("lying");
	writeFile(path, exe);
	CPlayer player(SStartupSwitches(), path);
	EXPECT_FALSE(player.getTrailer().present());
	CPlayer missing(SStartupSwitches(), tempPath("does_not_exist"));
	EXPECT_FALSE(missing.getTrailer().present());
}

TEST(Player, ScriptFileReplacesTheDocumentScriptUnlessEmptyOrMissing)
{
	const std::string exe = tempPath("scripted");
	writeFile(exe, makeExecutable(makeDocument(), nullDriverTrailer()));
	const std::string script = tempPath("override.js");
	writeFile(script, {'x', '\r', '\n', 'y', 0, 'z'});
	const std::string empty = tempPath("empty.js");
	writeFile(empty, {});

	SStartupSwitches s;
	s.scriptPath = script;
	{
		CPlayer player(s, exe);
		EXPECT_EQ(player.getDocumentScript(), std::string("x\r\ny\0z", 6)) << "read raw, no text translation";
		// The file's text is the document's script for everything that reads it later.
		EXPECT_EQ(player.getDocument()->getScript(), player.getDocumentScript());
		ASSERT_EQ(player.getStartupScripts().size(), 3u) << "the document script runs before the embedded ones";
		EXPECT_EQ(player.getStartupScripts()[0].second, player.getDocumentScript());
	}
	for (const std::string& p : {empty, tempPath("missing.js")})
	{
		s.scriptPath = p;
		CPlayer player(s, exe);
		EXPECT_TRUE(player.getDocumentScript().empty());
		EXPECT_EQ(player.getStartupScripts().size(), 2u);
	}
	// Without any document a script file still runs (in a window).
	if (!haveDisplay())
		return;
	s.scriptPath = script;
	CPlayer bare(s, "");
	EXPECT_EQ(bare.getStartupScripts().size(), 1u);
}

// A player without a document still has an empty document once its device
// exists: no scenes, no active scene, and the script functions answer as
// they do for a scene name that is not there.
TEST(Player, WithoutADocumentTheDocumentIsEmptyAndThereIsNoActiveScene)
{
	if (!haveDisplay())
		GTEST_SKIP() << "without a trailer the player opens a window";
	const std::string script = tempPath("bare.js");
	const std::string text = "vntSwitchToScene('nope'); print(vntGetActiveCamera() == null ? 'no camera' : 'camera');";
	writeFile(script, std::vector<u8>(text.begin(), text.end()));
	SStartupSwitches s;
	s.debug = true;
	s.scriptPath = script;
	CPlayer bare(s, "");
	ASSERT_NE(bare.getDevice(), nullptr);
	ASSERT_NE(bare.getDocument(), nullptr);
	EXPECT_EQ(bare.getDocument()->getSceneCount(), 0u);
	EXPECT_EQ(bare.getDocument()->getScript(), text.c_str());
	EXPECT_EQ(bare.getActiveSceneManager(), nullptr);
	const core::array<core::stringc> lines = bare.getConsoleLines();
	bool missingScene = false;
	bool noCamera = false;
	for (u32 i = 0; i < lines.size(); ++i)
	{
		missingScene |= lines[i] == "The scene does not exist: nope";
		noCamera |= lines[i] == "no camera";
	}
	EXPECT_TRUE(missingScene);
	EXPECT_TRUE(noCamera);
}

// The current script behaviour holds a reference, and only a script-defined
// behaviour (type 117) can be it.
TEST(Player, OnlyAScriptBehaviourBecomesTheCurrentOne)
{
	const std::string path = tempPath("current_behaviour");
	writeFile(path, makeExecutable(makeDocument(), nullDriverTrailer()));
	CPlayer player(SStartupSwitches(), path);
	Ref<scene::CKelvAnimatorBase> script =
		Ref<scene::CKelvAnimatorBase>::adopt(scene::createKelvBehavior(kelv::EKBT_EXTENSION_SCRIPT, nullptr));
	Ref<scene::CKelvAnimatorBase> rotation =
		Ref<scene::CKelvAnimatorBase>::adopt(scene::createKelvBehavior(kelv::EKBT_ROTATION, nullptr));
	player.setCurrentScriptBehaviour(script.get());
	EXPECT_EQ(player.getCurrentScriptBehaviour(), script.get());
	EXPECT_EQ(script->getReferenceCount(), 2);
	player.setCurrentScriptBehaviour(rotation.get());
	EXPECT_EQ(player.getCurrentScriptBehaviour(), nullptr);
	EXPECT_EQ(script->getReferenceCount(), 1);
	EXPECT_EQ(rotation->getReferenceCount(), 1);
	player.setCurrentScriptBehaviour(script.get());
}

namespace
{
struct RecordingMessageBox : IMessageBox
{
	std::vector<std::string> texts;
	EMESSAGE_BOX_ANSWER show(const c8* text, const c8*, EMESSAGE_BOX_BUTTONS, EMESSAGE_BOX_ICON) override
	{
		texts.push_back(text);
		return EMBA_OK;
	}
};
} // namespace

TEST(PlayerRuntime, DeviceFallsBackToOpenGLOrShowsTheFailureBox)
{
	if (!haveDisplay())
		GTEST_SKIP() << "needs a display";
	// The trailer asks for a renderer this platform lacks: the attempts end
	// on OpenGL, windowed as asked.
	SPlayerTrailer t;
	t.driverType = 4;
	t.width = 320;
	t.height = 200;
	const std::string exe = tempPath("d3d9");
	writeFile(exe, makeExecutable(makeDocument(), t));
	Ref<RecordingMessageBox> box = Ref<RecordingMessageBox>::adopt(new RecordingMessageBox());
	{
		CPlayer player(SStartupSwitches(), exe, box.get());
		ASSERT_NE(player.getDevice(), nullptr);
		EXPECT_EQ(player.getDeviceParameters().DriverType, video::EDT_OPENGL);
		EXPECT_EQ(player.getDeviceParameters().WindowWidth, 320);
		EXPECT_EQ(player.getWindowTitle(), "") << "no document title, not testing";
		EXPECT_TRUE(box->texts.empty());
	}

	// No usable video system: every attempt fails, the box says so and the
	// frame loop returns at once.
	::setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
	{
		CPlayer player(SStartupSwitches(), exe, box.get());
		EXPECT_EQ(player.getDevice(), nullptr);
		player.run();
	}
	::unsetenv("SDL_VIDEODRIVER");
	ASSERT_EQ(box->texts.size(), 1u);
	EXPECT_EQ(box->texts[0],
	          "Could not create device.\nUpdating your 3D drivers or using different settings might help.");
}

TEST(PlayerRuntime, TestingModeEscapeConsoleAndTitle)
{
	SStartupSwitches debug;
	debug.debug = true;
	const std::string exe = tempPath("debug");
	writeFile(exe, makeExecutable(makeDocument(), nullDriverTrailer()));
	CPlayer player(debug, exe);
	ASSERT_NE(player.getDevice(), nullptr);
	EXPECT_TRUE(player.isTestingMode());
	EXPECT_EQ(player.getWindowTitle(), " - Testing. Press ESCAPE to close");

	// Escape, pressed or released, closes the player in testing mode.
	EXPECT_TRUE(player.OnEvent(apptest::makeKeyEvent(27, false)));
	EXPECT_FALSE(player.getDevice()->run());

	// Console: only with "-debug"; duplicates of the last 10 lines dropped
	// unless always; at most 31 lines kept.
	const u32 before = player.getConsoleLines().size();
	player.printToConsole("hello");
	player.printToConsole("hello");
	player.printToConsole("");
	EXPECT_EQ(player.getConsoleLines().size(), before + 1);
	player.printToConsole("hello", true);
	EXPECT_EQ(player.getConsoleLines().size(), before + 2);
	for (int i = 0; i < 50; ++i)
		player.printToConsole("line " + std::to_string(i));
	EXPECT_EQ(player.getConsoleLines().size(), 31u);
	EXPECT_EQ(player.getConsoleLines().getLast(), "line 49");
	EXPECT_TRUE(player.isConsoleVisible());

	player.setDocumentTitle("Demo");
	player.setTestingMode(false);
	EXPECT_EQ(player.getWindowTitle(), "Demo");
	player.setShowFrameRate(true);
	player.updateWindowTitle(false);
	EXPECT_EQ(player.getWindowTitle().rfind("Demo - FPS:", 0), 0u);

	// Log events go to the console and are absorbed.
	SEvent log;
	log.EventType = EET_LOG_TEXT_EVENT;
	log.LogEvent.Text = "a log line";
	log.LogEvent.Level = ELL_WARNING;
	EXPECT_TRUE(player.OnEvent(log));
	EXPECT_EQ(player.getConsoleLines().getLast(), "a log line");

	// Without testing mode Escape goes to the active scene like any key.
	player.getDevice()->run();
	EXPECT_FALSE(player.OnEvent(apptest::makeKeyEvent(27, true)));
	EXPECT_TRUE(player.getDevice()->run());

	SStartupSwitches quiet;
	CPlayer silent(quiet, exe);
	silent.printToConsole("nobody sees this");
	EXPECT_TRUE(silent.getConsoleLines().empty());
}

TEST(PlayerRuntime, LoadingTextDropsTheProgressMarker)
{
	SPlayerTrailer t = nullDriverTrailer();
	t.loadingText = "Loading $PROGRESS$... $PROGRESS$done";
	const std::string exe = tempPath("loading");
	writeFile(exe, makeExecutable(makeDocument(), t));
	CPlayer player(SStartupSwitches(), exe);
	EXPECT_EQ(player.getLoadingText(), "Loading ... done");
}
