// Reading every entry of a 50 MB zip archive (stored and deflated entries,
// made by the zip tool when the benchmark starts) through the file system,
// against `unzip -p ARCHIVE > /dev/null` on the same file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/io/IFileSystem.h"
#include "engine/io/IoTestHelpers.h"

using namespace orv;

namespace
{
// Builds, in a temporary directory, 25 pseudo-random binary files and 30 text files of 1,600,000
// bytes each, then zips them. Ready is true only when every step succeeded, and Names holds the
// entry paths the benchmarks open.
struct SBenchArchive
{
	orv::test::TempDir Dir;
	std::string Archive;
	std::vector<std::string> Names;
	bool Ready = false;

	SBenchArchive()
	{
		// Without both tools, Ready stays false and both benchmarks skip.
		if (!test::haveTool("zip") || !test::haveTool("unzip"))
			return;
		// Incompressible entries are stored by zip, text is deflated: about
		// 40 MB stored and 10 MB deflated.
		std::string random(1600 * 1000, 0);
		unsigned x = 1;
		for (int i = 0; i < 25; ++i)
		{
			for (char& c : random)
			{
				// A linear congruential step; each byte takes the top 8 bits of the state.
				x = x * 1664525u + 1013904223u;
				c = static_cast<char>(x >> 24);
			}
			Names.push_back("stored/bin" + std::to_string(i) + ".dat");
		}
		for (int i = 0; i < 30; ++i)
			Names.push_back("text/doc" + std::to_string(i) + ".txt");

		if (std::system(("mkdir -p '" + Dir.path() + "/stored' '" + Dir.path() + "/text'").c_str()) != 0)
			return;
		// Resetting the state makes the file contents identical on every run of the benchmark.
		x = 1;
		for (const std::string& name : Names)
		{
			std::string bytes;
			if (name.rfind("stored/", 0) == 0)
			{
				bytes = random;
				for (char& c : bytes)
				{
					x = x * 1664525u + 1013904223u;
					c = static_cast<char>(x >> 24);
				}
			}
			else
				bytes = test::sampleText(1600 * 1000, static_cast<unsigned>(bytes.size() + name.size() * 31 + x++));
			if (!test::writeWholeFile(Dir / name, bytes))
				return;
		}
		Archive = Dir / "bench.zip";
		// zip runs inside the directory, so the entry names match Names exactly.
		Ready = test::runZip(Dir.path(), "-r bench.zip stored text");
	}
};

// One archive, built lazily and shared by both benchmarks.
SBenchArchive& archive()
{
	static SBenchArchive a;
	return a;
}

void BM_ZipReadAllEntries(benchmark::State& state)
{
	SBenchArchive& a = archive();
	if (!a.Ready)
	{
		state.SkipWithError("could not make the archive (zip and unzip needed)");
		return;
	}
	std::vector<c8> buffer;
	s64 bytes = 0;
	for (auto _ : state)
	{
		// A fresh file system in each iteration puts the opening of the archive inside the timed
		// work.
		auto fs = Ref<io::IFileSystem>::adopt(io::createFileSystem());
		if (!fs->addZipFileArchive(a.Archive.c_str()))
		{
			state.SkipWithError("archive did not open");
			return;
		}
		for (const std::string& name : a.Names)
		{
			auto file = Ref<io::IReadFile>::adopt(fs->createAndOpenFile(name.c_str()));
			if (!file)
			{
				state.SkipWithError("entry did not open");
				return;
			}
			buffer.resize(static_cast<size_t>(file->getSize()));
			bytes += file->read(buffer.data(), file->getSize());
			benchmark::DoNotOptimize(buffer.data());
		}
	}
	state.SetBytesProcessed(bytes);
	// The archive size is read after the timed loop ends.
	state.counters["archive_MB"] = static_cast<double>(test::readWholeFile(a.Archive).size()) / 1e6;
}
BENCHMARK(BM_ZipReadAllEntries)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_UnzipToDevNull(benchmark::State& state)
{
	SBenchArchive& a = archive();
	if (!a.Ready)
	{
		state.SkipWithError("could not make the archive (zip and unzip needed)");
		return;
	}
	const std::string cmd = "unzip -p '" + a.Archive + "' > /dev/null";
	for (auto _ : state)
	{
		if (std::system(cmd.c_str()) != 0)
		{
			state.SkipWithError("unzip failed");
			return;
		}
	}
}
// Real time is used because the work runs in child processes that the benchmark's own CPU time
// would not count.
BENCHMARK(BM_UnzipToDevNull)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
