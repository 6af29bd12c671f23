// Fonts for the texts of documents, made at run time from the system's fonts
// and kept in the GUI environment under the name of their font descriptor.
// The class keeps the name documents' tools know it by; the glyphs come from
// the platform's font rasteriser (gui::IFontRasterizer).
//
// A font descriptor reads "#fnt_" followed by six fields separated by ";":
// size in points, family class, face name, style ("italic"), weight
// ("bold") and underline ("true"; read but not drawn). The rendered marker
// image is cached as a BMP file in the user's private cache folder, under a
// name that includes what identifies the face's file, so a later run reuses
// it and a changed system font is rendered anew.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"

namespace orv
{
namespace video
{
class IVideoDriver;
}
namespace gui
{
class IFontRasterizer;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
} // namespace orv

namespace orv::kelv
{
//! The fields of a font descriptor.
struct SKelvFontDescriptor
{
	s32 Size = 12;
	core::stringc Family;
	core::stringc Face;
	bool Italic = false;
	bool Bold = false;
	bool Underline = false;
};

//! Parses a descriptor; false when it does not start with "#fnt_" or has
//! fewer than six fields.
bool parseKelvFontDescriptor(const core::stringc& text, SKelvFontDescriptor& out);
//! The name a descriptor's font has in the GUI environment: the descriptor
//! trimmed and lower-cased.
core::stringc kelvFontName(const core::stringc& descriptor);
//! The character height in pixels of a size in points on a 96 dots per inch
//! screen, rounded to the nearest pixel.
s32 kelvFontPixelHeight(s32 points);

//! First and last character of document fonts.
constexpr u32 KELV_FONT_FIRST_CHARACTER = 32;
constexpr u32 KELV_FONT_LAST_CHARACTER = 1511;

class CKelvWin32FontManager : public virtual IReferenceCounted
{
public:
	//! Grabs the driver and the environment; a null rasteriser takes the
	//! platform's.
	CKelvWin32FontManager(video::IVideoDriver* driver, gui::IGUIEnvironment* environment,
		gui::IFontRasterizer* rasterizer = nullptr);
	~CKelvWin32FontManager() override;

	//! The font of the descriptor: the one the environment already has under
	//! its name, else one made from the system's fonts (or from the cache)
	//! and registered there. Null for a descriptor without six fields or
	//! when no face can be had. The environment owns the font.
	gui::IGUIFont* getFont(const core::stringc& descriptor);

	//! The folder cached font images go to ("" when there is none).
	static std::string getCacheFolder();

private:
	video::IVideoDriver* Driver;
	gui::IGUIEnvironment* Environment;
	gui::IFontRasterizer* Rasterizer;
};
} // namespace orv::kelv
