#include <gtest/gtest.h>

#include "engine/core/orvRandom.h"

using orv::os::Randomizer;

// Schrage's method must give exactly (a * seed) mod m, which 64-bit arithmetic
// computes directly.
TEST(Randomizer, MatchesParkMillerComputedIn64Bit)
{
	long long expected = Randomizer::peek();
	EXPECT_EQ(expected, 0x0F0F0F0F) << "the generator is seeded once and never reseeded";
	for (int i = 0; i < 100000; ++i)
	{
		expected = (expected * 40692LL) % 2147483399LL;
		const int got = Randomizer::rand();
		ASSERT_EQ(got, expected) << "draw " << i;
		ASSERT_GT(got, 0);
	}
	EXPECT_EQ(Randomizer::peek(), expected);
}
