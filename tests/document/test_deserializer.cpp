// The deserializer's primitives, header, chunk operations and sub-chunk loops,
// against documents made with the writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/CKelvDeserializer.h"
#include "document/KelvTestDocuments.h"

using namespace orv;
using orv::kelv::CKelvDeserializer;
using orv::tools::CKelvDocumentWriter;

namespace
{
Ref<CKelvDeserializer> reader(const Ref<io::IReadFile>& file)
{
	return Ref<CKelvDeserializer>::adopt(new CKelvDeserializer(file.get(), nullptr, nullptr));
}

Ref<CKelvDeserializer> reader(const std::vector<u8>& bytes, const char* name = "test.kelv")
{
	return reader(test::memoryFile(bytes, name));
}
} // namespace

TEST(KelvDeserializer, PrimitivesRoundTripLittleEndian)
{
	CKelvDocumentWriter w;
	w.writeU8(0xAB);
	w.writeBool(true);
	w.writeU8(7); // any nonzero byte is true
	w.writeBool(false);
	w.writeU16(0x1234);
	w.writeU32(0xDEADBEEF);
	w.writeS32(-5);
	w.writeFloat(1.5f);
	w.writeColor(0x80FF4020u);
	w.writeString("hello");
	w.writeString("");
	w.writeVector2(1.f, 2.f);
	w.writeVector3(3.f, 4.f, 5.f);
	w.writeColorf(0.1f, 0.2f, 0.3f, 0.4f);
	w.writeQuaternion(0.5f, 0.6f, 0.7f, 0.8f);
	f32 m[16];
	for (int i = 0; i < 16; ++i)
		m[i] = static_cast<f32>(i) * 0.25f;
	w.writeMatrix(m);
	w.writeBox(-2.f, -3.f, -4.f, 2.f, 3.f, 4.f);

	const std::vector<u8>& bytes = w.getData();
	// u16 and u32 are little-endian.
	EXPECT_EQ(bytes[4], 0x34);
	EXPECT_EQ(bytes[5], 0x12);
	EXPECT_EQ(bytes[6], 0xEF);
	EXPECT_EQ(bytes[9], 0xDE);

	auto in = reader(bytes);
	EXPECT_EQ(in->readU8(), 0xAB);
	EXPECT_TRUE(in->readBool());
	EXPECT_TRUE(in->readBool());
	EXPECT_FALSE(in->readBool());
	EXPECT_EQ(in->readU16(), 0x1234);
	EXPECT_EQ(in->readU32(), 0xDEADBEEFu);
	EXPECT_EQ(in->readS32(), -5);
	EXPECT_EQ(in->readFloat(), 1.5f);
	const video::SColor c = in->readColor();
	EXPECT_EQ(c.getAlpha(), 0x80u);
	EXPECT_EQ(c.getRed(), 0xFFu);
	EXPECT_EQ(c.getGreen(), 0x40u);
	EXPECT_EQ(c.getBlue(), 0x20u);
	EXPECT_EQ(in->readString(), "hello");
	core::stringc empty = "old";
	EXPECT_TRUE(in->readString(empty));
	EXPECT_EQ(empty, "");
	const core::vector2df v2 = in->readVector2();
	EXPECT_EQ(v2.X, 1.f);
	EXPECT_EQ(v2.Y, 2.f);
	const core::vector3df v3 = in->readVector3();
	EXPECT_EQ(v3.X, 3.f);
	EXPECT_EQ(v3.Y, 4.f);
	EXPECT_EQ(v3.Z, 5.f);
	const video::SColorf cf = in->readColorf();
	EXPECT_EQ(cf.r, 0.1f);
	EXPECT_EQ(cf.g, 0.2f);
	EXPECT_EQ(cf.b, 0.3f);
	EXPECT_EQ(cf.a, 0.4f);
	const core::quaternion q = in->readQuaternion();
	EXPECT_EQ(q.W, 0.5f);
	EXPECT_EQ(q.X, 0.6f);
	EXPECT_EQ(q.Y, 0.7f);
	EXPECT_EQ(q.Z, 0.8f);
	const core::matrix4 mat = in->readMatrix();
	for (u32 i = 0; i < 16; ++i)
		EXPECT_EQ(mat[i], m[i]) << "element " << i;
	EXPECT_FALSE(mat.getDefinitelyIdentityMatrix());
	const core::aabbox3df box = in->readBox();
	EXPECT_EQ(box.MinEdge.X, -2.f);
	EXPECT_EQ(box.MinEdge.Z, -4.f);
	EXPECT_EQ(box.MaxEdge.Y, 3.f);
	EXPECT_EQ(box.MaxEdge.Z, 4.f);
	EXPECT_TRUE(in->atEnd());
	EXPECT_FALSE(in->hasReadPastEnd());
}

// Fields past the end of a truncated file keep their defaults.
TEST(KelvDeserializer, DefaultsPastTheEndOfTheFile)
{
	auto in = reader(std::vector<u8>());
	EXPECT_EQ(in->readU8(), 0);
	EXPECT_EQ(in->readU16(), 0);
	EXPECT_EQ(in->readU32(), 0u);
	EXPECT_EQ(in->readFloat(), 0.f);
	const video::SColorf cf = in->readColorf();
	EXPECT_EQ(cf.r, 0.f);
	EXPECT_EQ(cf.a, 1.f);
	const core::quaternion q = in->readQuaternion();
	EXPECT_EQ(q.W, 1.f);
	EXPECT_EQ(q.X, 0.f);
	const core::aabbox3df box = in->readBox();
	EXPECT_EQ(box.MinEdge.X, -1.f);
	EXPECT_EQ(box.MinEdge.Y, -1.f);
	EXPECT_EQ(box.MaxEdge.Z, 1.f);
	// Even an identity read from nothing is not marked identity.
	EXPECT_FALSE(in->readMatrix().getDefinitelyIdentityMatrix());
	EXPECT_TRUE(in->hasReadPastEnd());

	// A colourf cut after red keeps red and the other defaults.
	CKelvDocumentWriter w;
	w.writeFloat(0.5f);
	w.writeU16(0xFFFF); // half a float
	auto partial = reader(w.getData());
	const video::SColorf c = partial->readColorf();
	EXPECT_EQ(c.r, 0.5f);
	EXPECT_EQ(c.g, 0.f);
	EXPECT_EQ(c.a, 1.f);
	EXPECT_TRUE(partial->atEnd());
}

TEST(KelvDeserializer, FileHeaderMagicAndVersion)
{
	struct Case
	{
		const char* Magic;
		const char* Version;
		bool MagicAccepted;
		bool VersionAccepted;
	};
	const Case cases[] = {
		{"kelv", "0450", true, true},  {"kelV", "0450", true, true},  {"kelv", "0449", true, true},
		{"kelv", "0451", true, false}, {"kelv", "0500", true, false}, {"kelv", "0000", true, true},
		{"kelv", "1000", true, false}, {"KELV", "0450", false, true}, {"kelx", "0450", false, true},
	};
	for (const Case& c : cases)
	{
		CKelvDocumentWriter w;
		w.writeFileHeader(c.Magic, c.Version, 0);
		auto in = reader(w.getData());
		kelv::SKelvFileHeader header;
		EXPECT_EQ(in->readFileHeader(header), c.MagicAccepted) << c.Magic;
		EXPECT_TRUE(header.Complete);
		EXPECT_EQ(std::string(header.Version, 4), c.Version);
		EXPECT_EQ(CKelvDeserializer::isVersionSupported(header.Version), c.VersionAccepted) << c.Version;
		EXPECT_EQ(in->getPos(), 12);
		if (c.MagicAccepted)
		{
			EXPECT_EQ(std::string(in->getFileVersion()), c.Version);
		}
	}

	// A file shorter than its header is not a document, even with the magic.
	auto shortFile = reader(std::vector<u8>{'k', 'e', 'l', 'v', '0', '4'});
	kelv::SKelvFileHeader header;
	EXPECT_FALSE(shortFile->readFileHeader(header));
	EXPECT_FALSE(header.Complete);
}

TEST(KelvDeserializer, StringLengthLimit)
{
	// Exactly the limit is accepted; the file holds only 5 of the bytes, so the
	// reader takes those 5 and allocates no more.
	{
		CKelvDocumentWriter w;
		w.writeU32(kelv::KELV_MAX_STRING_LENGTH);
		w.writeBytes("abcde", 5);
		auto in = reader(w.getData());
		core::stringc s = "old";
		EXPECT_FALSE(in->readString(s));
		EXPECT_EQ(s, "abcde");
		EXPECT_TRUE(in->atEnd());
		EXPECT_TRUE(in->hasReadPastEnd());
	}
	// One more leaves the target unchanged and consumes only the length.
	{
		CKelvDocumentWriter w;
		w.writeU32(kelv::KELV_MAX_STRING_LENGTH + 1);
		w.writeU32(77);
		auto in = reader(w.getData());
		core::stringc s = "old";
		EXPECT_FALSE(in->readString(s));
		EXPECT_EQ(s, "old");
		EXPECT_EQ(in->getPos(), 4);
		EXPECT_EQ(in->readU32(), 77u);
		EXPECT_FALSE(in->hasReadPastEnd());
	}
	// The largest claim there is.
	{
		CKelvDocumentWriter w;
		w.writeU32(0xFFFFFFFFu);
		auto in = reader(w.getData());
		core::stringc s = "old";
		EXPECT_FALSE(in->readString(s));
		EXPECT_EQ(s, "old");
	}
	// A string that keeps its bytes intact, zeros included.
	{
		CKelvDocumentWriter w;
		w.writeString(std::string("a\0b\xff", 4));
		auto in = reader(w.getData());
		EXPECT_EQ(in->readString(), std::string("a\0b\xff", 4));
	}
}

TEST(KelvDeserializer, PathResolution)
{
	struct Case
	{
		const char* FileName;
		const char* Stored;
		const char* Expected;
	};
	const Case cases[] = {
		{"/home/u/docs/game.kelv", "textures/a.png", "/home/u/docs/textures/a.png"},
		{"/home/u/docs/game.kelv", "", ""},
		{"/home/u/docs/game.kelv", "#mesh_1", "#mesh_1"},
		{"/home/u/docs/game.kelv", "#", "/home/u/docs/#"},
		{"/home/u/docs/game.kelv", "C:/x/a.png", "C:/x/a.png"},
		{"/home/u/docs/game.kelv", "d:\\x\\a.png", "d:\\x\\a.png"},
		{"C:\\docs\\game.kelv", "a.png", "C:/docs/a.png"},
		{"archive", "textures/a.png", "textures/a.png"},
		{"game.kelv", "a.png", "a.png"},
	};
	for (const Case& c : cases)
	{
		CKelvDocumentWriter w;
		w.writePath(c.Stored);
		auto in = reader(w.getData(), c.FileName);
		EXPECT_EQ(in->readPath(), c.Expected) << c.FileName << " + " << c.Stored;
	}
}

TEST(KelvDeserializer, ChunkHeaderOperations)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(7);
	w.writeU32(1);
	w.writeU32(2);
	w.endChunk();
	w.writeChunk(9, "xy", 2);

	auto in = reader(w.getData());
	ASSERT_TRUE(in->readFileHeader());
	EXPECT_EQ(in->readChunkHeader(), 7);
	EXPECT_EQ(in->lastChunkSize(), 8u);
	EXPECT_EQ(in->currentChunkEnd(), 12 + 6 + 8);
	EXPECT_EQ(in->readU32(), 1u);

	in->rewind();
	ASSERT_TRUE(in->readFileHeader());
	EXPECT_EQ(in->readChunkHeader(), 7);
	in->unreadChunkHeader();
	EXPECT_EQ(in->getPos(), 12);
	EXPECT_EQ(in->readChunkHeader(), 7);
	in->skipChunk();
	EXPECT_EQ(in->readChunkHeader(), 9);
	EXPECT_EQ(in->currentChunkEnd(), in->getSize());
	in->skipChunk();
	EXPECT_TRUE(in->atEnd());
	EXPECT_FALSE(in->hasReadPastEnd());
}

TEST(KelvDeserializer, ChunkSizesPastTheEndStayInsideTheFile)
{
	CKelvDocumentWriter w;
	w.writeChunkHeader(5, 0xFFFFFFF0u);
	w.writeU32(42);
	auto in = reader(w.getData());
	EXPECT_EQ(in->readChunkHeader(), 5);
	EXPECT_EQ(in->currentChunkEnd(), in->getSize());
	EXPECT_EQ(in->readU32(), 42u);
	in->skipChunk();
	EXPECT_TRUE(in->atEnd());

	// A header cut off by the end of the file.
	auto cut = reader(std::vector<u8>{5, 0, 1});
	EXPECT_EQ(cut->readChunkHeader(), 0);
	EXPECT_EQ(cut->currentChunkEnd(), 3);
	EXPECT_TRUE(cut->atEnd());
	EXPECT_TRUE(cut->hasReadPastEnd());
}

// A record with fixed fields and sub-chunks: known sub-records are read (with
// their own loops), unknown ones skipped; inner chunk headers overwrite the
// current chunk end, the outer loop keeps its own bound.
TEST(KelvDeserializer, SubChunkLoops)
{
	CKelvDocumentWriter w;
	w.beginChunk(100);
	w.writeU32(0xAAAA); // the record's own field
	w.beginChunk(101);  // known, with a nested loop
	w.writeU32(1);
	w.beginChunk(102);
	w.writeU32(2);
	w.endChunk();
	w.beginChunk(999); // unknown inside the nested record
	w.writeString("ignored");
	w.endChunk();
	w.endChunk();
	w.beginChunk(555); // unknown, skipped with its nested chunks
	w.beginChunk(102);
	w.writeU32(99);
	w.endChunk();
	w.endChunk();
	w.beginChunk(102);
	w.writeU32(3);
	w.endChunk();
	w.endChunk();
	w.beginChunk(102); // after the outer chunk: not part of it
	w.writeU32(4);
	w.endChunk();

	auto in = reader(w.getData());
	ASSERT_EQ(in->readChunkHeader(), 100);
	std::vector<u32> values;
	std::vector<u16> skipped;
	const s32 bound = in->currentChunkEnd();
	EXPECT_EQ(in->readU32(), 0xAAAAu);
	in->readSubChunks(bound, [&](u16 tag) {
		if (tag == 101)
		{
			const s32 inner = in->currentChunkEnd();
			values.push_back(in->readU32());
			in->readSubChunks(inner, [&](u16 t) {
				if (t != 102)
				{
					skipped.push_back(t);
					return false;
				}
				values.push_back(in->readU32());
				return true;
			});
			return true;
		}
		if (tag == 102)
		{
			values.push_back(in->readU32());
			return true;
		}
		skipped.push_back(tag);
		return false;
	});
	EXPECT_EQ(values, (std::vector<u32>{1, 2, 3}));
	EXPECT_EQ(skipped, (std::vector<u16>{999, 555}));
	EXPECT_EQ(in->getPos(), bound);
	EXPECT_EQ(in->readChunkHeader(), 102);
}

// Sub-chunk sizes that lie: the loop ends at the end of the file and never
// reads outside it.
TEST(KelvDeserializer, SubChunkLoopWithLyingSizes)
{
	CKelvDocumentWriter w;
	w.beginChunk(100);
	w.writeChunkHeader(1, 0x7FFFFFFFu);
	w.writeU32(5);
	w.endChunk();
	auto in = reader(w.getData());
	ASSERT_EQ(in->readChunkHeader(), 100);
	int calls = 0;
	in->readSubChunks([&](u16) {
		++calls;
		return false;
	});
	EXPECT_EQ(calls, 1);
	EXPECT_TRUE(in->atEnd());

	// A loop over a chunk whose bound lies past the file: every header is read
	// within the file and the loop ends at its end.
	CKelvDocumentWriter w2;
	w2.writeChunkHeader(100, 1000);
	w2.writeChunk(1, "abc", 3);
	w2.writeU8(1); // a lone byte: half a chunk header
	auto in2 = reader(w2.getData());
	ASSERT_EQ(in2->readChunkHeader(), 100);
	std::vector<u16> tags;
	in2->readSubChunks([&](u16 t) {
		tags.push_back(t);
		return false;
	});
	EXPECT_EQ(tags, (std::vector<u16>{1, 0}));
	EXPECT_TRUE(in2->atEnd());
}
