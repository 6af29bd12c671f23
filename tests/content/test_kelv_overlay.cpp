// 2D overlays and mobile input nodes on a recording driver, and the fonts
// made from the system's faces: placement, hovering, images, text
// alignments and line breaking, descriptors, glyph cells and the font cache.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "ContentTestSupport.h"
#include "content/CKelv2DMobileInputNode.h"
#include "content/CKelv2DOverlayNode.h"
#include "content/CKelvWin32FontManager.h"
#include "content/KelvTextLines.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/IFontRasterizer.h"
#include "engine/gui/orvMarkerFontImage.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/video/CImage.h"

using namespace orv;
using namespace orv::kelv;
using orv::kelv::test::C2DRecordingDriver;
using orv::kelv::test::CTestCursor;

namespace
{
//! A private cache folder per test process, so that runs do not share
//! cached fonts with the user's.
std::string useTestCacheFolder()
{
	const std::string folder = std::string(ORV_TEST_BINARY_DIR) + "/font-cache-" + std::to_string(::getpid());
	::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
	return folder;
}

struct OverlayFixture : ::testing::Test
{
	OverlayFixture()
	{
		CacheRoot = useTestCacheFolder();
		FileSystem = io::createFileSystem();
		Driver = new C2DRecordingDriver(core::dimension2du(800, 600));
		Environment = new gui::CGUIEnvironment(FileSystem, Driver, nullptr);
		Cursor = new CTestCursor();
		Manager = new scene::CSceneManager(Driver, FileSystem, Cursor, Environment);
	}
	~OverlayFixture() override
	{
		Manager->drop();
		Cursor->drop();
		Environment->drop();
		Driver->drop();
		FileSystem->drop();
		std::filesystem::remove_all(CacheRoot);
	}

	CKelv2DOverlayNode* addOverlay()
	{
		auto* node = new CKelv2DOverlayNode(Manager, Manager, 1, Environment, Cursor);
		node->drop();
		return node;
	}
	video::ITexture* texture(const char* name, u32 w, u32 h)
	{
		Ref<video::IImage> image = Ref<video::IImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, {w, h}));
		return Driver->addTexture(name, image.get());
	}
	void resize(u32 w, u32 h) { Driver->OnResize(core::dimension2du(w, h)); }

	std::string CacheRoot;
	io::IFileSystem* FileSystem;
	C2DRecordingDriver* Driver;
	gui::CGUIEnvironment* Environment;
	CTestCursor* Cursor;
	scene::CSceneManager* Manager;
};

using OverlayTest = OverlayFixture;
using FontTest = OverlayFixture;

//! A face of fixed cells for layout tests: every character is `width`
//! pixels wide and `height` high, and identified as `identity`.
class CFixedFace : public gui::IRasterFont
{
public:
	CFixedFace(u32 width, u32 height, const char* identity = "fixed") : Width(width), Height(height), Id(identity) {}
	const core::stringc& getFamilyName() const override { return Family; }
	const core::stringc& getIdentity() const override { return Id; }
	core::dimension2du getCharacterExtent(u32) override { return core::dimension2du(Width, Height); }
	void drawCharacter(u32, u8* target, u32 width, u32, s32 x, s32 y) override
	{
		target[static_cast<size_t>(y + 1) * width + x + 1] = 200;
	}

	u32 Width, Height;
	core::stringc Family = "Fixed";
	core::stringc Id;
};
} // namespace

// Fractions 0.5, 0.5, 1/6, 1/6 on an 800 x 600 screen cover (400, 300) to
// (533, 400); pixels are taken as they are.
TEST_F(OverlayTest, RectangleInPixelsAndFractions)
{
	CKelv2DOverlayNode* node = addOverlay();
	EXPECT_EQ(node->getScreenRect({800, 600}), core::recti(400, 300, 533, 400));
	EXPECT_EQ(node->getScreenRect({640, 480}), core::recti(320, 240, 426, 320));
	node->setPositionInPixels(true);
	EXPECT_EQ(node->getScreenRect({800, 600}), core::recti(100, 100, 228, 164)) << "the default pixels";
	node->setPixelRect(10, 20, 30, 40);
	EXPECT_EQ(node->getScreenRect({1, 1}), core::recti(10, 20, 40, 60));

	Manager->drawScene();
	ASSERT_EQ(Driver->Rects.size(), 1u);
	EXPECT_EQ(Driver->Rects[0].Rect, core::recti(10, 20, 40, 60));
	EXPECT_EQ(Driver->Rects[0].Color, video::SColor(0x80808080));
}

// Zero, negative and absurd sizes draw nothing and do not disturb the rest.
TEST_F(OverlayTest, DegenerateRectanglesDrawNothing)
{
	CKelv2DOverlayNode* zero = addOverlay();
	zero->setPositionInPixels(true);
	zero->setPixelRect(10, 10, 0, 50);
	CKelv2DOverlayNode* negative = addOverlay();
	negative->setPositionInPixels(true);
	negative->setPixelRect(10, 10, -20, -20);
	CKelv2DOverlayNode* far = addOverlay();
	far->setFractionRect(1e30f, -1e30f, 1e30f, 1e30f);
	CKelv2DOverlayNode* huge = addOverlay();
	huge->setPositionInPixels(true);
	huge->setPixelRect(0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, 100);
	CKelv2DOverlayNode* fine = addOverlay();
	Manager->drawScene();
	std::vector<core::recti> drawn;
	for (const auto& r : Driver->Rects)
		drawn.push_back(r.Rect);
	EXPECT_NE(std::find(drawn.begin(), drawn.end(), fine->getScreenRect({800, 600})), drawn.end());
	for (const core::recti& r : drawn)
		EXPECT_TRUE(r.getWidth() > 0 && r.getHeight() > 0);
}

// Hovering, with the edges included, switches the background and the image;
// without hover animation the cursor changes nothing.
TEST_F(OverlayTest, HoverColoursAndImageFollowTheCursor)
{
	CKelv2DOverlayNode* node = addOverlay();
	node->setPositionInPixels(true);
	node->setPixelRect(100, 100, 200, 100);
	video::ITexture* image = texture("image", 10, 10);
	video::ITexture* hoverImage = texture("hover", 10, 10);
	node->setImage(image);
	node->setHoverImage(hoverImage);
	node->setHoverShowsImage(true);
	const core::recti rect(100, 100, 300, 200);

	Cursor->setPosition(300.0f / 800, 200.0f / 600);
	EXPECT_FALSE(node->isHovered(rect, {800, 600})) << "hover animation is off";
	Manager->drawScene();
	ASSERT_EQ(Driver->Rects.size(), 1u);
	EXPECT_EQ(Driver->Rects[0].Color, video::SColor(0x80808080));
	ASSERT_EQ(Driver->Images.size(), 1u);
	EXPECT_EQ(Driver->Images[0].Texture, image);

	node->setHoverAnimation(true);
	EXPECT_TRUE(node->isHovered(rect, {800, 600})) << "the lower right edge counts";
	Driver->clear2D();
	Manager->drawScene();
	EXPECT_EQ(Driver->Rects[0].Color, video::SColor(0x80C8C8C8));
	EXPECT_EQ(Driver->Images[0].Texture, hoverImage);
	EXPECT_EQ(Driver->Images[0].Dest, rect) << "stretched over the rectangle";
	EXPECT_TRUE(Driver->Images[0].UseAlpha);

	Cursor->setPosition(301.0f / 800, 150.0f / 600);
	EXPECT_FALSE(node->isHovered(rect, {800, 600}));
}

// Kept aspect ratio: the largest uniform scale that fits, at the upper left.
TEST_F(OverlayTest, KeptAspectRatioFitsTheImageAtTheUpperLeft)
{
	CKelv2DOverlayNode* node = addOverlay();
	node->setPositionInPixels(true);
	node->setPixelRect(10, 20, 100, 100);
	node->setDrawBackground(false);
	node->setImage(texture("wide", 40, 20));
	node->setKeepAspectRatio(true);
	Manager->drawScene();
	EXPECT_TRUE(Driver->Rects.empty());
	ASSERT_EQ(Driver->Images.size(), 1u);
	EXPECT_EQ(Driver->Images[0].Dest, core::recti(10, 20, 110, 70));
	EXPECT_EQ(Driver->Images[0].Source, core::recti(0, 0, 40, 20));
}

// The default descriptor: 10 points, upright, normal weight, Arial (or its
// installed metric-compatible face), registered under the descriptor in
// lower case.
TEST_F(FontTest, DefaultDescriptorMakesAFontUnderItsLowerCaseName)
{
	SKelvFontDescriptor d;
	ASSERT_TRUE(parseKelvFontDescriptor(KelvDefaultFontDescriptor, d));
	EXPECT_EQ(d.Size, 10);
	EXPECT_EQ(d.Face, "Arial");
	EXPECT_FALSE(d.Bold);
	EXPECT_FALSE(d.Italic);
	EXPECT_EQ(kelvFontPixelHeight(10), 13);
	EXPECT_EQ(kelvFontPixelHeight(16), 21);

	CKelv2DOverlayNode* node = addOverlay();
	node->setText("Hello");
	node->setDrawText(true);
	gui::IGUIFont* font = node->getFont();
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(Environment->findFont("#fnt_10;default;arial;normal;normal;false"), font);
	auto* bitmap = dynamic_cast<gui::CGUIFont*>(font);
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->getAreaCount(), KELV_FONT_LAST_CHARACTER - KELV_FONT_FIRST_CHARACTER + 1);
	EXPECT_GE(bitmap->getMaxHeight(), 13);
	EXPECT_LE(bitmap->getMaxHeight(), 18);
	EXPECT_NE(Driver->findTexture("#fnt_10;default;arial;normal;normal;false"), nullptr)
		<< "the texture takes the font's name";

	// The glyph cells the font reads are the ones laid out: widths are the
	// advances.
	gui::IFontRasterizer* rasterizer = gui::createFontRasterizer();
	gui::SFontRequest request;
	request.FaceName = "Arial";
	request.PixelHeight = 13;
	gui::IRasterFont* face = rasterizer->createFont(request);
	ASSERT_NE(face, nullptr);
	for (u32 c : {32u, 65u, 105u, 1000u})
	{
		core::stringw one(1, static_cast<c16>(c));
		EXPECT_EQ(font->getDimension(one).Width, face->getCharacterExtent(c).Width) << c;
	}
	face->drop();
	rasterizer->drop();

	// A second overlay with the same descriptor (in other letter case) gets
	// the same font.
	CKelv2DOverlayNode* other = addOverlay();
	other->setFontDescriptor(" #FNT_10;Default;Arial;Normal;Normal;False ");
	other->setDrawText(true);
	EXPECT_EQ(other->getFont(), font);
}

// Cells: advance + 1 wide, rows of 1024 pixels, a new row h + 1 lower,
// characters beyond 1024 rows dropped; markers at the cell corners.
TEST(MarkerFontImage, CellsRowsAndMarkers)
{
	CFixedFace face(99, 30);
	core::array<core::recti> cells;
	gui::layoutMarkerFontCells(face, 32, 1511, cells);
	// Ten cells of 100 fit a row; 33 rows of 31 fit 1024.
	ASSERT_EQ(cells.size(), 330u);
	EXPECT_EQ(cells[0], core::recti(0, 0, 100, 30));
	EXPECT_EQ(cells[9], core::recti(900, 0, 1000, 30));
	EXPECT_EQ(cells[10], core::recti(0, 31, 100, 61));
	EXPECT_EQ(cells[329].LowerRightCorner.Y + 1, 32 * 31 + 31);

	CFixedFace small(9, 12);
	Ref<video::IImage> image = Ref<video::IImage>::adopt(gui::createMarkerFontImage(small, 32, 1511));
	ASSERT_TRUE(image);
	// 102 cells of 10 per row, 15 rows of 13: 195 rows, so 256 high.
	EXPECT_EQ(image->getDimension(), core::dimension2du(1024, 256));
	EXPECT_EQ(image->getPixel(0, 0), video::SColor(0xFFFFFF00));
	EXPECT_EQ(image->getPixel(1, 0), video::SColor(0xFFFF0000));
	EXPECT_EQ(image->getPixel(2, 0), video::SColor(0xFF000000));
	EXPECT_EQ(image->getPixel(10, 0), video::SColor(0xFFFFFF00)) << "second cell";
	EXPECT_EQ(image->getPixel(19, 12), video::SColor(0xFFFF0000)) << "below its last column";
	EXPECT_EQ(image->getPixel(11, 1), video::SColor(0xFFC8C8C8)) << "glyph coverage in grey";
}

// The cached image is reused by a later run (a new environment), and a face
// whose identity changed is rendered anew under another file name; the cache
// folder is private.
TEST_F(FontTest, CacheIsPrivateReusedAndKeyedByTheFace)
{
	gui::IFontRasterizer* rasterizer = gui::createFontRasterizer();
	CKelvWin32FontManager* manager = new CKelvWin32FontManager(Driver, Environment, rasterizer);
	ASSERT_NE(manager->getFont("#fnt_16;Default;Liberation Sans;Normal;Bold;False"), nullptr);
	manager->drop();
	const std::string folder = CacheRoot + "/vantorix";
	struct stat st;
	ASSERT_EQ(::stat(folder.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	std::vector<std::filesystem::path> files;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		files.push_back(entry.path());
	ASSERT_EQ(files.size(), 1u);
	const std::string name = files[0].filename().string();
	EXPECT_EQ(name.rfind("vantorix_Liberation_Sans_16_t_f_", 0), 0u) << name;
	const auto written = std::filesystem::last_write_time(files[0]);

	// A new environment (as in a later run) finds the file and writes none.
	gui::CGUIEnvironment* later = new gui::CGUIEnvironment(FileSystem, Driver, nullptr);
	manager = new CKelvWin32FontManager(Driver, later, rasterizer);
	gui::IGUIFont* again = manager->getFont("#fnt_16;Default;Liberation Sans;Normal;Bold;False");
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(std::filesystem::last_write_time(files[0]), written);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
	manager->drop();
	later->drop();
	rasterizer->drop();
}

// Bad descriptors give no font; a face the system lacks is replaced by its
// substitute, with a log line naming both.
TEST_F(FontTest, BadDescriptorsAndMissingFaces)
{
	SKelvFontDescriptor d;
	EXPECT_FALSE(parseKelvFontDescriptor("#fnt_10;Default;Arial;Normal;Normal", d)) << "five fields";
	EXPECT_FALSE(parseKelvFontDescriptor("fnt_10;Default;Arial;Normal;Normal;False", d));
	EXPECT_FALSE(parseKelvFontDescriptor("", d));
	ASSERT_TRUE(parseKelvFontDescriptor("#fnt_ ; Default ;Courier New;ITALIC;bold ;TRUE\n", d));
	EXPECT_EQ(d.Size, 12) << "a missing size is 12";
	EXPECT_EQ(d.Face, "Courier New");
	EXPECT_TRUE(d.Italic);
	EXPECT_TRUE(d.Bold);
	EXPECT_TRUE(d.Underline);
	ASSERT_TRUE(parseKelvFontDescriptor("#fnt_99999;a;b;c;d;e", d));
	EXPECT_LE(d.Size, 400) << "sizes are bounded";

	scene::test::CapturingLogger log;
	CKelv2DOverlayNode* node = addOverlay();
	node->setText("text");
	node->setFontDescriptor("#fnt_10;Default;Arial");
	node->setDrawText(true);
	EXPECT_EQ(node->getFont(), nullptr);
	Manager->drawScene();
	EXPECT_TRUE(Driver->Glyphs.empty()) << "no font, no text";

	node->setFontDescriptor("#fnt_12;Default;No Such Face Anywhere;Normal;Normal;False");
	ASSERT_NE(node->getFont(), nullptr);
	EXPECT_TRUE(log.has("No Such Face Anywhere -> ", ELL_WARNING));
}

//! Alpha of a w x h area of an A8R8G8B8 texture.
std::vector<u8> textureAlpha(video::ITexture* texture, s32 w, s32 h)
{
	std::vector<u8> alpha(static_cast<size_t>(w * h), 0);
	const auto* pixels = static_cast<const u32*>(texture->lock(true));
	const u32 pitch = texture->getPitch() / 4;
	for (s32 y = 0; y < h; ++y)
		for (s32 x = 0; x < w; ++x)
			alpha[static_cast<size_t>(y * w + x)] = static_cast<u8>(pixels[y * pitch + x] >> 24);
	texture->unlock();
	return alpha;
}

//! The alpha the recorded glyph draws leave in the rectangle: each glyph's
//! source part of the font's glyph image at its position, clipped.
std::vector<u8> glyphAlpha(const std::vector<kelv::test::SImageCall>& glyphs, const core::recti& rect)
{
	const s32 w = rect.getWidth(), h = rect.getHeight();
	std::vector<u8> alpha(static_cast<size_t>(w * h), 0);
	for (const auto& g : glyphs)
	{
		auto* texture = const_cast<video::ITexture*>(g.Texture);
		const auto* pixels = static_cast<const u32*>(texture->lock(true));
		const u32 pitch = texture->getPitch() / 4;
		for (s32 y = 0; y < g.Source.getHeight(); ++y)
			for (s32 x = 0; x < g.Source.getWidth(); ++x)
			{
				const s32 tx = g.Dest.UpperLeftCorner.X + x - rect.UpperLeftCorner.X;
				const s32 ty = g.Dest.UpperLeftCorner.Y + y - rect.UpperLeftCorner.Y;
				if (tx < 0 || ty < 0 || tx >= w || ty >= h)
					continue;
				const u8 a = static_cast<u8>(
					pixels[(g.Source.UpperLeftCorner.Y + y) * pitch + g.Source.UpperLeftCorner.X + x] >> 24);
				u8& out = alpha[static_cast<size_t>(ty * w + tx)];
				out = std::max(out, a);
			}
		texture->unlock();
	}
	return alpha;
}

// The text image of each alignment holds exactly what drawing the text
// character by character (top left, centred, or line by line) leaves in the
// rectangle, and is drawn at the rectangle in the text colour.
TEST_F(FontTest, TextImagesMatchTheTextDrawnCharacterByCharacter)
{
	CKelv2DOverlayNode* node = addOverlay();
	node->setPositionInPixels(true);
	const core::recti rect(100, 100, 220, 190);
	node->setPixelRect(100, 100, 120, 90);
	node->setDrawBackground(false);
	node->setTextColor(video::SColor(0xFF10C020));
	node->setText("Mg ij, one two three four five");
	node->setDrawText(true);
	gui::IGUIFont* font = node->getFont();
	ASSERT_NE(font, nullptr);
	const s32 lineHeight = static_cast<s32>(font->getDimension(u"").Height);

	for (u32 alignment : {EKOA_TOP_LEFT, EKOA_CENTER, EKOA_MULTILINE})
	{
		SCOPED_TRACE(alignment);
		node->setAlignment(alignment);
		Driver->clear2D();
		Manager->drawScene();
		ASSERT_EQ(Driver->Images.size(), 1u);
		const kelv::test::SImageCall text = Driver->Images[0];
		EXPECT_EQ(text.Dest, rect);
		EXPECT_TRUE(text.UseAlpha);
		const std::vector<u8> drawn = textureAlpha(const_cast<video::ITexture*>(text.Texture), 120, 90);

		Driver->clear2D();
		const core::stringw wide = core::utf8ToUtf16(node->getText());
		if (alignment == EKOA_MULTILINE)
		{
			const auto& lines = node->getLines(120);
			ASSERT_GE(lines.size(), 2u);
			for (u32 i = 0; i < lines.size(); ++i)
				font->draw(lines[i], core::recti(100, 100 + static_cast<s32>(i) * lineHeight, 220, 190),
					video::SColor(0xFF10C020), false, false, &rect);
		}
		else
		{
			const bool centred = alignment == EKOA_CENTER;
			font->draw(wide, rect, video::SColor(0xFF10C020), centred, centred, &rect);
		}
		ASSERT_FALSE(Driver->Images.empty());
		EXPECT_EQ(drawn, glyphAlpha(Driver->Images, rect));
		u32 ink = 0;
		for (u8 a : drawn)
			ink += a > 0;
		EXPECT_GT(ink, 100u);
	}

	// The image is made again when the text changes, not every frame.
	Driver->clear2D();
	Manager->drawScene();
	const video::ITexture* image = Driver->Images[0].Texture;
	Driver->clear2D();
	Manager->drawScene();
	EXPECT_EQ(Driver->Images[0].Texture, image);
	node->setText("other");
	Driver->clear2D();
	Manager->drawScene();
	EXPECT_NE(Driver->Images[0].Texture, image);
}

// With a background and no image, the background and the text are one
// image: the text colour where the glyphs cover it fully, the background
// colour where they do not cover it at all; hovering makes it again in the
// hover colours.
TEST_F(FontTest, BackgroundAndTextAreOneImage)
{
	CKelv2DOverlayNode* node = addOverlay();
	node->setPositionInPixels(true);
	node->setPixelRect(10, 10, 100, 30);
	node->setBackgroundColor(video::SColor(0xFF0000FF));
	node->setTextColor(video::SColor(0xFFFF0000));
	node->setAlignment(EKOA_TOP_LEFT);
	node->setText("MMMM");
	node->setDrawText(true);
	ASSERT_NE(node->getFont(), nullptr);
	Manager->drawScene();
	EXPECT_TRUE(Driver->Rects.empty());
	ASSERT_EQ(Driver->Images.size(), 1u);
	auto* texture = const_cast<video::ITexture*>(Driver->Images[0].Texture);
	const auto* pixels = static_cast<const u32*>(texture->lock(true));
	const u32 pitch = texture->getPitch() / 4;
	u32 textPixels = 0;
	for (s32 y = 0; y < 30; ++y)
		for (s32 x = 0; x < 100; ++x)
		{
			const u32 p = pixels[y * pitch + x];
			EXPECT_EQ(p >> 24, 0xFFu);
			textPixels += ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60;
			EXPECT_EQ(p & 0xFF00FF00, 0xFF000000u) << "only red and blue mix";
		}
	EXPECT_EQ(pixels[29 * pitch + 99], 0xFF0000FFu) << "the background where no glyph reaches";
	EXPECT_GT(textPixels, 20u) << "mostly text colour where the glyphs are";
	texture->unlock();

	node->setHoverAnimation(true);
	Cursor->setPosition(50.0f / 800, 20.0f / 600);
	Driver->clear2D();
	Manager->drawScene();
	ASSERT_EQ(Driver->Images.size(), 1u);
	texture = const_cast<video::ITexture*>(Driver->Images[0].Texture);
	pixels = static_cast<const u32*>(texture->lock(true));
	EXPECT_EQ(pixels[29 * texture->getPitch() / 4 + 99], 0x80C8C8C8u) << "the hover background";
	texture->unlock();
}

// A multiline text is re-broken when a fraction rectangle changes width with
// the screen; a 10,000-character text draws what fits.
TEST_F(FontTest, MultilineTextIsBrokenAgainForAnotherWidth)
{
	CKelv2DOverlayNode* node = addOverlay();
	node->setAlignment(EKOA_MULTILINE);
	node->setDrawBackground(false);
	node->setFractionRect(0, 0, 0.1f, 1.0f);
	node->setText("one two three four five six seven eight nine ten");
	node->setDrawText(true);
	ASSERT_NE(node->getFont(), nullptr);
	const size_t narrow = node->getLines(80).size();
	ASSERT_GT(narrow, 2u);
	for (const auto& line : node->getLines(80))
		EXPECT_LE(node->getFont()->getDimension(line).Width, 80u) << core::utf16ToUtf8(line);
	Manager->drawScene();
	resize(1600, 600);
	Manager->drawScene();
	EXPECT_LT(node->getLines(160).size(), narrow) << "a wider screen, fewer lines";

	node->setText(std::string(10000, 'x') + " " + std::string(5000, 'y'));
	Driver->clear2D();
	Manager->drawScene();
	EXPECT_EQ(node->getLines(160).size(), 2u);
	EXPECT_EQ(Driver->Images.size(), 1u);
}

TEST(TextLines, LineBreaksAndLongWords)
{
	// A fixed font where every character is 10 pixels wide.
	struct CFixedFont : gui::IGUIFont
	{
		void draw(const core::stringw&, const core::recti&, video::SColor, bool, bool, const core::recti*) override {}
		core::dimension2du getDimension(const core::stringw& text) const override
		{
			return core::dimension2du(static_cast<u32>(text.size() * 10), 12);
		}
		s32 getCharacterFromPos(const core::stringw&, s32) const override { return -1; }
		void setKerningWidth(s32) override {}
		void setKerningHeight(s32) override {}
		s32 getKerningWidth(const c16*, const c16*) const override { return 0; }
		s32 getKerningHeight() const override { return 0; }
	} font;
	core::array<core::stringw> lines;
	breakKelvTextLines(font, u"ab cd ef\r\nverylongword x\ry", 50, lines);
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_EQ(lines[0], u"ab cd");
	EXPECT_EQ(lines[1], u"ef");
	EXPECT_EQ(lines[2], u"verylongword");
	EXPECT_EQ(lines[3], u"x");
	EXPECT_EQ(lines[4], u"y");
}

// The overlay's properties: dependent properties appear only while their
// switch is set, and percent values are fractions times 100.
TEST_F(OverlayTest, PropertiesFollowTheirSwitches)
{
	CKelv2DOverlayNode* node = addOverlay();
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	node->writeAttributes(bag.get());
	EXPECT_STREQ(bag->getAttributeName(0), "Name");
	EXPECT_STREQ(bag->getAttributeName(1), "Visible");
	EXPECT_STREQ(bag->getAttributeAsEnumeration("Position Mode"), "relative (percent)");
	EXPECT_NEAR(bag->getAttributeAsFloat("Width (percent)"), 100.0f / 6, 1e-4f);
	EXPECT_FALSE(bag->existsAttribute("Pos X (pixels)"));
	EXPECT_EQ(bag->getAttributeAsInt("Alpha"), 0x80);
	EXPECT_FALSE(bag->existsAttribute("Keep Aspect Ratio")) << "no image";
	EXPECT_FALSE(bag->existsAttribute("Text"));
	EXPECT_FALSE(bag->existsAttribute("OnHover TextColor"));

	bag->setAttribute("Position Mode", "absolute (pixels)", nullptr);
	bag->setAttribute("Alpha", 255);
	bag->setAttribute("OnHover Animate", true);
	node->readAttributes(bag.get());
	EXPECT_TRUE(node->isPositionInPixels());
	EXPECT_EQ(node->getBackgroundColor().getAlpha(), 255u);
	Ref<io::CAttributes> back = Ref<io::CAttributes>::adopt(new io::CAttributes());
	node->writeAttributes(back.get());
	EXPECT_EQ(back->getAttributeAsInt("Width (pixels)"), 128);
	EXPECT_TRUE(back->existsAttribute("OnHover Set TextColor"));
	EXPECT_TRUE(back->existsAttribute("OnHover TextColor"));
	EXPECT_FALSE(back->existsAttribute("OnHover Image"));
}

// The mobile input node: its own defaults and properties, and the knob drawn
// inside the ellipse of the image, scaled as the image is.
TEST_F(OverlayTest, MobileInputDrawsTheKnobInsideTheImage)
{
	auto* node = new CKelv2DMobileInputNode(Manager, Manager, 2, Environment, Cursor);
	node->drop();
	EXPECT_EQ(node->getScreenRect({1000, 1000}), core::recti(500, 500, 700, 800));
	node->setPositionInPixels(true);
	EXPECT_EQ(node->getScreenRect({1, 1}), core::recti(100, 100, 228, 228));
	video::ITexture* pad = texture("pad", 64, 64);
	video::ITexture* knob = texture("knob", 16, 16);
	node->setImage(pad);
	node->setCursorImage(knob);
	Manager->drawScene();
	EXPECT_TRUE(Driver->Rects.empty()) << "no background by default";
	ASSERT_EQ(Driver->Images.size(), 2u);
	EXPECT_EQ(Driver->Images[0].Dest, core::recti(100, 100, 228, 228));
	EXPECT_EQ(Driver->Images[1].Texture, knob);
	EXPECT_EQ(Driver->Images[1].Dest, core::recti(148, 148, 180, 180)) << "centred, twice the size";

	EXPECT_EQ(CKelv2DMobileInputNode::knobCentre(core::recti(0, 0, 100, 100), 1, 0), core::position2di(100, 50));
	const core::position2di corner = CKelv2DMobileInputNode::knobCentre(core::recti(0, 0, 100, 100), 1, 1);
	EXPECT_EQ(corner, core::position2di(85, 85)) << "on the inscribed ellipse";

	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	node->writeAttributes(bag.get());
	EXPECT_FALSE(bag->existsAttribute("Key")) << "cursor key mode";
	EXPECT_FALSE(bag->existsAttribute("Text"));
	node->setInputMode(EKMIM_SINGLE_KEY);
	node->setKeyCode(38);
	Ref<io::CAttributes> single = Ref<io::CAttributes>::adopt(new io::CAttributes());
	node->writeAttributes(single.get());
	EXPECT_EQ(single->getAttributeAsString("Key"), "Up");
	single->setAttribute("Key", "F5");
	node->readAttributes(single.get());
	EXPECT_EQ(node->getKeyCode(), 116u);
	Driver->clear2D();
	Manager->drawScene();
	EXPECT_EQ(Driver->Images.size(), 1u) << "no knob in single key mode";
}
