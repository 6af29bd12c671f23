/*
 * Builds bitmap fonts from a marker image. The first three pixels give the colours of glyph
 * upper-left corners, lower-right corners and background. A scan pairs the corners into glyph
 * rectangles in the sprite bank, clears markers and background to transparent and turns every
 * other pixel into white coverage, and the image is then uploaded as the bank's texture. Glyph k
 * stands for character 32 + k, and unknown characters fall back to the space glyph when there is
 * one. Measuring, drawing and hit-testing all map each character to a font area, and drawing takes
 * one batched driver call when every glyph is a plain one-frame sprite.
 */
#include "engine/gui/CGUIFont.h"

#include "engine/core/CLogger.h"
#include "engine/gui/CGUISpriteBank.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IVideoDriver.h"

namespace orv
{
namespace gui
{
namespace
{
//! Glyph k stands for character 32 + k; glyphs beyond the 16-bit range get
//! no character rather than wrapping onto low codes.
constexpr u32 FirstCharacter = 32;
constexpr u32 LastCharacter = 0xFFFF;
} // namespace

CGUIFont::CGUIFont(IGUIEnvironment* environment, const core::stringc& name) : Environment(environment)
{
	setDebugName("CGUIFont");
	if (Environment)
	{
		Driver = Environment->getVideoDriver();
		// A fresh bank registered under the font's name; when the name is
		// taken (an earlier font of that name), the font keeps a bank of its
		// own so that it never appends to another font's glyphs.
		SpriteBank = Environment->addEmptySpriteBank(name);
		// Grabbed because the environment keeps the bank's creation reference and the font drops
		// its own in the destructor.
		if (SpriteBank)
			SpriteBank->grab();
	}
	if (Driver)
		Driver->grab();
	// A font without an environment, or one whose name was taken, uses a private bank and owns
	// that bank's creation reference.
	if (!SpriteBank)
		SpriteBank = new CGUISpriteBank(Driver);
}

CGUIFont::~CGUIFont()
{
	if (SpriteBank)
		SpriteBank->drop();
	if (Driver)
		Driver->drop();
}

bool CGUIFont::load(const c8* filename)
{
	if (!Driver || !filename)
		return false;
	// The new image, or null, goes to loadTexture, which drops it.
	return loadTexture(Driver->createImageFromFile(filename), filename);
}

bool CGUIFont::load(io::IReadFile* file)
{
	if (!Driver || !file)
		return false;
	return loadTexture(Driver->createImageFromFile(file), file->getFileName());
}

bool CGUIFont::load(video::IImage* image, const c8* name)
{
	if (!Driver || !image)
		return false;
	// Grabbed so that loadTexture, which drops the image it is given, leaves the caller's
	// reference intact.
	image->grab();
	return loadTexture(image, name);
}

bool CGUIFont::loadTexture(video::IImage* image, const c8* name)
{
	if (!image)
		return false;

	// The scans work on 16-bit A1R5G5B5 or 32-bit A8R8G8B8 pixels; other
	// formats are scanned in a converted copy.
	video::IImage* converted = nullptr;
	s32 lowerRightPositions = 0;
	// Formats other than these four are not scanned, so no corners are found and loading fails
	// with the message below.
	switch (image->getColorFormat())
	{
	case video::ECF_R5G6B5:
		converted = Driver->createImage(video::ECF_A1R5G5B5, image);
		if (converted)
			readPositions16bit(converted, lowerRightPositions);
		break;
	case video::ECF_A1R5G5B5:
		readPositions16bit(image, lowerRightPositions);
		break;
	case video::ECF_R8G8B8:
		converted = Driver->createImage(video::ECF_A8R8G8B8, image);
		if (converted)
			readPositions32bit(converted, lowerRightPositions);
		break;
	case video::ECF_A8R8G8B8:
		readPositions32bit(image, lowerRightPositions);
		break;
	}

	// Set after the scan so that it names the space glyph's area (glyph 0); without a space glyph,
	// WrongCharacter keeps its value.
	const auto space = CharacterMap.find(FirstCharacter);
	if (space != CharacterMap.end())
		WrongCharacter = space->second;

	const core::array<core::recti>& rects = SpriteBank->getPositions();
	const s32 upperLeftPositions = static_cast<s32>(rects.size());
	// Unequal counts only log; the font still loads when both are non-zero.
	if (upperLeftPositions && lowerRightPositions)
	{
		if (upperLeftPositions != lowerRightPositions)
			os::Printer::log("The amount of upper corner pixels and the lower corner pixels is not equal, font file "
							 "may be corrupted.",
				ELL_ERROR);
	}
	else
		os::Printer::log("Either no upper or lower corner pixels in the font file. If this font was made using "
						 "the new font tool, please load the XML file instead. If not, the font may be corrupted.",
			ELL_ERROR);

	bool ret = false;
	if (upperLeftPositions && lowerRightPositions)
	{
		// When a converted copy exists, that copy is uploaded, since only its markers were cleared
		// by the scan.
		video::ITexture* texture = Driver->addTexture(name ? name : "", converted ? converted : image);
		if (texture)
		{
			SpriteBank->addTexture(texture);
			ret = true;
		}
	}

	if (converted)
		converted->drop();
	// Dropped on every path, which balances the reference that the load methods hand over.
	image->drop();

	// MaxHeight, the tallest rectangle, is the line height that getDimension multiplies by the
	// number of lines.
	MaxHeight = 0;
	for (u32 i = 0; i < rects.size(); ++i)
	{
		const s32 h = rects[i].getHeight();
		if (h > MaxHeight)
			MaxHeight = h;
	}
	return ret;
}

// Called once for each lower-right corner in turn; the sprite's single frame uses texture 0 and
// rectangle k.
void CGUIFont::addGlyph(u32 k)
{
	core::array<core::recti>& rects = SpriteBank->getPositions();
	SGUISprite sprite;
	sprite.Frames.push_back(SGUISpriteFrame{0, k});
	sprite.frameTime = 0;
	SpriteBank->getSprites().push_back(sprite);

	SFontArea area;
	// The width leaves out the corner column itself: corners at x 10 and 17 give a width of 7.
	area.width = rects[k].LowerRightCorner.X - rects[k].UpperLeftCorner.X;
	area.spriteno = k;
	Areas.push_back(area);

	// Example: k 0 maps character 32 (space), and k 33 maps 'A'.
	if (FirstCharacter + k <= LastCharacter)
		CharacterMap[static_cast<c16>(FirstCharacter + k)] = Areas.size() - 1;
}

void CGUIFont::readPositions32bit(video::IImage* image, s32& lowerRightPositions)
{
	const core::dimension2du size = image->getDimension();
	u8* base = static_cast<u8*>(image->lock());
	if (!base)
	{
		os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
		return;
	}
	// An image of fewer than three pixels cannot hold the three key colours.
	if (static_cast<u64>(size.Width) * size.Height < 3)
	{
		image->unlock();
		return;
	}
	const u32 pitch = image->getPitch();
	// The key colours are the first three pixels in scan order (pixels 0 to 2
	// of the top row in any image at least three pixels wide).
	auto pixelAt = [&](u32 i) -> u32& {
		// i / size.Width is the row and i % size.Width the column, so a two-pixel-wide image takes
		// pixel 2 from the second row.
		return reinterpret_cast<u32*>(base + (i / size.Width) * pitch)[i % size.Width];
	};

	// The upper-left colour is made opaque in the image too, so the scan below matches this pixel
	// as well.
	pixelAt(0) |= 0xFF000000;
	const u32 colorTopLeft = pixelAt(0);
	const u32 colorLowerRight = pixelAt(1) | 0xFF000000;
	const u32 colorBackground = pixelAt(2);
	// Pixel 1 holds the lower-right key colour; overwriting it with the background keeps the scan
	// from taking it for a corner.
	pixelAt(1) = colorBackground;

	core::array<core::recti>& rects = SpriteBank->getPositions();
	for (u32 y = 0; y < size.Height; ++y)
	{
		// Rows start pitch bytes apart, which may be more than four bytes per pixel of width.
		u32* p = reinterpret_cast<u32*>(base + y * pitch);
		for (u32 x = 0; x < size.Width; ++x, ++p)
		{
			// Each pixel is overwritten in place: markers and background become 0 (transparent),
			// and any other colour becomes white with its mean brightness as alpha, e.g. grey
			// 128,128,128 becomes 0x80FFFFFF and black becomes fully transparent.
			const u32 c = *p;
			const u32 opaque = c | 0xFF000000;
			// Markers match whatever their alpha; pixel 0 itself opens the first glyph at (0,0).
			if (c == colorTopLeft || opaque == colorTopLeft)
			{
				*p = 0;
				rects.push_back(core::recti(static_cast<s32>(x), static_cast<s32>(y), static_cast<s32>(x),
					static_cast<s32>(y)));
			}
			else if (c == colorLowerRight || opaque == colorLowerRight)
			{
				// A lower-right corner without an open upper-left one: the
				// marker layout is broken beyond repair.
				if (static_cast<u32>(lowerRightPositions) >= rects.size())
				{
					image->unlock();
					// With zero lower-right corners, loadTexture rejects the font.
					lowerRightPositions = 0;
					return;
				}
				*p = 0;
				const u32 k = static_cast<u32>(lowerRightPositions);
				rects[k].LowerRightCorner = core::position2di(static_cast<s32>(x), static_cast<s32>(y));
				// Corners pair by order: the k-th lower-right corner closes the k-th upper-left
				// one, wherever each lies.
				addGlyph(k);
				++lowerRightPositions;
			}
			else if (c == colorBackground)
				*p = 0;
			else
			{
				// Brightness becomes coverage of a white glyph.
				const u32 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
				*p = (((r + g + b) / 3) << 24) | 0x00FFFFFF;
			}
		}
	}
	image->unlock();
}

void CGUIFont::readPositions16bit(video::IImage* image, s32& lowerRightPositions)
{
	const core::dimension2du size = image->getDimension();
	u8* base = static_cast<u8*>(image->lock());
	if (!base)
	{
		os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
		return;
	}
	if (static_cast<u64>(size.Width) * size.Height < 3)
	{
		image->unlock();
		return;
	}
	const u32 pitch = image->getPitch();
	auto pixelAt = [&](u32 i) -> u16& {
		return reinterpret_cast<u16*>(base + (i / size.Width) * pitch)[i % size.Width];
	};

	// In 16-bit images only the upper-left key also matches with its alpha bit set; the
	// lower-right key and the background must match exactly.
	const u16 colorTopLeft = pixelAt(0);
	const u16 colorTopLeftOpaque = static_cast<u16>(colorTopLeft | 0x8000);
	const u16 colorLowerRight = pixelAt(1);
	const u16 colorBackground = pixelAt(2);
	pixelAt(1) = colorBackground;

	core::array<core::recti>& rects = SpriteBank->getPositions();
	for (u32 y = 0; y < size.Height; ++y)
	{
		u16* p = reinterpret_cast<u16*>(base + y * pitch);
		for (u32 x = 0; x < size.Width; ++x, ++p)
		{
			// Every pixel that is not a key becomes 0xFFFF, opaque white: a 1-bit alpha leaves no
			// room for graded coverage.
			const u16 c = *p;
			if (c == colorTopLeft || c == colorTopLeftOpaque)
			{
				*p = 0;
				rects.push_back(core::recti(static_cast<s32>(x), static_cast<s32>(y), static_cast<s32>(x),
					static_cast<s32>(y)));
			}
			else if (c == colorLowerRight)
			{
				// As in the 32-bit scan, a lower-right corner without an open upper-left one ends
				// the scan with zero corners.
				if (static_cast<u32>(lowerRightPositions) >= rects.size())
				{
					image->unlock();
					lowerRightPositions = 0;
					return;
				}
				*p = 0;
				const u32 k = static_cast<u32>(lowerRightPositions);
				rects[k].LowerRightCorner = core::position2di(static_cast<s32>(x), static_cast<s32>(y));
				addGlyph(k);
				++lowerRightPositions;
			}
			else if (c == colorBackground)
				*p = 0;
			else
				*p = 0xFFFF;
		}
	}
	image->unlock();
}

u32 CGUIFont::getAreaFromCharacter(c16 c) const
{
	const auto it = CharacterMap.find(c);
	// An unknown character gets WrongCharacter's area.
	return it != CharacterMap.end() ? it->second : WrongCharacter;
}

u32 CGUIFont::getSpriteNoFromChar(const c16* c) const
{
	// Null text or a font without areas gives sprite 0.
	if (!c || Areas.empty())
		return 0;
	return Areas[getAreaFromCharacter(*c)].spriteno;
}

core::dimension2du CGUIFont::getDimension(const core::stringw& text) const
{
	s32 widest = 0;
	s32 lineWidth = 0;
	u32 lines = 1;
	for (size_t i = 0; i < text.size(); ++i)
	{
		const c16 c = text[i];
		bool lineBreak = false;
		// CR LF counts as one break, and a lone CR or LF counts as one each.
		if (c == u'\r')
		{
			lineBreak = true;
			if (i + 1 < text.size() && text[i + 1] == u'\n')
				++i;
		}
		else if (c == u'\n')
			lineBreak = true;

		if (lineBreak)
		{
			if (lineWidth > widest)
				widest = lineWidth;
			lineWidth = 0;
			++lines;
			continue;
		}
		// Without areas only line breaks are counted, and the width stays 0.
		if (Areas.empty())
			continue;
		const SFontArea& area = Areas[getAreaFromCharacter(c)];
		// Kerning is added after every glyph, the last included, so a line of n glyphs grows by n
		// times GlobalKerningWidth.
		lineWidth += area.underhang + area.width + area.overhang + GlobalKerningWidth;
	}
	if (lineWidth > widest)
		widest = lineWidth;
	// Every line is MaxHeight tall, even an empty one, so "a\n" measures two lines.
	const s32 height = static_cast<s32>(lines) * MaxHeight;
	return core::dimension2du(static_cast<u32>(widest > 0 ? widest : 0), static_cast<u32>(height > 0 ? height : 0));
}

void CGUIFont::draw(const core::stringw& text, const core::recti& position, video::SColor color, bool hcenter,
	bool vcenter, const core::recti* clip)
{
	if (!Driver || Areas.empty())
		return;

	core::position2di offset = position.UpperLeftCorner;
	if (hcenter || vcenter || clip)
	{
		const core::dimension2du dim = getDimension(text);
		const s32 width = static_cast<s32>(dim.Width), height = static_cast<s32>(dim.Height);
		if (hcenter)
			offset.X += (position.getWidth() - width) >> 1;
		if (vcenter)
			offset.Y += (position.getHeight() - height) >> 1;
		if (clip)
		{
			// This test only skips text lying wholly outside the clip; partial clipping is left to
			// the drawing calls.
			core::recti clipped(offset, core::dimension2di(width, height));
			clipped.clipAgainst(*clip);
			if (clipped.getWidth() <= 0 || clipped.getHeight() <= 0)
				return;
		}
	}

	if (drawBatched(text, offset, color, clip))
		return;
	// Per glyph, the underhang comes before the sprite, and the width, overhang and kerning come
	// after it.
	for (const c16 c : text)
	{
		const SFontArea& area = Areas[getAreaFromCharacter(c)];
		offset.X += area.underhang;
		SpriteBank->draw2DSprite(area.spriteno, offset, clip, color);
		offset.X += area.width + area.overhang + GlobalKerningWidth;
	}
}

bool CGUIFont::drawBatched(const core::stringw& text, const core::position2di& offset, video::SColor color,
	const core::recti* clip)
{
	// Glyphs of a marker image: one still frame on texture 0 each, no
	// underhang or overhang, so that each glyph advances by its
	// rectangle's width and the driver can draw the text in one batch.
	video::ITexture* texture = SpriteBank->getTexture(0);
	if (!texture)
		return false;
	const core::array<SGUISprite>& sprites = SpriteBank->getSprites();
	const core::array<core::recti>& rects = SpriteBank->getPositions();
	// Emptied and refilled on each call, with one rectangle index per character.
	BatchIndices.set_used(0);
	for (const c16 c : text)
	{
		const SFontArea& area = Areas[getAreaFromCharacter(c)];
		// A single glyph that does not fit the batch form sends the whole string to the per-glyph
		// path, before anything has been drawn.
		if (area.underhang != 0 || area.overhang != 0 || area.spriteno >= sprites.size())
			return false;
		const SGUISprite& sprite = sprites[area.spriteno];
		// Crossed corners of a damaged image are drawn (as nothing) one by
		// one.
		if (sprite.Frames.size() != 1 || sprite.Frames[0].textureNumber != 0 ||
			sprite.Frames[0].rectNumber >= rects.size() || !rects[sprite.Frames[0].rectNumber].isValid())
			return false;
		BatchIndices.push_back(static_cast<s32>(sprite.Frames[0].rectNumber));
	}
	Driver->draw2DImageBatch(texture, offset, rects, BatchIndices, GlobalKerningWidth, clip, color, true);
	return true;
}

s32 CGUIFont::getCharacterFromPos(const core::stringw& text, s32 pixelX) const
{
	if (Areas.empty())
		return -1;
	// x is the right edge of glyph i, and the first glyph whose right edge reaches pixelX is
	// returned, so pixelX 0 gives 0 for any non-empty text. Unlike getDimension, kerning is not
	// counted; -1 means past the end.
	s32 x = 0;
	for (size_t i = 0; i < text.size(); ++i)
	{
		const SFontArea& area = Areas[getAreaFromCharacter(text[i])];
		x += area.underhang + area.width + area.overhang;
		if (x >= pixelX)
			return static_cast<s32>(i);
	}
	return -1;
}

s32 CGUIFont::getKerningWidth(const c16* thisLetter, const c16* previousLetter) const
{
	s32 ret = GlobalKerningWidth;
	if (Areas.empty())
		return ret;
	if (thisLetter)
		ret += Areas[getAreaFromCharacter(*thisLetter)].overhang;
	if (previousLetter)
		ret += Areas[getAreaFromCharacter(*previousLetter)].underhang;
	return ret;
}
} // namespace gui
} // namespace orv
