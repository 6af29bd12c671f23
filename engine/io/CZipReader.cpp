/*
 * Lists and opens the entries of a zip archive. The constructor grabs the file, and
 * scanLocalHeaders walks the local headers from the file's current position, adding one
 * SZipFileEntry per header. The walk stops at the first other signature or at truncation. FileList
 * is then sorted by lookup name so that findFile can binary search it. Entries flagged with a data
 * descriptor get their sizes from the central directory, which is read once on first need and kept
 * sorted by local header position. Stored entries open as a limited window onto the archive;
 * deflated entries are inflated into a memory file.
 */
#include "engine/io/CZipReader.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include <zlib.h>

#include "engine/core/ILogger.h"

namespace orv::io
{
namespace
{
u16 le16(const u8* p)
{
	// E.g. the bytes 50 4B give 0x4B50.
	return static_cast<u16>(p[0] | (p[1] << 8));
}

u32 le32(const u8* p)
{
	// Each byte is widened to u32 before shifting, so a high bit in p[3] never passes through
	// signed int.
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		(static_cast<u32>(p[3]) << 24);
}

//! Reads exactly n bytes at an absolute position.
bool readAt(IReadFile* file, s64 pos, void* buffer, s32 n)
{
	// seek takes an s32, so positions beyond INT32_MAX are refused rather than truncated.
	if (pos < 0 || pos > INT32_MAX || !file->seek(static_cast<s32>(pos)))
		return false;
	// A short read counts as failure.
	return file->read(buffer, n) == n;
}

// Bit 3 of the general purpose flags: the sizes follow the data.
constexpr u16 FlagDataDescriptor = 0x0008;
constexpr u32 DataDescriptorSignature = 0x08074B50;
constexpr u32 EndOfCentralDirSignature = 0x06054B50;
constexpr u32 CentralHeaderSignature = 0x02014B50;
// The fixed part of the end record; a central header's fixed part is 46 bytes.
constexpr s64 EndOfCentralDirSize = 22;
constexpr s64 CentralHeaderSize = 46;

//! Deflate emits at most 258 bytes per 2 bits of input, so a stream of n bytes
//! never inflates to more than about 1032 * n bytes.
constexpr s64 MaxDeflateRatio = 1032;
} // namespace

SZIPFileHeader SZIPFileHeader::decode(const u8* b)
{
	SZIPFileHeader h;
	// Fields at their fixed offsets in the 30-byte local header.
	h.Sig = le32(b);
	h.VersionToExtract = le16(b + 4);
	h.GeneralBitFlag = le16(b + 6);
	h.CompressionMethod = le16(b + 8);
	h.LastModFileTime = le16(b + 10);
	h.LastModFileDate = le16(b + 12);
	h.DataDescriptorCRC32 = le32(b + 14);
	h.CompressedSize = le32(b + 18);
	h.UncompressedSize = le32(b + 22);
	h.FilenameLength = le16(b + 26);
	h.ExtraFieldLength = le16(b + 28);
	return h;
}

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
	if (!File)
		return;
	File->grab();
	scanLocalHeaders();
	FileList.sort();
}

CZipReader::~CZipReader()
{
	if (File)
		File->drop();
}

void CZipReader::scanLocalHeaders()
{
	const s64 archiveSize = File->getSize();
	// The scan begins where the file currently stands, not at offset 0.
	s64 pos = File->getPos();
	std::vector<c8> name;

	// A header is read only if all 30 bytes fit, e.g. pos 70 in a 100-byte archive still
	// qualifies.
	while (pos + SZIPFileHeader::Size <= archiveSize)
	{
		u8 raw[SZIPFileHeader::Size];
		if (!readAt(File, pos, raw, SZIPFileHeader::Size))
			break;
		const SZIPFileHeader header = SZIPFileHeader::decode(raw);
		if (header.Sig != SZIPFileHeader::Signature)
			break; // the central directory (or anything else) ends the scan

		name.assign(header.FilenameLength, 0);
		// The name is read from where readAt left the file, directly after the 30 header bytes.
		if (header.FilenameLength > 0 && File->read(name.data(), header.FilenameLength) != header.FilenameLength)
		{
			os::Printer::log("Zip archive is truncated in a file name", File->getFileName(), ELL_ERROR);
			break;
		}
		const std::string_view entryName(name.data(), name.size());

		// E.g. a header at 0 with an 8-byte name and a 4-byte extra field puts the data at 42.
		const s64 dataPos = pos + SZIPFileHeader::Size + header.FilenameLength + header.ExtraFieldLength;
		if (dataPos > archiveSize)
		{
			os::Printer::log("Zip archive is truncated in a local header", File->getFileName(), ELL_ERROR);
			break;
		}

		u32 compressed = header.CompressedSize;
		u32 uncompressed = header.UncompressedSize;
		const bool descriptor = (header.GeneralBitFlag & FlagDataDescriptor) != 0;
		// Other entries keep the sizes of their local header.
		if (descriptor && !sizesFromCentralDirectory(pos, compressed, uncompressed))
		{
			// Without the sizes the end of the data cannot be found, so nothing
			// after this entry can be read reliably either.
			os::Printer::log("Zip entry keeps its sizes after its data and the archive has no usable central directory",
				std::string(entryName).c_str(), ELL_ERROR);
			break;
		}

		SZipFileEntry entry;
		const SArchiveEntryNames names = SArchiveEntryNames::derive(entryName, IgnoreCase, IgnorePaths);
		entry.zipFileName = names.StoredName;
		entry.path = names.Path;
		entry.simpleFileName = names.LookupName;
		entry.header = header;
		entry.fileDataPosition = static_cast<s32>(dataPos);

		const s64 remaining = archiveSize - dataPos;
		s64 compressedSize = compressed;
		// E.g. 100 bytes left and a claim of 500 gives 100.
		if (compressedSize > remaining)
		{
			os::Printer::log("Zip entry's data runs past the end of the archive", std::string(entryName).c_str(), ELL_ERROR);
			compressedSize = remaining;
		}
		entry.compressedSize = static_cast<s32>(compressedSize);
		entry.uncompressedSize = uncompressed;
		// Stored data is its own length: never let a window reach beyond it.
		if (header.CompressionMethod == 0 && static_cast<s64>(entry.uncompressedSize) > compressedSize)
			entry.uncompressedSize = static_cast<u32>(compressedSize);

		FileList.push_back(std::move(entry));

		// The clamped size is used, so an entry cut short by the archive's end also ends the scan.
		pos = dataPos + compressedSize;
		if (descriptor)
		{
			// CRC-32 and both sizes, optionally preceded by a signature.
			u8 sig[4];
			// A descriptor is 16 bytes with its signature and 12 without; a failed read counts as
			// no signature.
			const bool hasSig = readAt(File, pos, sig, 4) && le32(sig) == DataDescriptorSignature;
			pos += hasSig ? 16 : 12;
		}
	}
}

void CZipReader::readCentralDirectory()
{
	// Set first, so a failed read is not retried for each later entry; CentralSizes stays empty
	// and every lookup fails.
	CentralDirectoryRead = true;
	const s64 archiveSize = File->getSize();
	// Every exit seeks back here, so the caller's file position is preserved.
	const s64 restorePos = File->getPos();

	// The end record sits in the last 22 bytes plus a comment of up to 64 KiB.
	const s64 tailSize = std::min<s64>(archiveSize, EndOfCentralDirSize + 0xFFFF);
	// This happens only when the archive is shorter than 22 bytes.
	if (tailSize < EndOfCentralDirSize)
		return;
	std::vector<u8> tail(static_cast<size_t>(tailSize));
	const s64 tailStart = archiveSize - tailSize;
	if (!readAt(File, tailStart, tail.data(), static_cast<s32>(tailSize)))
	{
		File->seek(static_cast<s32>(restorePos));
		return;
	}
	s64 eocd = -1;
	// Searching backwards from the last possible record start picks the last signature, e.g. a
	// 100-byte tail starts at i = 78.
	for (s64 i = tailSize - EndOfCentralDirSize; i >= 0; --i)
		if (le32(&tail[static_cast<size_t>(i)]) == EndOfCentralDirSignature)
		{
			eocd = i;
			break;
		}
	if (eocd < 0)
	{
		File->seek(static_cast<s32>(restorePos));
		return;
	}
	const u8* end = &tail[static_cast<size_t>(eocd)];
	const s64 cdSize = le32(end + 12);
	const s64 cdOffset = le32(end + 16);
	const s64 eocdPos = tailStart + eocd;
	// The directory is located by its size just before the end record, and the stored offset is
	// used only to compute the shift.
	const s64 cdStart = eocdPos - cdSize;
	if (cdStart < 0)
	{
		File->seek(static_cast<s32>(restorePos));
		return;
	}
	// Offsets count from the start of the zip data, which need not be the
	// start of the file (data may precede it).
	const s64 shift = cdStart - cdOffset;

	std::vector<u8> cd(static_cast<size_t>(cdSize));
	if (cdSize > 0 && !readAt(File, cdStart, cd.data(), static_cast<s32>(cdSize)))
	{
		File->seek(static_cast<s32>(restorePos));
		return;
	}
	s64 p = 0;
	// Each header is 46 bytes plus the name, extra and comment lengths at offsets 28, 30 and 32.
	while (p + CentralHeaderSize <= cdSize)
	{
		const u8* h = &cd[static_cast<size_t>(p)];
		if (le32(h) != CentralHeaderSignature)
			break;
		SCentralSizes sizes;
		sizes.Compressed = le32(h + 20);
		sizes.Uncompressed = le32(h + 24);
		// E.g. cdStart 1100 with cdOffset 1000 gives a shift of 100, so a stored offset 0 maps to
		// 100.
		sizes.LocalHeaderPos = shift + le32(h + 42);
		CentralSizes.push_back(sizes);
		p += CentralHeaderSize + le16(h + 28) + le16(h + 30) + le16(h + 32);
	}
	// Sorted so that sizesFromCentralDirectory can use lower_bound.
	std::sort(CentralSizes.begin(), CentralSizes.end(),
		[](const SCentralSizes& a, const SCentralSizes& b) { return a.LocalHeaderPos < b.LocalHeaderPos; });
	File->seek(static_cast<s32>(restorePos));
}

bool CZipReader::sizesFromCentralDirectory(s64 localHeaderPos, u32& compressed, u32& uncompressed)
{
	if (!CentralDirectoryRead)
		readCentralDirectory();
	auto it = std::lower_bound(CentralSizes.begin(), CentralSizes.end(), localHeaderPos,
		[](const SCentralSizes& s, s64 pos) { return s.LocalHeaderPos < pos; });
	// Only an exact position match counts; a nearby entry's sizes are never borrowed.
	if (it == CentralSizes.end() || it->LocalHeaderPos != localHeaderPos)
		return false;
	compressed = it->Compressed;
	uncompressed = it->Uncompressed;
	return true;
}

const SZipFileEntry* CZipReader::getFileInfo(u32 index) const
{
	return index < FileList.size() ? &FileList[index] : nullptr;
}

s32 CZipReader::findFile(const c8* filename)
{
	if (!filename)
		return -1;
	SZipFileEntry key;
	// The key is built by the same name rules as the entries, so it compares like their
	// simpleFileName.
	key.simpleFileName = SArchiveEntryNames::lookupKey(filename, IgnoreCase, IgnorePaths);
	return FileList.binary_search(key);
}

IReadFile* CZipReader::openFile(const c8* filename)
{
	// A -1 from findFile is rejected by the index check.
	return openFile(findFile(filename));
}

IReadFile* CZipReader::openFile(s32 index)
{
	if (index < 0 || static_cast<u32>(index) >= FileList.size())
		return nullptr;
	const SZipFileEntry& entry = FileList[static_cast<u32>(index)];

	switch (entry.header.CompressionMethod)
	{
	case 0:
		if (!File->seek(entry.fileDataPosition))
			return nullptr;
		// For stored entries, uncompressedSize was already capped at compressedSize during the
		// scan.
		return createLimitReadFile(entry.simpleFileName.c_str(), File, static_cast<s32>(entry.uncompressedSize));
	case 8:
		return inflateEntry(entry);
	default:
		os::Printer::log("file has unsupported compression method.", entry.zipFileName.c_str(), ELL_ERROR);
		return nullptr;
	}
}

IReadFile* CZipReader::inflateEntry(const SZipFileEntry& entry)
{
	const c8* name = entry.zipFileName.c_str();
	const s64 compressedSize = entry.compressedSize;
	const s64 uncompressedSize = entry.uncompressedSize;

	// A claim no deflate stream of this length can meet is refused before
	// anything is allocated for it.
	if (uncompressedSize > INT32_MAX || uncompressedSize > compressedSize * MaxDeflateRatio + 258)
	{
		// E.g. 10 compressed bytes may claim at most 10 * 1032 + 258 = 10578.
		os::Printer::log("Error decompressing", name, ELL_ERROR);
		return nullptr;
	}

	// nothrow turns an allocation failure into null, which is handled below.
	c8* pBuf = new (std::nothrow) c8[static_cast<size_t>(uncompressedSize)];
	c8* pcData = new (std::nothrow) c8[static_cast<size_t>(compressedSize)];
	if (!pBuf || !pcData)
	{
		os::Printer::log("Not enough memory for decompressing", name, ELL_ERROR);
		delete[] pBuf;
		delete[] pcData;
		return nullptr;
	}

	bool ok = readAt(File, entry.fileDataPosition, pcData, static_cast<s32>(compressedSize));
	if (ok)
	{
		z_stream stream = {};
		stream.next_in = reinterpret_cast<Bytef*>(pcData);
		stream.avail_in = static_cast<uInt>(compressedSize);
		stream.next_out = reinterpret_cast<Bytef*>(pBuf);
		stream.avail_out = static_cast<uInt>(uncompressedSize);
		// Negative window bits select raw deflate without a zlib header, which is how zip stores
		// the data.
		ok = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
		if (ok)
		{
			// Both buffers are given whole, so one Z_FINISH call must end the stream and produce
			// exactly the claimed length; a shorter output fails.
			const int err = inflate(&stream, Z_FINISH);
			ok = err == Z_STREAM_END && static_cast<s64>(stream.total_out) == uncompressedSize;
			inflateEnd(&stream);
		}
	}
	delete[] pcData;

	if (!ok)
	{
		os::Printer::log("Error decompressing", name, ELL_ERROR);
		delete[] pBuf;
		return nullptr;
	}
	// On success pBuf is not deleted here; it is passed on with the last argument set to true.
	return createMemoryReadFile(pBuf, static_cast<s32>(uncompressedSize), name, true);
}
} // namespace orv::io
