// Everything a device is created from. The defaults are those of the plain
// createDevice factory; the player fills every field from its trailer.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/device/EDriverTypes.h"

namespace orv
{
//! The engine version the device reports and the one an application built
//! against these headers announces.
constexpr const c8* ORVANE_VERSION = "1.5";

struct SDeviceCreationParameters
{
	video::EDRIVER_TYPE DriverType = video::EDT_NULL;
	//! Client size in pixels; in full screen the display mode's size.
	s32 WindowWidth = 800;
	s32 WindowHeight = 600;
	//! Bits per pixel of the full-screen display mode and the colour buffer.
	u8 ColorBits = 16;
	u8 DepthBits = 16;
	bool Fullscreen = false;
	bool StencilBuffer = false;
	bool Vsync = false;
	//! Used as a flag: ask for multisampling (4 samples, else 2).
	u8 AntiAlias = 0;
	bool AlphaChannel = false;
	//! Carried for the renderers; the device itself does not test it.
	bool IgnoreInput = false;
	bool HighPrecisionFPU = false;
	//! The application's receiver of all events and log lines (not owned).
	IEventReceiver* EventReceiver = nullptr;
	//! A window of the caller's to render into instead of creating one (an
	//! X11 window id on Linux); null creates a window.
	void* ParentWindow = nullptr;
	//! Handed only to a renderer that is not built here; the player passes 0.
	u32 RendererSpecific = 0;
	//! False gives a windowed device a borderless window as well.
	bool WindowBorder = true;
	//! Engine version the caller was built against.
	const c8* CompiledVersion = ORVANE_VERSION;
};
} // namespace orv
