// Deterministic mutation test of the WAV reader: valid files of every
// supported layout, damaged in many reproducible ways, are opened and read
// completely. The sanitizers catch reads outside the data; the reader must
// also deliver exactly the frames it announced.
#include <gtest/gtest.h>

#include "WavBuilder.h"
#include "fuzz/wav_exercise.h"

using namespace sndtest;

namespace
{
//! A small fixed-seed generator, so every run makes the same mutations.
struct SLcg
{
	u32 State;
	u32 next()
	{
		State = State * 1664525u + 1013904223u;
		return State >> 8;
	}
	u32 below(u32 n) { return n ? next() % n : 0; }
};

std::vector<std::vector<u8>> seeds()
{
	std::vector<std::vector<u8>> out;
	SWavLayout mono16;
	mono16.Data = s16Bytes({0, 100, -100, 2000, -2000, 30000, -30000, 1});
	out.push_back(buildWav(mono16));
	SWavLayout stereo8;
	stereo8.Channels = 2;
	stereo8.Bits = 8;
	stereo8.Data = {0, 255, 128, 127, 1, 2, 3, 4, 5, 6};
	out.push_back(buildWav(stereo8));
	SWavLayout stereo24;
	stereo24.Channels = 2;
	stereo24.Bits = 24;
	stereo24.Data = std::vector<u8>(3 * 2 * 9, 0x42);
	stereo24.ExtraChunkId = "LIST";
	stereo24.ExtraChunkSize = 5;
	stereo24.ExtraChunkData = {1, 2, 3, 4, 5, 0};
	out.push_back(buildWav(stereo24));
	return out;
}
} // namespace

TEST(WavMutation, DamagedFilesNeverReadOutsideTheirDataAndStayConsistent)
{
	SLcg rng{12345u};
	s32 inconsistent = 0;
	for (const std::vector<u8>& seed : seeds())
	{
		ASSERT_TRUE(exerciseWavReader(seed.data(), seed.size()));
		for (s32 round = 0; round < 4000; ++round)
		{
			std::vector<u8> bytes = seed;
			const u32 edits = 1 + rng.below(4);
			for (u32 e = 0; e < edits && !bytes.empty(); ++e)
			{
				const size_t at = rng.below(static_cast<u32>(bytes.size()));
				switch (rng.below(6))
				{
				case 0: bytes[at] ^= static_cast<u8>(1u << rng.below(8)); break;
				case 1: bytes[at] = static_cast<u8>(rng.below(2) ? 0xff : 0x00); break;
				case 2: bytes.resize(at); break;
				case 3: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<u8>(rng.next())); break;
				case 4:
					// A 32-bit field set to an extreme value, as lying size fields are.
					if (at + 4 <= bytes.size())
					{
						const u32 extremes[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xfffffff8u};
						const u32 v = extremes[rng.below(6)];
						for (int k = 0; k < 4; ++k)
							bytes[at + static_cast<size_t>(k)] = static_cast<u8>(v >> (8 * k));
					}
					break;
				default: bytes[at] = static_cast<u8>(rng.next()); break;
				}
			}
			if (!exerciseWavReader(bytes.data(), bytes.size()))
				++inconsistent;
		}
	}
	EXPECT_EQ(inconsistent, 0);
}
