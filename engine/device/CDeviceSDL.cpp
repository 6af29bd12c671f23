#include "engine/device/CDeviceSDL.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/ILogger.h"
#include "engine/device/CGLContextSDL.h"
#include "engine/device/orvGLFormatChoice.h"
#include "engine/device/COSOperator.h"
#include "engine/device/ITimer.h"
#include "engine/device/SDLKeyCodes.h"
#include "engine/device/orvEngineParts.h"
#include "engine/device/orvOS.h"

namespace orv
{
namespace os
{
// In SDLNativeWindow.cpp, which alone sees the X11 headers.
unsigned long getX11WindowId(SDL_Window* window);
} // namespace os

namespace
{
//! Name under which a window keeps its device (the window registry).
const char* const DeviceProperty = "orv.device";

//! Mouse buttons currently held in any device window.
s32 HeldButtons = 0;
//! Whether a device window took the mouse capture for the held buttons.
bool CaptureTaken = false;

static_assert(SDL_NUM_SCANCODES == 512, "key character table size");

CDeviceSDL* deviceOfWindow(SDL_Window* window)
{
	return window ? static_cast<CDeviceSDL*>(SDL_GetWindowData(window, DeviceProperty)) : nullptr;
}

//! Bits per pixel as Windows reports them: 32 for 8-bit channels stored in
//! four bytes (SDL says 24 for those).
s32 depthOf(Uint32 format)
{
	const s32 bits = static_cast<s32>(SDL_BITSPERPIXEL(format));
	if (bits == 24 && SDL_BYTESPERPIXEL(format) == 4)
		return 32;
	return bits;
}

//! The first code point of a UTF-8 text if it fits 8 bits, else 0.
c16 firstCharacter(const char* text)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
	if (!p || !*p)
		return 0;
	if (p[0] < 0x80)
		return p[0];
	if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80)
	{
		const u32 cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
		return cp <= 0xFF ? static_cast<c16>(cp) : 0;
	}
	return 0;
}
} // namespace

CDeviceSDL::CDeviceSDL(const SDeviceCreationParameters& parameters) : COrvDeviceStub(parameters)
{
	setDebugName("CDeviceSDL");

	const core::stringc version = COSOperator::buildVersionText();
	Operator = new COSOperator(version.c_str());
	os::Printer::log(version.c_str(), ELL_INFORMATION);

	if (!CreationParams.ParentWindow && CreationParams.DriverType != video::EDT_NULL)
	{
		if (initVideo())
			createWindow();
	}
	else if (CreationParams.ParentWindow)
	{
		if (initVideo())
			adoptWindow();
	}
	else if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
	{
		// The null driver has no window, but run() still drains the queue.
		StartedSubsystems |= SDL_INIT_EVENTS;
	}

	SDLCursorControl = new CCursorControl(
		core::dimension2du(static_cast<u32>(CreationParams.WindowWidth > 0 ? CreationParams.WindowWidth : 0),
			static_cast<u32>(CreationParams.WindowHeight > 0 ? CreationParams.WindowHeight : 0)),
		Window, CreationParams.Fullscreen);
	CursorControl = SDLCursorControl;

	createDriver();

	if (VideoDriver)
		createGUIAndScene();

	if (Window)
	{
		SDL_SetWindowData(Window, DeviceProperty, this);
		SDL_RaiseWindow(Window);
	}
}

CDeviceSDL::~CDeviceSDL()
{
	if (Window)
	{
		SDL_SetWindowData(Window, DeviceProperty, nullptr);
		if (ChangedToFullscreen)
			SDL_SetWindowFullscreen(Window, 0);
	}
	Joysticks.clear();

	// Driver, GUI and scene manager go before the context and the window
	// they draw into.
	if (SDLCursorControl)
		SDLCursorControl->setWindow(nullptr);
	SDLCursorControl = nullptr;
	releaseServices();

	delete GLContext;
	GLContext = nullptr;
	if (Window && !ExternalWindow)
		SDL_DestroyWindow(Window);
	Window = nullptr;

	if (StartedSubsystems)
		SDL_QuitSubSystem(StartedSubsystems);
}

bool CDeviceSDL::initVideo()
{
	// Unless the user chose a video driver, only drivers with a real display
	// serve a window device: SDL would otherwise fall back to its off-screen
	// driver when the display cannot be opened at once, and the device would
	// own a window nobody sees, never active, so the player would wait for
	// it forever. Opening the display is tried a few times before giving up.
	const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
	if (!chosen)
		SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm");
	const int attempts = chosen ? 1 : 3;
	for (int attempt = 1; attempt <= attempts; ++attempt)
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
		{
			StartedSubsystems |= SDL_INIT_VIDEO;
			return true;
		}
		if (attempt < attempts)
			SDL_Delay(50);
	}
	os::Printer::log("Could not initialise the SDL video subsystem", SDL_GetError(), ELL_ERROR);
	return false;
}

void CDeviceSDL::createWindow()
{
	const s32 width = CreationParams.WindowWidth;
	const s32 height = CreationParams.WindowHeight;
	if (width < 1 || height < 1)
	{
		char text[128];
		std::snprintf(text, sizeof(text), "Could not create window: the client size (%ld %ld) is empty.",
			static_cast<long>(width), static_cast<long>(height));
		os::Printer::log(text, ELL_ERROR);
		return;
	}

	// A popup-style window without frame in full screen or when asked for;
	// otherwise a caption window whose size the user cannot change.
	u32 flags = SDL_WINDOW_SHOWN;
	if (CreationParams.Fullscreen || !CreationParams.WindowBorder)
		flags |= SDL_WINDOW_BORDERLESS;
	const s32 x = CreationParams.Fullscreen ? 0 : static_cast<s32>(SDL_WINDOWPOS_CENTERED);
	const s32 y = CreationParams.Fullscreen ? 0 : static_cast<s32>(SDL_WINDOWPOS_CENTERED);

	if (CreationParams.DriverType == video::EDT_OPENGL)
	{
		if (!createGLWindow(flags, x, y))
			return;
	}
	else
	{
		Window = SDL_CreateWindow("", x, y, width, height, flags);
		if (!Window)
		{
			os::Printer::log("Could not create window", SDL_GetError(), ELL_ERROR);
			return;
		}
	}
	WindowID = SDL_GetWindowID(Window);
}

bool CDeviceSDL::createGLWindow(u32 flags, s32 x, s32 y)
{
	flags |= SDL_WINDOW_OPENGL;
	video::SGLRequest request;
	request.ColorBits = CreationParams.ColorBits;
	request.AlphaChannel = CreationParams.AlphaChannel;
	request.Stencil = CreationParams.StencilBuffer;

	const s32 width = CreationParams.WindowWidth;
	const s32 height = CreationParams.WindowHeight;
	auto attempt = [&](const video::SGLRequest& r) {
		video::CGLContextSDL::applyRequest(r);
		Window = SDL_CreateWindow("", x, y, width, height, flags);
		return Window != nullptr;
	};

	bool created = false;
	if (CreationParams.AntiAlias)
	{
		// A hidden probe window first finds a plain format; only then are the
		// multisampled ones asked for, on the real window.
		auto probe = [&](const video::SGLRequest& r) {
			video::CGLContextSDL::applyRequest(r);
			SDL_Window* temporary = SDL_CreateWindow("", x, y, width, height, flags | SDL_WINDOW_HIDDEN);
			if (!temporary)
				return false;
			SDL_DestroyWindow(temporary);
			return true;
		};
		if (!video::chooseBaseGLFormat(request, probe))
		{
			CreationParams.StencilBuffer = request.Stencil;
			os::Printer::log("Cannot create a GL device context", "No suitable format for temporary window.",
				ELL_ERROR);
			return false;
		}
		created = video::chooseMultisampledGLFormat(request, CreationParams.DepthBits, attempt);
	}
	if (!created)
		created = video::chooseBaseGLFormat(request, attempt);
	CreationParams.StencilBuffer = request.Stencil;
	if (!created)
	{
		os::Printer::log("Cannot create a GL device context", "No suitable format.", ELL_ERROR);
		return false;
	}

	GLContext = video::CGLContextSDL::create(Window);
	if (GLContext)
		GLContext->setSwapInterval(CreationParams.Vsync ? 1 : 0); // refused on some X servers; harmless
	return true;
}

void CDeviceSDL::adoptWindow()
{
	if (CreationParams.DriverType == video::EDT_OPENGL)
		SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
	Window = SDL_CreateWindowFrom(CreationParams.ParentWindow);
	if (!Window)
	{
		os::Printer::log("Could not use the parent window", SDL_GetError(), ELL_ERROR);
		return;
	}
	WindowID = SDL_GetWindowID(Window);
	ExternalWindow = true;
	CreationParams.Fullscreen = false;
	int w = 0;
	int h = 0;
	SDL_GetWindowSize(Window, &w, &h);
	CreationParams.WindowWidth = w;
	CreationParams.WindowHeight = h;
	if (CreationParams.DriverType == video::EDT_OPENGL)
		GLContext = video::CGLContextSDL::create(Window);
}

void CDeviceSDL::switchToFullscreen()
{
	const int display = SDL_GetWindowDisplayIndex(Window) >= 0 ? SDL_GetWindowDisplayIndex(Window) : 0;
	const int count = SDL_GetNumDisplayModes(display);
	SDL_DisplayMode chosen;
	bool found = false;
	for (int i = 0; i < count; ++i)
	{
		SDL_DisplayMode mode;
		if (SDL_GetDisplayMode(display, i, &mode) != 0)
			continue;
		if (mode.w != CreationParams.WindowWidth || mode.h != CreationParams.WindowHeight)
			continue;
		// The right size is enough; the right depth too is better.
		if (!found || depthOf(mode.format) == CreationParams.ColorBits)
		{
			const bool exact = depthOf(mode.format) == CreationParams.ColorBits;
			chosen = mode;
			found = true;
			if (exact)
				break;
		}
	}
	if (!found)
	{
		os::Printer::log("Switch to fullscreen: The graphics mode is not supported.", ELL_ERROR);
		return;
	}
	if (SDL_SetWindowDisplayMode(Window, &chosen) != 0)
	{
		os::Printer::log("Switch to fullscreen: An invalid parameter was passed in. This can include an invalid "
						 "flag or combination of flags.",
			ELL_ERROR);
		return;
	}
	if (SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) != 0)
	{
		os::Printer::log("Switch to fullscreen: The display driver failed the specified graphics mode.", ELL_ERROR);
		return;
	}
	ChangedToFullscreen = true;
}

void CDeviceSDL::createDriver()
{
	video::SVideoDriverCreation creation;
	creation.Parameters = &CreationParams;
	creation.FileSystem = FileSystem;
	creation.ScreenSize = core::dimension2du(static_cast<u32>(CreationParams.WindowWidth > 0 ? CreationParams.WindowWidth : 0),
		static_cast<u32>(CreationParams.WindowHeight > 0 ? CreationParams.WindowHeight : 0));
	if (Window)
	{
		int w = 0;
		int h = 0;
		SDL_GetWindowSize(Window, &w, &h);
		creation.ScreenSize = core::dimension2du(static_cast<u32>(w), static_cast<u32>(h));
	}

	switch (CreationParams.DriverType)
	{
	case video::EDT_NULL:
		VideoDriver = video::createVideoDriver(creation);
		break;
	case video::EDT_SOFTWARE:
	case video::EDT_SOFTWARE2:
		if (Window && CreationParams.Fullscreen)
			switchToFullscreen();
		if (Window)
			VideoDriver = video::createVideoDriver(creation);
		if (!VideoDriver)
			os::Printer::log("Could not create software driver.", ELL_ERROR);
		break;
	case video::EDT_DIRECT3D8:
		if (Window)
			VideoDriver = video::createVideoDriver(creation);
		if (!VideoDriver)
			os::Printer::log("Could not create DIRECT3D8 Driver.", ELL_ERROR);
		break;
	case video::EDT_DIRECT3D9:
		if (Window)
			VideoDriver = video::createVideoDriver(creation);
		if (!VideoDriver)
			os::Printer::log("Could not create DIRECT3D9 Driver.", ELL_ERROR);
		break;
	case video::EDT_OPENGL:
		if (Window && CreationParams.Fullscreen)
			switchToFullscreen();
		if (GLContext)
		{
			creation.GLContext = GLContext;
			VideoDriver = video::createVideoDriver(creation);
		}
		if (!VideoDriver)
			os::Printer::log("Could not create OpenGL driver.", ELL_ERROR);
		break;
	default:
		os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
		break;
	}
}

bool CDeviceSDL::run()
{
	Timer->tick();

	bool quit = false;
	SDL_Event event;
	while (SDL_PollEvent(&event))
	{
		if (event.type == SDL_QUIT)
			quit = true;
		else
			dispatchEvent(event, this);
	}
	if (quit)
		return false;

	if (ResizePending && Window)
	{
		int w = 0;
		int h = 0;
		SDL_GetWindowSize(Window, &w, &h);
		char text[96];
		if (w < 2 || h < 2)
		{
			std::snprintf(text, sizeof(text), "Ignoring resize operation to (%ld %ld)", static_cast<long>(w),
				static_cast<long>(h));
			os::Printer::log(text, ELL_INFORMATION);
		}
		else
		{
			std::snprintf(text, sizeof(text), "Resizing window (%ld %ld)", static_cast<long>(w), static_cast<long>(h));
			os::Printer::log(text, ELL_INFORMATION);
			video::resizeVideoDriver(VideoDriver, core::dimension2du(static_cast<u32>(w), static_cast<u32>(h)));
		}
	}
	ResizePending = false;
	return true;
}

void CDeviceSDL::dispatchEvent(const SDL_Event& event, CDeviceSDL* fallback)
{
	u32 windowID = 0;
	switch (event.type)
	{
	case SDL_WINDOWEVENT:
		windowID = event.window.windowID;
		break;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
		windowID = event.key.windowID;
		break;
	case SDL_TEXTINPUT:
		// Text that no key event took (input methods): not an engine event.
		return;
	case SDL_MOUSEMOTION:
		windowID = event.motion.windowID;
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		windowID = event.button.windowID;
		break;
	case SDL_MOUSEWHEEL:
		windowID = event.wheel.windowID;
		break;
	case SDL_USEREVENT:
		// Not tied to a window unless the sender named one.
		if (event.user.windowID == 0)
		{
			fallback->handleEvent(event);
			return;
		}
		windowID = event.user.windowID;
		break;
	default:
		return;
	}
	// Events of windows that belong to no device are dropped.
	if (CDeviceSDL* device = deviceOfWindow(SDL_GetWindowFromID(windowID)))
		device->handleEvent(event);
}

void CDeviceSDL::handleEvent(const SDL_Event& event)
{
	// Another window took the capture while buttons were held here: nothing
	// is held for us any more.
	if (HeldButtons > 0 && CaptureTaken && Window && !(SDL_GetWindowFlags(Window) & SDL_WINDOW_MOUSE_CAPTURE))
	{
		HeldButtons = 0;
		CaptureTaken = false;
	}

	SEvent e;
	switch (event.type)
	{
	case SDL_WINDOWEVENT:
		if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
			ResizePending = true;
		else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
			closeDevice();
		break;

	case SDL_KEYDOWN:
	case SDL_KEYUP:
		handleKey(event);
		break;

	case SDL_MOUSEMOTION:
		if (SDLCursorControl)
		{
			SDLCursorControl->onMotion(event.motion.x, event.motion.y);
			SDLCursorControl->onButtons(event.motion.state);
		}
		e.EventType = EET_MOUSE_INPUT_EVENT;
		e.MouseInput.Event = EMIE_MOUSE_MOVED;
		e.MouseInput.X = event.motion.x;
		e.MouseInput.Y = event.motion.y;
		e.MouseInput.Wheel = 0.0f;
		postEvent(e);
		break;

	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		handleMouseButton(event);
		break;

	case SDL_MOUSEWHEEL:
	{
		f32 wheel = event.wheel.preciseY;
		if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
			wheel = -wheel;
		e.EventType = EET_MOUSE_INPUT_EVENT;
		e.MouseInput.Event = EMIE_MOUSE_WHEEL;
		e.MouseInput.Wheel = wheel;
		// Already relative to the client area.
		e.MouseInput.X = event.wheel.mouseX;
		e.MouseInput.Y = event.wheel.mouseY;
		postEvent(e);
		break;
	}

	case SDL_USEREVENT:
		e.EventType = EET_USER_EVENT;
		e.UserEvent.UserData1 = static_cast<s32>(reinterpret_cast<intptr_t>(event.user.data1));
		e.UserEvent.UserData2 = static_cast<s32>(reinterpret_cast<intptr_t>(event.user.data2));
		postEvent(e);
		break;

	default:
		break;
	}
}

void CDeviceSDL::handleKey(const SDL_Event& event)
{
	const SDL_Keysym& key = event.key.keysym;
	const bool down = event.type == SDL_KEYDOWN;
	const bool numLock = (key.mod & KMOD_NUM) != 0;

	// The text SDL produces for a key press follows it directly in the queue;
	// take it so that the key event carries the character.
	c16 character = 0;
	bool fromText = false;
	if (down)
	{
		SDL_Event next;
		if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
			next.type == SDL_TEXTINPUT && next.text.windowID == event.key.windowID)
		{
			SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
			character = firstCharacter(next.text.text);
			fromText = true;
		}
	}

	const s32 code = os::virtualKeyFromSDL(key.scancode, key.sym, numLock);
	const u32 slot = static_cast<u32>(key.scancode) < 512 ? static_cast<u32>(key.scancode) : 0;

	// Alt and its combinations (and F10) are system keys, not key events; a
	// key pressed with Alt stays one until it is released, even when Alt goes
	// up first.
	const bool alt = (key.mod & KMOD_ALT) != 0 && (key.mod & KMOD_CTRL) == 0;
	bool systemKey = code == 18 || code == 121 || alt;
	if (down)
		SystemKeys[slot] = systemKey;
	else
	{
		systemKey = systemKey || SystemKeys[slot];
		SystemKeys[slot] = false;
	}
	if (code == 0 || systemKey)
		return;

	const bool shift = (key.mod & KMOD_SHIFT) != 0;
	const bool control = (key.mod & KMOD_CTRL) != 0;
	if (!fromText)
	{
		character = (!down && KeyCharacters[slot]) ? KeyCharacters[slot]
			: os::characterFromSDL(key.sym, shift, control, (key.mod & KMOD_CAPS) != 0, numLock);
	}
	if (down)
		KeyCharacters[slot] = character;

	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput.Char = character;
	e.KeyInput.Key = code;
	e.KeyInput.PressedDown = down;
	e.KeyInput.Shift = shift;
	e.KeyInput.Control = control;
	postEvent(e);
}

void CDeviceSDL::handleMouseButton(const SDL_Event& event)
{
	const bool down = event.type == SDL_MOUSEBUTTONDOWN;
	if (SDLCursorControl)
	{
		const u32 bit = SDL_BUTTON(event.button.button);
		const u32 held = SDLCursorControl->getButtonsHeld();
		SDLCursorControl->onMotion(event.button.x, event.button.y);
		SDLCursorControl->onButtons(down ? held | bit : held & ~bit);
	}
	EMOUSE_INPUT_EVENT kind;
	switch (event.button.button)
	{
	case SDL_BUTTON_LEFT:
		kind = down ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP;
		break;
	case SDL_BUTTON_RIGHT:
		kind = down ? EMIE_RMOUSE_PRESSED_DOWN : EMIE_RMOUSE_LEFT_UP;
		break;
	case SDL_BUTTON_MIDDLE:
		kind = down ? EMIE_MMOUSE_PRESSED_DOWN : EMIE_MMOUSE_LEFT_UP;
		break;
	default:
		return;
	}

	// Keep the mouse while any button is held, so that a release outside the
	// window still arrives here.
	if (down)
	{
		++HeldButtons;
		if (SDL_CaptureMouse(SDL_TRUE) == 0)
			CaptureTaken = true;
	}
	else
	{
		--HeldButtons;
		if (HeldButtons < 1)
		{
			HeldButtons = 0;
			SDL_CaptureMouse(SDL_FALSE);
			CaptureTaken = false;
		}
	}

	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput.Event = kind;
	e.MouseInput.X = event.button.x;
	e.MouseInput.Y = event.button.y;
	e.MouseInput.Wheel = 0.0f;
	postEvent(e);
}

void CDeviceSDL::yield()
{
	os::sleepMilliseconds(1);
}

void CDeviceSDL::sleep(u32 milliseconds, bool pauseTimer)
{
	const bool pause = pauseTimer && !Timer->isStopped();
	if (pause)
		Timer->stop();
	os::sleepMilliseconds(milliseconds);
	if (pause)
		Timer->start();
}

video::IVideoModeList* CDeviceSDL::getVideoModeList()
{
	if (!VideoModeList.getVideoModeCount())
		fillVideoModeList();
	return &VideoModeList;
}

void CDeviceSDL::fillVideoModeList()
{
	// The null driver's device has not started the video subsystem yet.
	if (!SDL_WasInit(SDL_INIT_VIDEO))
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			return;
		StartedSubsystems |= SDL_INIT_VIDEO;
	}
	const int count = SDL_GetNumDisplayModes(0);
	for (int i = 0; i < count; ++i)
	{
		SDL_DisplayMode mode;
		// X servers occasionally report an empty entry; it is no mode.
		if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
			VideoModeList.addMode(core::dimension2du(static_cast<u32>(mode.w), static_cast<u32>(mode.h)),
				depthOf(mode.format));
	}
	SDL_DisplayMode desktop;
	if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
	{
		const core::dimension2du size(static_cast<u32>(desktop.w), static_cast<u32>(desktop.h));
		VideoModeList.setDesktop(depthOf(desktop.format), size);
		// The mode the screen is in is one it can show, even when the
		// enumeration came back empty.
		if (!VideoModeList.getVideoModeCount())
			VideoModeList.addMode(size, depthOf(desktop.format));
	}
}

void CDeviceSDL::setWindowCaption(const c16* text)
{
	if (!Window)
		return;
	SDL_SetWindowTitle(Window, core::utf16ToUtf8(text ? text : u"").c_str());
}

bool CDeviceSDL::isWindowActive() const
{
	return Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool CDeviceSDL::isWindowFocused() const
{
	return Window && SDL_GetKeyboardFocus() == Window;
}

bool CDeviceSDL::isWindowMinimized() const
{
	return Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_MINIMIZED) != 0;
}

void CDeviceSDL::closeDevice()
{
	// Exactly one quit request stays queued, however often this is called
	// before the next run().
	SDL_FlushEvent(SDL_QUIT);
	SDL_Event quit;
	SDL_zero(quit);
	quit.type = SDL_QUIT;
	quit.quit.timestamp = SDL_GetTicks();
	SDL_PushEvent(&quit);
	// The window goes out of sight now; it is destroyed with the device, after
	// the driver that draws into it.
	if (Window && !ExternalWindow)
		SDL_HideWindow(Window);
}

void CDeviceSDL::setResizable(bool resize)
{
	if (ExternalWindow || !VideoDriver || CreationParams.Fullscreen || !Window)
		return;
	SDL_SetWindowResizable(Window, resize ? SDL_TRUE : SDL_FALSE);
	const core::dimension2du size = video::getVideoDriverScreenSize(VideoDriver);
	if (size.Width > 0 && size.Height > 0)
		SDL_SetWindowSize(Window, static_cast<int>(size.Width), static_cast<int>(size.Height));
}

unsigned long CDeviceSDL::getNativeWindowId() const
{
	return os::getX11WindowId(Window);
}

video::IGLContext* CDeviceSDL::getGLContext() const
{
	return GLContext;
}

// Cursor control ------------------------------------------------------------

CDeviceSDL::CCursorControl::CCursorControl(const core::dimension2du& windowSize, SDL_Window* window, bool fullscreen)
	: CursorPos(0, 0), WindowSize(windowSize), InvWindowWidth(windowSize.Width ? 1.0f / windowSize.Width : 0.0f),
	  InvWindowHeight(windowSize.Height ? 1.0f / windowSize.Height : 0.0f), Window(window)
{
	setDebugName("CCursorControl");
}

void CDeviceSDL::CCursorControl::setVisible(bool visible)
{
	IsVisible = visible;
	if (SDL_WasInit(SDL_INIT_VIDEO))
		SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CDeviceSDL::CCursorControl::setPosition(s32 x, s32 y)
{
	if (UseReferenceRect)
	{
		if (SDL_WasInit(SDL_INIT_VIDEO))
			SDL_WarpMouseGlobal(ReferenceRect.UpperLeftCorner.X + x, ReferenceRect.UpperLeftCorner.Y + y);
	}
	else if (Window)
	{
		SDL_WarpMouseInWindow(Window, x + BorderX, y + BorderY);
		onMotion(x + BorderX, y + BorderY);
	}
	CursorPos.X = x;
	CursorPos.Y = y;
}

void CDeviceSDL::CCursorControl::setPosition(f32 x, f32 y)
{
	if (UseReferenceRect)
		setPosition(static_cast<s32>(x * static_cast<f32>(ReferenceRect.getWidth())),
			static_cast<s32>(y * static_cast<f32>(ReferenceRect.getHeight())));
	else
		setPosition(static_cast<s32>(x * static_cast<f32>(WindowSize.Width)),
			static_cast<s32>(y * static_cast<f32>(WindowSize.Height)));
}

const core::position2di& CDeviceSDL::CCursorControl::getPosition()
{
	updateInternalCursorPosition();
	return CursorPos;
}

core::position2df CDeviceSDL::CCursorControl::getRelativePosition()
{
	updateInternalCursorPosition();
	if (UseReferenceRect)
		return core::position2df(static_cast<f32>(CursorPos.X) / static_cast<f32>(ReferenceRect.getWidth()),
			static_cast<f32>(CursorPos.Y) / static_cast<f32>(ReferenceRect.getHeight()));
	return core::position2df(static_cast<f32>(CursorPos.X) * InvWindowWidth,
		static_cast<f32>(CursorPos.Y) * InvWindowHeight);
}

void CDeviceSDL::CCursorControl::setReferenceRect(const core::recti* rect)
{
	if (!rect)
	{
		UseReferenceRect = false;
		return;
	}
	ReferenceRect = *rect;
	UseReferenceRect = true;
	// A whole-pixel centre and no division by zero.
	if (ReferenceRect.getHeight() == 0 || ReferenceRect.getHeight() % 2)
		ReferenceRect.LowerRightCorner.Y += 1;
	if (ReferenceRect.getWidth() == 0 || ReferenceRect.getWidth() % 2)
		ReferenceRect.LowerRightCorner.X += 1;
}

void CDeviceSDL::CCursorControl::updateInternalCursorPosition()
{
	if (!SDL_WasInit(SDL_INIT_VIDEO) || (!Window && !UseReferenceRect))
	{
		CursorPos = core::position2di(-1, -1);
		return;
	}
	int x = 0;
	int y = 0;
	if (!UseReferenceRect && ButtonsHeld != 0 && Tracked)
	{
		CursorPos = core::position2di(TrackedPos.X - BorderX, TrackedPos.Y - BorderY);
		return;
	}
	SDL_GetGlobalMouseState(&x, &y);
	if (UseReferenceRect)
	{
		CursorPos = core::position2di(x - ReferenceRect.UpperLeftCorner.X, y - ReferenceRect.UpperLeftCorner.Y);
		return;
	}
	int wx = 0;
	int wy = 0;
	SDL_GetWindowPosition(Window, &wx, &wy);
	CursorPos = core::position2di(x - wx - BorderX, y - wy - BorderY);
}
} // namespace orv
