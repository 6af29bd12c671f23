// The Linux device: one SDL window (or none for the null driver), SDL's event
// queue drained once per run() and turned into engine events, and the window
// queries. It keeps the observable rules of the Windows device: centred client
// area, border or borderless, full screen through a display mode change, the
// resize log lines, held-button tracking with mouse capture and Windows
// virtual-key codes in key events.
#pragma once

#include "engine/core/dimension2d.h"
#include "engine/device/COrvDeviceStub.h"
#include "engine/device/ICursorControl.h"

struct SDL_Window;
union SDL_Event;

namespace orv
{
namespace video
{
class CGLContextSDL;
class IGLContext;
}

class CDeviceSDL : public COrvDeviceStub
{
public:
	explicit CDeviceSDL(const SDeviceCreationParameters& parameters);
	~CDeviceSDL() override;

	bool run() override;
	void yield() override;
	void sleep(u32 milliseconds, bool pauseTimer = false) override;
	video::IVideoModeList* getVideoModeList() override;

	void setWindowCaption(const c16* text) override;
	bool isWindowActive() const override;
	bool isWindowFocused() const override;
	bool isWindowMinimized() const override;
	void closeDevice() override;
	void setResizable(bool resize = false) override;

	//! The window, null for the null driver or when it could not be created.
	SDL_Window* getSDLWindow() const { return Window; }
	//! The X11 window id, 0 without a window or on another video backend.
	unsigned long getNativeWindowId() const;
	//! The window's OpenGL context (driver type 5 only), else null.
	video::IGLContext* getGLContext() const;

	class CCursorControl : public gui::ICursorControl
	{
	public:
		CCursorControl(const core::dimension2du& windowSize, SDL_Window* window, bool fullscreen);

		void setVisible(bool visible) override;
		bool isVisible() const override { return IsVisible; }
		void setPosition(s32 x, s32 y) override;
		void setPosition(const core::position2di& position) override { setPosition(position.X, position.Y); }
		void setPosition(f32 x, f32 y) override;
		void setPosition(const core::position2df& position) override { setPosition(position.X, position.Y); }
		const core::position2di& getPosition() override;
		core::position2df getRelativePosition() override;
		void setReferenceRect(const core::recti* rect = nullptr) override;

		//! The device forgets its window before destroying it.
		void setWindow(SDL_Window* window) { Window = window; }
		//! The window's mouse events: where the pointer moved (client
		//! pixels) and whether a button is held.
		void onMotion(s32 x, s32 y)
		{
			TrackedPos = core::position2di(x, y);
			Tracked = true;
		}
		//! SDL button mask (SDL_BUTTON(n) bits) of the buttons held.
		void onButtons(u32 held) { ButtonsHeld = held; }
		u32 getButtonsHeld() const { return ButtonsHeld; }

	private:
		void updateInternalCursorPosition();

		core::position2di CursorPos;
		core::dimension2du WindowSize;
		f32 InvWindowWidth;
		f32 InvWindowHeight;
		SDL_Window* Window;
		//! SDL reports client-area positions, so no frame lies between the
		//! window origin and the client area; kept at 0.
		s32 BorderX = 0;
		s32 BorderY = 0;
		core::recti ReferenceRect;
		bool UseReferenceRect = false;
		bool IsVisible = true;
		//! The pointer as the window's own motion events last placed it.
		//! While a button is held (a drag) X11 refreshes the desktop-wide
		//! position SDL keeps only on button events, so a drag reads this.
		core::position2di TrackedPos;
		bool Tracked = false;
		u32 ButtonsHeld = 0;
	};

private:
	bool initVideo();
	void createWindow();
	bool createGLWindow(u32 flags, s32 x, s32 y);
	void adoptWindow();
	void switchToFullscreen();
	void createDriver();
	void fillVideoModeList();

	//! Hands an event to the device whose window it belongs to.
	static void dispatchEvent(const SDL_Event& event, CDeviceSDL* fallback);
	void handleEvent(const SDL_Event& event);
	void handleKey(const SDL_Event& event);
	void handleMouseButton(const SDL_Event& event);

	SDL_Window* Window = nullptr;
	u32 WindowID = 0;
	video::CGLContextSDL* GLContext = nullptr;
	bool ChangedToFullscreen = false;
	bool ResizePending = false;
	CCursorControl* SDLCursorControl = nullptr;
	//! Always empty: joystick input is not built in.
	core::array<SJoystickInfo> Joysticks;
	bool ExternalWindow = false;
	//! The SDL subsystems this device started and must stop again.
	u32 StartedSubsystems = 0;
	//! The character each key gave when it went down, repeated on release.
	c16 KeyCharacters[512] = {};
	//! Keys that went down as system keys (with Alt); their release is one too.
	bool SystemKeys[512] = {};
};
} // namespace orv
