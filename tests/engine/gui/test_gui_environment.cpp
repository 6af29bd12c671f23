// Font lookup in the GUI environment, the built-in font, sprite banks and
// bad font files.
#include "GuiTestSupport.h"

#include <cstdio>
#include <fstream>

#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/gui/orvBuiltInFont.h"
#include "engine/video/ITexture.h"

using namespace orv;
using namespace orv::guitest;

namespace
{
std::string binaryPath(const std::string& name)
{
	// Test files go under ORV_TEST_BINARY_DIR so they can be loaded back by their full path.
	return std::string(ORV_TEST_BINARY_DIR) + "/" + name;
}

//! Writes the image (dropped here) to a file in the binary folder.
std::string writeImage(video::IVideoDriver* driver, video::IImage* image, const std::string& name)
{
	const std::string path = binaryPath(name);
	// The image is dropped even when writing fails, so the caller always gives up its reference.
	EXPECT_TRUE(driver->writeImageToFile(image, path.c_str()));
	image->drop();
	return path;
}

std::string writeText(const std::string& name, const std::string& text)
{
	const std::string path = binaryPath(name);
	// The temporary stream is closed at the end of this statement, so the file is complete before
	// the path is returned.
	std::ofstream(path, std::ios::binary) << text;
	return path;
}
} // namespace

TEST_F(GuiFixture, LoadsAFontFileOnceAndFindsItByAnyLetterCase)
{
	// Three glyphs 3, 2 and 5 wide and 4 high. The first three characters are space, '!' and '"',
	// so measuring all three gives 3+2+5 = 10.
	const std::string path = writeImage(driver, fontImage({3, 2, 5}, 4), "Lookup-Font.png");
	CapturingLogger log;
	gui::IGUIFont* font = env->getFont(path);
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(log.errorCount(), 0u);
	EXPECT_EQ(font->getDimension(u" !\"").Width, 10u);
	EXPECT_EQ(font->getDimension(u" ").Height, 4u);
	// Cached: the same font, also for the name in other letters.
	EXPECT_EQ(env->getFont(path), font);
	std::string upper = path;
	// The last 15 characters are exactly the file name "Lookup-Font.png", so only the name's
	// letter case changes.
	upper.replace(upper.size() - 15, 15, "LOOKUP-FONT.PNG");
	EXPECT_EQ(env->getFont(upper), font);
	// Its glyphs are in the bank registered under its name, on the texture
	// the driver holds under that name.
	gui::IGUISpriteBank* bank = env->getSpriteBank(path);
	// The bank holds one sprite per glyph (three) and a single texture, the one the driver finds
	// under the font's path.
	ASSERT_NE(bank, nullptr);
	EXPECT_EQ(bank, static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank());
	EXPECT_EQ(bank->getSprites().size(), 3u);
	EXPECT_EQ(bank->getTextureCount(), 1u);
	EXPECT_EQ(bank->getTexture(0), driver->findTexture(path.c_str()));
}

TEST_F(GuiFixture, BadFontFilesGiveNoFont)
{
	// A null error means only that no font comes back; no particular message is checked for that
	// case.
	struct
	{
		const char* what;
		std::string path;
		const char* error;
	} cases[] = {
		{"missing file", binaryPath("no-such-font.png"), "Could not load font because the file does not exist"},
		{"image without markers", writeImage(driver, pictureImage({"....", "....", "...."}), "plain.png"),
			"Either no upper or lower corner pixels"},
		{"not an image", writeText("not-an-image.png", "this is no picture at all"), nullptr},
		{"empty file", writeText("empty.bmp", ""), nullptr},
		{"XML vector font", writeText("vector.xml", "<?xml version=\"1.0\"?>\n<font type=\"vector\"/>\n"),
			"Unable to load font, XML vector fonts are not supported yet"},
		{"XML bitmap font description", writeText("bitmap.xml", "<font type=\"bitmap\"></font>"),
			"Unable to load font, XML bitmap font descriptions are not supported"},
		{"XML without a font", writeText("other.xml", "<something/>"), nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		// A fresh logger for each case means has() sees only that case's messages, and
		// SCOPED_TRACE names the case in any failure.
		CapturingLogger log;
		EXPECT_EQ(env->getFont(c.path), nullptr);
		if (c.error)
		{
			EXPECT_TRUE(log.has(c.error));
		}
		// A failed font leaves no bank behind, and asking again fails again.
		EXPECT_EQ(env->getSpriteBank(c.path), nullptr);
		EXPECT_EQ(env->getFont(c.path), nullptr);
	}
}

TEST_F(GuiFixture, AFontFileFixedAfterAFailedLoadLoads)
{
	// The first file has no markers and fails to load. After the same path is overwritten with a
	// valid font, loading succeeds, so a failure is not cached. Its widths 3 and 4 measure 7 over
	// two glyphs.
	const std::string path = binaryPath("fixed-later.png");
	writeImage(driver, pictureImage({"....", "...."}), "fixed-later.png");
	EXPECT_EQ(env->getFont(path), nullptr);
	writeImage(driver, fontImage({3, 4}, 5), "fixed-later.png");
	gui::IGUIFont* font = env->getFont(path);
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(font->getDimension(u" !").Width, 7u);
	EXPECT_EQ(static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank()->getSprites().size(), 2u);
}

TEST_F(GuiFixture, SpriteBanksAreRegisteredByName)
{
	gui::IGUISpriteBank* bank = env->addEmptySpriteBank("Icons");
	ASSERT_NE(bank, nullptr);
	EXPECT_EQ(env->getSpriteBank("icons"), bank);
	EXPECT_EQ(env->addEmptySpriteBank("ICONS"), nullptr);
	EXPECT_EQ(env->getSpriteBank("other"), nullptr);
}

TEST_F(GuiFixture, SpriteBankDrawsOnlyWhatExists)
{
	// One 8x8 texture with two rectangles. Only sprite 0 is usable: the others name a missing
	// texture or rectangle, or have no frames, and index 4 does not exist, so drawing them makes
	// no driver call.
	gui::IGUISpriteBank* bank = env->addEmptySpriteBank("anim");
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
	video::ITexture* texture = driver->addTexture("anim-texture", image);
	image->drop();
	bank->addTexture(texture);
	bank->getPositions().push_back(core::recti(0, 0, 4, 4));
	bank->getPositions().push_back(core::recti(4, 0, 8, 6));
	gui::SGUISprite sprite;
	sprite.Frames.push_back({0, 0});
	sprite.Frames.push_back({0, 1});
	sprite.frameTime = 100;
	bank->getSprites().push_back(sprite);
	gui::SGUISprite broken;
	broken.Frames.push_back({1, 0}); // no texture 1
	bank->getSprites().push_back(broken);
	gui::SGUISprite outOfRange;
	outOfRange.Frames.push_back({0, 7}); // no rectangle 7
	bank->getSprites().push_back(outOfRange);
	bank->getSprites().push_back(gui::SGUISprite()); // no frames

	const video::SColor white(255, 255, 255, 255);
	for (u32 index : {1u, 2u, 3u, 4u})
		bank->draw2DSprite(index, core::position2di(0, 0));
	EXPECT_TRUE(driver->Calls.empty());

	struct
	{
		u32 now;
		bool loop;
		u32 rect;
	} frames[] = {{0, true, 0}, {150, true, 1}, {250, true, 0}, {250, false, 1}};
	for (const auto& f : frames)
	{
		driver->Calls.clear();
		bank->draw2DSprite(0, core::position2di(20, 30), nullptr, white, 0, f.now, f.loop);
		ASSERT_EQ(driver->Calls.size(), 1u);
		EXPECT_EQ(driver->Calls[0].Source, bank->getPositions()[f.rect]) << f.now;
	}
	// Centred: moved left and up by half the frame.
	driver->Calls.clear();
	// At 150 ms frame 1 is drawn; its rectangle (4,0)-(8,6) is 4x6, so centring moves the position
	// by 2 and 3, from (20,30) to (18,27).
	bank->draw2DSprite(0, core::position2di(20, 30), nullptr, white, 0, 150, true, true);
	ASSERT_EQ(driver->Calls.size(), 1u);
	EXPECT_EQ(driver->Calls[0].Pos, core::position2di(18, 27));
}

TEST_F(GuiFixture, BuiltInFontCoversLatin1)
{
	// The built-in font is also returned for its name and for "#defaultfont".
	gui::IGUIFont* builtIn = env->getBuiltInFont();
	ASSERT_NE(builtIn, nullptr);
	EXPECT_EQ(env->getFont(gui::BuiltInFontName), builtIn);
	EXPECT_EQ(env->getFont("#defaultfont"), builtIn);
	auto* font = static_cast<gui::CGUIFont*>(builtIn);

	// 224 areas cover characters 32 to 255. Each glyph is at least 2 wide, 11 high, and lies
	// inside the 128x128 texture.
	EXPECT_EQ(font->getAreaCount(), 224u);
	EXPECT_EQ(font->getMaxHeight(), 11);
	const core::array<core::recti>& rects = font->getSpriteBank()->getPositions();
	const core::recti image(0, 0, 128, 128);
	for (u32 c = 32; c <= 255; ++c)
	{
		const c16 ch = static_cast<c16>(c);
		ASSERT_TRUE(font->hasCharacter(ch)) << c;
		const core::recti& r = rects[font->getSpriteNoFromChar(&ch)];
		EXPECT_GE(r.getWidth(), 2) << c;
		EXPECT_EQ(r.getHeight(), 11) << c;
		EXPECT_TRUE(image.isPointInside(r.UpperLeftCorner) && r.LowerRightCorner.X <= 128 &&
			r.LowerRightCorner.Y <= 128)
			<< c;
	}
	EXPECT_FALSE(font->hasCharacter(256));
	// Characters beyond Latin-1 measure as the space.
	EXPECT_EQ(font->getDimension(u"\u4E00").Width, font->getDimension(u" ").Width);
	EXPECT_GT(font->getDimension(u"Wi").Width, font->getDimension(u"ii").Width);
	ASSERT_EQ(font->getSpriteBank()->getTextureCount(), 1u);
	EXPECT_EQ(font->getSpriteBank()->getTexture(0)->getName(), "#defaultfont");
}

TEST_F(GuiFixture, BuiltInFontIsABMPOfTheExpectedShape)
{
	const std::vector<u8> bmp = gui::createBuiltInFontBMP();
	// 14-byte file header, 40-byte info header, a 16-colour palette of 4 bytes each, and 128x128
	// pixels at 4 bits, which is 128*64 bytes.
	ASSERT_EQ(bmp.size(), 14u + 40u + 4u * 4u + 128u * 64u);
	EXPECT_EQ(bmp[0], 'B');
	EXPECT_EQ(bmp[1], 'M');
	EXPECT_EQ(bmp[28], 4); // bits per pixel
	// Every glyph has some ink, except the spaces.
	Ref<gui::CGUIFont> font = Ref<gui::CGUIFont>::share(static_cast<gui::CGUIFont*>(env->getBuiltInFont()));
	video::ITexture* texture = font->getSpriteBank()->getTexture(0);
	const u8* pixels = static_cast<const u8*>(texture->lock(true));
	ASSERT_NE(pixels, nullptr);
	const u32 pitch = texture->getPitch();
	// Two pixel layouts are read: 4 bytes with alpha in byte 3, or 2 bytes taking ink from the top
	// bit of the second byte.
	const u32 bpp = texture->getColorFormat() == video::ECF_A8R8G8B8 ? 4 : 2;
	for (u32 c = 33; c <= 255; ++c)
	{
		// Character 32 and 0xA0, the Latin-1 no-break space, are the spaces expected to have no
		// ink.
		if (c == 0xA0)
			continue;
		const c16 ch = static_cast<c16>(c);
		const core::recti& r = font->getSpriteBank()->getPositions()[font->getSpriteNoFromChar(&ch)];
		bool ink = false;
		for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y && !ink; ++y)
			for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X && !ink; ++x)
			{
				const u8* p = pixels + y * pitch + x * bpp;
				ink = bpp == 4 ? p[3] != 0 : (p[1] & 0x80) != 0;
			}
		EXPECT_TRUE(ink) << "no ink in character " << c;
	}
	texture->unlock();
}

TEST(GuiEnvironment, WithoutADriverThereIsNoBuiltInFont)
{
	CapturingLogger log;
	io::IFileSystem* fs = io::createFileSystem();
	// With no driver the built-in font cannot be made.
	gui::IGUIEnvironment* env = gui::createGUIEnvironment(fs, nullptr, nullptr);
	// Said when the environment is made, not when the font is first asked for.
	EXPECT_TRUE(log.has("Error: Could not load built-in Font. Did you compile without the BMP loader?"));
	EXPECT_EQ(env->getBuiltInFont(), nullptr);
	// The mixed-case built-in name also gives nothing here.
	EXPECT_EQ(env->getFont("#DefaultFont"), nullptr);
	env->drop();
	fs->drop();
}

TEST(GuiEnvironment, TheNullDeviceHasTheBuiltInFont)
{
	// The null driver still creates the environment with its built-in font texture.
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDevice(video::EDT_NULL));
	ASSERT_TRUE(device);
	gui::IGUIEnvironment* env = device->getGUIEnvironment();
	ASSERT_NE(env, nullptr);
	// Made with the environment: its texture is there before anyone asks.
	EXPECT_NE(device->getVideoDriver()->findTexture(gui::BuiltInFontName), nullptr);
	gui::IGUIFont* font = env->getBuiltInFont();
	ASSERT_NE(font, nullptr);
	EXPECT_GT(font->getDimension(u"Loading").Width, 20u);
}
