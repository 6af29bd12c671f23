// Deterministic mutation test for the zip reader: real archives made by the
// zip tool are truncated, bit-flipped and have their size, offset and length
// fields overwritten by a seeded generator; every mutant is opened and every
// entry read. The sanitizers report any read outside a buffer; the test
// itself checks that each opened entry delivers exactly its size.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/IoTestHelpers.h"
#include "fuzz/zip_exercise.h"

using namespace orv;

namespace
{
//! Positions of the fields worth lying in: sizes, lengths and offsets of the
//! local headers, the central directory records and the end record.
std::vector<size_t> interestingFields(const std::string& zip)
{
	std::vector<size_t> fields;
	auto each = [&](const char* sig, std::initializer_list<size_t> offsets) {
		for (size_t at = zip.find(sig, 0, 4); at != std::string::npos; at = zip.find(sig, at + 4, 4))
			for (size_t o : offsets)
				if (at + o + 4 <= zip.size())
					fields.push_back(at + o);
	};
	each("PK\x03\x04", {6, 8, 18, 22, 26, 28});
	each("PK\x01\x02", {20, 24, 28, 30, 32, 42});
	each("PK\x05\x06", {8, 10, 12, 16, 20});
	each("PK\x07\x08", {8, 12});
	return fields;
}

std::string mutate(const std::string& original, const std::vector<size_t>& fields, std::mt19937& rng)
{
	std::string m = original;
	const u32 interesting[] = {0, 1, 2, 0x7F, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu,
		static_cast<u32>(original.size()), static_cast<u32>(original.size() + 1), static_cast<u32>(original.size() - 1)};
	const int rounds = 1 + static_cast<int>(rng() % 3);
	for (int r = 0; r < rounds && !m.empty(); ++r)
	{
		switch (rng() % 4)
		{
		case 0: // truncate
			m.resize(rng() % m.size());
			break;
		case 1: // flip a few bits
			for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i)
				m[rng() % m.size()] ^= static_cast<char>(1u << (rng() % 8));
			break;
		default: // overwrite a size, offset or length field
		{
			if (fields.empty())
				break;
			const size_t at = fields[rng() % fields.size()];
			const u32 value = rng() % 2 ? interesting[rng() % (sizeof(interesting) / sizeof(interesting[0]))]
										: static_cast<u32>(rng());
			const size_t width = rng() % 2 ? 4 : 2;
			for (size_t i = 0; i < width && at + i < m.size(); ++i)
				m[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
			break;
		}
		}
	}
	return m;
}
} // namespace

TEST(ZipMutation, ThousandsOfDamagedArchivesOpenSafely)
{
	if (!test::haveTool("zip"))
		GTEST_SKIP() << "the zip tool is missing; install the Debian package zip";
	test::TempDir dir;
	ASSERT_TRUE(test::writeWholeFile(dir / "a.txt", test::sampleText(6000, 7)));
	ASSERT_TRUE(test::writeWholeFile(dir / "b.txt", "short"));
	ASSERT_TRUE(test::runZip(dir.path(), "-r normal.zip a.txt b.txt"));
	ASSERT_TRUE(test::runZip(dir.path(), "-0 stored.zip a.txt b.txt"));
	ASSERT_TRUE(test::runZip(dir.path(), "-fz- - a.txt b.txt | cat > descriptor.zip"));

	// ORV_ZIP_MUTANTS raises the count per archive for a longer run.
	int perArchive = 3000;
	if (const char* env = std::getenv("ORV_ZIP_MUTANTS"))
		perArchive = std::max(1, std::atoi(env));

	std::mt19937 rng(20240611u);
	int mutants = 0;
	for (const char* name : {"normal.zip", "stored.zip", "descriptor.zip"})
	{
		SCOPED_TRACE(name);
		const std::string original = test::readWholeFile(dir / name);
		ASSERT_GT(original.size(), 100u);
		EXPECT_TRUE(test::exerciseZipArchive(reinterpret_cast<const u8*>(original.data()), original.size()));
		const std::vector<size_t> fields = interestingFields(original);
		ASSERT_FALSE(fields.empty());
		for (int i = 0; i < perArchive; ++i, ++mutants)
		{
			const std::string m = mutate(original, fields, rng);
			ASSERT_TRUE(test::exerciseZipArchive(reinterpret_cast<const u8*>(m.data()), m.size())) << "mutant " << i;
		}
	}
	EXPECT_EQ(mutants, 3 * perArchive);
}
