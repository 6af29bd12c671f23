// The built-in font drawn for real: an OpenGL window device under the X
// server the test command starts (Xvfb, Mesa's llvmpipe), the frame read back
// with the driver's screenshot and compared with a golden image.
//
// Golden image: tests/data/engine/gui/builtin_font_text.png, made by this
// test and reviewed by eye. To regenerate it after an intended change, run
//   VANTORIX_UPDATE_GOLDEN=1 xvfb-run -a <build>/tests/engine/gui/test_gui_opengl
// A frame matches when no channel of any pixel differs by more than
// ChannelTolerance, except for at most OutlierFraction of the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUIFontBitmap.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/orvVideoDrivers.h"

using namespace orv;

namespace
{
constexpr s32 ChannelTolerance = 8;
constexpr f64 OutlierFraction = 0.005;
constexpr u32 Width = 160;
constexpr u32 Height = 40;

std::string goldenPath()
{
	return std::string(ORV_TEST_DATA_DIR) + "/engine/gui/builtin_font_text.png";
}

s32 channelDistance(video::SColor a, video::SColor b)
{
	return std::max({std::abs(static_cast<s32>(a.getRed()) - static_cast<s32>(b.getRed())),
		std::abs(static_cast<s32>(a.getGreen()) - static_cast<s32>(b.getGreen())),
		std::abs(static_cast<s32>(a.getBlue()) - static_cast<s32>(b.getBlue()))});
}
} // namespace

TEST(GuiFontOpenGL, DrawsCentredTextWithTheBuiltInFont)
{
	if (!std::getenv("DISPLAY"))
		GTEST_SKIP() << "no X display";
	video::installBuiltInVideoDrivers();
	SDeviceCreationParameters p;
	p.DriverType = video::EDT_OPENGL;
	p.WindowWidth = Width;
	p.WindowHeight = Height;
	p.ColorBits = 32;
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
	ASSERT_TRUE(device);
	video::IVideoDriver* driver = device->getVideoDriver();
	gui::IGUIFont* font = device->getGUIEnvironment()->getBuiltInFont();
	ASSERT_NE(font, nullptr);
	device->run();
	// Its texture is only ever drawn in 2D, without smaller levels; other
	// textures still get them.
	auto* bitmap = dynamic_cast<gui::IGUIFontBitmap*>(font);
	ASSERT_NE(bitmap, nullptr);
	ASSERT_EQ(bitmap->getSpriteBank()->getTextureCount(), 1u);
	EXPECT_FALSE(bitmap->getSpriteBank()->getTexture(0)->hasMipMaps());
	EXPECT_TRUE(driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS));

	// What the loading screen does: centred, opaque white, no clipping.
	const video::SColor background(255, 30, 60, 120);
	const core::stringw text = core::utf8ToUtf16("Vantorix \xC3\x84\xC3\xB6 {42}!");
	driver->beginScene(true, true, background);
	font->draw(text, core::recti(0, 0, Width, Height), video::SColor(255, 255, 255, 255), true, true);
	driver->endScene();
	Ref<video::IImage> frame = Ref<video::IImage>::adopt(driver->createScreenShot());
	ASSERT_TRUE(frame);
	ASSERT_EQ(frame->getDimension(), core::dimension2du(Width, Height));

	// The ink sits where centring puts the text's box.
	const core::dimension2du box = font->getDimension(text);
	const s32 left = (static_cast<s32>(Width) - static_cast<s32>(box.Width)) >> 1;
	const s32 top = (static_cast<s32>(Height) - static_cast<s32>(box.Height)) >> 1;
	u32 white = 0;
	s32 minX = Width, maxX = -1, minY = Height, maxY = -1;
	for (u32 y = 0; y < Height; ++y)
		for (u32 x = 0; x < Width; ++x)
		{
			const video::SColor c = frame->getPixel(x, y);
			if (channelDistance(c, video::SColor(255, 255, 255, 255)) <= 8)
			{
				++white;
				minX = std::min(minX, static_cast<s32>(x));
				maxX = std::max(maxX, static_cast<s32>(x));
				minY = std::min(minY, static_cast<s32>(y));
				maxY = std::max(maxY, static_cast<s32>(y));
			}
			else
				EXPECT_LE(channelDistance(c, background), 8) << x << "," << y;
		}
	EXPECT_GT(white, 100u);
	EXPECT_GE(minX, left);
	EXPECT_LT(maxX, left + static_cast<s32>(box.Width));
	EXPECT_GE(minY, top);
	EXPECT_LT(maxY, top + static_cast<s32>(box.Height));

	const std::string path = goldenPath();
	if (std::getenv("VANTORIX_UPDATE_GOLDEN"))
	{
		::mkdir((std::string(ORV_TEST_DATA_DIR) + "/engine").c_str(), 0755);
		::mkdir((std::string(ORV_TEST_DATA_DIR) + "/engine/gui").c_str(), 0755);
		ASSERT_TRUE(driver->writeImageToFile(frame.get(), path.c_str()));
		return;
	}
	Ref<video::IImage> golden = Ref<video::IImage>::adopt(driver->createImageFromFile(path.c_str()));
	ASSERT_TRUE(golden) << "missing golden " << path << " (regenerate with VANTORIX_UPDATE_GOLDEN=1)";
	ASSERT_EQ(golden->getDimension(), frame->getDimension());
	u32 outliers = 0;
	for (u32 y = 0; y < Height; ++y)
		for (u32 x = 0; x < Width; ++x)
			outliers += channelDistance(frame->getPixel(x, y), golden->getPixel(x, y)) > ChannelTolerance;
	if (outliers > OutlierFraction * Width * Height)
	{
		const std::string failed = std::string(ORV_TEST_BINARY_DIR) + "/builtin_font_text.actual.png";
		driver->writeImageToFile(frame.get(), failed.c_str());
		ADD_FAILURE() << outliers << " pixels differ from " << path << "; frame written to " << failed;
	}
}
