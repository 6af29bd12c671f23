#include "engine/core/orvRandom.h"

namespace orv::os
{
namespace
{
s32 Seed = Randomizer::InitialSeed;
}

s32 Randomizer::rand()
{
	// Schrage's method keeps a*seed mod m within 32 bits.
	Seed = Multiplier * (Seed % Q) - R * (Seed / Q);
	if (Seed < 0)
		Seed += Modulus;
	return Seed;
}

s32 Randomizer::peek()
{
	return Seed;
}
} // namespace orv::os
