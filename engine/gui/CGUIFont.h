// A bitmap font loaded from a marker image: one texture holding every glyph,
// and per character a rectangle on it (a sprite of the font's sprite bank)
// and its spacing.
//
// Marker images: pixel (0, 0) holds the upper-left marker colour, pixel
// (1, 0) the lower-right marker colour and pixel (2, 0) the background
// colour. Each glyph is a rectangle whose upper-left pixel has the upper-left
// colour and whose lower-right corner pixel has the lower-right colour;
// glyphs are found row by row from the top, each row from the left, and the
// n-th glyph found is character 32 + n. Background pixels are empty; every
// other pixel is glyph coverage (its brightness, for 32-bit images).
#pragma once

#include <map>

#include "engine/core/orvArray.h"
#include "engine/core/position2d.h"
#include "engine/gui/IGUIFontBitmap.h"

namespace orv
{
namespace io
{
class IReadFile;
}
namespace video
{
class IImage;
class IVideoDriver;
} // namespace video

namespace gui
{
class IGUIEnvironment;

//! Placement of one glyph: drawn underhang pixels after the pen position,
//! followed by width + overhang pixels of advance.
struct SFontArea
{
	s32 underhang = 0;
	s32 overhang = 0;
	s32 width = 0;
	u32 spriteno = 0;
};

class CGUIFont : public IGUIFontBitmap
{
public:
	//! The environment (not owned; may be null) gives the video driver and a
	//! sprite bank registered under the name.
	CGUIFont(IGUIEnvironment* environment, const core::stringc& name);
	~CGUIFont() override;

	//! Loads the glyphs from the image file; false when it is no font.
	bool load(const c8* filename);
	bool load(io::IReadFile* file);
	//! Loads the glyphs from an image already in memory, e.g. one rendered by
	//! the application; the texture is named name. The scan changes the
	//! image's pixels (into glyph coverage); the caller keeps its reference.
	bool load(video::IImage* image, const c8* name);

	void draw(const core::stringw& text, const core::recti& position, video::SColor color, bool hcenter = false,
		bool vcenter = false, const core::recti* clip = nullptr) override;
	core::dimension2du getDimension(const core::stringw& text) const override;
	s32 getCharacterFromPos(const core::stringw& text, s32 pixelX) const override;
	void setKerningWidth(s32 kerning) override { GlobalKerningWidth = kerning; }
	void setKerningHeight(s32 kerning) override { GlobalKerningHeight = kerning; }
	s32 getKerningWidth(const c16* thisLetter = nullptr, const c16* previousLetter = nullptr) const override;
	s32 getKerningHeight() const override { return GlobalKerningHeight; }

	IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
	u32 getSpriteNoFromChar(const c16* c) const override;

	//! The line height: the tallest glyph rectangle.
	s32 getMaxHeight() const { return MaxHeight; }
	//! Number of glyphs and whether the character has one of its own.
	u32 getAreaCount() const { return Areas.size(); }
	bool hasCharacter(c16 c) const { return CharacterMap.count(c) != 0; }
	//! The glyph a character is drawn with (the space's when it has none of
	//! its own); the font must have at least one glyph.
	const SFontArea& getArea(c16 c) const { return Areas[getAreaFromCharacter(c)]; }

private:
	//! Builds the font from the image and releases the image.
	bool loadTexture(video::IImage* image, const c8* name);
	//! The scans turn the marker image into glyph coverage in place and fill
	//! the areas, the character map and the sprite bank.
	void readPositions32bit(video::IImage* image, s32& lowerRightPositions);
	void readPositions16bit(video::IImage* image, s32& lowerRightPositions);
	//! Registers glyph k whose rectangle has just been completed.
	void addGlyph(u32 k);

	//! The index into Areas for the character (the space's when missing).
	u32 getAreaFromCharacter(c16 c) const;
	//! Draws the text in one driver batch when every glyph allows it (see
	//! the definition); false when it must be drawn glyph by glyph.
	bool drawBatched(const core::stringw& text, const core::position2di& offset, video::SColor color,
		const core::recti* clip);

	core::array<SFontArea> Areas;
	//! drawBatched's rectangle numbers, kept to draw without allocating.
	core::array<s32> BatchIndices;
	std::map<c16, u32> CharacterMap;
	video::IVideoDriver* Driver = nullptr;
	IGUISpriteBank* SpriteBank = nullptr;
	IGUIEnvironment* Environment;
	u32 WrongCharacter = 0;
	s32 MaxHeight = 0;
	s32 GlobalKerningWidth = 0;
	s32 GlobalKerningHeight = 0;
};
} // namespace gui
} // namespace orv
