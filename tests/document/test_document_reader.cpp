// Reading whole documents: result codes, the archive-first order, embedded
// files, the load report and damaged documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/KelvDocumentReader.h"
#include "document/KelvTestDocuments.h"
#include "document/LogCapture.h"
#include "engine/core/CLogger.h"

using namespace orv;
using namespace orv::kelv;
using orv::tools::CKelvDocumentWriter;

namespace
{
//! Records the document chunk's sub-chunks; reads the start scene index.
class CRecordingReader : public IKelvDocumentRecordReader
{
public:
	// Records every tag it is offered, in order, but consumes data only for tag 1004, reading its
	// u32 start scene index and returning true; for every other tag it reads nothing and returns
	// false. The typical document test shows that reading still goes on to the later tags 20, 2
	// and 28 after such a false.
	bool readDocumentRecord(CKelvDeserializer& in, u16 tag) override
	{
		Tags.push_back(tag);
		if (tag == 1004)
		{
			StartScene = in.readU32();
			return true;
		}
		return false;
	}

	std::vector<u16> Tags;
	// Starts at 0xFFFFFFFF rather than 0, so a test can tell a record 1004 that held 0 from one
	// that was never read.
	u32 StartScene = 0xFFFFFFFF;
};

//! Takes every embedded resource and remembers what it got.
class CRecordingSink : public IKelvEmbeddedFileSink
{
public:
	// Logs every name it is asked about and refuses any name that contains "unwanted". In the sink
	// test that keeps "unwanted.png" out of Textures, while the entry is still listed.
	bool wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name) override
	{
		Asked.push_back(name);
		return name.find("unwanted") == core::stringc::npos;
	}
	// Keeps a copy of the entries announced before any data is handed over, so a test can compare
	// them with the ArchiveListing the whole read fills in.
	void beginArchive(io::IReadFile*, const core::array<SKelvArchiveEntry>& entries) override { Listed = entries; }
	void addEmbeddedTexture(const SKelvArchiveEntry& entry, io::IReadFile* data) override
	{
		// Reads the whole stream by its reported size, so the string holds exactly the entry's
		// data, embedded NULs included.
		std::string bytes(static_cast<size_t>(data->getSize()), '\0');
		data->read(bytes.data(), data->getSize());
		Textures.emplace_back(entry.Name, bytes);
		// The stream's own file name is recorded too; the sink test expects it to be the entry
		// name, "tex.png".
		TextureFileNames.push_back(data->getFileName());
	}
	void addEmbeddedSound(const core::stringc& name, const u8* data, s32 size) override
	{
		// Builds the string from an explicit size rather than stopping at a NUL, so "RIFF\0\1"
		// keeps all six bytes.
		Sounds.emplace_back(name, std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size)));
	}
	void addEmbeddedMesh(const core::stringc& name, CKelvDeserializer& in, s32 dataEnd) override
	{
		Meshes.push_back(name);
		// Stores the bytes left in the entry when the sink is called. For "MESHDATA!" this is 9,
		// which shows that the deserializer sits at the start of the mesh data.
		MeshDataSizes.push_back(dataEnd - in.getPos());
		// Reads less than the data: the archive reader moves on by itself.
		in.readU8();
	}

	std::vector<core::stringc> Asked;
	//! What beginArchive was shown.
	core::array<SKelvArchiveEntry> Listed;
	std::vector<std::pair<std::string, std::string>> Textures;
	std::vector<std::string> TextureFileNames;
	std::vector<std::pair<std::string, std::string>> Sounds;
	std::vector<std::string> Meshes;
	std::vector<s32> MeshDataSizes;
};

s32 readBytes(const std::vector<u8>& bytes, SKelvReadContext& context, const char* name = "test.kelv")
{
	// The name given here becomes context.FileName, which the typical document test checks against
	// "/docs/typical.kelv".
	return readKelvDocument(test::memoryFile(bytes, name).get(), context);
}
//! The entries listed ahead of the archive read are those the read met.
void expectSameEntries(const core::array<SKelvArchiveEntry>& listed, const core::array<SKelvArchiveEntry>& read)
{
	// This is an ASSERT, so a size mismatch stops the check before read[i] is indexed out of
	// range.
	ASSERT_EQ(listed.size(), read.size());
	for (u32 i = 0; i < listed.size(); ++i)
	{
		EXPECT_EQ(listed[i].Kind, read[i].Kind) << i;
		EXPECT_EQ(listed[i].Name, read[i].Name) << i;
		EXPECT_EQ(listed[i].Length, read[i].Length) << i;
		EXPECT_EQ(listed[i].DataOffset, read[i].DataOffset) << i;
		EXPECT_EQ(listed[i].DataLength, read[i].DataLength) << i;
	}
}
} // namespace


TEST(KelvDocumentReader, TypicalDocumentReadsCompletely)
{
	const std::vector<u8> bytes = test::makeTypicalDocument();
	CRecordingReader records;
	core::array<SKelvArchiveEntry> listing;
	SKelvReadContext context;
	context.Records = &records;
	context.ArchiveListing = &listing;

	EXPECT_EQ(readBytes(bytes, context, "/docs/typical.kelv"), EKLR_SUCCESS);
	// These are the document chunk's sub-chunk tags in file order; 1004 comes first and carries
	// the start scene.
	EXPECT_EQ(records.Tags, (std::vector<u16>{1004, 20, 2, 28}));
	EXPECT_EQ(records.StartScene, 0u);
	EXPECT_TRUE(context.HasArchive);
	EXPECT_FALSE(context.Truncated);
	EXPECT_EQ(context.FileName, "/docs/typical.kelv");
	EXPECT_EQ(std::string(context.Header.Magic, 4), "kelv");
	EXPECT_EQ(std::string(context.Header.Version, 4), "0450");

	// The typical document has 61 entries: 60 named textures and lightmaps (indices 0 to 59), then
	// the mesh at index 60.
	ASSERT_EQ(listing.size(), 61u);
	EXPECT_EQ(listing[0].Name, "C:/Users/author/Documents/textures/wall00.png");
	EXPECT_EQ(listing[0].Kind, u32(EKEK_TEXTURE));
	EXPECT_EQ(listing[0].Length, 300u);
	EXPECT_EQ(listing[58].Name, "#internal_lightmap0");
	EXPECT_EQ(listing[59].Name, "#internal_lightmap1");
	EXPECT_EQ(listing[60].Name, "#mesh_level");
	EXPECT_EQ(listing[60].Kind, u32(EKEK_MESH));
	EXPECT_EQ(listing[60].Length, 64u);
	for (u32 i = 0; i < listing.size(); ++i)
	{
		// In an undamaged file nothing is cut, so the length stored in each entry equals the data
		// length the reader computed.
		EXPECT_EQ(listing[i].DataLength, static_cast<s32>(listing[i].Length));
		// DataOffset is an absolute offset into the file bytes. The 60 image entries start with
		// 0x89 and the mesh starts with 0x01, which proves each offset points at its own data.
		EXPECT_EQ(bytes[static_cast<size_t>(listing[i].DataOffset)], i < 60 ? 0x89 : 0x01);
	}
}

TEST(KelvDocumentReader, ResultCodes)
{
	struct Case
	{
		const char* Label;
		std::vector<u8> Bytes;
		s32 Result;
	};
	auto documentWith = [](const char* magic, const char* version) {
		test::STypicalDocumentOptions o;
		o.Magic = magic;
		o.Version = version;
		return test::makeTypicalDocument(o);
	};
	auto firstChunk = [](u16 tag) {
		CKelvDocumentWriter w;
		w.writeFileHeader();
		w.writeChunk(tag, "abcd", 4);
		return w.takeData();
	};
	// The magic check accepts "kelV" as well as "kelv". Versions 0449 and 0450 load, 0451 and
	// above are too new, and a first chunk with tag 12 is refused while tag 1 is accepted.
	const Case cases[] = {
		{"kelv 0450", documentWith("kelv", "0450"), EKLR_SUCCESS},
		{"kelV 0450", documentWith("kelV", "0450"), EKLR_SUCCESS},
		{"kelv 0449", documentWith("kelv", "0449"), EKLR_SUCCESS},
		{"kelv 0451", documentWith("kelv", "0451"), EKLR_VERSION_TOO_NEW},
		{"kelv 0500", documentWith("kelv", "0500"), EKLR_VERSION_TOO_NEW},
		{"wrong magic", documentWith("klev", "0450"), EKLR_NOT_A_DOCUMENT},
		{"first chunk 12", firstChunk(12), EKLR_NOT_A_DOCUMENT},
		{"first chunk 1", firstChunk(1), EKLR_SUCCESS},
		{"empty file", {}, EKLR_NOT_A_DOCUMENT},
	};
	for (const Case& c : cases)
	{
		SKelvReadContext context;
		EXPECT_EQ(readBytes(c.Bytes, context), c.Result) << c.Label;
	}

	std::vector<u8> headerOnly = firstChunk(1);
	// Cutting to 12 bytes keeps only the file header, with no first chunk header, and the reader
	// refuses that as not a document.
	headerOnly.resize(12);
	SKelvReadContext context;
	EXPECT_EQ(readBytes(headerOnly, context), EKLR_NOT_A_DOCUMENT);

	SKelvReadContext none;
	// A null file gets its own result code rather than being treated as not a document.
	EXPECT_EQ(readKelvDocument(nullptr, none), EKLR_NO_FILE);
}

TEST(KelvDocumentReader, NoArchiveAfterTheDocumentChunk)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	test::writeTypicalDocumentChunk(w);
	// Chunk 40 lies between the document chunk and the archive. Because of it, the real archive
	// that follows is not read, so HasArchive stays false and no script reaches the report.
	w.beginChunk(40); // not an archive, though it holds what looks like entries
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "a.js", "x");
	w.endChunk();
	w.beginArchive(); // an archive that is not right after chunk 1 is not looked at
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "b.js", "y");
	w.endArchive();
	w.writeEndChunk();

	CRecordingReader records;
	Ref<CKelvWarningAndErrorReceiver> report = Ref<CKelvWarningAndErrorReceiver>::adopt(new CKelvWarningAndErrorReceiver);
	SKelvReadContext context;
	context.Records = &records;
	context.LoadReport = report.get();
	EXPECT_EQ(readBytes(w.getData(), context), EKLR_SUCCESS);
	EXPECT_FALSE(context.HasArchive);
	EXPECT_EQ(report->getEntryCount(), 0u);
	// The tags match the typical document's exactly, so nothing inside chunk 40 was offered as a
	// record.
	EXPECT_EQ(records.Tags, (std::vector<u16>{1004, 20, 2, 28}));
}

TEST(KelvDocumentReader, ScriptsReachTheLoadReportInOrder)
{
	test::STypicalDocumentOptions o;
	o.Textures = 3;
	// The scripts test an embedded NUL, an empty text and a 5000-byte text; only the empty one is
	// left out of the report.
	o.Scripts = {{"first.js", "var a = 1;\n"}, {"second.js", std::string("b\0c", 3)}, {"empty.js", ""},
	             {"third.js", std::string(5000, 'x')}};
	Ref<CKelvWarningAndErrorReceiver> report = Ref<CKelvWarningAndErrorReceiver>::adopt(new CKelvWarningAndErrorReceiver);
	SKelvReadContext context;
	context.LoadReport = report.get();
	ASSERT_EQ(readBytes(test::makeTypicalDocument(o), context), EKLR_SUCCESS);

	// Entries with no data are not reported.
	ASSERT_EQ(report->getEntryCount(), 3u);
	const char* names[] = {"first.js", "second.js", "third.js"};
	const std::string texts[] = {"var a = 1;\n", std::string("b\0c", 3), std::string(5000, 'x')};
	for (s32 i = 0; i < 3; ++i)
	{
		const SKelvLoadReportEntry* e = report->getEntry(i);
		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->Severity, 0);
		EXPECT_EQ(e->Kind, KELV_REPORT_SCRIPT);
		EXPECT_EQ(e->Name, names[i]);
		EXPECT_EQ(e->Text, texts[i]);
	}
	// Out-of-range indices on both sides, -1 and the count 3, return null rather than an entry.
	EXPECT_EQ(report->getEntry(-1), nullptr);
	EXPECT_EQ(report->getEntry(3), nullptr);

	// Without a load report the scripts are skipped.
	SKelvReadContext noReport;
	// With no load report set, the script entries are skipped and the read still succeeds.
	EXPECT_EQ(readBytes(test::makeTypicalDocument(o), noReport), EKLR_SUCCESS);
}

TEST(KelvDocumentReader, EmbeddedResourcesGoToTheSink)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(1);
	w.endChunk();
	w.beginArchive();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "tex.png", "PNGDATA");
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "unwanted.png", "NOPE");
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SOUND, "boom.wav", std::string("RIFF\0\1", 6));
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_MESH, "#mesh", "MESHDATA!");
	// When two kind bits are set the entry goes to textures, which is why Textures[1] is "both".
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE | CKelvDocumentWriter::EMBEDDED_SCRIPT, "both",
	                    "T"); // the first kind bit wins
	w.writeEmbeddedFile(0x40, "odd kind", "???");
	// Chunk 77 inside the archive is neither listed nor handed over; the listing of 8 counts only
	// the nine written entries minus this one.
	w.writeChunk(77, "junk", 4); // not an entry: skipped
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "last.png", "LAST");
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "empty.png", "");
	w.endArchive();

	CRecordingSink sink;
	core::array<SKelvArchiveEntry> listing;
	SKelvReadContext context;
	context.EmbeddedFiles = &sink;
	context.ArchiveListing = &listing;
	ASSERT_EQ(readBytes(w.getData(), context, "doc.kelv"), EKLR_SUCCESS);

	// Three textures arrive: "unwanted.png" is refused by the sink and "empty.png" has no data.
	ASSERT_EQ(sink.Textures.size(), 3u);
	EXPECT_EQ(sink.Textures[0], (std::pair<std::string, std::string>("tex.png", "PNGDATA")));
	EXPECT_EQ(sink.Textures[1], (std::pair<std::string, std::string>("both", "T")));
	EXPECT_EQ(sink.Textures[2], (std::pair<std::string, std::string>("last.png", "LAST")));
	EXPECT_EQ(sink.TextureFileNames[0], "tex.png");
	ASSERT_EQ(sink.Sounds.size(), 1u);
	EXPECT_EQ(sink.Sounds[0].second, std::string("RIFF\0\1", 6));
	ASSERT_EQ(sink.Meshes.size(), 1u);
	EXPECT_EQ(sink.Meshes[0], "#mesh");
	EXPECT_EQ(sink.MeshDataSizes[0], 9);
	EXPECT_EQ(listing.size(), 8u);
	// An empty file is listed but not handed over.
	EXPECT_EQ(sink.Asked.size(), 6u);
	expectSameEntries(sink.Listed, listing);
}

TEST(KelvDocumentReader, EntryLengthIsCutToItsChunk)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(1);
	w.endChunk();
	w.beginArchive();
	w.beginChunk(13);
	w.writeU32(CKelvDocumentWriter::EMBEDDED_SOUND);
	w.writeString("liar.wav");
	// The declared length claims 1000000 bytes but the entry chunk holds 3. The reader cuts the
	// length to the chunk, so the sink gets "abc" and the read resumes at the next entry,
	// "next.wav".
	w.writeU32(1000000); // far more than the entry holds
	w.writeBytes("abc", 3);
	w.endChunk();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SOUND, "next.wav", "next");
	w.endArchive();

	CRecordingSink sink;
	SKelvReadContext context;
	context.EmbeddedFiles = &sink;
	ASSERT_EQ(readBytes(w.getData(), context), EKLR_SUCCESS);
	ASSERT_EQ(sink.Sounds.size(), 2u);
	EXPECT_EQ(sink.Sounds[0].second, "abc");
	EXPECT_EQ(sink.Sounds[1].second, "next");
}

// A document cut anywhere reads without error up to the cut, keeping the
// records and entries before it.
TEST(KelvDocumentReader, TruncatedDocumentsKeepWhatWasRead)
{
	test::STypicalDocumentOptions o;
	o.Textures = 10;
	o.Scripts = {{"a.js", "one"}, {"b.js", "two"}};
	const std::vector<u8> full = test::makeTypicalDocument(o);
	std::vector<size_t> cuts;
	// Cuts every 7 bytes from 0, plus the full size, so the document is cut inside headers,
	// records, entry names and entry data alike.
	for (size_t cut = 0; cut < full.size(); cut += 7)
		cuts.push_back(cut);
	cuts.push_back(full.size());
	size_t lastCount = 0;
	for (size_t cut : cuts)
	{
		const std::vector<u8> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
		core::array<SKelvArchiveEntry> listing;
		Ref<CKelvWarningAndErrorReceiver> report =
			Ref<CKelvWarningAndErrorReceiver>::adopt(new CKelvWarningAndErrorReceiver);
		CRecordingReader records;
		CRecordingSink sink;
		SKelvReadContext context;
		context.EmbeddedFiles = &sink;
		context.ArchiveListing = &listing;
		context.LoadReport = report.get();
		context.Records = &records;
		const s32 result = readBytes(bytes, context);
		// Below 18 bytes the 12-byte file header and the 6-byte header of the first chunk are not
		// both present, so the file is not taken as a document at all.
		if (cut < 18)
			EXPECT_EQ(result, EKLR_NOT_A_DOCUMENT) << cut;
		else
		{
			EXPECT_EQ(result, EKLR_SUCCESS) << cut;
			// Entries only ever grow with the cut.
			EXPECT_GE(listing.size(), lastCount) << cut;
			lastCount = listing.size();
			// The list shown ahead of the read is what the read then meets.
			expectSameEntries(sink.Listed, listing);
		}
		// Only the two scripts can ever reach the report, however the file is cut.
		EXPECT_LE(report->getEntryCount(), 2u);
	}
	// The full document yields 15 entries with these options.
	EXPECT_EQ(lastCount, 15u);
}

TEST(KelvDocumentReader, OverLongStringInAnEntryNameStaysInsideTheFile)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(1);
	w.endChunk();
	w.beginArchive();
	w.beginChunk(13);
	w.writeU32(CKelvDocumentWriter::EMBEDDED_SCRIPT);
	// A name length one over the limit is refused. Only its own 4 bytes are consumed, so the next
	// u32 (2) is read as the data length and "zz" as the text, which gives the nameless entry with
	// text "zz".
	w.writeU32(kelv::KELV_MAX_STRING_LENGTH + 1);
	w.writeU32(2);
	w.writeBytes("zz", 2);
	w.endChunk();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "ok.js", "fine");
	w.endArchive();

	Ref<CKelvWarningAndErrorReceiver> report = Ref<CKelvWarningAndErrorReceiver>::adopt(new CKelvWarningAndErrorReceiver);
	SKelvReadContext context;
	context.LoadReport = report.get();
	ASSERT_EQ(readBytes(w.getData(), context), EKLR_SUCCESS);
	// The refused name leaves the entry nameless; the next entry is intact.
	ASSERT_EQ(report->getEntryCount(), 2u);
	EXPECT_EQ(report->getEntry(0)->Name, "");
	EXPECT_EQ(report->getEntry(0)->Text, "zz");
	EXPECT_EQ(report->getEntry(1)->Name, "ok.js");
	EXPECT_EQ(report->getEntry(1)->Text, "fine");
}

TEST(KelvDocumentReader, DamageIsLogged)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(1);
	// Sub-chunk 20 inside chunk 1 claims 0x10000000 bytes, which produces the "past the end of the
	// file" error.
	w.writeChunkHeader(20, 0x10000000u); // runs past the end of the file
	w.endChunk();
	w.beginArchive();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "wall.png", "PNG");
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SOUND, "boom.wav", "RIFF");
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_MESH, "#level", "MESH");
	w.beginChunk(13);
	w.writeU32(CKelvDocumentWriter::EMBEDDED_SCRIPT);
	w.writeU32(0x7FFFFFFF); // an over-long name
	w.endChunk();
	w.endArchive();
	// Two stray bytes after the archive are too few for a chunk header. They set context.Truncated
	// and produce the "truncated" error, yet the result is still success.
	w.writeU16(23); // half a chunk header at the end

	test::CLogCapture log;
	SKelvReadContext context;
	EXPECT_EQ(readBytes(w.getData(), context, "damaged.kelv"), EKLR_SUCCESS);
	EXPECT_TRUE(context.Truncated);
	EXPECT_TRUE(log.has(ELL_ERROR, "past the end of the file"));
	EXPECT_TRUE(log.has(ELL_ERROR, "more than the limit"));
	EXPECT_TRUE(log.has(ELL_ERROR, "truncated"));
	// Each texture, sound and mesh entry is named in quotes in an information line.
	EXPECT_TRUE(log.has(ELL_INFORMATION, "\"wall.png\""));
	EXPECT_TRUE(log.has(ELL_INFORMATION, "\"boom.wav\""));
	EXPECT_TRUE(log.has(ELL_INFORMATION, "\"#level\""));

	test::CLogCapture log2;
	SKelvReadContext context2;
	// Twelve bytes are enough for a file header, so this case reaches the magic check and logs
	// "wrong magic" rather than failing for length.
	EXPECT_EQ(readBytes(std::vector<u8>{'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0}, context2), EKLR_NOT_A_DOCUMENT);
	EXPECT_TRUE(log2.has(ELL_ERROR, "wrong magic"));
}
