// Head-mounted display output: detection and its dialog, the kit's figures
// checked before use, the stereo arithmetic and the distortion constants
// worked out here from the headset's description, the head pose, and (under
// the X display) the player drawing both eyes through the simulated headset.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "PlayerTestDocuments.h"
#include "app/CNullHeadsetKit.h"
#include "app/COculusRiftSupport.h"
#include "app/CPlayer.h"
#include "app/CSimulatedHeadsetKit.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "engine/core/ILogger.h"
#include "engine/device/CDeviceSDL.h"
#include "engine/device/IMessageBox.h"
#include "engine/device/ITimer.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/orvVideoDrivers.h"

using namespace orv;
using namespace orv::app;

namespace
{
//! Answers each box with the next answer of its list (the last one once the
//! list is used up) and keeps what it was shown.
struct ScriptedMessageBox : IMessageBox
{
	explicit ScriptedMessageBox(std::deque<EMESSAGE_BOX_ANSWER> answers) : Answers(std::move(answers)) {}
	EMESSAGE_BOX_ANSWER show(const c8* text, const c8* caption, EMESSAGE_BOX_BUTTONS buttons,
		EMESSAGE_BOX_ICON icon) override
	{
		Texts.push_back(text);
		Captions.push_back(caption);
		Buttons.push_back(buttons);
		Icons.push_back(icon);
		const EMESSAGE_BOX_ANSWER answer = Answers.front();
		if (Answers.size() > 1)
			Answers.pop_front();
		return answer;
	}
	std::deque<EMESSAGE_BOX_ANSWER> Answers;
	std::vector<std::string> Texts;
	std::vector<std::string> Captions;
	std::vector<EMESSAGE_BOX_BUTTONS> Buttons;
	std::vector<EMESSAGE_BOX_ICON> Icons;
};

//! Keeps every log line while it is installed.
struct RecordingLogger : ILogger
{
	RecordingLogger() { os::Printer::setLogger(this); }
	~RecordingLogger() override { os::Printer::setLogger(nullptr); }
	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c16*, ELOG_LEVEL) override {}
	void log(const c16*, const c16*, ELOG_LEVEL) override {}
	void log(const c8* text, const c8* hint, ELOG_LEVEL level) override
	{
		Lines.push_back(std::to_string(level) + " " + (text ? text : "") + " | " + (hint ? hint : ""));
	}
	void log(const c8* text, ELOG_LEVEL level) override { Lines.push_back(std::to_string(level) + " " + text); }
	bool has(const std::string& part) const
	{
		for (const std::string& line : Lines)
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	}
	std::string all() const
	{
		std::string s;
		for (const std::string& line : Lines)
			s += "  " + line + "\n";
		return s;
	}
	std::vector<std::string> Lines;
};

std::string dialogText(const c8* message)
{
	return std::string(message) + "\n\nPress 'Try Again' to run retry detection.\nPress 'Continue' to run full-screen anyway.";
}

bool haveDisplay()
{
	return std::getenv("DISPLAY") != nullptr;
}

// The simulated headset's figures, written out here rather than taken from
// the kit, so that the arithmetic is checked against the headset's
// description.
constexpr f32 SimHScreen = 0.14976f;
constexpr f32 SimVScreen = 0.0936f;
constexpr f32 SimEyeToScreen = 0.041f;
constexpr f32 SimLensSeparation = 0.0635f;
constexpr f32 SimEyeSeparation = 0.064f;
constexpr f32 SimK[4] = {1.0f, 0.22f, 0.24f, 0.0f};
constexpr f32 SimWidth = 640.0f;
constexpr f32 SimHeight = 400.0f;

//! Lens centre offset, distortion scale (fit point (−1, 0): the display is
//! wider than 14 cm) and vertical field of view of the simulated headset.
struct SExpectedStereo
{
	f64 CenterOffset;
	f64 Scale;
	f64 YFov;
};

SExpectedStereo expectedStereo()
{
	SExpectedStereo e;
	e.CenterOffset = 4.0 * (SimHScreen / 4.0 - SimLensSeparation / 2.0) / SimHScreen;
	const f64 r = 1.0 + e.CenterOffset; // distance from (−1, 0) to the lens centre
	e.Scale = SimK[0] + SimK[1] * r * r + SimK[2] * r * r * r * r;
	e.YFov = 2.0 * std::atan(SimVScreen / 2.0 * e.Scale / SimEyeToScreen);
	return e;
}
} // namespace

// The dialog names what is missing and offers Cancel, Try Again and Continue;
// Cancel ends the player, Continue goes on without the headset, Try Again
// looks again, at most MAX_HEADSET_DETECTION_ATTEMPTS times.
TEST(HeadsetDetection, DialogAnswersAndBoundedRetries)
{
	struct Case
	{
		const char* name;
		const char* simulated; // null: the kit without a headset
		std::deque<EMESSAGE_BOX_ANSWER> answers;
		const c8* message; // of every box shown; null when none is shown
		u32 boxes;
		bool cancelled;
		bool detected;
	} cases[] = {
	    {"nothing, cancel", nullptr, {EMBA_CANCEL}, HEADSET_NOT_DETECTED, 1, true, false},
	    {"nothing, continue", nullptr, {EMBA_CONTINUE}, HEADSET_NOT_DETECTED, 1, false, false},
	    {"nothing, try again forever", nullptr, {EMBA_TRY_AGAIN}, HEADSET_NOT_DETECTED,
	     MAX_HEADSET_DETECTION_ATTEMPTS, false, false},
	    {"plugged in late", "appear=3", {EMBA_TRY_AGAIN}, HEADSET_NOT_DETECTED, 2, false, true},
	    {"try again, then cancel", "appear=5", {EMBA_TRY_AGAIN, EMBA_CANCEL}, HEADSET_NOT_DETECTED, 2, true, false},
	    {"tracker only", "display=0", {EMBA_CONTINUE}, HEADSET_SENSOR_ONLY, 1, false, false},
	    {"display only", "sensor=0", {EMBA_CONTINUE}, HEADSET_DISPLAY_ONLY, 1, false, true},
	    {"no EDID", "edid=0", {EMBA_CONTINUE}, HEADSET_NO_EDID, 1, false, false},
	    {"complete headset", "", {EMBA_CANCEL}, nullptr, 0, false, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Ref<IHeadsetKit> kit = Ref<IHeadsetKit>::adopt(
		    c.simulated ? static_cast<IHeadsetKit*>(new CSimulatedHeadsetKit(c.simulated)) : new CNullHeadsetKit());
		Ref<ScriptedMessageBox> box = Ref<ScriptedMessageBox>::adopt(new ScriptedMessageBox(c.answers));
		Ref<COculusRiftSupport> support = Ref<COculusRiftSupport>::adopt(new COculusRiftSupport(kit.get(), box.get()));
		EXPECT_EQ(support->detect(), c.detected);
		EXPECT_EQ(support->wasCancelled(), c.cancelled);
		ASSERT_EQ(box->Texts.size(), c.boxes);
		for (size_t i = 0; i < box->Texts.size(); ++i)
		{
			EXPECT_EQ(box->Texts[i], dialogText(c.message));
			EXPECT_EQ(box->Captions[i], "Oculus Rift Detection");
			EXPECT_EQ(box->Buttons[i], EMBB_CANCEL_TRY_CONTINUE);
			EXPECT_EQ(box->Icons[i], EMBI_WARNING);
		}
	}
}

// A kit reporting figures that cannot be real is not used: the player goes
// on without the headset, without a dialog, and the log says why.
TEST(HeadsetDetection, UnusableFiguresAreLoggedAndNotUsed)
{
	struct Case
	{
		const char* settings;
		const char* log;
	} cases[] = {
	    {"width=0,height=0", "unusable resolution of 0 x 0"},
	    {"width=-640", "unusable resolution of -640 x 400"},
	    {"width=100000,height=100000", "unusable resolution of 100000 x 100000"},
	    {"k1=nan", "unusable distortion coefficients 1 nan 0.24 0"},
	    {"k0=inf", "unusable distortion coefficients inf"},
	    {"k0=-1", "unusable distortion coefficients -1 0.22 0.24 0"},
	    {"k2=1e30", "unusable distortion coefficients 1 0.22 1e+30 0"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.settings);
		RecordingLogger logger;
		Ref<IHeadsetKit> kit = Ref<IHeadsetKit>::adopt(new CSimulatedHeadsetKit(c.settings));
		Ref<ScriptedMessageBox> box = Ref<ScriptedMessageBox>::adopt(new ScriptedMessageBox({EMBA_CANCEL}));
		Ref<COculusRiftSupport> support = Ref<COculusRiftSupport>::adopt(new COculusRiftSupport(kit.get(), box.get()));
		EXPECT_FALSE(support->detect());
		EXPECT_FALSE(support->wasCancelled());
		EXPECT_TRUE(box->Texts.empty());
		EXPECT_TRUE(logger.has(c.log)) << logger.all();
		EXPECT_TRUE(logger.has("Going on without the head-mounted display")) << logger.all();
		// Without a headset the device is left as the trailer asked.
		SDeviceCreationParameters p;
		support->adjustDeviceParameters(p);
		EXPECT_EQ(p.WindowWidth, SDeviceCreationParameters().WindowWidth);
		EXPECT_FALSE(support->setupRenderer(nullptr));
	}

	// Settings the simulated headset cannot read are logged and ignored.
	RecordingLogger logger;
	CSimulatedHeadsetKit kit("width=abc,colour=3,appear=0,noequals");
	SHeadsetInfo info;
	ASSERT_TRUE(kit.openDisplay());
	ASSERT_TRUE(kit.getDisplayInfo(info));
	EXPECT_EQ(info.HResolution, 640);
	EXPECT_TRUE(logger.has("not a usable value, ignored | width=abc")) << logger.all();
	EXPECT_TRUE(logger.has("unknown setting, ignored | colour=3")) << logger.all();
	EXPECT_TRUE(logger.has("not a usable value, ignored | appear=0")) << logger.all();
	EXPECT_TRUE(logger.has("a setting without a value, ignored | noequals")) << logger.all();
}

// The device fits the headset: borderless, the headset's resolution, no
// anti-aliasing or vertical sync, on this platform's renderer. The stereo
// figures follow from the headset's description.
TEST(HeadsetDetection, DeviceParametersAndStereoFigures)
{
	Ref<IHeadsetKit> kit = Ref<IHeadsetKit>::adopt(new CSimulatedHeadsetKit());
	Ref<COculusRiftSupport> support = Ref<COculusRiftSupport>::adopt(new COculusRiftSupport(kit.get(), nullptr));
	ASSERT_TRUE(support->detect());
	SDeviceCreationParameters p;
	p.DriverType = video::EDT_DIRECT3D9;
	p.Fullscreen = true;
	p.AntiAlias = 1;
	p.Vsync = true;
	support->adjustDeviceParameters(p);
	EXPECT_EQ(p.DriverType, video::EDT_OPENGL);
	EXPECT_FALSE(p.Fullscreen);
	EXPECT_FALSE(p.WindowBorder);
	EXPECT_EQ(p.WindowWidth, 640);
	EXPECT_EQ(p.WindowHeight, 400);
	EXPECT_EQ(p.AntiAlias, 0);
	EXPECT_FALSE(p.Vsync);

	const SExpectedStereo e = expectedStereo();
	const CStereoConfig& stereo = support->getStereoConfig();
	EXPECT_NEAR(stereo.getCenterOffset(), e.CenterOffset, 1e-5);
	EXPECT_NEAR(stereo.getDistortionScale(), e.Scale, 1e-5);
	EXPECT_NEAR(stereo.getYFov(), e.YFov, 1e-5);
	EXPECT_NEAR(stereo.get2DAreaFov(), 85.0 * 3.14159265 / 180.0, 1e-5);
	EXPECT_NEAR(stereo.getEyeSeparation(), SimEyeSeparation, 1e-7);
	const SStereoEyeParams left = stereo.getEyeParams(ESE_LEFT);
	const SStereoEyeParams right = stereo.getEyeParams(ESE_RIGHT);
	EXPECT_EQ(left.Viewport, core::recti(0, 0, 320, 400));
	EXPECT_EQ(right.Viewport, core::recti(320, 0, 640, 400));
	EXPECT_NEAR(left.ProjectionOffset, e.CenterOffset, 1e-5);
	EXPECT_NEAR(right.ProjectionOffset, -e.CenterOffset, 1e-5);
	EXPECT_NEAR(left.ViewAdjust, SimEyeSeparation / 2, 1e-7);
	EXPECT_NEAR(right.ViewAdjust, -SimEyeSeparation / 2, 1e-7);

	// The document's scale multiplies the separation the kit first reported,
	// however often it is set.
	support->setWorldScale(10.0f);
	support->setWorldScale(2.5f);
	EXPECT_NEAR(stereo.getEyeSeparation(), SimEyeSeparation * 2.5f, 1e-6);

	// A smaller display keeps the top of the view instead: fit point (0, 1).
	Ref<IHeadsetKit> small = Ref<IHeadsetKit>::adopt(new CSimulatedHeadsetKit("hsize=0.12"));
	Ref<COculusRiftSupport> other = Ref<COculusRiftSupport>::adopt(new COculusRiftSupport(small.get(), nullptr));
	ASSERT_TRUE(other->detect());
	const f64 c = 4.0 * (0.12 / 4.0 - SimLensSeparation / 2.0) / 0.12;
	const f64 dy = 1.0 / (320.0 / 400.0);
	const f64 r2 = c * c + dy * dy;
	EXPECT_NEAR(other->getStereoConfig().getDistortionScale(), SimK[0] + SimK[1] * r2 + SimK[2] * r2 * r2, 1e-5);
}

// The five constants of the distortion shader for each eye of the simulated
// headset's 640 × 400 window, from the formulas with the numbers put in.
TEST(HeadsetDistortion, ShaderConstantsForKnownInputs)
{
	const SExpectedStereo e = expectedStereo();
	const f64 s = e.Scale;
	const f64 c = e.CenterOffset;
	const f64 aspect = 320.0 / 400.0;
	struct Case
	{
		core::recti viewport;
		f32 offset;
		f64 lensX, screenX;
	} cases[] = {
	    {core::recti(0, 0, 320, 400), static_cast<f32>(c), (0.5 + c * 0.5) * 0.5, 0.25},
	    {core::recti(320, 0, 640, 400), static_cast<f32>(-c), 0.5 + (0.5 - c * 0.5) * 0.5, 0.75},
	};
	for (const Case& t : cases)
	{
		const video::SLensDistortionConstants k = video::computeLensDistortionConstants(
		    t.viewport, core::dimension2du(640, 400), static_cast<f32>(s), t.offset, SimK);
		EXPECT_NEAR(k.LensCenter[0], t.lensX, 1e-6);
		EXPECT_NEAR(k.LensCenter[1], 0.5, 1e-6);
		EXPECT_NEAR(k.ScreenCenter[0], t.screenX, 1e-6);
		EXPECT_NEAR(k.ScreenCenter[1], 0.5, 1e-6);
		EXPECT_NEAR(k.Scale[0], 0.25 / s, 1e-6);
		EXPECT_NEAR(k.Scale[1], 0.5 / s * aspect, 1e-6);
		EXPECT_NEAR(k.ScaleIn[0], 4.0, 1e-6);
		EXPECT_NEAR(k.ScaleIn[1], 2.0 / aspect, 1e-6);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(k.HmdWarpParam[i], SimK[i]);
	}
}

// The head pose in the engine's frame: yaw turns right, pitch looks down,
// roll tilts the up vector left; the eyes sit on a neck that grows with the
// world scale; angles taken from a view direction look along it.
TEST(HeadTracking, PoseFromAnglesAndDirections)
{
	struct Case
	{
		SHeadAngles angles;
		core::vector3df forward;
		core::vector3df up;
	} cases[] = {
	    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
	    {{1.5707963f, 0, 0}, {1, 0, 0}, {0, 1, 0}},
	    {{0, 0.5f, 0}, {0, -std::sin(0.5f), std::cos(0.5f)}, {0, std::cos(0.5f), std::sin(0.5f)}},
	    {{0, 0, 0.3f}, {0, 0, 1}, {-std::sin(0.3f), std::cos(0.3f), 0}},
	    {{0.4f, -0.2f, 0}, {std::sin(0.4f) * std::cos(0.2f), std::sin(0.2f), std::cos(0.4f) * std::cos(0.2f)}, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.angles.Yaw << " " << c.angles.Pitch << " " << c.angles.Roll);
		const SHeadPose pose = makeHeadPose(c.angles, core::vector3df(1, 2, 3), 1.0f);
		EXPECT_NEAR(pose.Forward.X, c.forward.X, 1e-5);
		EXPECT_NEAR(pose.Forward.Y, c.forward.Y, 1e-5);
		EXPECT_NEAR(pose.Forward.Z, c.forward.Z, 1e-5);
		if (c.up.getLength() > 0)
		{
			EXPECT_NEAR(pose.Up.X, c.up.X, 1e-5);
			EXPECT_NEAR(pose.Up.Y, c.up.Y, 1e-5);
			EXPECT_NEAR(pose.Up.Z, c.up.Z, 1e-5);
		}
	}

	// Neck model: looking straight ahead the eyes are 0.09 in front of the
	// pivot; looking straight down they are 0.15 in front and 0.15 lower
	// (0.09 down from the turned neck); both scale with the world.
	const SHeadPose ahead = makeHeadPose({}, core::vector3df(0, 0, 0), 10.0f);
	EXPECT_NEAR(ahead.EyeCenter.Z, 0.9f, 1e-5);
	EXPECT_NEAR(ahead.EyeCenter.Y, 0.0f, 1e-5);
	const SHeadPose down = makeHeadPose({0, 1.5707963f, 0}, core::vector3df(0, 0, 0), 10.0f);
	EXPECT_NEAR(down.EyeCenter.Z, 1.5f, 1e-5);
	EXPECT_NEAR(down.EyeCenter.Y, -1.5f - 0.9f, 1e-5);

	for (const core::vector3df& d : {core::vector3df(0, 0, 5), core::vector3df(3, 0, 3), core::vector3df(-2, 1, 4),
	                                 core::vector3df(0, -3, -1), core::vector3df(-1, 0, -1)})
	{
		const SHeadPose pose = makeHeadPose(headAnglesFromDirection(d), core::vector3df(), 1.0f);
		const core::vector3df n = core::vector3df(d).normalize();
		EXPECT_NEAR(pose.Forward.X, n.X, 1e-4) << d.X << "," << d.Y << "," << d.Z;
		EXPECT_NEAR(pose.Forward.Y, n.Y, 1e-4) << d.X << "," << d.Y << "," << d.Z;
		EXPECT_NEAR(pose.Forward.Z, n.Z, 1e-4) << d.X << "," << d.Y << "," << d.Z;
	}
}

namespace
{
//! Prints the number of each frame from a frame event.
const std::string FrameCounterScript =
    "var frames = 0; vntRegisterOnFrameEvent(function() { frames++; print('frame ' + frames); });";

//! A published executable with the two-scene document and the head-mounted
//! display flag, played in-process with the simulated headset.
class HeadsetPlayer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!haveDisplay())
			GTEST_SKIP() << "needs an X display";
		::setenv(HEADSET_KIT_VARIABLE, "simulated", 1);
		SPlayerTrailer t;
		t.driverType = video::EDT_OPENGL;
		t.flags = TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
		path = std::string(ORV_TEST_BINARY_DIR) + "/player_headset";
		apptest::writeBytes(path, apptest::makeExecutableBytes(apptest::makeTwoSceneDocument(), t));
		scaledPath = path + "_scaled";
		apptest::writeBytes(scaledPath,
		    apptest::makeExecutableBytes(apptest::makeTwoSceneDocument(FrameCounterScript, "Scaled",
		                                                                 kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN, {}, 10.0f),
		        t));
		box = Ref<ScriptedMessageBox>::adopt(new ScriptedMessageBox({EMBA_OK}));
	}
	void TearDown() override { ::unsetenv(HEADSET_KIT_VARIABLE); }

	//! Draws a frame and reads it back.
	Ref<video::IImage> frame(CPlayer& player)
	{
		player.drawFrame();
		return Ref<video::IImage>::adopt(player.getDevice()->getVideoDriver()->createScreenShot());
	}

	std::string path;
	std::string scaledPath;
	Ref<ScriptedMessageBox> box;
};

//! Colour match per channel within a few steps.
::testing::AssertionResult near(video::SColor seen, u32 expected)
{
	const video::SColor want(expected);
	auto close = [](u32 a, u32 b) { return (a > b ? a - b : b - a) <= 12; };
	if (close(seen.getRed(), want.getRed()) && close(seen.getGreen(), want.getGreen()) &&
	    close(seen.getBlue(), want.getBlue()))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << std::hex << "pixel " << (seen.color & 0xFFFFFF) << ", expected "
	                                     << (expected & 0xFFFFFF);
}

//! Columns of the cube's colour on row y between x0 and x1: their middle,
//! or -1 when there is none.
f64 cubeMiddle(const video::IImage* image, u32 y, u32 x0, u32 x1)
{
	f64 sum = 0;
	u32 n = 0;
	for (u32 x = x0; x < x1; ++x)
		if (near(image->getPixel(x, y), apptest::CubeColor))
		{
			sum += x;
			++n;
		}
	return n ? sum / n : -1.0;
}
} // namespace

// Both eyes side by side: each shows the cube around its lens centre on the
// scene's background, the corners outside the lenses are black, and a larger
// world scale (a wider eye separation) moves the cube toward the nose in
// each eye. The shader's constants for the last eye are the ones computed
// here; F11 (released) switches the distortion off and on.
TEST_F(HeadsetPlayer, DrawsBothEyesThroughTheLensesAndToggles)
{
	CPlayer player(SStartupSwitches(), path, box.get());
	ASSERT_NE(player.getDevice(), nullptr);
	ASSERT_TRUE(player.isHeadsetActive());
	EXPECT_TRUE(box->Texts.empty());
	EXPECT_EQ(player.getDeviceParameters().WindowWidth, 640);
	EXPECT_EQ(player.getDeviceParameters().WindowHeight, 400);
	EXPECT_FALSE(player.getDeviceParameters().WindowBorder);
	COculusRiftSupport* headset = player.getHeadset();
	ASSERT_NE(headset->getRenderTarget(), nullptr);
	const SExpectedStereo e = expectedStereo();
	EXPECT_EQ(headset->getRenderTarget()->getSize(),
	          core::dimension2du(static_cast<u32>(640 * e.Scale), static_cast<u32>(400 * e.Scale)));
	ASSERT_TRUE(headset->isDistortionOn());

	Ref<video::IImage> on = frame(player);
	ASSERT_TRUE(on);
	ASSERT_EQ(on->getDimension(), core::dimension2du(640, 400));
	const u32 leftLens = static_cast<u32>((0.5 + e.CenterOffset * 0.5) * 0.5 * 640);
	const u32 rightLens = 640 - leftLens;
	EXPECT_TRUE(near(on->getPixel(leftLens, 200), apptest::CubeColor)) << "left eye";
	EXPECT_TRUE(near(on->getPixel(rightLens, 200), apptest::CubeColor)) << "right eye";
	EXPECT_TRUE(near(on->getPixel(leftLens, 100), apptest::SceneABackground));
	EXPECT_TRUE(near(on->getPixel(rightLens, 300), apptest::SceneABackground));
	for (const auto& corner : {std::make_pair(1u, 1u), std::make_pair(638u, 1u), std::make_pair(1u, 398u),
	                           std::make_pair(638u, 398u), std::make_pair(318u, 2u), std::make_pair(322u, 397u)})
		EXPECT_TRUE(near(on->getPixel(corner.first, corner.second), 0xFF000000))
		    << "outside the lens at " << corner.first << "," << corner.second;
	// The camera looks straight at the cube: the head follows it.
	EXPECT_NEAR(headset->getHeadPose().Forward.Z, 1.0f, 1e-5);

	// The right eye was drawn last, with its own constants.
	const video::SLensDistortionConstants expected = video::computeLensDistortionConstants(
	    core::recti(320, 0, 640, 400), core::dimension2du(640, 400), static_cast<f32>(e.Scale),
	    static_cast<f32>(-e.CenterOffset), SimK);
	const video::SLensDistortionConstants& used = headset->getLastConstants();
	EXPECT_NEAR(used.LensCenter[0], 0.5 + (0.5 - e.CenterOffset * 0.5) * 0.5, 1e-5);
	EXPECT_NEAR(used.LensCenter[0], expected.LensCenter[0], 1e-6);
	EXPECT_NEAR(used.Scale[1], expected.Scale[1], 1e-6);

	// The eye separation moves the cube toward the nose in each eye.
	const f64 leftNear = cubeMiddle(on.get(), 200, 0, 320);
	const f64 rightNear = cubeMiddle(on.get(), 200, 320, 640);
	ASSERT_GT(leftNear, 0);
	ASSERT_GT(rightNear, 0);
	EXPECT_NEAR(leftNear - 0, 640 - rightNear, 3.0) << "the eyes mirror each other";
	headset->setWorldScale(40.0f);
	Ref<video::IImage> wide = frame(player);
	const f64 leftWide = cubeMiddle(wide.get(), 200, 0, 320);
	const f64 rightWide = cubeMiddle(wide.get(), 200, 320, 640);
	EXPECT_GT(leftWide, leftNear + 10) << "left eye sees the cube further right";
	EXPECT_LT(rightWide, rightNear - 10) << "right eye sees the cube further left";
	headset->setWorldScale(1.0f);

	// F11 pressed does nothing; released, it switches the distortion off:
	// each eye's picture is drawn plainly, filling its half.
	player.OnEvent(apptest::makeKeyEvent(HEADSET_DISTORTION_KEY, true));
	EXPECT_TRUE(headset->isDistortionOn());
	const SEvent key = apptest::makeKeyEvent(HEADSET_DISTORTION_KEY, false);
	player.OnEvent(key);
	EXPECT_FALSE(headset->isDistortionOn());
	Ref<video::IImage> off = frame(player);
	EXPECT_TRUE(near(off->getPixel(1, 1), apptest::SceneABackground));
	EXPECT_TRUE(near(off->getPixel(638, 398), apptest::SceneABackground));
	EXPECT_TRUE(near(off->getPixel(160 + static_cast<u32>(e.CenterOffset * 160), 200), apptest::CubeColor));
	player.OnEvent(key);
	EXPECT_TRUE(headset->isDistortionOn());
	Ref<video::IImage> again = frame(player);
	EXPECT_TRUE(near(again->getPixel(1, 1), 0xFF000000));
}

// The document's head-mounted display scale widens the eye separation and
// the neck; the debug console moves into the left eye; the document's frame
// events go on as without the headset.
TEST_F(HeadsetPlayer, DocumentScaleReachesTheHeadset)
{
	{
		CPlayer plain(SStartupSwitches(), path, box.get());
		ASSERT_TRUE(plain.isHeadsetActive());
		EXPECT_NEAR(plain.getHeadset()->getStereoConfig().getEyeSeparation(), SimEyeSeparation, 1e-6);
		plain.drawFrame();
		EXPECT_NEAR(plain.getHeadset()->getHeadPose().EyeCenter.Z, -10.0f + NECK_TO_EYE_DEPTH, 1e-4);
	}

	// With "-debug" the console sits inside the left eye's view: moved left
	// by half the screen width and down by a quarter of its height.
	SStartupSwitches debug;
	debug.debug = true;
	CPlayer scaled(debug, scaledPath, box.get());
	ASSERT_TRUE(scaled.isHeadsetActive());
	ASSERT_NE(scaled.getDebugConsole(), nullptr);
	EXPECT_EQ(scaled.getDebugConsole()->getAbsolutePosition(), core::recti(640 - 320 - 400, 100, 640 - 320, 200));
	EXPECT_NEAR(scaled.getHeadset()->getStereoConfig().getEyeSeparation(), SimEyeSeparation * 10.0f, 1e-5);
	scaled.drawFrame();
	EXPECT_NEAR(scaled.getHeadset()->getHeadPose().EyeCenter.Z, -10.0f + NECK_TO_EYE_DEPTH * 10.0f, 1e-4);
	scaled.drawFrame();
	EXPECT_EQ(scaled.getConsoleLines().getLast(), "frame 2");
}

// With a first-person camera that looks without a button, in an active
// window, the simulated head turns the view over virtual time: the head's
// pitch and roll are the tracker's (mirrored into the engine's frame), and
// its yaw follows the tracker's turn since the previous frame.
TEST_F(HeadsetPlayer, CameraFollowsTheSimulatedHeadOverVirtualTime)
{
	CPlayer player(SStartupSwitches(), path, box.get());
	ASSERT_TRUE(player.isHeadsetActive());
	OrvaneDevice* device = player.getDevice();
	scene::ISceneManager* manager = player.getActiveSceneManager();
	ASSERT_NE(manager, nullptr);
	scene::ICameraSceneNode* camera = manager->getActiveCamera();
	ASSERT_NE(camera, nullptr);
	Ref<scene::CKelvAnimatorCameraFPS> fps = Ref<scene::CKelvAnimatorCameraFPS>::adopt(new scene::CKelvAnimatorCameraFPS(manager));
	camera->addAnimator(fps.get());

	// The window must have the input focus for the mouse to steer.
	auto* sdl = dynamic_cast<CDeviceSDL*>(device);
	ASSERT_NE(sdl, nullptr);
	const std::string focus = "xdotool windowfocus --sync " + std::to_string(sdl->getNativeWindowId()) + " 2>/dev/null";
	for (int attempt = 0; attempt < 20 && !device->isWindowActive(); ++attempt)
	{
		if (std::system(focus.c_str()) != 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		for (int i = 0; i < 200 && !device->isWindowActive(); ++i)
		{
			device->run();
			device->yield();
		}
	}
	ASSERT_TRUE(device->isWindowActive()) << "the test needs xdotool to focus the window";

	ITimer* timer = device->getTimer();
	timer->stop();
	const u32 t1 = 1000;
	const u32 t2 = 3500;
	timer->setTime(t1);
	player.drawFrame();
	device->run();
	const SHeadOrientation o1 = CSimulatedHeadsetKit::orientationAt(t1);
	EXPECT_NEAR(player.getHeadset()->getHeadAngles().Yaw, 0.0f, 1e-5) << "a new camera keeps its own direction";
	EXPECT_NEAR(player.getHeadset()->getHeadAngles().Pitch, -o1.Pitch, 1e-5);
	EXPECT_NEAR(player.getHeadset()->getHeadAngles().Roll, o1.Roll, 1e-5);
	EXPECT_FALSE(device->getCursorControl()->isVisible());

	timer->setTime(t2);
	player.drawFrame();
	const f64 turned = SIMULATED_HEAD_YAW_RATE * (t2 - t1) / 1000.0;
	const f64 pitch = SIMULATED_HEAD_PITCH_AMPLITUDE * std::sin(6.283185307 * t2 / SIMULATED_HEAD_PITCH_PERIOD);
	const f64 roll = SIMULATED_HEAD_ROLL_AMPLITUDE * std::sin(6.283185307 * t2 / SIMULATED_HEAD_ROLL_PERIOD);
	const SHeadAngles& a = player.getHeadset()->getHeadAngles();
	EXPECT_NEAR(a.Yaw, turned, 1e-4);
	EXPECT_NEAR(a.Pitch, -pitch, 1e-5);
	EXPECT_NEAR(a.Roll, roll, 1e-5);
	// The view follows the head's turn and pitch.
	const core::vector3df forward = player.getHeadset()->getHeadPose().Forward;
	EXPECT_NEAR(forward.X, std::sin(turned) * std::cos(pitch), 1e-4);
	EXPECT_NEAR(forward.Y, std::sin(pitch), 1e-4);
	EXPECT_NEAR(forward.Z, std::cos(turned) * std::cos(pitch), 1e-4);
	EXPECT_GT(forward.X, 0.0f);
	// The camera itself is given back unchanged.
	EXPECT_NEAR(camera->getTarget().Z, 0.0f, 1e-5);
	EXPECT_NEAR(camera->getPosition().Z, -10.0f, 1e-5);
	timer->start();
}

// A device that cannot render for the headset, or a shader the driver cannot
// build: the first leaves the player without the headset, the second shows
// the headset's view without distortion (and F11 has nothing to switch).
TEST(HeadsetRenderer, MissingRenderTargetsOrShadersAreLoggedAndSurvived)
{
	if (!haveDisplay())
		GTEST_SKIP() << "needs an X display";
	video::installBuiltInVideoDrivers();
	SDeviceCreationParameters p;
	p.DriverType = video::EDT_OPENGL;
	p.WindowWidth = 320;
	p.WindowHeight = 200;
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
	ASSERT_TRUE(device);
	video::IVideoDriver* driver = device->getVideoDriver();
	RecordingLogger logger;
	auto detected = [](const char* settings) {
		Ref<IHeadsetKit> kit = Ref<IHeadsetKit>::adopt(new CSimulatedHeadsetKit(settings));
		Ref<COculusRiftSupport> support = Ref<COculusRiftSupport>::adopt(new COculusRiftSupport(kit.get(), nullptr));
		EXPECT_TRUE(support->detect());
		return support;
	};

	driver->disableFeature(video::EVDF_RENDER_TO_TARGET);
	EXPECT_FALSE(detected("")->setupRenderer(device.get()));
	EXPECT_TRUE(logger.has("cannot draw into textures")) << logger.all();
	driver->disableFeature(video::EVDF_RENDER_TO_TARGET, false);

	// Wider than any texture the renderer can hold.
	EXPECT_FALSE(detected("width=16000,height=16000")->setupRenderer(device.get()));
	EXPECT_TRUE(logger.has("Could not create the head-mounted display's render target of")) << logger.all();

	driver->disableFeature(video::EVDF_ARB_GLSL);
	Ref<COculusRiftSupport> plain = detected("");
	EXPECT_TRUE(plain->setupRenderer(device.get()));
	EXPECT_FALSE(plain->isDistortionOn());
	EXPECT_EQ(plain->getDistortionMaterialType(), -1);
	EXPECT_TRUE(logger.has("shown without distortion")) << logger.all();
	plain->toggleDistortion();
	EXPECT_FALSE(plain->isDistortionOn());
	driver->disableFeature(video::EVDF_ARB_GLSL, false);
}

// "-oculusrift" without a headset: the dialog's Cancel ends the player before
// it opens a window (its own choice, not a failure); Continue opens the
// trailer's normal window and draws without the headset at the usual rate.
TEST(HeadsetPlayerStart, CancelEndsAndContinueGoesOnWithoutTheHeadset)
{
	::unsetenv(HEADSET_KIT_VARIABLE);
	SPlayerTrailer t;
	t.driverType = video::EDT_NULL;
	t.width = 800;
	t.height = 600;
	const std::string path = std::string(ORV_TEST_BINARY_DIR) + "/player_headset_none";
	apptest::writeBytes(path, apptest::makeExecutableBytes(apptest::makeTwoSceneDocument(), t));
	SStartupSwitches rift;
	rift.oculusRift = true;

	Ref<ScriptedMessageBox> cancel = Ref<ScriptedMessageBox>::adopt(new ScriptedMessageBox({EMBA_CANCEL}));
	{
		CPlayer player(rift, path, cancel.get());
		EXPECT_EQ(player.getDevice(), nullptr);
		EXPECT_FALSE(player.hasStarted());
		EXPECT_TRUE(player.wasCancelledByUser());
		player.run();
	}
	ASSERT_EQ(cancel->Texts.size(), 1u);
	EXPECT_EQ(cancel->Texts[0], dialogText(HEADSET_NOT_DETECTED));

	Ref<ScriptedMessageBox> go = Ref<ScriptedMessageBox>::adopt(new ScriptedMessageBox({EMBA_CONTINUE}));
	CPlayer player(rift, path, go.get());
	ASSERT_NE(player.getDevice(), nullptr);
	EXPECT_FALSE(player.isHeadsetActive());
	EXPECT_FALSE(player.wasCancelledByUser());
	EXPECT_EQ(player.getDeviceParameters().WindowWidth, 800);
	EXPECT_EQ(player.getDeviceParameters().WindowHeight, 600);
	EXPECT_EQ(player.getDeviceParameters().DriverType, video::EDT_NULL);
	EXPECT_EQ(go->Texts.size(), 1u);
	// F11 is an ordinary key without the headset.
	player.OnEvent(apptest::makeKeyEvent(HEADSET_DISTORTION_KEY, false));
	player.drawFrame();
}
