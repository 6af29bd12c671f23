// Reads a Vantorix document: the file header, size-prefixed chunks and the
// little-endian primitives their records are made of. Every operation reads at
// the file's current position and advances it.
//
// Damaged files are expected. Nothing here reads outside the file: a chunk
// whose size runs past the end of the file ends at the end of the file, a
// string never allocates more than the bytes the file still holds, and a field
// that lies past the end of a truncated file keeps its default value (0 for
// scalars, the documented defaults for the composite types). The first read
// that runs past the end is logged once as an error.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvString.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

namespace orv
{
class OrvaneDevice;
namespace io
{
class IReadFile;
}
} // namespace orv

namespace snd
{
class ISoundEngine;
}

namespace orv::kelv
{
//! Strings longer than this are refused (the target keeps its old value).
constexpr u32 KELV_MAX_STRING_LENGTH = 104857600;
//! Size of a chunk header: u16 tag, u32 payload size.
constexpr s32 KELV_CHUNK_HEADER_SIZE = 6;
//! Size of the file header: magic, version, reserved word.
constexpr s32 KELV_FILE_HEADER_SIZE = 12;
//! The document version this player writes and reads.
constexpr c8 KELV_PLAYER_VERSION[4] = {'0', '4', '5', '0'};

//! The 12 bytes at the start of a document, as read.
struct SKelvFileHeader
{
	c8 Magic[4] = {0, 0, 0, 0};
	c8 Version[4] = {0, 0, 0, 0};
	u32 Reserved = 0;
	//! False when the file ended inside the header.
	bool Complete = false;
};

class CKelvDeserializer : public virtual IReferenceCounted
{
public:
	//! The file is grabbed. The device and the sound engine may be null; they
	//! are kept for the record readers that hand resources to them.
	CKelvDeserializer(io::IReadFile* file, OrvaneDevice* device, snd::ISoundEngine* sound);
	~CKelvDeserializer() override;

	io::IReadFile* getFile() const { return File; }
	OrvaneDevice* getDevice() const { return Device; }
	snd::ISoundEngine* getSoundEngine() const { return SoundEngine; }

	// --- file header and version -------------------------------------------

	//! Reads magic, version and the reserved word. True when the magic is
	//! "kelv" or "kelV"; the version is then kept (getFileVersion).
	bool readFileHeader(SKelvFileHeader& header);
	bool readFileHeader();
	const c8* getFileVersion() const { return Version; }

	//! Compares a four-byte version with the player's "0450" byte by byte: at
	//! the first difference a smaller byte is accepted and a larger one refused.
	static bool isVersionSupported(const c8* version4);
	static bool isAcceptedMagic(const c8* magic4);

	// --- chunks -------------------------------------------------------------

	//! Reads tag and size and sets the current chunk end to the position after
	//! the header plus the size (never past the end of the file). A header cut
	//! off by the end of the file gives tag 0 with its end at the end of file.
	u16 readChunkHeader();
	//! Absolute end position of the last chunk header read. A single value:
	//! every loop over sub-chunks copies it first.
	s32 currentChunkEnd() const { return CurrentChunkEnd; }
	//! Payload size the last chunk header claimed (as written, unclamped).
	u32 lastChunkSize() const { return LastChunkSize; }
	//! Seeks to the current chunk end.
	void skipChunk();
	//! Seeks back over the chunk header just read.
	void unreadChunkHeader();
	//! Seeks to the start of the file.
	void rewind();
	//! Seeks to an absolute position, clamped to 0 .. file size.
	void seekTo(s32 position);
	bool atEnd() const;
	s32 getPos() const;
	s32 getSize() const;

	//! The sub-chunk loop every record with sub-chunks uses: while the file has
	//! bytes and the position is before `bound`, read a chunk header and give
	//! its tag to `handler`; when the handler returns false (a tag it does not
	//! know) the chunk is skipped by its size. A handler that returns true has
	//! read its record; reading continues where that record ended.
	//! Take `bound` from currentChunkEnd() before reading the record's own
	//! fixed fields.
	template <class Handler>
	void readSubChunks(s32 bound, Handler&& handler)
	{
		while (!atEnd() && getPos() < bound)
		{
			const u16 tag = readChunkHeader();
			if (!handler(tag))
				skipChunk();
		}
	}

	//! The same loop for a record without fixed fields of its own.
	template <class Handler>
	void readSubChunks(Handler&& handler)
	{
		readSubChunks(currentChunkEnd(), static_cast<Handler&&>(handler));
	}

	// --- primitives ---------------------------------------------------------

	u8 readU8();
	bool readBool();
	u16 readU16();
	u32 readU32();
	s32 readS32();
	f32 readFloat();
	//! A u32 holding A, R, G, B from the most to the least significant byte.
	video::SColor readColor();

	//! Reads a u32 length and that many bytes into `out`. A length over
	//! KELV_MAX_STRING_LENGTH leaves `out` unchanged and consumes nothing more.
	//! A length beyond the end of the file yields the bytes that are there.
	//! Returns true when the whole string was read.
	bool readString(core::stringc& out);
	core::stringc readString();

	core::vector2df readVector2();
	core::vector3df readVector3();
	//! Defaults: r, g, b 0, alpha 1.
	video::SColorf readColorf();
	//! Stored as w, x, y, z. Default w 1.
	core::quaternion readQuaternion();
	//! Sixteen floats, element 0 to 15; the result is not marked identity.
	core::matrix4 readMatrix();
	//! Minimum edge, then maximum edge. Default (-1,-1,-1)-(1,1,1).
	core::aabbox3df readBox();

	//! A string resolved against the folder of the file being read: empty
	//! strings, "#" names and drive-letter paths stay as read; other names get
	//! the folder of the file's name (up to its last slash) in front.
	core::stringc readPath();
	//! The resolution readPath applies, for a given file name.
	static core::stringc resolvePath(const core::stringc& path, const c8* documentFileName);

	//! True once any read ran past the end of the file.
	bool hasReadPastEnd() const { return ReadPastEnd; }

private:
	//! Reads exactly n bytes (n <= 8) into `out`; false, and a logged error the
	//! first time, when the file ends first.
	bool readRaw(void* out, s32 n);
	//! Assigns only when all bytes were there, so defaults survive truncation.
	void readFloatInto(f32& target);
	void readVector3Into(core::vector3df& target);
	void noteTruncation(const c8* what);

	io::IReadFile* File = nullptr;
	OrvaneDevice* Device = nullptr;
	snd::ISoundEngine* SoundEngine = nullptr;
	s32 FileSize = 0;
	s32 CurrentChunkEnd = 0;
	s32 LastChunkHeaderSize = 0;
	u32 LastChunkSize = 0;
	c8 Version[5] = {0, 0, 0, 0, 0};
	bool ReadPastEnd = false;
};
} // namespace orv::kelv
