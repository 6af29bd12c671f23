/*
 * Checks that the video mode list keeps its modes sorted by resolution, then by depth, without
 * duplicates. Out-of-range indexes give zero results. The test also covers choosing a resolution
 * between bounds and storing the desktop mode.
 */
#include <gtest/gtest.h>

#include "engine/device/CVideoModeList.h"

using namespace orv;
using core::dimension2du;

namespace
{
// Six modes are added in mixed order, one of them twice, so the list should hold five.
Ref<video::CVideoModeList> makeList()
{
	auto list = Ref<video::CVideoModeList>::adopt(new video::CVideoModeList());
	list->addMode(dimension2du(1024, 768), 32);
	list->addMode(dimension2du(640, 480), 16);
	list->addMode(dimension2du(1024, 768), 16);
	list->addMode(dimension2du(800, 600), 32);
	list->addMode(dimension2du(640, 480), 16); // duplicate
	list->addMode(dimension2du(1920, 1080), 32);
	return list;
}
} // namespace

TEST(VideoModeList, KeepsModesSortedAndUnique)
{
	auto list = makeList();
	ASSERT_EQ(list->getVideoModeCount(), 5);
	const struct
	{
		u32 w, h;
		s32 depth;
	} expected[] = {{640, 480, 16}, {800, 600, 32}, {1024, 768, 16}, {1024, 768, 32}, {1920, 1080, 32}};
	for (s32 i = 0; i < 5; ++i)
	{
		EXPECT_EQ(list->getVideoModeResolution(i), dimension2du(expected[i].w, expected[i].h)) << i;
		EXPECT_EQ(list->getVideoModeDepth(i), expected[i].depth) << i;
	}
	// Indexes -1 and 5 both lie outside 0..4, giving a 0x0 size and depth 0.
	EXPECT_EQ(list->getVideoModeResolution(-1), dimension2du(0, 0));
	EXPECT_EQ(list->getVideoModeResolution(5), dimension2du(0, 0));
	EXPECT_EQ(list->getVideoModeDepth(5), 0);
}

TEST(VideoModeList, BestResolutionBetweenBounds)
{
	auto list = makeList();
	// Worked case for the last row: no mode lies in 700x500..790x590. The 800x600 area of 480000
	// is 13900 from the maximum area 466100. The 640x480 area of 307200 is 42800 from the minimum
	// area 350000. So 800x600 wins.
	const struct
	{
		dimension2du min, max, best;
	} cases[] = {
		// largest mode inside the bounds
		{{600, 400}, {1100, 800}, {1024, 768}},
		{{0, 0}, {5000, 5000}, {1920, 1080}},
		{{800, 600}, {800, 600}, {800, 600}},
		// nothing inside: closest area to either bound
		{{2000, 2000}, {3000, 3000}, {1920, 1080}},
		{{10, 10}, {100, 100}, {640, 480}},
		{{700, 500}, {790, 590}, {800, 600}},
	};
	for (const auto& c : cases)
		EXPECT_EQ(list->getVideoModeResolution(c.min, c.max), c.best)
			<< c.min.Width << "x" << c.min.Height << " .. " << c.max.Width << "x" << c.max.Height;
}

TEST(VideoModeList, SingleOrNoModeAndDesktop)
{
	video::CVideoModeList list;
	// An empty list gives 0x0. A single mode is returned even when it lies far outside the bounds.
	// The desktop depth reads 0 until setDesktop is called.
	EXPECT_EQ(list.getVideoModeResolution(dimension2du(1, 1), dimension2du(2, 2)), dimension2du(0, 0));
	list.addMode(dimension2du(320, 200), 8);
	EXPECT_EQ(list.getVideoModeResolution(dimension2du(1000, 1000), dimension2du(2000, 2000)), dimension2du(320, 200));
	EXPECT_EQ(list.getDesktopDepth(), 0);
	list.setDesktop(32, dimension2du(1280, 1024));
	EXPECT_EQ(list.getDesktopResolution(), dimension2du(1280, 1024));
	EXPECT_EQ(list.getDesktopDepth(), 32);
}
