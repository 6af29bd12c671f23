/*
 * Checks SColor channel access on a packed 32-bit value, conversion to and from the float SColorf,
 * and getInterpolated's clamped, truncating blend.
 */
#include <gtest/gtest.h>

#include "engine/core/SColor.h"

using namespace orv::video;

TEST(Colors, ChannelsAndConversions)
{
	// Channels read from the high byte down: alpha, red, green, blue.
	SColor c(0x80FF4010);
	EXPECT_EQ(c.getAlpha(), 0x80u);
	EXPECT_EQ(c.getRed(), 0xFFu);
	EXPECT_EQ(c.getGreen(), 0x40u);
	EXPECT_EQ(c.getBlue(), 0x10u);
	c.setGreen(0x12);
	EXPECT_EQ(c.color, 0x80FF1210u);

	const SColorf f(SColor(255, 255, 0, 51));
	EXPECT_FLOAT_EQ(f.r, 1.0f);
	EXPECT_FLOAT_EQ(f.b, 0.2f);
	EXPECT_EQ(f.toSColor().color, 0xFFFF0033u);
}

TEST(Colors, InterpolationWeightsThisByFactorClampsAndTruncates)
{
	const SColor a(255, 200, 100, 0), b(0, 0, 0, 255);
	EXPECT_EQ(a.getInterpolated(b, 1.0f), a);
	EXPECT_EQ(a.getInterpolated(b, 0.0f), b);
	EXPECT_EQ(a.getInterpolated(b, 7.0f), a) << "factor clamped to 1";
	EXPECT_EQ(a.getInterpolated(b, -2.0f), b) << "factor clamped to 0";
	// At 0.5 alpha is 255*0.5 + 0*0.5 = 127.5, cut to 127; blue works out the same way.
	EXPECT_EQ(a.getInterpolated(b, 0.5f), SColor(127, 100, 50, 127)) << "127.5 truncates to 127";
}
