// Seeded mutations of writer-made documents for the mutation tests:
// truncations, bit flips, chunk sizes and string lengths overwritten.
#pragma once

#include <vector>

#include "document/CKelvDeserializer.h"

namespace orv::test
{
//! A small deterministic generator (64-bit linear congruential), so a failing
//! mutant can be reproduced from its number.
class CMutationRandom
{
public:
	explicit CMutationRandom(u64 seed) : State(seed * 6364136223846793005ull + 1442695040888963407ull) {}
	u32 next()
	{
		State = State * 6364136223846793005ull + 1442695040888963407ull;
		return static_cast<u32>(State >> 33);
	}
	u32 below(u32 n) { return n ? next() % n : 0; }

private:
	u64 State;
};

inline std::vector<u8> mutate(
	const std::vector<u8>& original, const std::vector<size_t>& chunkOffsets, CMutationRandom& rnd)
{
	std::vector<u8> bytes = original;
	const u32 steps = 1 + rnd.below(4);
	for (u32 s = 0; s < steps && !bytes.empty(); ++s)
	{
		switch (rnd.below(5))
		{
		case 0: // truncate
			bytes.resize(rnd.below(static_cast<u32>(bytes.size())));
			break;
		case 1: // flip bits
			for (u32 i = 0, n = 1 + rnd.below(8); i < n; ++i)
				bytes[rnd.below(static_cast<u32>(bytes.size()))] ^= static_cast<u8>(1u << rnd.below(8));
			break;
		case 2: // overwrite a chunk size with a lie
		case 3:
		{
			const size_t at = chunkOffsets[rnd.below(static_cast<u32>(chunkOffsets.size()))] + 2;
			const u32 lies[] = {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, rnd.next(), rnd.below(64)};
			const u32 value = lies[rnd.below(7)];
			for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
				bytes[at + i] = static_cast<u8>(value >> (8 * i));
			break;
		}
		default: // overwrite four bytes anywhere with a huge or small value
		{
			const size_t at = rnd.below(static_cast<u32>(bytes.size()));
			const u32 value = rnd.below(2) ? kelv::KELV_MAX_STRING_LENGTH + rnd.below(3) - 1 : rnd.below(1000);
			for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
				bytes[at + i] = static_cast<u8>(value >> (8 * i));
			break;
		}
		}
	}
	return bytes;
}
} // namespace orv::test
