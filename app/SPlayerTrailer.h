// The 307-byte trailer at the very end of a published player executable. It
// says where the appended document lies and how the window is to be created.
// Little-endian and packed; see writePlayerTrailer for the byte layout.
#pragma once

#include <string>

#include "engine/core/orvTypes.h"

namespace orv::app
{
constexpr u32 PLAYER_TRAILER_MAGIC = 0x12349876;
constexpr u32 PLAYER_TRAILER_SIZE = 307;
constexpr u32 PLAYER_TRAILER_TEXT_SIZE = 255;

//! Trailer flag bits.
constexpr u8 TRAILER_FLAG_DESKTOP_RESOLUTION = 0x01;
constexpr u8 TRAILER_FLAG_HEAD_MOUNTED_DISPLAY = 0x02;

struct SPlayerTrailer
{
	u32 magic = 0;          // PLAYER_TRAILER_MAGIC when present
	u32 documentStart = 0;  // absolute file offset of the appended document
	u32 documentSize = 0;   // bytes, not counting the trailer
	s32 width = 640;
	s32 height = 480;
	bool fullscreen = false;
	s8 driverType = 4;
	bool stencil = false;
	bool vsync = false;
	u8 depthBits = 16;
	u8 colorBits = 16;
	bool antiAlias = false;
	u32 loadingColor = 0;   // ARGB
	std::string loadingText; // UTF-8, at most 254 bytes (a NUL ends it)
	u8 flags = 0;

	bool present() const { return magic == PLAYER_TRAILER_MAGIC; }
};

//! Reads the 307 bytes. Returns false (and leaves `out` at its defaults) when
//! the magic is wrong.
bool parsePlayerTrailer(const u8* bytes, SPlayerTrailer& out);

//! Writes the 307 bytes: the magic is always written, unused bytes are the
//! values the authoring tool writes (0 at offset 20, 0xFF at 31, zeros after the
//! text and in the reserved tail). The text is cut at 254 bytes on a UTF-8
//! character boundary so the NUL always fits.
void writePlayerTrailer(const SPlayerTrailer& trailer, u8* out307);
} // namespace orv::app
