// Reads a block of bytes as a whole document, the way the fuzz target and the
// mutation test drive the document reader: every record of the document chunk
// is read generically (fields of every primitive kind, then its sub-chunks),
// and every embedded file is taken and read to its end. Returns false when a
// result or a reported position is out of bounds.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "document/KelvDocumentReader.h"
#include "engine/io/IReadFile.h"

namespace orv::test
{
//! Reads any record: a field group chosen by the tag, then a nested loop.
class CKelvGreedyRecordReader : public kelv::IKelvDocumentRecordReader
{
public:
	bool readDocumentRecord(kelv::CKelvDeserializer& in, u16 tag) override
	{
		readRecord(in, tag, 0);
		return true;
	}

	void readRecord(kelv::CKelvDeserializer& in, u16 tag, int depth)
	{
		const s32 bound = in.currentChunkEnd();
		switch (tag % 6)
		{
		case 0:
			in.readString(Text);
			break;
		case 1:
			in.readPath();
			in.readBox();
			break;
		case 2:
			in.readMatrix();
			break;
		case 3:
			in.readQuaternion();
			in.readColorf();
			break;
		case 4:
			in.readVector2();
			in.readVector3();
			in.readColor();
			break;
		default:
			in.readU8();
			in.readBool();
			in.readU16();
			in.readS32();
			in.readFloat();
			break;
		}
		if (depth > 16)
			return;
		in.readSubChunks(bound, [&](u16 t) {
			// Tag 26 steps back over its header once, as scene records do.
			if (t == 26 && !SteppedBack)
			{
				SteppedBack = true;
				in.unreadChunkHeader();
				return true;
			}
			readRecord(in, t, depth + 1);
			return true;
		});
	}

	core::stringc Text;
	bool SteppedBack = false;
};

//! Takes every embedded file and reads all of its bytes.
class CKelvGreedySink : public kelv::IKelvEmbeddedFileSink
{
public:
	bool wantsEmbeddedFile(kelv::E_KELV_EMBEDDED_KIND, const core::stringc&) override { return true; }
	void addEmbeddedTexture(const kelv::SKelvArchiveEntry&, io::IReadFile* data) override
	{
		u8 buffer[256];
		while (data->read(buffer, sizeof(buffer)) > 0)
			;
	}
	void addEmbeddedSound(const core::stringc&, const u8* data, s32 size) override
	{
		for (s32 i = 0; i < size; ++i)
			Checksum += data[i];
	}
	void addEmbeddedMesh(const core::stringc&, kelv::CKelvDeserializer& in, s32 dataEnd) override
	{
		while (!in.atEnd() && in.getPos() < dataEnd)
			in.readU32();
	}
	u32 Checksum = 0;
};

inline bool exerciseKelvDocument(const u8* bytes, size_t size, s32* resultOut = nullptr)
{
	if (size > 0x7FFFFFFF)
		return true;
	// The document gets its own exact-size copy so that ASan sees any read
	// past its end.
	auto* copy = new u8[size ? size : 1];
	if (size)
		std::memcpy(copy, bytes, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(size), "fuzz/doc.kelv", true);

	auto* report = new kelv::CKelvWarningAndErrorReceiver;
	core::array<kelv::SKelvArchiveEntry> listing;
	CKelvGreedyRecordReader records;
	CKelvGreedySink sink;
	kelv::SKelvReadContext context;
	context.LoadReport = report;
	context.Records = &records;
	context.EmbeddedFiles = &sink;
	context.ArchiveListing = &listing;
	const s32 result = kelv::readKelvDocument(file, context);
	if (resultOut)
		*resultOut = result;

	bool ok = result >= kelv::EKLR_SUCCESS && result <= kelv::EKLR_NOT_A_DOCUMENT;
	for (u32 i = 0; i < listing.size(); ++i)
	{
		const kelv::SKelvArchiveEntry& e = listing[i];
		ok = ok && e.DataOffset >= 0 && e.DataLength >= 0 &&
		     static_cast<size_t>(e.DataOffset) + static_cast<size_t>(e.DataLength) <= size;
	}
	ok = ok && records.Text.size() <= size;
	for (u32 i = 0; i < report->getEntryCount(); ++i)
		ok = ok && report->getEntry(static_cast<s32>(i))->Text.size() <= size;
	report->drop();
	file->drop();
	return ok;
}
} // namespace orv::test
