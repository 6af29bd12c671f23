/*
 * Converts between the in-memory SPlayerTrailer and its fixed 307-byte little-endian image.
 * parsePlayerTrailer checks the magic, then fills each field from its offset. writePlayerTrailer
 * zeroes the whole buffer first, then stores each field at the same offsets. Both expect the
 * caller's buffer to hold at least PLAYER_TRAILER_SIZE bytes.
 */
#include "app/SPlayerTrailer.h"

#include <cstring>

namespace orv::app
{
namespace
{
// Least significant byte first, whatever the host byte order: bytes 01 02 00 00 give 513.
u32 readU32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
	       (static_cast<u32>(p[3]) << 24);
}

void writeU32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}

// Byte offsets inside the trailer.
enum : u32
{
	OFS_MAGIC = 0,
	OFS_DOC_START = 4,
	OFS_DOC_SIZE = 8,
	OFS_WIDTH = 12,
	OFS_HEIGHT = 16,
	OFS_UNUSED_WORD = 20,
	OFS_FULLSCREEN = 24,
	OFS_DRIVER = 25,
	OFS_STENCIL = 26,
	OFS_VSYNC = 27,
	OFS_DEPTH_BITS = 28,
	OFS_COLOR_BITS = 29,
	OFS_ANTI_ALIAS = 30,
	OFS_UNUSED_BYTE = 31,
	OFS_LOADING_COLOR = 32,
	OFS_LOADING_TEXT = 36,
	OFS_FLAGS = 291,
	OFS_RESERVED = 292
};
} // namespace

bool parsePlayerTrailer(const u8* b, SPlayerTrailer& out)
{
	// Reset first, so that a wrong magic returns with every field at its default, magic 0
	// included, and present() is false.
	out = SPlayerTrailer();
	if (readU32(b + OFS_MAGIC) != PLAYER_TRAILER_MAGIC)
		return false;
	out.magic = PLAYER_TRAILER_MAGIC;
	out.documentStart = readU32(b + OFS_DOC_START);
	out.documentSize = readU32(b + OFS_DOC_SIZE);
	// Width and height are stored as raw 32-bit words; the cast takes them back as signed values.
	out.width = static_cast<s32>(readU32(b + OFS_WIDTH));
	out.height = static_cast<s32>(readU32(b + OFS_HEIGHT));
	out.fullscreen = b[OFS_FULLSCREEN] != 0;
	out.driverType = static_cast<s8>(b[OFS_DRIVER]);
	out.stencil = b[OFS_STENCIL] != 0;
	out.vsync = b[OFS_VSYNC] != 0;
	out.depthBits = b[OFS_DEPTH_BITS];
	out.colorBits = b[OFS_COLOR_BITS];
	out.antiAlias = b[OFS_ANTI_ALIAS] != 0;
	out.loadingColor = readU32(b + OFS_LOADING_COLOR);
	// The text ends at its NUL; a text that fills all 255 bytes without one is
	// taken whole rather than read past its field.
	const u8* text = b + OFS_LOADING_TEXT;
	const void* nul = std::memchr(text, 0, PLAYER_TRAILER_TEXT_SIZE);
	const size_t len = nul ? static_cast<size_t>(static_cast<const u8*>(nul) - text) : PLAYER_TRAILER_TEXT_SIZE;
	out.loadingText.assign(reinterpret_cast<const char*>(text), len);
	// The flags byte sits right after the text field: 36 + 255 = 291.
	out.flags = b[OFS_FLAGS];
	return true;
}

void writePlayerTrailer(const SPlayerTrailer& t, u8* b)
{
	// Zeroing first leaves the reserved tail and the text's unused bytes at 0, so a text shorter
	// than 255 bytes always ends in a NUL.
	std::memset(b, 0, PLAYER_TRAILER_SIZE);
	writeU32(b + OFS_MAGIC, PLAYER_TRAILER_MAGIC);
	writeU32(b + OFS_DOC_START, t.documentStart);
	writeU32(b + OFS_DOC_SIZE, t.documentSize);
	writeU32(b + OFS_WIDTH, static_cast<u32>(t.width));
	writeU32(b + OFS_HEIGHT, static_cast<u32>(t.height));
	writeU32(b + OFS_UNUSED_WORD, 0);
	b[OFS_FULLSCREEN] = t.fullscreen ? 1 : 0;
	b[OFS_DRIVER] = static_cast<u8>(t.driverType);
	b[OFS_STENCIL] = t.stencil ? 1 : 0;
	b[OFS_VSYNC] = t.vsync ? 1 : 0;
	b[OFS_DEPTH_BITS] = t.depthBits;
	b[OFS_COLOR_BITS] = t.colorBits;
	b[OFS_ANTI_ALIAS] = t.antiAlias ? 1 : 0;
	b[OFS_UNUSED_BYTE] = 0xFF;
	writeU32(b + OFS_LOADING_COLOR, t.loadingColor);

	size_t len = t.loadingText.size();
	// Example: for a 300-byte text whose bytes 253 and 254 form one two-byte character, len starts
	// at 254 and steps back to 253. The 253 bytes before that character are copied, dropping the
	// character whole.
	if (len > PLAYER_TRAILER_TEXT_SIZE - 1)
	{
		len = PLAYER_TRAILER_TEXT_SIZE - 1;
		// Do not cut a UTF-8 sequence in half: step back over continuation bytes.
		while (len > 0 && (static_cast<u8>(t.loadingText[len]) & 0xC0) == 0x80)
			--len;
	}
	std::memcpy(b + OFS_LOADING_TEXT, t.loadingText.data(), len);
	b[OFS_FLAGS] = t.flags;
	static_assert(OFS_RESERVED + 15 == PLAYER_TRAILER_SIZE, "trailer layout");
}
} // namespace orv::app
