// A real window under the X server the test command starts (Xvfb). Input is
// injected from outside with xdotool, as a user would type and click.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "DeviceTestSupport.h"
#include "engine/device/CDeviceSDL.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/IVideoModeList.h"
#include "engine/device/orvDeviceFactory.h"

using namespace orv;
using namespace devtest;

namespace
{
// Runs a shell command and returns everything it printed with trailing line breaks removed; if the
// command cannot be started the result is empty.
std::string runCommand(const std::string& command)
{
	std::string out;
	if (FILE* f = popen(command.c_str(), "r"))
	{
		char buffer[256];
		while (std::fgets(buffer, sizeof(buffer), f))
			out += buffer;
		pclose(f);
	}
	while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
		out.pop_back();
	return out;
}

//! Number of top-level windows on the X server.
int topLevelWindowCount()
{
	// Counts the lines of xwininfo output that begin with a hexadecimal window id; if the command
	// prints nothing, atoi gives 0.
	return std::atoi(runCommand("xwininfo -root -children | grep -c '^ *0x'").c_str());
}

class WindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Tests that need an X server are skipped rather than failed when DISPLAY is unset.
		if (!std::getenv("DISPLAY"))
			GTEST_SKIP() << "no X display";
		// Every window test gets a stub driver, so no real renderer is needed; the stub still
		// receives the GL context the device made.
		installStubDriver();
	}
	void TearDown() override
	{
		device = Ref<OrvaneDevice>();
		removeStubDriver();
	}

	// ColorBits of 32 and the recording receiver are set for every window; callers change only the
	// type and the size.
	SDeviceCreationParameters parameters(video::EDRIVER_TYPE type = video::EDT_OPENGL, s32 w = 320, s32 h = 240)
	{
		SDeviceCreationParameters p;
		p.DriverType = type;
		p.WindowWidth = w;
		p.WindowHeight = h;
		p.ColorBits = 32;
		p.EventReceiver = &rec;
		return p;
	}

	bool create(const SDeviceCreationParameters& p)
	{
		device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
		return static_cast<bool>(device);
	}

	CDeviceSDL* sdl() const { return static_cast<CDeviceSDL*>(device.get()); }
	// The native window id is what xdotool and xprop take to address this window.
	std::string windowId() const { return std::to_string(sdl()->getNativeWindowId()); }

	//! Runs the device until the condition holds; gives up after a generous
	//! 20 s (only the X server and xdotool are waited for, never a speed: on
	//! a busy machine they may take a while to deliver).
	template <class F>
	bool runUntil(F condition)
	{
		// Only the timeout is measured here; the loop itself never relies on how long a run()
		// takes.
		const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (std::chrono::steady_clock::now() < giveUp)
		{
			// run() returning false means the device is closing, and the condition can no longer
			// come true.
			if (!device->run())
				return false;
			if (condition())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		// One last check after the deadline, so a condition met during the final sleep still
		// counts.
		return condition();
	}

	//! Gives the window the keyboard focus and waits until SDL knows.
	void focus()
	{
		// The first request can come before the server has mapped the window.
		bool focused = false;
		// Up to 20 focus requests, each followed by up to 200 runs, so a request made before the
		// window was mapped is simply repeated.
		for (int attempt = 0; attempt < 20 && !focused; ++attempt)
		{
			runCommand("xdotool windowfocus --sync " + windowId() + " 2>/dev/null");
			for (int i = 0; i < 200 && !focused; ++i)
			{
				device->run();
				focused = device->isWindowFocused();
				if (!focused)
					device->yield();
			}
		}
		ASSERT_TRUE(focused);
		EXPECT_TRUE(device->isWindowActive());
		// Events from focusing are discarded, so each test sees only the input it sends itself.
		rec.events.clear();
	}

	std::vector<SEvent> eventsOf(EEVENT_TYPE type) const
	{
		std::vector<SEvent> out;
		for (const SEvent& e : rec.events)
			if (e.EventType == type)
				out.push_back(e);
		return out;
	}

	Recorder rec;
	Ref<OrvaneDevice> device;
};
} // namespace

TEST_F(WindowTest, CreatesAWindowWithAGLContextOfTheRequestedFormat)
{
	SDeviceCreationParameters p = parameters();
	p.DepthBits = 24;
	p.StencilBuffer = true;
	p.AntiAlias = 1;
	ASSERT_TRUE(create(p));
	ASSERT_NE(sdl()->getSDLWindow(), nullptr);

	int w = 0;
	int h = 0;
	SDL_GetWindowSize(sdl()->getSDLWindow(), &w, &h);
	EXPECT_EQ(w, 320);
	EXPECT_EQ(h, 240);
	SDL_DisplayMode desktop;
	ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
	int x = 0;
	int y = 0;
	SDL_GetWindowPosition(sdl()->getSDLWindow(), &x, &y);
	// The window is centred on the desktop: on a 1024-wide desktop x is (1024 - 320) / 2 = 352,
	// with one pixel allowed for rounding.
	EXPECT_NEAR(x, (desktop.w - 320) / 2, 1);
	EXPECT_NEAR(y, (desktop.h - 240) / 2, 1);
	EXPECT_EQ(SDL_GetWindowFlags(sdl()->getSDLWindow()) & SDL_WINDOW_BORDERLESS, 0u);

	ASSERT_NE(driverLog().Last, nullptr);
	EXPECT_TRUE(driverLog().Last->HadGLContext);
	EXPECT_EQ(driverLog().Last->Size, core::dimension2du(320, 240));
	const video::SGLContextFormat& f = driverLog().Last->Format;
	EXPECT_GE(f.DepthBits, 24);
	EXPECT_GE(f.StencilBits, 1);
	EXPECT_GE(f.RedBits, 8);
	// With AntiAlias set to 1 the context is expected to have exactly 4 samples; the bit counts
	// are only lower bounds.
	EXPECT_EQ(f.Samples, 4);
	video::IGLContext* gl = sdl()->getGLContext();
	ASSERT_NE(gl, nullptr);
	// The context must be usable right away: it can be made current and it resolves a core GL
	// function.
	EXPECT_TRUE(gl->makeCurrent());
	EXPECT_NE(gl->getProcAddress("glGetString"), nullptr);
	EXPECT_NE(device->getGUIEnvironment(), nullptr);
}

TEST_F(WindowTest, BorderlessWhenAskedAndCaptionReadBackFromTheServer)
{
	// A Direct3D 9 request still gets a window here, because the stub factory makes a driver for
	// every type.
	SDeviceCreationParameters p = parameters(video::EDT_DIRECT3D9);
	p.WindowBorder = false;
	ASSERT_TRUE(create(p));
	EXPECT_NE(SDL_GetWindowFlags(sdl()->getSDLWindow()) & SDL_WINDOW_BORDERLESS, 0u);

	device->setWindowCaption(u"Orvane caption test");
	// One run() lets the caption reach the X server before xdotool reads it back.
	device->run();
	EXPECT_EQ(runCommand("xdotool getwindowname " + windowId()), "Orvane caption test");
	// The caption must also be in the UTF-8 window manager name, which xprop prints in quotes.
	EXPECT_NE(runCommand("xprop -id " + windowId() + " _NET_WM_NAME").find("\"Orvane caption test\""),
		std::string::npos);
}

TEST_F(WindowTest, KeysArriveWithVirtualKeyCodesCharactersAndFlags)
{
	ASSERT_TRUE(create(parameters()));
	focus();

	// Each case gives the expected virtual key code, character and modifier flags; keys without a
	// character carry 0, and ctrl+c carries the control character 3.
	const struct
	{
		const char* keys;
		s32 code;
		c16 character;
		bool shift;
		bool control;
	} cases[] = {
		{"Escape", 27, 27, false, false},
		{"a", 65, u'a', false, false},
		{"shift+a", 65, u'A', true, false},
		{"ctrl+c", 67, 3, false, true},
		{"5", 53, u'5', false, false},
		{"space", 32, u' ', false, false},
		{"Return", 13, 13, false, false},
		{"F11", 122, 0, false, false},
		{"Left", 37, 0, false, false},
		{"Down", 40, 0, false, false},
		{"Home", 36, 0, false, false},
	};
	for (const auto& c : cases)
	{
		rec.events.clear();
		runCommand(std::string("xdotool key ") + c.keys);
		// The wait is for the release of the key, which comes after the press, so both events are
		// recorded by then.
		ASSERT_TRUE(runUntil([&] {
			for (const SEvent& e : rec.events)
				if (e.EventType == EET_KEY_INPUT_EVENT && e.KeyInput.Key == c.code && !e.KeyInput.PressedDown)
					return true;
			return false;
		})) << c.keys;
		bool sawDown = false;
		for (const SEvent& e : eventsOf(EET_KEY_INPUT_EVENT))
		{
			if (e.KeyInput.Key != c.code)
				continue;
			// Both the press and the release carry the character; the modifier flags are checked
			// on the press only.
			EXPECT_EQ(e.KeyInput.Char, c.character) << c.keys;
			if (e.KeyInput.PressedDown)
			{
				sawDown = true;
				EXPECT_EQ(e.KeyInput.Shift, c.shift) << c.keys;
				EXPECT_EQ(e.KeyInput.Control, c.control) << c.keys;
			}
		}
		EXPECT_TRUE(sawDown) << c.keys;
	}

	// The modifier itself is a key: Shift is 16 with the shift flag set.
	rec.events.clear();
	runCommand("xdotool key shift");
	// xdotool presses and releases the key, so two key events are awaited.
	ASSERT_TRUE(runUntil([&] { return eventsOf(EET_KEY_INPUT_EVENT).size() >= 2; }));
	const auto keys = eventsOf(EET_KEY_INPUT_EVENT);
	EXPECT_EQ(keys[0].KeyInput.Key, 16);
	EXPECT_TRUE(keys[0].KeyInput.PressedDown);
	EXPECT_TRUE(keys[0].KeyInput.Shift);

	// Alt combinations are system keys: no key events.
	rec.events.clear();
	runCommand("xdotool key alt+x");
	// The b key is sent afterwards as a marker: if alt+x produced key events they would come
	// first, and the check that every key is 66 would fail.
	runCommand("xdotool key b");
	ASSERT_TRUE(runUntil([&] { return eventsOf(EET_KEY_INPUT_EVENT).size() >= 2; }));
	for (const SEvent& e : eventsOf(EET_KEY_INPUT_EVENT))
		EXPECT_EQ(e.KeyInput.Key, 66);
}

TEST_F(WindowTest, MouseMovesButtonsAndWheelInClientCoordinates)
{
	ASSERT_TRUE(create(parameters()));
	focus();

	// Coordinates given with --window are relative to the client area, which is what the events
	// must report.
	runCommand("xdotool mousemove --window " + windowId() + " 100 50");
	ASSERT_TRUE(runUntil([&] {
		const auto m = eventsOf(EET_MOUSE_INPUT_EVENT);
		return !m.empty() && m.back().MouseInput.Event == EMIE_MOUSE_MOVED && m.back().MouseInput.X == 100 &&
			m.back().MouseInput.Y == 50;
	}));
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(100, 50));
	const core::position2df rel = device->getCursorControl()->getRelativePosition();
	// The relative position is the pixel position divided by the client size: 100 / 320 = 0.3125
	// and 50 / 240 ≈ 0.208.
	EXPECT_FLOAT_EQ(rel.X, 100.0f / 320.0f);
	EXPECT_FLOAT_EQ(rel.Y, 50.0f / 240.0f);

	const struct
	{
		const char* button;
		std::vector<EMOUSE_INPUT_EVENT> kinds;
		f32 wheel;
	} cases[] = {
		{"1", {EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP}, 0.0f},
		{"3", {EMIE_RMOUSE_PRESSED_DOWN, EMIE_RMOUSE_LEFT_UP}, 0.0f},
		{"2", {EMIE_MMOUSE_PRESSED_DOWN, EMIE_MMOUSE_LEFT_UP}, 0.0f},
		{"4", {EMIE_MOUSE_WHEEL}, 1.0f},
		{"5", {EMIE_MOUSE_WHEEL}, -1.0f},
	};
	for (const auto& c : cases)
	{
		rec.events.clear();
		runCommand(std::string("xdotool click ") + c.button);
		// Waits for at least as many mouse events as expected; the exact check that follows
		// rejects any extra ones.
		ASSERT_TRUE(runUntil([&] { return eventsOf(EET_MOUSE_INPUT_EVENT).size() >= c.kinds.size(); }))
			<< c.button;
		const auto m = eventsOf(EET_MOUSE_INPUT_EVENT);
		ASSERT_EQ(m.size(), c.kinds.size()) << c.button;
		for (size_t i = 0; i < m.size(); ++i)
		{
			EXPECT_EQ(m[i].MouseInput.Event, c.kinds[i]) << c.button;
			EXPECT_EQ(m[i].MouseInput.X, 100) << c.button;
			EXPECT_EQ(m[i].MouseInput.Y, 50) << c.button;
			// Buttons 4 and 5 are wheel steps of +1 and -1; pressing a real button leaves the
			// wheel at 0.
			EXPECT_FLOAT_EQ(m[i].MouseInput.Wheel, c.wheel) << c.button;
		}
	}

	// Moving the cursor from the engine side.
	device->getCursorControl()->setPosition(0.5f, 0.25f);
	// The relative position is scaled by the client size: 0.5 × 320 = 160 and 0.25 × 240 = 60.
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(160, 60));
	core::recti reference(10, 20, 110, 121); // odd height grows to even
	device->getCursorControl()->setReferenceRect(&reference);
	device->getCursorControl()->setPosition(0.5f, 0.5f);
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(50, 51));
	// The reference rectangle is cleared so that later positions use the whole window again.
	device->getCursorControl()->setReferenceRect(nullptr);
}

TEST_F(WindowTest, ButtonHeldWhileLeavingTheWindowIsReleasedOnce)
{
	// SDL drops a click that comes within a few milliseconds of the window
	// gaining the focus (taken for the click that focused it); here the
	// press follows the focus that closely on purpose.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	// The click-through hint is set before the device is created.
	ASSERT_TRUE(create(parameters()));
	focus();
	// The press is sent only once the window has seen the pointer arrive, so
	// that it cannot reach the screen before the pointer is over the window.
	runCommand("xdotool mousemove --window " + windowId() + " 10 10");
	ASSERT_TRUE(runUntil([&] {
		for (const SEvent& e : eventsOf(EET_MOUSE_INPUT_EVENT))
			if (e.MouseInput.Event == EMIE_MOUSE_MOVED && e.MouseInput.X == 10 && e.MouseInput.Y == 10)
				return true;
		return false;
	}));
	runCommand("xdotool mousedown 1");
	ASSERT_TRUE(runUntil([&] {
		for (const SEvent& e : eventsOf(EET_MOUSE_INPUT_EVENT))
			if (e.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
				return true;
		return false;
	}));
	// Release far outside the window: the capture still brings the release.
	runCommand("xdotool mousemove 2 2 mouseup 1");
	ASSERT_TRUE(runUntil([&] {
		for (const SEvent& e : eventsOf(EET_MOUSE_INPUT_EVENT))
			if (e.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
				return true;
		return false;
	}));
}

TEST_F(WindowTest, ResizeIsLoggedAndTooSmallIsIgnored)
{
	ASSERT_TRUE(create(parameters()));
	StubDriver* driver = driverLog().Last;
	ASSERT_NE(driver, nullptr);

	// A 1 by 1 client area is too small: it is logged as ignored and never passed to the driver.
	SDL_SetWindowSize(sdl()->getSDLWindow(), 1, 1);
	ASSERT_TRUE(runUntil([&] { return rec.loggedStartingWith("Ignoring resize operation to"); }));
	EXPECT_TRUE(rec.logged("Ignoring resize operation to (1 1)", ELL_INFORMATION));
	EXPECT_TRUE(driver->Resizes.empty());

	SDL_SetWindowSize(sdl()->getSDLWindow(), 300, 200);
	// The wait is for the driver resize, which comes after the log line, so both can be checked
	// once it arrives.
	ASSERT_TRUE(runUntil([&] { return !driver->Resizes.empty(); }));
	EXPECT_TRUE(rec.logged("Resizing window (300 200)", ELL_INFORMATION));
	EXPECT_EQ(driver->Resizes.back(), core::dimension2du(300, 200));

	// setResizable puts the client area back to the driver's size.
	driver->Size = core::dimension2du(320, 240);
	// Making the window resizable sets the client area back to the driver's size of 320 by 240,
	// which shows up as another logged resize.
	device->setResizable(true);
	EXPECT_NE(SDL_GetWindowFlags(sdl()->getSDLWindow()) & SDL_WINDOW_RESIZABLE, 0u);
	ASSERT_TRUE(runUntil([&] { return rec.logged("Resizing window (320 240)", ELL_INFORMATION); }));
}

TEST_F(WindowTest, CloseDeviceEndsRunAndTheWindowDisappears)
{
	ASSERT_TRUE(create(parameters()));
	EXPECT_TRUE(device->run());
	device->closeDevice();
	// The close is reported by a single run(); the next run() returns true, but the window is no
	// longer shown.
	EXPECT_FALSE(device->run());
	EXPECT_TRUE(device->run());
	EXPECT_EQ(SDL_GetWindowFlags(sdl()->getSDLWindow()) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(WindowTest, UnmeetableParametersFailCleanly)
{
	// The window count is taken first, so each failed creation can be checked to leave no window
	// behind.
	const int windowsBefore = topLevelWindowCount();
	const struct
	{
		const char* name;
		video::EDRIVER_TYPE type;
		s32 w, h;
		bool withDriver;
		std::vector<std::string> errors;
	} cases[] = {
		{"size 0", video::EDT_OPENGL, 0, 0, true,
			{"Could not create window: the client size (0 0) is empty.", "Could not create OpenGL driver."}},
		{"unknown type", static_cast<video::EDRIVER_TYPE>(9), 320, 240, true,
			{"Unable to create video driver of unknown type."}},
		{"no OpenGL driver", video::EDT_OPENGL, 320, 240, false, {"Could not create OpenGL driver."}},
		{"no Direct3D 8", video::EDT_DIRECT3D8, 320, 240, false, {"Could not create DIRECT3D8 Driver."}},
		{"no software", video::EDT_SOFTWARE, 320, 240, false, {"Could not create software driver."}},
	};
	for (const auto& c : cases)
	{
		rec.logs.clear();
		// The factory is reinstalled for each case, switching between one that makes stub drivers
		// and one that makes none.
		if (c.withDriver)
			installStubDriver();
		else
			installNoDrivers();
		// An empty size fails at the window and then logs the driver failure too, so that case
		// expects two errors.
		EXPECT_FALSE(create(parameters(c.type, c.w, c.h))) << c.name;
		for (const std::string& error : c.errors)
			EXPECT_TRUE(rec.logged(error, ELL_ERROR)) << c.name << ": " << error;
		EXPECT_EQ(topLevelWindowCount(), windowsBefore) << c.name;
	}
}

TEST_F(WindowTest, FullScreenModeThatDoesNotExistIsLoggedAndTheDeviceGoesOn)
{
	// 1234 by 567 is not a real display mode, so switching to fullscreen fails.
	SDeviceCreationParameters p = parameters(video::EDT_OPENGL, 1234, 567);
	p.Fullscreen = true;
	ASSERT_TRUE(create(p));
	EXPECT_TRUE(rec.logged("Switch to fullscreen: The graphics mode is not supported.", ELL_ERROR));
	// The device still reports fullscreen after the failed switch, with a borderless window at the
	// screen origin.
	EXPECT_TRUE(device->isFullscreen());
	int x = -1;
	int y = -1;
	SDL_GetWindowPosition(sdl()->getSDLWindow(), &x, &y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_NE(SDL_GetWindowFlags(sdl()->getSDLWindow()) & SDL_WINDOW_BORDERLESS, 0u);
}

TEST_F(WindowTest, VideoModeListHoldsTheDesktopMode)
{
	ASSERT_TRUE(create(parameters()));
	video::IVideoModeList* modes = device->getVideoModeList();
	ASSERT_GE(modes->getVideoModeCount(), 1);
	const core::dimension2du desktop = modes->getDesktopResolution();
	EXPECT_GT(desktop.Width, 0u);
	EXPECT_GT(modes->getDesktopDepth(), 0);
	bool listed = false;
	for (s32 i = 0; i < modes->getVideoModeCount(); ++i)
	{
		if (i > 0)
		{
			const core::dimension2du a = modes->getVideoModeResolution(i - 1);
			const core::dimension2du b = modes->getVideoModeResolution(i);
			// The modes are sorted by width and then by height, both ascending.
			EXPECT_TRUE(a.Width < b.Width || (a.Width == b.Width && a.Height <= b.Height));
		}
		listed = listed || modes->getVideoModeResolution(i) == desktop;
	}
	EXPECT_TRUE(listed) << desktop.Width << "x" << desktop.Height;
	// A range from 1 by 1 to 100000 by 100000 covers every listed mode, and the query returns the
	// largest one, which is the last in the list.
	EXPECT_EQ(modes->getVideoModeResolution(core::dimension2du(1, 1), core::dimension2du(100000, 100000)),
		modes->getVideoModeResolution(modes->getVideoModeCount() - 1));
}
