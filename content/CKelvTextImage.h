// A text drawn once into an image of its rectangle's size and then drawn
// every frame as that one image, tinted with the text colour or laid over its
// background colour: a frame of many text overlays costs about what a frame
// of as many rectangles costs, instead of one quad per character. The glyphs are copied from the bitmap
// font's own glyph image and placed exactly where the font draws them, so the
// result is the same as drawing the text character by character, clipped to
// the rectangle.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/core/SColor.h"

namespace orv
{
namespace gui
{
class CGUIFont;
}
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace orv

namespace orv::kelv
{
//! One line of a text and where its first character starts, relative to the
//! rectangle's upper left corner.
struct SKelvTextLine
{
	const core::stringw* Text;
	core::position2di Position;
};

class CKelvTextImage
{
public:
	CKelvTextImage() = default;
	~CKelvTextImage();
	CKelvTextImage(const CKelvTextImage&) = delete;
	CKelvTextImage& operator=(const CKelvTextImage&) = delete;

	//! What an image shows besides the glyphs: with a background, the
	//! glyphs in the text colour over that background (one image stands for
	//! the background rectangle and the text); without one, white glyphs
	//! that are tinted with the text colour when drawn.
	struct SLook
	{
		bool HasBackground = false;
		video::SColor Background;
		video::SColor Text;
		bool operator==(const SLook& o) const
		{
			return HasBackground == o.HasBackground &&
				(!HasBackground || (Background == o.Background && Text == o.Text));
		}
	};

	//! Whether the image was made for this content (font, rectangle size, a
	//! number the owner changes whenever the text or its layout changes, and
	//! the look).
	bool holds(const gui::CGUIFont* font, const core::dimension2di& size, u32 content, const SLook& look) const
	{
		return Texture && font == Font && size == Size && content == Content && look == Look;
	}
	//! Makes the image of the lines; false (and no image) when the font's
	//! glyphs cannot be read or the rectangle is too large to keep as an
	//! image, in which case the text is drawn character by character.
	bool build(video::IVideoDriver* driver, const gui::CGUIFont& font, const core::dimension2di& size,
		const core::array<SKelvTextLine>& lines, u32 content, const SLook& look);
	//! Draws the image at the rectangle's upper left corner, tinted with the
	//! colour unless it has its background (and so its colours) in it.
	void draw(video::IVideoDriver* driver, const core::recti& rect, video::SColor color) const;
	//! Forgets the image.
	void clear();

	//! Rectangles larger than this many pixels are not kept as images.
	static constexpr u32 MaxPixels = 4u * 1024 * 1024;

private:
	video::ITexture* Texture = nullptr;
	const gui::CGUIFont* Font = nullptr;
	core::dimension2di Size;
	u32 Content = 0;
	SLook Look;
};
} // namespace orv::kelv
