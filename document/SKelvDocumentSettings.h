// The document settings (record 20 of the document chunk) with every
// sub-record, each starting at its defaults. The player uses the title, the
// flags and the head-mounted display scale; the rest is carried so that a
// document reads completely and tools can show it.
#pragma once

#include "engine/core/SColor.h"
#include "engine/core/orvString.h"

namespace orv::kelv
{
class CKelvDeserializer;

//! Settings flag: show the frame rate in the window title.
constexpr u32 KELV_SETTINGS_FLAG_SHOW_FPS = 1;
//! Settings flag: the loading record carries its colour and text.
constexpr u32 KELV_SETTINGS_FLAG_LOADING_SCREEN = 2;

//! The window settings of a publishing target (records 21 and 36).
struct SKelvWindowTargetSettings
{
	u32 Width = 640;
	u32 Height = 480;
	u32 DriverType = 4;
	u32 ColorBits = 16;
	u32 FullScreen = 0;
	u32 DepthBits = 16;
	u32 Flags = 0;
	//! Four switches the player carries without interpreting; the file stores
	//! them from the last to the first.
	bool Switches[4] = {false, false, false, false};
};

//! Record 22: settings of another publishing target.
struct SKelvTarget22Settings
{
	u32 Values[5] = {640, 480, 40, 2, 128};
	//! Present when the fifth value has any of bits 0 to 2 set.
	core::stringc TextureName;
};

//! Record 35: settings of another publishing target.
struct SKelvTarget35Settings
{
	u32 Values[5] = {640, 480, 40, 2, 1};
	core::stringc Text;
	u32 Last = 0;
};

//! Record 38: application settings of another publishing target.
struct SKelvTarget38Settings
{
	//! In field order; the file stores them first, second, third, fifth, fourth.
	u32 Values[5] = {0, 1, 0, 1, 0};
	core::stringc ApplicationId;
	core::stringc SecondText;
	core::stringc VersionText = "1.0";
};

//! Record 39: head-mounted display settings.
struct SKelvHeadMountedDisplaySettings
{
	u32 First = 0;
	f32 Scale = 1.0f;
	u32 Rest[4] = {0, 0, 0, 0};
};

struct SDocumentSettings
{
	SDocumentSettings();

	core::stringc Title;
	//! Bit 0: frame rate in the window title; bit 1: loading values present.
	u32 Flags = KELV_SETTINGS_FLAG_LOADING_SCREEN;
	video::SColor LoadingBackground = video::SColor(0xFF000000);
	core::stringc LoadingText = "Loading $PROGRESS$...";

	SKelvWindowTargetSettings WindowsPlayer;
	SKelvTarget22Settings Target22;
	SKelvTarget35Settings Target35;
	SKelvWindowTargetSettings Target36;
	SKelvTarget38Settings Target38;
	SKelvHeadMountedDisplaySettings HeadMountedDisplay;
};

//! The fixed prefix of the default application identifier of record 38.
constexpr const c8* KELV_DEFAULT_APPLICATION_PREFIX = "com.vantorix.document";

//! Reads the settings record whose chunk header `in` has just read: replaces
//! `settings` with the defaults, then reads the title and the sub-records.
void readKelvSettings(CKelvDeserializer& in, SDocumentSettings& settings);
} // namespace orv::kelv
