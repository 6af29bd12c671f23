// The platform's text renderer as the font manager needs it: find a face by
// name (or the system's substitute), measure one character's text extent and
// draw its coverage into an 8-bit buffer. Backends live in their own files
// (FreeType with fontconfig here); the null backend finds no face.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/dimension2d.h"
#include "engine/core/orvString.h"

namespace orv::gui
{
//! What a document asks for.
struct SFontRequest
{
	//! Face name as the document names it, e.g. "Arial".
	core::stringc FaceName;
	//! Character (em) height in pixels.
	s32 PixelHeight = 16;
	bool Bold = false;
	bool Italic = false;
};

//! One face opened at one size.
class IRasterFont : public virtual IReferenceCounted
{
public:
	//! The family the system gave; differs from the requested name when it
	//! substituted another face.
	virtual const core::stringc& getFamilyName() const = 0;
	//! Text that changes whenever what the face draws may change (its file,
	//! the file's size and time, the size and style asked for, the renderer's
	//! version): the key of cached renderings.
	virtual const core::stringc& getIdentity() const = 0;
	//! The extent of the character as a one-character text: its advance
	//! width and the font's line height (ascent plus descent). Zero when the
	//! face cannot be read.
	virtual core::dimension2du getCharacterExtent(u32 character) = 0;
	//! Draws the character's coverage (0 to 255) into an 8-bit buffer of
	//! width x height bytes with the upper left corner of its text extent at
	//! (x, y), clipped to the buffer; where glyphs overlap the higher
	//! coverage stays.
	virtual void drawCharacter(u32 character, u8* target, u32 width, u32 height, s32 x, s32 y) = 0;
};

class IFontRasterizer : public virtual IReferenceCounted
{
public:
	//! The face for the request (a substitute when the system lacks it), or
	//! null when there is no face at all. The caller drops it.
	virtual IRasterFont* createFont(const SFontRequest& request) = 0;
};

//! The platform's rasteriser (FreeType with fontconfig on this platform).
IFontRasterizer* createFontRasterizer();
//! A rasteriser that finds no face, for tests and systems without fonts.
IFontRasterizer* createNullFontRasterizer();
} // namespace orv::gui
