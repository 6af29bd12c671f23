/*
 * Reads the document settings record. readKelvSettings resets the settings to their defaults,
 * reads an unused word and the title, then hands each known sub-chunk to its reader. Each reader
 * fills one sub-record in stored order, and some fields are read only when an earlier value marks
 * them as present.
 */
#include <chrono>

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "document/SKelvDocumentSettings.h"

namespace orv::kelv
{
namespace
{
void readWindowTarget(CKelvDeserializer& in, SKelvWindowTargetSettings& s)
{
	s.Width = in.readU32();
	s.Height = in.readU32();
	s.DriverType = in.readU32();
	s.ColorBits = in.readU32();
	s.FullScreen = in.readU32();
	s.DepthBits = in.readU32();
	s.Flags = in.readU32();
	// The file stores the switches last first, so index 3 is read first and index 0 last.
	for (s32 i = 3; i >= 0; --i)
		s.Switches[i] = in.readBool();
}

void readLoading(CKelvDeserializer& in, SDocumentSettings& s)
{
	s.Flags = in.readU32();
	// This word is read only to keep the position in step; it is not kept.
	in.readU32();
	// This tests the flags just read from the file, not the default; without bit 1 the colour and
	// text keep their defaults.
	if (s.Flags & KELV_SETTINGS_FLAG_LOADING_SCREEN)
	{
		s.LoadingBackground = in.readColor();
		in.readString(s.LoadingText);
	}
}

void readTarget22(CKelvDeserializer& in, SKelvTarget22Settings& s)
{
	for (u32& v : s.Values)
		v = in.readU32();
	if (s.Values[4] & 7u)
		s.TextureName = readKelvTextureName(in);
}

void readTarget35(CKelvDeserializer& in, SKelvTarget35Settings& s)
{
	for (u32& v : s.Values)
		v = in.readU32();
	in.readString(s.Text);
	s.Last = in.readU32();
}

void readTarget38(CKelvDeserializer& in, SKelvTarget38Settings& s)
{
	// Maps each stored position to its field: the fourth stored value goes to Values[4] and the
	// fifth to Values[3].
	static const u32 storedOrder[5] = {0, 1, 2, 4, 3};
	for (u32 i : storedOrder)
		s.Values[i] = in.readU32();
	in.readString(s.ApplicationId);
	in.readString(s.SecondText);
	in.readString(s.VersionText);
}

void readHeadMountedDisplay(CKelvDeserializer& in, SKelvHeadMountedDisplaySettings& s)
{
	s.First = in.readU32();
	s.Scale = in.readFloat();
	for (u32& v : s.Rest)
		v = in.readU32();
}
} // namespace

SDocumentSettings::SDocumentSettings()
{
	Target36.DriverType = 5;
	// The identifier only has to differ between documents; it is never used to
	// draw from the engine's shared generator so that loading a document does
	// not change the sequence particles and actors see.
	const auto ticks = static_cast<u64>(std::chrono::steady_clock::now().time_since_epoch().count());
	// Ticks of 1234567 give 1234567 % 90000 = 64567, so the identifier is the prefix followed by
	// 64567; the suffix is always below 90000.
	Target38.ApplicationId = core::stringc(KELV_DEFAULT_APPLICATION_PREFIX) + std::to_string(ticks % 90000);
}

void readKelvSettings(CKelvDeserializer& in, SDocumentSettings& settings)
{
	settings = SDocumentSettings();
	// Taken before the reads below, so the sub-chunk loop is bounded by the end of the settings
	// chunk.
	const s32 bound = in.currentChunkEnd();
	in.readU32();
	in.readString(settings.Title);
	in.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKST_LOADING:
			readLoading(in, settings);
			return true;
		case EKST_WINDOWS_PLAYER:
			readWindowTarget(in, settings.WindowsPlayer);
			return true;
		case EKST_TARGET_22:
			readTarget22(in, settings.Target22);
			return true;
		case EKST_TARGET_35:
			readTarget35(in, settings.Target35);
			return true;
		case EKST_TARGET_36:
			readWindowTarget(in, settings.Target36);
			return true;
		case EKST_TARGET_38:
			readTarget38(in, settings.Target38);
			return true;
		case EKST_HEAD_MOUNTED_DISPLAY:
			readHeadMountedDisplay(in, settings.HeadMountedDisplay);
			return true;
		default:
			// False marks a tag this reader does not handle.
			return false;
		}
	});
}
} // namespace orv::kelv
