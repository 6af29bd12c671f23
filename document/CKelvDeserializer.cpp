/*
 * Implements the document reader declared alongside it. The file is grabbed for the reader's
 * lifetime, and its size is taken once at construction; every chunk end, seek and string
 * allocation is clamped to that size. The file header sets the stored version. Each chunk header
 * sets a single current chunk end, which skipChunk seeks to. Primitives decode little-endian bytes
 * through readRaw, which reports the first short read once through noteTruncation and leaves the
 * caller's default value in place.
 */
#include "document/CKelvDeserializer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/ILogger.h"
#include "engine/io/IReadFile.h"

namespace orv::kelv
{
namespace
{
// Little-endian: byte 0 is the least significant, so the bytes 01 02 00 00 decode to 0x0201 = 513.
u32 decodeU32(const u8* b)
{
	return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
	       (static_cast<u32>(b[3]) << 24);
}

u16 decodeU16(const u8* b)
{
	return static_cast<u16>(b[0] | (b[1] << 8));
}

// Copies the decoded bits into a float with memcpy, so the bit pattern comes through unchanged,
// including infinities and NaNs.
f32 decodeFloat(const u8* b)
{
	const u32 bits = decodeU32(b);
	f32 f;
	std::memcpy(&f, &bits, sizeof(f));
	return f;
}
} // namespace

CKelvDeserializer::CKelvDeserializer(io::IReadFile* file, OrvaneDevice* device, snd::ISoundEngine* sound)
	: File(file), Device(device), SoundEngine(sound)
{
	setDebugName("CKelvDeserializer");
	if (File)
	{
		File->grab();
		// A negative size counts as an empty file. The chunk end starts at the current position,
		// so a loop bounded by it reads nothing until a chunk header has been read.
		FileSize = std::max<s32>(File->getSize(), 0);
		CurrentChunkEnd = std::min(File->getPos(), FileSize);
	}
}

CKelvDeserializer::~CKelvDeserializer()
{
	if (File)
		File->drop();
}

// --- file header and version ----------------------------------------------

bool CKelvDeserializer::isAcceptedMagic(const c8* m)
{
	// The fourth byte may be 'v' or 'V'; the first three must match exactly.
	return m[0] == 'k' && m[1] == 'e' && m[2] == 'l' && (m[3] == 'v' || m[3] == 'V');
}

bool CKelvDeserializer::isVersionSupported(const c8* version4)
{
	// Example: '0440' against '0450' first differs at index 2, and '4' < '5', so it is accepted;
	// '0460' is refused; an equal version runs off the end of the loop and is accepted.
	for (s32 i = 0; i < 4; ++i)
	{
		const u8 theirs = static_cast<u8>(version4[i]);
		const u8 ours = static_cast<u8>(KELV_PLAYER_VERSION[i]);
		if (theirs != ours)
			return theirs < ours;
	}
	return true;
}

bool CKelvDeserializer::readFileHeader(SKelvFileHeader& header)
{
	// Resetting the header and zero-filling the buffer means that bytes past a short read come out
	// as 0 rather than stale values.
	header = SKelvFileHeader();
	u8 bytes[KELV_FILE_HEADER_SIZE] = {};
	const s32 got = File ? File->read(bytes, KELV_FILE_HEADER_SIZE) : 0;
	std::memcpy(header.Magic, bytes, 4);
	std::memcpy(header.Version, bytes + 4, 4);
	header.Reserved = decodeU32(bytes + 8);
	// The version is stored only for a complete header with accepted magic, so getFileVersion
	// keeps its earlier value otherwise.
	header.Complete = got == KELV_FILE_HEADER_SIZE;
	if (!header.Complete || !isAcceptedMagic(header.Magic))
		return false;
	std::memcpy(Version, header.Version, 4);
	return true;
}

bool CKelvDeserializer::readFileHeader()
{
	SKelvFileHeader header;
	return readFileHeader(header);
}

// --- chunks ---------------------------------------------------------------

s32 CKelvDeserializer::getPos() const
{
	return File ? File->getPos() : 0;
}

s32 CKelvDeserializer::getSize() const
{
	return FileSize;
}

bool CKelvDeserializer::atEnd() const
{
	return getPos() >= FileSize;
}

u16 CKelvDeserializer::readChunkHeader()
{
	// The start is taken before the read, so the end counts from the header's first byte: a header
	// at 100 claiming 20 bytes ends at 100 + 6 + 20 = 126.
	const s32 start = getPos();
	u8 bytes[KELV_CHUNK_HEADER_SIZE] = {};
	// A negative read result counts as zero bytes, so unreadChunkHeader never seeks forward.
	const s32 got = File ? std::max<s32>(File->read(bytes, KELV_CHUNK_HEADER_SIZE), 0) : 0;
	LastChunkHeaderSize = got;
	// Setting the end to FileSize after a cut-off header makes any loop bounded by it stop through
	// atEnd.
	if (got < KELV_CHUNK_HEADER_SIZE)
	{
		noteTruncation("a chunk header");
		LastChunkSize = 0;
		CurrentChunkEnd = FileSize;
		return 0;
	}

	const u16 tag = decodeU16(bytes);
	LastChunkSize = decodeU32(bytes + 2);
	// Computed in 64 bits, so a claimed size near the u32 maximum cannot wrap into an end before
	// the start.
	const s64 end = static_cast<s64>(start) + KELV_CHUNK_HEADER_SIZE + LastChunkSize;
	if (end > FileSize)
	{
		c8 msg[160];
		std::snprintf(msg, sizeof(msg),
		              "Document chunk %u at offset %d claims %u bytes, past the end of the file; reading to the end",
		              static_cast<unsigned>(tag), static_cast<int>(start), static_cast<unsigned>(LastChunkSize));
		os::Printer::log(msg, File->getFileName(), ELL_ERROR);
		CurrentChunkEnd = FileSize;
	}
	else
		CurrentChunkEnd = static_cast<s32>(end);
	return tag;
}

void CKelvDeserializer::seekTo(s32 position)
{
	// Clamping keeps every seek, including a header unread at offset 0, within 0 .. FileSize.
	if (File)
		File->seek(std::clamp(position, 0, FileSize));
}

void CKelvDeserializer::skipChunk()
{
	seekTo(CurrentChunkEnd);
}

void CKelvDeserializer::unreadChunkHeader()
{
	// Steps back only the bytes the last header actually consumed. Resetting the count to 0 makes
	// a second call seek nowhere.
	seekTo(getPos() - LastChunkHeaderSize);
	LastChunkHeaderSize = 0;
}

void CKelvDeserializer::rewind()
{
	seekTo(0);
}

// --- primitives -------------------------------------------------------------

void CKelvDeserializer::noteTruncation(const c8* what)
{
	// ReadPastEnd is never cleared, so only the first truncation is logged, and hasReadPastEnd
	// reports it from then on.
	if (ReadPastEnd)
		return;
	ReadPastEnd = true;
	c8 msg[160];
	std::snprintf(msg, sizeof(msg), "Document is truncated: %s at offset %d runs past the end of the file (%d bytes)",
	              what, static_cast<int>(getPos()), static_cast<int>(FileSize));
	os::Printer::log(msg, File ? File->getFileName() : "", ELL_ERROR);
}

bool CKelvDeserializer::readRaw(void* out, s32 n)
{
	// A short read still advances the file. Callers decode only on true, so they keep their
	// defaults.
	const s32 got = File ? File->read(out, n) : 0;
	if (got == n)
		return true;
	noteTruncation("a field");
	return false;
}

u8 CKelvDeserializer::readU8()
{
	u8 b = 0;
	readRaw(&b, 1);
	return b;
}

bool CKelvDeserializer::readBool()
{
	return readU8() != 0;
}

u16 CKelvDeserializer::readU16()
{
	u8 b[2] = {};
	// Decodes only after a full read, so a truncated field gives 0 instead of a value built from
	// partial bytes.
	return readRaw(b, 2) ? decodeU16(b) : 0;
}

u32 CKelvDeserializer::readU32()
{
	u8 b[4] = {};
	return readRaw(b, 4) ? decodeU32(b) : 0;
}

s32 CKelvDeserializer::readS32()
{
	return static_cast<s32>(readU32());
}

f32 CKelvDeserializer::readFloat()
{
	u8 b[4] = {};
	return readRaw(b, 4) ? decodeFloat(b) : 0.f;
}

void CKelvDeserializer::readFloatInto(f32& target)
{
	u8 b[4] = {};
	if (readRaw(b, 4))
		target = decodeFloat(b);
}

video::SColor CKelvDeserializer::readColor()
{
	return video::SColor(readU32());
}

bool CKelvDeserializer::readString(core::stringc& out)
{
	u8 lengthBytes[4] = {};
	if (!readRaw(lengthBytes, 4))
		return false;
	const u32 length = decodeU32(lengthBytes);
	// The limit is checked before any allocation. The four length bytes stay consumed, and the
	// logged offset subtracts them so that it points at the length field.
	if (length > KELV_MAX_STRING_LENGTH)
	{
		c8 msg[160];
		std::snprintf(msg, sizeof(msg), "Document string at offset %d claims %u bytes, more than the limit of %u; ignored",
		              static_cast<int>(getPos() - 4), static_cast<unsigned>(length),
		              static_cast<unsigned>(KELV_MAX_STRING_LENGTH));
		os::Printer::log(msg, File->getFileName(), ELL_ERROR);
		return false;
	}

	// Never trust the length beyond what the file still holds: a lying length
	// must not turn into a large allocation.
	const s32 available = std::max<s32>(FileSize - getPos(), 0);
	// Example: a length of 1000 with 300 bytes left allocates 300 and reads them. It then logs a
	// truncation and returns false, with `out` holding those 300 bytes.
	const s32 wanted = static_cast<s32>(std::min<u32>(length, static_cast<u32>(available)));
	core::stringc text(static_cast<size_t>(wanted), '\0');
	const s32 got = wanted > 0 ? std::max<s32>(File->read(text.data(), wanted), 0) : 0;
	// Trims to the bytes the file actually returned.
	text.resize(static_cast<size_t>(got));
	out = std::move(text);
	if (static_cast<u32>(got) != length)
	{
		noteTruncation("a string");
		return false;
	}
	return true;
}

core::stringc CKelvDeserializer::readString()
{
	core::stringc s;
	readString(s);
	return s;
}

core::vector2df CKelvDeserializer::readVector2()
{
	core::vector2df v;
	readFloatInto(v.X);
	readFloatInto(v.Y);
	return v;
}

void CKelvDeserializer::readVector3Into(core::vector3df& v)
{
	readFloatInto(v.X);
	readFloatInto(v.Y);
	readFloatInto(v.Z);
}

core::vector3df CKelvDeserializer::readVector3()
{
	core::vector3df v;
	readVector3Into(v);
	return v;
}

video::SColorf CKelvDeserializer::readColorf()
{
	video::SColorf c(0.f, 0.f, 0.f, 1.f);
	readFloatInto(c.r);
	readFloatInto(c.g);
	readFloatInto(c.b);
	readFloatInto(c.a);
	return c;
}

core::quaternion CKelvDeserializer::readQuaternion()
{
	core::quaternion q(0.f, 0.f, 0.f, 1.f);
	readFloatInto(q.W);
	readFloatInto(q.X);
	readFloatInto(q.Y);
	readFloatInto(q.Z);
	return q;
}

core::matrix4 CKelvDeserializer::readMatrix()
{
	// Elements past the end of a truncated file keep the identity's values.
	core::matrix4 m;
	for (u32 i = 0; i < 16; ++i)
		readFloatInto(m[i]);
	// Ensures that the result is never taken for the identity, whatever values were read.
	m.setDefinitelyIdentityMatrix(false);
	return m;
}

core::aabbox3df CKelvDeserializer::readBox()
{
	core::aabbox3df box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
	readVector3Into(box.MinEdge);
	readVector3Into(box.MaxEdge);
	return box;
}

core::stringc CKelvDeserializer::resolvePath(const core::stringc& path, const c8* documentFileName)
{
	// Example: 'tex/a.png' read from 'C:\docs\scene.kelv' becomes 'C:/docs/tex/a.png'. 'D:x' stays
	// as read because its second character is a colon. A lone '#' does not count as a name and
	// gets the folder in front.
	if (path.empty() || (path[0] == '#' && path.size() > 1) || (path.size() > 1 && path[1] == ':'))
		return path;
	core::stringc folder = documentFileName ? documentFileName : "";
	core::replaceAll(folder, '\\', '/');
	const size_t slash = folder.rfind('/');
	// A file name without any slash has no folder to put in front.
	if (slash == core::stringc::npos)
		return path;
	folder.resize(slash + 1);
	return folder + path;
}

core::stringc CKelvDeserializer::readPath()
{
	core::stringc path;
	readString(path);
	// Resolution runs even when readString failed: a refused length leaves the path empty and
	// returns it empty, while a cut-off string is resolved from the bytes that were there.
	return resolvePath(path, File ? File->getFileName() : nullptr);
}
} // namespace orv::kelv
