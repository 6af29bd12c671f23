// Bitmap fonts built from marker images: scanning, measuring, character
// lookup, kerning and drawing through a recording driver.
#include "GuiTestSupport.h"

#include "engine/gui/IGUISpriteBank.h"

using namespace orv;
using namespace orv::guitest;

namespace
{
const char* const UnequalCorners = "The amount of upper corner pixels and the lower corner pixels is not equal";
const char* const NoCorners = "Either no upper or lower corner pixels in the font file.";

struct SScanCase
{
	const char* name;
	std::vector<std::string> picture;
	bool loads;
	std::vector<s32> widths; // of the glyphs, in character order from 32
	s32 maxHeight;
	const char* error;       // expected error text, or null for none
};

const SScanCase ScanCases[] = {
	{"two glyphs: space and exclamation mark",
		{"UL..U..",
		 ".#..#..",
		 "...L..L"},
		true, {3, 2}, 2, nullptr},
	{"markers with alpha 0 still open glyphs",
		{"UL.u...",
		 "...#...",
		 "...L..L"},
		true, {3, 3}, 2, nullptr},
	{"three upper-left and two lower-right corners keep the two complete glyphs",
		{"UL..U..U.",
		 ".#..#..#.",
		 "...L..L.."},
		true, {3, 2}, 2, UnequalCorners},
	{"the last glyph's lower-right corner lies beyond the image",
		{"UL..U",
		 ".#..#",
		 "...L."},
		true, {3}, 2, UnequalCorners},
	{"no lower-right corner at all",
		{"UL..",
		 ".#..",
		 "...."},
		false, {}, 0, NoCorners},
	{"a lower-right corner with no open glyph stops the scan",
		{"UL...",
		 "...L.",
		 "L...."},
		false, {3}, 1, NoCorners},
	{"glyphs of different heights in one row pair corners in scan order",
		{"UL..U..",
		 "......L",
		 "...L..."},
		true, {6, -1}, 2, nullptr},
	{"glyphs on two rows",
		{"UL.U...",
		 "#..#...",
		 "...L.L.",
		 "U..U...",
		 "...L..L"},
		true, {3, 2, 3, 3}, 2, nullptr},
	{"an image too small for the key colours",
		{"UL"},
		false, {}, 0, NoCorners},
};

class MarkerScan : public GuiFixture, public ::testing::WithParamInterface<SScanCase>
{
};
} // namespace

TEST_P(MarkerScan, FindsGlyphsAndReportsDamage)
{
	const SScanCase& c = GetParam();
	CapturingLogger log;
	gui::CGUIFont* font = new gui::CGUIFont(env, "scan");
	video::IImage* image = pictureImage(c.picture);
	EXPECT_EQ(font->load(image, "scan"), c.loads);
	image->drop();

	EXPECT_EQ(font->getAreaCount(), c.widths.size());
	for (size_t i = 0; i < c.widths.size(); ++i)
	{
		const c16 ch = static_cast<c16>(32 + i);
		EXPECT_TRUE(font->hasCharacter(ch)) << "character " << 32 + i;
		const core::recti& r = font->getSpriteBank()->getPositions()[font->getSpriteNoFromChar(&ch)];
		EXPECT_EQ(r.getWidth(), c.widths[i]) << "character " << 32 + i;
	}
	EXPECT_FALSE(font->hasCharacter(static_cast<c16>(32 + c.widths.size())));
	EXPECT_EQ(font->getMaxHeight(), c.maxHeight);
	if (c.error)
		EXPECT_TRUE(log.has(c.error)) << "missing error: " << c.error;
	else
		EXPECT_EQ(log.errorCount(), 0u);
	EXPECT_EQ(font->getSpriteBank()->getTextureCount(), c.loads ? 1u : 0u);
	font->drop();
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerScan, ::testing::ValuesIn(ScanCases),
	[](const ::testing::TestParamInfo<SScanCase>& info) { return "case" + std::to_string(info.index); });

// Each colour format: the glyphs are found and the scanned pixels become
// coverage (16-bit: opaque white; 32-bit: white with the brightness as alpha).
TEST_F(GuiFixture, ScansEveryColourFormat)
{
	const std::vector<std::string> picture = {
		"UL..U..",
		".#g.#..",
		"...L..L"};
	for (video::ECOLOR_FORMAT format :
		{video::ECF_A8R8G8B8, video::ECF_R8G8B8, video::ECF_A1R5G5B5, video::ECF_R5G6B5})
	{
		SCOPED_TRACE(format);
		video::IImage* image = pictureImage(picture, format);
		gui::CGUIFont* font = new gui::CGUIFont(env, "format" + std::to_string(format));
		ASSERT_TRUE(font->load(image, "format"));
		EXPECT_EQ(font->getAreaCount(), 2u);
		EXPECT_EQ(font->getDimension(u" !").Width, 5u);
		if (format == video::ECF_A8R8G8B8 || format == video::ECF_A1R5G5B5)
		{
			// These are scanned in place.
			EXPECT_EQ(image->getPixel(0, 0).getAlpha(), 0u); // markers and background are cleared
			EXPECT_EQ(image->getPixel(1, 0).getAlpha(), 0u);
			EXPECT_EQ(image->getPixel(3, 2).getAlpha(), 0u);
			EXPECT_EQ(image->getPixel(3, 1).getAlpha(), 0u);
			EXPECT_EQ(image->getPixel(1, 1).color, 0xFFFFFFFFu);
			const video::SColor grey = image->getPixel(2, 1);
			EXPECT_EQ(grey.getRed(), 255u);
			if (format == video::ECF_A8R8G8B8)
				EXPECT_EQ(grey.getAlpha(), (0x5Au + 0x78u + 0x96u) / 3);
			else
				EXPECT_EQ(grey.getAlpha(), 255u);
		}
		font->drop();
		image->drop();
	}
}

TEST_F(GuiFixture, AFontWithoutADriverDoesNotLoad)
{
	gui::CGUIFont* font = new gui::CGUIFont(nullptr, "alone");
	video::IImage* image = fontImage({3, 2}, 4);
	EXPECT_FALSE(font->load(image, "alone"));
	EXPECT_FALSE(font->load(static_cast<const c8*>(nullptr)));
	EXPECT_FALSE(font->load(static_cast<io::IReadFile*>(nullptr)));
	image->drop();
	// An unloaded font measures and draws nothing, and finds no character.
	EXPECT_EQ(font->getDimension(u"abc").Width, 0u);
	EXPECT_EQ(font->getCharacterFromPos(u"abc", 0), -1);
	font->draw(u"abc", core::recti(0, 0, 100, 100), video::SColor(255, 255, 255, 255), true, true);
	font->drop();
}

namespace
{
//! Glyph widths of the measuring font: ' ' 3, '!' 2, '"' 5, '#' 4.
const std::vector<s32> Widths = {3, 2, 5, 4};
constexpr s32 Height = 6;

struct SMeasureCase
{
	const char* text; // UTF-8
	s32 kerning;
	u32 width;
	u32 height;
};

const SMeasureCase MeasureCases[] = {
	{"", 0, 0, Height},
	{"!", 0, 2, Height},
	{"!\"#", 0, 11, Height},
	{"!\"#", 2, 17, Height},
	{"!!\r\n\"\"", 0, 10, 2 * Height},  // CR LF: two lines, the wider one counts
	{"\"\"\r!", 0, 10, 2 * Height},     // CR alone
	{"!\n\"", 0, 5, 2 * Height},        // LF alone
	{"\n\r\n\r", 0, 0, 4 * Height},     // LF, CR LF, CR: four lines
	{"!Z!", 0, 7, Height},              // a character the font lacks measures as the space
	{"\xC3\xA9t\xC3\xA9", 0, 9, Height}, // UTF-8 "été": three characters, all missing
	{"\xF0\x9F\x98\x80", 0, 6, Height}, // outside 16 bits: two units, two spaces
};

class Measure : public GuiFixture, public ::testing::WithParamInterface<SMeasureCase>
{
};
} // namespace

TEST_P(Measure, Dimension)
{
	const SMeasureCase& c = GetParam();
	Ref<gui::CGUIFont> font = fontFrom(fontImage(Widths, Height));
	ASSERT_TRUE(font);
	font->setKerningWidth(c.kerning);
	const core::dimension2du d = font->getDimension(core::utf8ToUtf16(c.text));
	EXPECT_EQ(d.Width, c.width);
	EXPECT_EQ(d.Height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, Measure, ::testing::ValuesIn(MeasureCases),
	[](const ::testing::TestParamInfo<SMeasureCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GuiFixture, CharacterFromPosition)
{
	Ref<gui::CGUIFont> font = fontFrom(fontImage(Widths, Height));
	ASSERT_TRUE(font);
	font->setKerningWidth(10); // not counted here
	const core::stringw text = u"!\"#"; // spans 0-2, 2-7, 7-11
	const std::pair<s32, s32> cases[] = {{-5, 0}, {0, 0}, {2, 0}, {3, 1}, {7, 1}, {8, 2}, {11, 2}, {12, -1}};
	for (const auto& c : cases)
		EXPECT_EQ(font->getCharacterFromPos(text, c.first), c.second) << "x = " << c.first;
	EXPECT_EQ(font->getCharacterFromPos(u"", 0), -1);
}

TEST_F(GuiFixture, Kerning)
{
	Ref<gui::CGUIFont> font = fontFrom(fontImage(Widths, Height));
	ASSERT_TRUE(font);
	const c16 a = u'!', b = u'"';
	EXPECT_EQ(font->getKerningWidth(), 0);
	EXPECT_EQ(font->getKerningHeight(), 0);
	font->setKerningWidth(3);
	font->setKerningHeight(-2);
	// Glyphs from marker images have no under- or overhang: only the set
	// value counts, with or without letters.
	EXPECT_EQ(font->getKerningWidth(), 3);
	EXPECT_EQ(font->getKerningWidth(&a), 3);
	EXPECT_EQ(font->getKerningWidth(&a, &b), 3);
	EXPECT_EQ(font->getKerningHeight(), -2);
	EXPECT_EQ(font->getType(), gui::EGFT_BITMAP);
}

TEST_F(GuiFixture, DrawsEachCharacterFromItsSprite)
{
	Ref<gui::CGUIFont> font = fontFrom(fontImage(Widths, Height));
	ASSERT_TRUE(font);
	font->setKerningWidth(1);
	const video::SColor color(200, 10, 20, 30);
	font->draw(u"!Z\"\n", core::recti(10, 20, 300, 300), color);

	const core::array<core::recti>& rects = font->getSpriteBank()->getPositions();
	// '!', 'Z' (drawn as space), '"', line feed (drawn as space: not interpreted).
	const u32 sprites[] = {1, 0, 2, 0};
	const s32 xs[] = {10, 13, 17, 23};
	ASSERT_EQ(driver->Calls.size(), 4u);
	for (size_t i = 0; i < 4; ++i)
	{
		const SDrawCall& call = driver->Calls[i];
		EXPECT_EQ(call.Pos, core::position2di(xs[i], 20)) << i;
		EXPECT_EQ(call.Source, rects[sprites[i]]) << i;
		EXPECT_EQ(call.Texture, font->getSpriteBank()->getTexture(0));
		EXPECT_EQ(call.Color, color);
		EXPECT_TRUE(call.UseAlpha);
		EXPECT_FALSE(call.Clipped);
	}
}

TEST_F(GuiFixture, CentresTextInItsRectangle)
{
	// One glyph 101 pixels wide and 7 high.
	Ref<gui::CGUIFont> font = fontFrom(fontImage({101}, 7));
	ASSERT_TRUE(font);
	const core::recti box(0, 0, 200, 20);
	struct
	{
		bool h, v;
		core::position2di at;
	} cases[] = {{true, false, {49, 0}}, {false, true, {0, 6}}, {true, true, {49, 6}}, {false, false, {0, 0}}};
	for (const auto& c : cases)
	{
		driver->Calls.clear();
		font->draw(u" ", box, video::SColor(255, 255, 255, 255), c.h, c.v);
		ASSERT_EQ(driver->Calls.size(), 1u);
		EXPECT_EQ(driver->Calls[0].Pos, c.at) << c.h << c.v;
	}
	// A rectangle narrower than the text moves it left (an arithmetic halving).
	driver->Calls.clear();
	font->draw(u" ", core::recti(0, 0, 96, 7), video::SColor(255, 255, 255, 255), true, false);
	ASSERT_EQ(driver->Calls.size(), 1u);
	EXPECT_EQ(driver->Calls[0].Pos.X, -3);
}

TEST_F(GuiFixture, ClipsAgainstTheClipRectangle)
{
	Ref<gui::CGUIFont> font = fontFrom(fontImage(Widths, Height));
	ASSERT_TRUE(font);
	const video::SColor white(255, 255, 255, 255);
	const core::recti at(10, 10, 100, 100); // text spans x 10-21, y 10-16

	const core::recti beside[] = {{30, 0, 60, 40}, {0, 0, 9, 40}, {0, 20, 60, 40}, {0, 0, 60, 10}};
	for (const core::recti& clip : beside)
	{
		driver->Calls.clear();
		font->draw(u"!\"#", at, white, false, false, &clip);
		EXPECT_TRUE(driver->Calls.empty()) << clip.UpperLeftCorner.X << "," << clip.UpperLeftCorner.Y;
	}

	const core::recti overlapping(15, 0, 60, 40);
	driver->Calls.clear();
	font->draw(u"!\"#", at, white, false, false, &overlapping);
	ASSERT_EQ(driver->Calls.size(), 3u); // the driver clips each glyph
	for (const SDrawCall& call : driver->Calls)
	{
		EXPECT_TRUE(call.Clipped);
		EXPECT_EQ(call.Clip, overlapping);
	}
}

TEST_F(GuiFixture, CrossedGlyphRectanglesDrawNothing)
{
	// Corners paired across glyphs of different heights give '!' a rectangle
	// with its lower-right corner left of its upper-left one.
	video::IImage* image = pictureImage({"UL..U..", "......L", "...L..."});
	Ref<gui::CGUIFont> font = fontFrom(image);
	ASSERT_TRUE(font);
	font->draw(u"!", core::recti(0, 0, 50, 50), video::SColor(255, 255, 255, 255));
	EXPECT_TRUE(driver->Calls.empty());
	EXPECT_EQ(font->getDimension(u"!").Width, 0u);
}
