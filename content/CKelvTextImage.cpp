/*
 * Renders lines of bitmap-font text into one texture that is then drawn as a single image. build
 * locates each character's glyph rectangle through the font's sprite bank and copies its pixels
 * from the font's locked glyph texture into a power-of-two image. It can turn glyph coverage into
 * text over a background colour before uploading the image. draw blits the result each frame, and
 * holds lets the owner reuse it until the font, size, content number or look changes.
 */
#include "content/CKelvTextImage.h"

#include <algorithm>

#include "engine/gui/CGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/video/CImage.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
// For example, 300 gives 512, while 0 and 1 both give 1.
u32 powerOfTwoAtLeast(u32 value)
{
	u32 p = 1;
	while (p < value)
		p <<= 1;
	return p;
}

//! Copies the glyph's pixels (source rectangle of the glyph image) to (x, y)
//! of the target, clipped to width x height; overlapping glyphs keep the
//! stronger coverage.
void copyGlyph(const u32* glyphs, u32 glyphPitch, const core::dimension2du& glyphSize, const core::recti& source,
	u32* target, u32 targetPitch, s32 width, s32 height, s32 x, s32 y)
{
	// A negative y starts at row -y, so rows above the target are skipped. The loop stops at the
	// target's height.
	for (s32 row = std::max(0, -y); row < source.getHeight() && y + row < height; ++row)
	{
		const s32 sy = source.UpperLeftCorner.Y + row;
		if (sy < 0 || sy >= static_cast<s32>(glyphSize.Height))
			continue;
		const u32* from = glyphs + static_cast<size_t>(sy) * glyphPitch;
		u32* to = target + static_cast<size_t>(y + row) * targetPitch;
		for (s32 column = std::max(0, -x); column < source.getWidth() && x + column < width; ++column)
		{
			const s32 sx = source.UpperLeftCorner.X + column;
			if (sx < 0 || sx >= static_cast<s32>(glyphSize.Width))
				continue;
			const u32 pixel = from[sx];
			// Only alpha is compared: a glyph pixel of alpha 0x80 does not replace one of 0xC0
			// already there.
			if ((pixel >> 24) > (to[x + column] >> 24))
				to[x + column] = pixel;
		}
	}
}
} // namespace

CKelvTextImage::~CKelvTextImage()
{
	clear();
}

void CKelvTextImage::clear()
{
	if (Texture)
		Texture->drop();
	Texture = nullptr;
	Font = nullptr;
}

namespace
{
//! The text colour at the coverage over the background, as drawing the
//! background and then the glyph with alpha blending leaves it, as one
//! colour with alpha.
u32 overBackground(u32 coverage, video::SColor text, video::SColor background)
{
	// Full coverage with an opaque text colour gives 1, so the result is the text colour, opaque.
	// Zero coverage gives 0, leaving the background colour at its own alpha.
	const f32 textAlpha = static_cast<f32>(coverage) / 255.0f * static_cast<f32>(text.getAlpha()) / 255.0f;
	const f32 backgroundAlpha = static_cast<f32>(background.getAlpha()) / 255.0f;
	const f32 alpha = textAlpha + backgroundAlpha * (1.0f - textAlpha);
	// Transparent text over a transparent background yields 0, fully transparent.
	if (alpha <= 0.0f)
		return 0;
	const auto channel = [&](u32 t, u32 b) {
		const f32 value = (static_cast<f32>(t) * textAlpha + static_cast<f32>(b) * backgroundAlpha * (1.0f - textAlpha)) / alpha;
		return static_cast<u32>(std::min(value + 0.5f, 255.0f));
	};
	return (static_cast<u32>(alpha * 255.0f + 0.5f) << 24) | (channel(text.getRed(), background.getRed()) << 16) |
		(channel(text.getGreen(), background.getGreen()) << 8) | channel(text.getBlue(), background.getBlue());
}
} // namespace

bool CKelvTextImage::build(video::IVideoDriver* driver, const gui::CGUIFont& font, const core::dimension2di& size,
	const core::array<SKelvTextLine>& lines, u32 content, const SLook& look)
{
	clear();
	gui::IGUISpriteBank* bank = font.getSpriteBank();
	video::ITexture* glyphTexture = bank ? bank->getTexture(0) : nullptr;
	// MaxPixels is 4 194 304, so 2048 x 2048 is accepted and 2049 x 2048 is not. Only 32-bit ARGB
	// glyph textures can be read pixel by pixel below.
	if (!driver || !glyphTexture || font.getAreaCount() == 0 || size.Width <= 0 || size.Height <= 0 ||
		static_cast<u64>(size.Width) * static_cast<u64>(size.Height) > MaxPixels ||
		glyphTexture->getColorFormat() != video::ECF_A8R8G8B8)
		return false;
	const auto* glyphs = static_cast<const u32*>(glyphTexture->lock(true));
	if (!glyphs)
		return false;
	// The pitch is in bytes; dividing by 4 gives 32-bit pixels per row.
	const u32 glyphPitch = glyphTexture->getPitch() / 4;
	const core::dimension2du& glyphSize = glyphTexture->getSize();

	// A power-of-two image, so that no driver resizes it; the text fills
	// its upper left part.
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8,
		core::dimension2du(powerOfTwoAtLeast(static_cast<u32>(size.Width)), powerOfTwoAtLeast(static_cast<u32>(size.Height))));
	// Alpha starts at 0 everywhere, so any glyph pixel with coverage passes copyGlyph's
	// stronger-coverage test.
	image->fill(video::SColor(0x00FFFFFF));
	u32* pixels = static_cast<u32*>(image->lock());
	const u32 pitch = image->getPitch() / 4;
	const core::array<core::recti>& rects = bank->getPositions();
	const core::array<gui::SGUISprite>& sprites = bank->getSprites();
	const s32 kerning = font.getKerningWidth();
	bool ok = true;
	for (u32 i = 0; i < lines.size() && ok; ++i)
	{
		s32 x = lines[i].Position.X;
		const s32 y = lines[i].Position.Y;
		for (const c16 c : *lines[i].Text)
		{
			const gui::SFontArea& area = font.getArea(c);
			// The underhang moves the pen before the glyph. Width, overhang and kerning move it
			// after, so characters are placed where the font's own drawing puts them.
			x += area.underhang;
			// The glyph as the sprite bank draws it: frame 0 of its sprite.
			if (area.spriteno < sprites.size() && !sprites[area.spriteno].Frames.empty())
			{
				const gui::SGUISpriteFrame& frame = sprites[area.spriteno].Frames[0];
				// Only texture 0 is locked. A glyph on another texture stops the build, and it
				// then returns false after releasing everything.
				if (frame.textureNumber != 0)
				{
					ok = false;
					break;
				}
				if (frame.rectNumber < rects.size() && rects[frame.rectNumber].isValid())
					copyGlyph(glyphs, glyphPitch, glyphSize, rects[frame.rectNumber], pixels, pitch, size.Width,
						size.Height, x, y);
			}
			x += area.width + area.overhang + kerning;
		}
	}
	// This runs over every pixel of the rectangle, including those with no glyph, so the
	// background fills the whole image area.
	if (ok && look.HasBackground)
	{
		// The glyph coverage becomes the text over the background.
		for (s32 y = 0; y < size.Height; ++y)
		{
			u32* row = pixels + static_cast<size_t>(y) * pitch;
			for (s32 x = 0; x < size.Width; ++x)
				row[x] = overBackground(row[x] >> 24, look.Text, look.Background);
		}
	}
	// Both locks are released before the texture is created, and the image is dropped either way.
	image->unlock();
	glyphTexture->unlock();
	if (ok)
		Texture = driver->createDeviceDependentTexture(image, "#overlay text");
	image->drop();
	// Texture is null here if a glyph sat on another texture or the driver failed; the earlier
	// clear has already reset the rest.
	if (!Texture)
		return false;
	Font = &font;
	Size = size;
	Content = content;
	Look = look;
	return true;
}

void CKelvTextImage::draw(video::IVideoDriver* driver, const core::recti& rect, video::SColor color) const
{
	if (!Texture)
		return;
	// With a background the colours are already in the image, and a white tint leaves them as they
	// are. Without one, the white glyphs take the passed colour.
	const video::SColor tint = Look.HasBackground ? video::SColor(0xFFFFFFFF) : color;
	// Text over an opaque background is opaque everywhere: no blending.
	const bool opaque = Look.HasBackground && Look.Background.getAlpha() == 255;
	const video::SColor colors[4] = {tint, tint, tint, tint};
	// Only the Size part of the power-of-two image is used, drawn unscaled at the rectangle's
	// corner; the rectangle's own size is ignored. Alpha blending is off only when the image is
	// opaque.
	driver->draw2DImage(Texture,
		core::recti(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.UpperLeftCorner.X + Size.Width,
			rect.UpperLeftCorner.Y + Size.Height),
		core::recti(0, 0, Size.Width, Size.Height), nullptr, colors, !opaque);
}
} // namespace orv::kelv
