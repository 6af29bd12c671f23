// Walking a 40 MB document (60 embedded files) with the reader and no device:
// the top-level chunks, the document chunk's records (skipped by size) and
// every archive entry's header, skipping the entry data. Compared with reading
// the same file sequentially into memory; the walk should take at most 1.5
// times as long.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/KelvDocumentReader.h"
#include "document/KelvTestDocuments.h"
#include "engine/io/IReadFile.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

using namespace orv;

namespace
{
constexpr size_t DOCUMENT_BYTES = 40u * 1024 * 1024;
constexpr u32 EMBEDDED_FILES = 60;

// Builds the document once, on the first call, through a function-local static, and returns the
// same path to every later caller. If saving fails it prints a message and still returns the path.
const std::string& documentPath()
{
	static const std::string path = [] {
		const std::string p = (std::filesystem::temp_directory_path() / "vantorix_bench_document_walk.kelv").string();
		tools::CKelvDocumentWriter w;
		// Reserves room for the embedded data plus 65536 bytes more for the headers, the document
		// chunk and the archive's own records.
		w.reserve(DOCUMENT_BYTES + 65536);
		w.writeFileHeader();
		test::writeTypicalDocumentChunk(w);
		w.beginArchive();
		// Each entry gets the integer share of the total: 41,943,040 / 60 = 699,050 bytes.
		const size_t each = DOCUMENT_BYTES / EMBEDDED_FILES;
		const u32 kinds[] = {tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, tools::CKelvDocumentWriter::EMBEDDED_SOUND,
		                     tools::CKelvDocumentWriter::EMBEDDED_MESH};
		std::string data;
		for (u32 i = 0; i < EMBEDDED_FILES; ++i)
		{
			data = test::fakePng(i, each);
			// Most entries are textures; every tenth one (i = 9, 19, 29, 39, ...) alternates
			// between sound (i = 9, 29, 49) and mesh (i = 19, 39, 59).
			const u32 kind = kinds[i % 10 == 9 ? 1 + (i / 10) % 2 : 0];
			// Entries with i % 10 == 0 get names like "#internal_lightmap10"; the others get names
			// like "C:/author/files/file7".
			w.writeEmbeddedFile(kind, (i % 10 == 0 ? "#internal_lightmap" : "C:/author/files/file") + std::to_string(i),
			                    data);
		}
		w.endArchive();
		w.writeEndChunk();
		if (!w.saveToFile(p.c_str()))
			std::fprintf(stderr, "cannot write %s\n", p.c_str());
		return p;
	}();
	return path;
}

void BM_ReadSequentially(benchmark::State& state)
{
	const std::string& path = documentPath();
	for (auto _ : state)
	{
		Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(io::createReadFile(path.c_str()));
		std::vector<u8> bytes(static_cast<size_t>(file->getSize()));
		const s32 got = file->read(bytes.data(), file->getSize());
		benchmark::DoNotOptimize(bytes.data());
		// A read shorter than the file's size marks the run as failed instead of timing a partial
		// copy.
		if (got != file->getSize())
			state.SkipWithError("short read");
	}
	// Both benchmarks credit the same fixed byte count per iteration, so their throughputs compare
	// directly.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(DOCUMENT_BYTES));
}

void BM_WalkDocument(benchmark::State& state)
{
	const std::string& path = documentPath();
	for (auto _ : state)
	{
		Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(io::createReadFile(path.c_str()));

		// The top-level chunks.
		u32 topLevel = 0;
		{
			// The deserializer lives in its own block, so it is gone before the file is rewound
			// for the second pass.
			Ref<kelv::CKelvDeserializer> in =
				Ref<kelv::CKelvDeserializer>::adopt(new kelv::CKelvDeserializer(file.get(), nullptr, nullptr));
			in->readFileHeader();
			while (!in->atEnd())
			{
				in->readChunkHeader();
				in->skipChunk();
				++topLevel;
			}
		}

		// The whole document: archive first, then the document chunk.
		file->seek(0);
		core::array<kelv::SKelvArchiveEntry> listing;
		kelv::SKelvReadContext context;
		// The listing receives one record per embedded file; the check below expects all 60, and
		// the first pass must have counted 3 chunks.
		context.ArchiveListing = &listing;
		const s32 result = kelv::readKelvDocument(file.get(), context);
		if (result != kelv::EKLR_SUCCESS || listing.size() != EMBEDDED_FILES || topLevel != 3)
			state.SkipWithError("unexpected document");
		benchmark::DoNotOptimize(listing.const_pointer());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(DOCUMENT_BYTES));
}

BENCHMARK(BM_ReadSequentially)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkDocument)->Unit(benchmark::kMillisecond);
} // namespace

// The hand-written main removes the temporary document after all runs. If no benchmark touched the
// document, documentPath() builds it here only to delete it.
int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::filesystem::remove(documentPath());
	return 0;
}
