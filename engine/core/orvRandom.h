// The process-wide pseudo-random generator: Park–Miller minimal standard with
// multiplier 40692 and modulus 2147483399 (Schrage's method), seeded once with
// 0x0F0F0F0F and never reseeded, so a document plays the same way every run.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::os
{
class Randomizer
{
public:
	//! Advances the generator and returns the new seed (1 .. 2147483398).
	static s32 rand();
	//! The current seed, without advancing.
	static s32 peek();

	static constexpr s32 Multiplier = 40692;
	static constexpr s32 Modulus = 2147483399;
	static constexpr s32 Q = 52774; // Modulus / Multiplier
	static constexpr s32 R = 3791;  // Modulus % Multiplier
	static constexpr s32 InitialSeed = 0x0F0F0F0F;
};
} // namespace orv::os
