// 2D drawing: images, image parts, rectangles with corner colours, lines,
// polygons and pixels, checked at chosen pixels and against golden frames.
#include "test_opengl_support.h"

using namespace orv;
using namespace orv::gltest;

namespace
{
const video::SColor Background(255, 30, 30, 30);
const video::SColor Red(255, 255, 0, 0);
const video::SColor Green(255, 0, 255, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor White(255, 255, 255, 255);

using Draw2DTest = OpenGLTest;

//! 8 × 8 texels: four 4 × 4 quadrants red, green (top right), blue (bottom
//! left) and white; the white quadrant's alpha is 0.
video::SColor quadrants(u32 x, u32 y)
{
	if (y < 4)
		return x < 4 ? Red : Green;
	return x < 4 ? Blue : video::SColor(0, 255, 255, 255);
}
} // namespace

TEST_F(Draw2DTest, ImagesAndImageParts)
{
	video::ITexture* texture = makeTexture("quadrants", White, 8, quadrants);
	ASSERT_NE(texture, nullptr);

	video::IImage* frame = renderFrame(Background, [&] {
		// The whole image at (4, 4), opaque: the white quadrant shows white.
		driver->draw2DImage(texture, core::position2di(4, 4));
		// The green quadrant alone at (20, 4).
		driver->draw2DImage(texture, core::position2di(20, 4), core::recti(4, 0, 8, 4));
		// With the alpha channel: the transparent quadrant keeps the background.
		driver->draw2DImage(texture, core::position2di(4, 20), core::recti(0, 0, 8, 8), nullptr, White, true);
		// Clipped: only its left half (x < 44) is drawn.
		const core::recti clip(0, 0, 44, 96);
		driver->draw2DImage(texture, core::position2di(40, 4), core::recti(0, 0, 8, 8), &clip);
		// Stretched 4 times into a rectangle, tinted half transparent.
		const video::SColor tint[4] = {video::SColor(128, 255, 255, 255), video::SColor(128, 255, 255, 255),
			video::SColor(128, 255, 255, 255), video::SColor(128, 255, 255, 255)};
		driver->draw2DImage(texture, core::recti(56, 56, 88, 88), core::recti(0, 0, 8, 8), nullptr, tint);
	});
	ASSERT_NE(frame, nullptr);

	EXPECT_TRUE(colorNear(frame->getPixel(5, 5), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(10, 10), rgb(White)));
	EXPECT_TRUE(colorNear(frame->getPixel(21, 5), rgb(Green)));
	EXPECT_TRUE(colorNear(frame->getPixel(25, 5), rgb(Background)));
	EXPECT_TRUE(colorNear(frame->getPixel(10, 26), rgb(Background)));
	EXPECT_TRUE(colorNear(frame->getPixel(5, 26), rgb(Blue)));
	EXPECT_TRUE(colorNear(frame->getPixel(41, 5), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(45, 5), rgb(Background)));
	EXPECT_TRUE(colorNear(frame->getPixel(60, 60), blend(rgb(Red), rgb(Background), 128)));
	EXPECT_TRUE(colorNear(frame->getPixel(84, 60), blend(rgb(Green), rgb(Background), 128)));
	EXPECT_TRUE(matchesGolden(frame, "images"));
	frame->drop();
}

TEST_F(Draw2DTest, BatchStopsAtTheFirstInvalidRectangle)
{
	video::ITexture* texture = makeTexture("quadrants", White, 8, quadrants);
	core::array<core::recti> rects;
	rects.push_back(core::recti(0, 0, 4, 4)); // red
	rects.push_back(core::recti(4, 0, 8, 4)); // green
	rects.push_back(core::recti(4, 4, 0, 0)); // invalid
	core::array<s32> indices;
	for (s32 i : {0, 1, 0, 2, 1})
		indices.push_back(i);

	video::IImage* frame =
		renderFrame(Background, [&] { driver->draw2DImage(texture, core::position2di(10, 10), rects, indices); });
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(11, 11), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(15, 11), rgb(Green)));
	EXPECT_TRUE(colorNear(frame->getPixel(19, 11), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(23, 11), rgb(Background)));
	frame->drop();
}

TEST_F(Draw2DTest, RectanglesLinesPolygonsAndPixels)
{
	video::IImage* frame = renderFrame(Background, [&] {
		driver->draw2DRectangle(Red, core::recti(2, 2, 30, 30));
		// Clipped to x < 40.
		const core::recti clip(0, 0, 40, 96);
		driver->draw2DRectangle(Green, core::recti(34, 2, 60, 30), &clip);
		driver->draw2DRectangle(core::recti(2, 40, 46, 84), Red, Green, Blue, White);
		driver->draw2DRectangle(video::SColor(128, 0, 0, 255), core::recti(60, 2, 90, 30));
		driver->draw2DLine(core::position2di(50, 40), core::position2di(90, 40), White);
		driver->draw2DPolygon(core::position2di(70, 66), 16.0f, Green, 6);
		driver->drawPixel(93, 93, Red);
		driver->drawPixel(500, 500, Red); // outside: nothing
	});
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(16, 16), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(37, 16), rgb(Green)));
	EXPECT_TRUE(colorNear(frame->getPixel(42, 16), rgb(Background)));
	// Corner colours: upper left red, upper right green, lower left blue.
	EXPECT_TRUE(colorNear(frame->getPixel(3, 41), rgb(Red), 24));
	EXPECT_TRUE(colorNear(frame->getPixel(44, 41), rgb(Green), 24));
	EXPECT_TRUE(colorNear(frame->getPixel(3, 82), rgb(Blue), 24));
	EXPECT_TRUE(colorNear(frame->getPixel(75, 16), blend(rgb(Blue), rgb(Background), 128)));
	EXPECT_TRUE(colorNear(frame->getPixel(70, 40), rgb(White)));
	EXPECT_TRUE(colorNear(frame->getPixel(93, 93), rgb(Red)));
	EXPECT_TRUE(colorNear(frame->getPixel(70, 66), rgb(Background)));
	EXPECT_TRUE(matchesGolden(frame, "shapes"));
	frame->drop();
}
