// Embedded textures decoded on worker threads: whatever the number of
// threads, a document's archive gives the same textures, created in the same
// order under the same names, and the same log lines in the same order as a
// read that decodes each texture when its turn comes. The archive mixes good
// and damaged images, duplicate names, empty and cut entries, a name that a
// file on disk replaces and a texture the driver holds already.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/CKelvEmbeddedFileSink.h"
#include "content/CKelvTextureDecoder.h"
#include "document/KelvTestDocuments.h"
#include "engine/io/IoTestHelpers.h"
#include "engine/io/IFileSystem.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IImage.h"
#include "engine/video/PngEncoding.h"

using namespace orv;
using namespace orv::kelv;
using tools::CKelvDocumentWriter;

namespace
{
//! An RGBA PNG of the size whose pixels depend on the seed.
std::string makePng(u32 seed, u32 width = 8, u32 height = 4)
{
	std::vector<u8> pixels(static_cast<size_t>(width) * height * 4);
	for (size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<u8>(seed * 31 + i * 7);
	return test::encodePngRgba(pixels, width, height);
}

//! A 1 × 1 24-bit BMP of one colour.
std::string makeBmp(u8 blue)
{
	std::string b = "BM";
	auto u32le = [&](u32 v) {
		for (int i = 0; i < 4; ++i)
			b.push_back(static_cast<char>(v >> (8 * i)));
	};
	u32le(58);
	u32le(0);
	u32le(54);
	u32le(40);
	u32le(1);
	u32le(1);
	b += std::string("\1\0\x18\0", 4);
	u32le(0);
	u32le(4);
	for (int i = 0; i < 4; ++i)
		u32le(0);
	b += std::string(1, static_cast<char>(blue)) + std::string("\x20\x30\0", 4);
	return b;
}

struct SFixture
{
	std::string DiskTexture; //!< a file on disk that an entry's name names
	std::vector<u8> Document;
};

SFixture makeFixture()
{
	SFixture f;
	char path[] = "/tmp/orv-decode-XXXXXX.bmp";
	const int fd = mkstemps(path, 4);
	const std::string disk = makeBmp(0x77);
	if (fd >= 0)
	{
		(void)!write(fd, disk.data(), disk.size());
		close(fd);
	}
	f.DiskTexture = path;

	const std::string good = makePng(1);
	const std::string cut = good.substr(0, good.size() / 2);
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();
	w.beginArchive();
	auto texture = [&](const std::string& name, const std::string& bytes) {
		w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, name, bytes);
	};
	texture("textures/a.png", good);
	texture("textures/damaged.png", cut);                    // libpng fails half-way
	texture("textures/notpng.png", "this is no image at all"); // no loader takes it
	texture("#internal_lightmap0", makePng(2, 16, 16));        // no extension: found by content
	texture("textures/dup.png", cut);                          // the first of a name fails ...
	texture("textures/DUP.png", makePng(3));                   // ... so this one is loaded
	texture("textures/dup.png", makePng(4));                   // and this one is not
	texture("textures/a.png", makePng(5));                     // a name loaded before
	texture("textures/empty.png", "");                         // nothing to load
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SOUND, "boom.wav", "RIFF");
	texture(f.DiskTexture, makePng(6));    // the file on disk wins
	texture("textures/held.png", makePng(7)); // the driver has one of this name already
	texture("textures/b.bmp", makeBmp(0x11));
	texture("textures/c.png", makePng(8, 3, 5));
	// The last entry claims more bytes than its chunk holds: cut to those.
	w.beginChunk(13);
	w.writeU32(CKelvDocumentWriter::EMBEDDED_TEXTURE);
	w.writeString("textures/short.png");
	w.writeU32(100000);
	w.writeBytes(good.data(), good.size());
	w.endChunk();
	w.endArchive();
	w.writeEndChunk();
	f.Document = w.takeData();
	return f;
}

//! What a read left behind: the log and the textures in creation order.
struct SOutcome
{
	std::vector<std::string> Log;
	std::vector<std::string> Textures;
	u32 Loaded = 0;
};

std::string describe(video::ITexture* t)
{
	std::string s = t->getName() + " " + std::to_string(t->getSize().Width) + "x" +
		std::to_string(t->getSize().Height) + " format " + std::to_string(t->getColorFormat()) + " ";
	const u8* pixels = static_cast<const u8*>(t->lock(true));
	const size_t bytes = static_cast<size_t>(t->getPitch()) * t->getSize().Height;
	u32 sum = 0;
	for (size_t i = 0; pixels && i < bytes; ++i)
		sum = sum * 131 + pixels[i];
	t->unlock();
	return s + std::to_string(sum);
}

//! Reads the archive with the number of decoding threads, from memory or
//! from a file on disk seen through a window (as the player sees its own
//! executable).
SOutcome readArchive(const SFixture& f, u32 threads, bool fromDisk)
{
	Ref<io::IFileSystem> fileSystem = Ref<io::IFileSystem>::adopt(io::createFileSystem());
	Ref<video::CNullDriver> driver =
		Ref<video::CNullDriver>::adopt(new video::CNullDriver(fileSystem.get(), core::dimension2du(64, 64)));
	Ref<video::IImage> held = Ref<video::IImage>::adopt(
		driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2)));
	held->fill(video::SColor(255, 1, 2, 3));
	driver->addTexture("textures/held.png", held.get());

	Ref<io::IReadFile> file;
	std::string diskPath;
	if (fromDisk)
	{
		diskPath = f.DiskTexture + ".kelv";
		std::vector<u8> bytes(100, 0xEE); // something before the document, like the player's code
		bytes.insert(bytes.end(), f.Document.begin(), f.Document.end());
		FILE* out = std::fopen(diskPath.c_str(), "wb");
		std::fwrite(bytes.data(), 1, bytes.size(), out);
		std::fclose(out);
		Ref<io::IReadFile> whole = Ref<io::IReadFile>::adopt(io::createReadFile(diskPath.c_str()));
		whole->seek(100);
		file = Ref<io::IReadFile>::adopt(
			io::createLimitReadFile("archive", whole.get(), static_cast<s32>(f.Document.size())));
	}
	else
		file = test::memoryFile(f.Document, "archive");

	SOutcome outcome;
	{
		test::RecordingLogger logger;
		CKelvEmbeddedFileSink sink(driver.get(), fileSystem.get(), nullptr, nullptr);
		sink.setDecodeThreads(threads);
		SKelvReadContext context;
		context.EmbeddedFiles = &sink;
		EXPECT_EQ(readKelvDocument(file.get(), context), EKLR_SUCCESS);
		outcome.Loaded = sink.getTexturesLoaded();
		for (const test::RecordingLogger::SEntry& e : logger.Entries)
			outcome.Log.push_back(std::to_string(e.Level) + " " + e.Text + (e.Hint.empty() ? "" : ": " + e.Hint));
	}
	for (u32 i = 0; i < driver->getTextureCount(); ++i)
		outcome.Textures.push_back(describe(driver->getTextureByIndex(i)));
	if (!diskPath.empty())
		std::remove(diskPath.c_str());
	return outcome;
}
} // namespace

TEST(KelvTextureDecoding, AnyNumberOfThreadsGivesTheTexturesAndLogOfAPlainRead)
{
	const SFixture f = makeFixture();
	const SOutcome plain = readArchive(f, 0, false);

	// The plain read is what the archive's rules say. The cache is sorted by
	// name; the order of creation shows in the log.
	const std::string disk = core::toLowerAscii(f.DiskTexture);
	const std::vector<std::string> expected = {"#internal_lightmap0 16x16 format 3", disk + " 1x1 format 2",
		"textures/a.png 8x4 format 3", "textures/b.bmp 1x1 format 2", "textures/c.png 3x5 format 3",
		"textures/dup.png 8x4 format 3", "textures/held.png 2x2 format 3", "textures/short.png 8x4 format 3"};
	ASSERT_EQ(plain.Textures.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(plain.Textures[i].rfind(expected[i] + " ", 0), 0u) << plain.Textures[i];
	EXPECT_EQ(plain.Loaded, 6u);
	// The first entry of a name that loads wins: both hold the same picture.
	EXPECT_EQ(plain.Textures[2].substr(plain.Textures[2].rfind(' ')),
		plain.Textures[7].substr(plain.Textures[7].rfind(' ')));
	auto logged = [&](const std::string& line) {
		return std::find(plain.Log.begin(), plain.Log.end(), line) != plain.Log.end();
	};
	EXPECT_TRUE(logged("1 Could not load texture: textures/damaged.png"));
	EXPECT_TRUE(logged("1 Embedded texture could not be decoded: textures/notpng.png"));
	EXPECT_TRUE(logged("0 Loaded texture: textures/DUP.png"));

	for (bool fromDisk : {false, true})
		for (u32 threads : {1u, 2u, 3u, 16u})
		{
			const SOutcome parallel = readArchive(f, threads, fromDisk);
			EXPECT_EQ(parallel.Log, plain.Log) << threads << " threads, from disk " << fromDisk;
			EXPECT_EQ(parallel.Textures, plain.Textures) << threads << " threads, from disk " << fromDisk;
			EXPECT_EQ(parallel.Loaded, plain.Loaded);
		}
	std::remove(f.DiskTexture.c_str());
}

// The decoder hands each planned entry over once, in file order: entries the
// read passes over are dropped (also while a worker is still on them), and
// entries it was not given are left to the caller.
TEST(KelvTextureDecoding, DecoderHandsEntriesOverOnceInFileOrder)
{
	std::vector<std::string> pngs;
	CKelvDocumentWriter w;
	w.beginArchive();
	for (u32 i = 0; i < 12; ++i)
	{
		pngs.push_back(makePng(i, 4 + i, 4));
		w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "t" + std::to_string(i) + ".png", pngs.back());
	}
	w.endArchive();
	const std::vector<u8> bytes = w.takeData();
	Ref<io::IReadFile> file = test::memoryFile(bytes, "archive");

	// The entries as the archive reader lists them.
	struct CListSink : CKelvEmbeddedFileSink
	{
		CListSink() : CKelvEmbeddedFileSink(nullptr, nullptr, nullptr, nullptr) {}
		void beginArchive(io::IReadFile*, const core::array<SKelvArchiveEntry>& entries) override { Listed = entries; }
		core::array<SKelvArchiveEntry> Listed;
	} lister;
	Ref<CKelvDeserializer> in = Ref<CKelvDeserializer>::adopt(new CKelvDeserializer(file.get(), nullptr, nullptr));
	in->readChunkHeader();
	SKelvReadContext context;
	context.EmbeddedFiles = &lister;
	readKelvArchive(*in, context);
	ASSERT_EQ(lister.Listed.size(), 12u);

	Ref<video::CNullDriver> driver =
		Ref<video::CNullDriver>::adopt(new video::CNullDriver(nullptr, core::dimension2du(64, 64)));
	core::array<SKelvArchiveEntry> planned;
	for (u32 i = 0; i < 10; ++i) // the last two are not planned
		planned.push_back(lister.Listed[i]);
	const s32 position = file->getPos();
	CKelvTextureDecoder decoder(driver.get(), file.get(), planned, 2);
	EXPECT_EQ(file->getPos(), position) << "the document file stays where it stood";

	struct STake
	{
		u32 Entry;
		bool Planned;
	};
	const STake takes[] = {{0, true}, {1, true}, {4, true}, {2, false}, {5, true}, {5, false}, {11, false},
		{9, true}};
	for (const STake& take : takes)
	{
		video::IImage* image = nullptr;
		EXPECT_EQ(decoder.takeImage(lister.Listed[take.Entry].DataOffset, image), take.Planned) << take.Entry;
		EXPECT_EQ(image != nullptr, take.Planned) << take.Entry;
		if (image)
		{
			EXPECT_EQ(image->getDimension(), core::dimension2du(4 + take.Entry, 4)) << take.Entry;
			image->drop();
		}
		EXPECT_EQ(file->getPos(), position);
	}
}
