// The font rasteriser of this platform: fontconfig finds the face by name,
// applying the system's aliases (so the common faces documents name resolve
// to installed metric-compatible ones) and its substitute for a face that is
// not installed; FreeType renders the glyphs with grey-scale anti-aliasing.
// A style the face lacks is synthesised: a slant for italic, a thicker
// outline for bold, as the system's text renderer of documents does.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/gui/IFontRasterizer.h"

namespace orv::gui
{
namespace
{
class CFreeTypeFontRasterizer;

// A font of one face file at one pixel height. The face opens lazily on the first glyph request,
// and one glyph at a time is kept rendered in the face's glyph slot, so measuring and then drawing
// the same character share one render.
class CFreeTypeRasterFont : public IRasterFont
{
public:
	CFreeTypeRasterFont(IReferenceCounted* owner, FT_Library library, const core::stringc& file, s32 faceIndex,
		const core::stringc& family, s32 pixelHeight, bool emboldened, bool slanted)
		: Owner(owner), Library(library), File(file), FaceIndex(faceIndex), Family(family),
		  PixelHeight(std::max(pixelHeight, 1)), Emboldened(emboldened), Slanted(slanted)
	{
		// The rasteriser is grabbed so that the FT_Library it owns outlives this font's face; the
		// destructor drops it only after FT_Done_Face.
		Owner->grab();
		struct stat st;
		// A size of -1 and a zero time stand for a file that stat could not read.
		long long size = -1, seconds = 0, nanoseconds = 0;
		if (::stat(File.c_str(), &st) == 0)
		{
			size = static_cast<long long>(st.st_size);
			seconds = static_cast<long long>(st.st_mtim.tv_sec);
			nanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
		}
		FT_Int major = 0, minor = 0, patch = 0;
		FT_Library_Version(Library, &major, &minor, &patch);
		c8 text[160];
		// The identity joins the file, face index, file size and modification time, pixel height,
		// both synthesis flags and the FreeType version, so a change to any of them gives a
		// different string.
		std::snprintf(text, sizeof(text), ":%d:%lld:%lld.%lld:%d:%d%d:ft%d.%d.%d", FaceIndex, size, seconds,
			nanoseconds, PixelHeight, Emboldened ? 1 : 0, Slanted ? 1 : 0, major, minor, patch);
		Identity = File + text;
	}

	~CFreeTypeRasterFont() override
	{
		if (Face)
			FT_Done_Face(Face);
		Owner->drop();
	}

	const core::stringc& getFamilyName() const override { return Family; }
	const core::stringc& getIdentity() const override { return Identity; }

	// The height is the face's ascent plus descent at this size, the same for every character; the
	// width is the rounded advance.
	core::dimension2du getCharacterExtent(u32 character) override
	{
		if (!load(character))
			return core::dimension2du(0, 0);
		return core::dimension2du(Advance, static_cast<u32>(Ascent + Descent));
	}

	void drawCharacter(u32 character, u8* target, u32 width, u32 height, s32 x, s32 y) override
	{
		if (!load(character))
			return;
		const FT_Bitmap& bitmap = Face->glyph->bitmap;
		const s32 left = x + Face->glyph->bitmap_left;
		// The bitmap's top is placed so that the baseline lies Ascent pixels below y.
		const s32 top = y + Ascent - Face->glyph->bitmap_top;
		const s32 rows = static_cast<s32>(bitmap.rows);
		const s32 columns = static_cast<s32>(bitmap.width);
		// Only the part inside the target is visited.
		const s32 firstRow = std::max(0, -top);
		// Example: a 10-row bitmap at top -3 in a 20-row target visits rows 3 to 9.
		const s32 lastRow = std::min(rows, static_cast<s32>(height) - top);
		const s32 firstColumn = std::max(0, -left);
		const s32 lastColumn = std::min(columns, static_cast<s32>(width) - left);
		for (s32 r = firstRow; r < lastRow; ++r)
		{
			// The pitch is signed and may be negative in FreeType, hence the signed product.
			const u8* source = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
			u8* row = target + static_cast<size_t>(top + r) * width + left;
			for (s32 c = firstColumn; c < lastColumn; ++c)
			{
				// Monochrome bitmaps pack eight pixels per byte, most significant bit first; a set
				// bit becomes full coverage.
				const u8 value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
					? static_cast<u8>((source[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0)
					: source[c];
				// Taking the maximum lets glyphs that overlap in one target combine without
				// erasing each other.
				row[c] = std::max(row[c], value);
			}
		}
	}

private:
	//! Opens the face on first use; false when it cannot be read.
	bool open()
	{
		// Broken remembers a failed open, so an unreadable file is not retried for every
		// character.
		if (Face)
			return true;
		if (Broken)
			return false;
		if (FT_New_Face(Library, File.c_str(), FaceIndex, &Face) != 0 ||
			FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(PixelHeight)) != 0)
		{
			// FT_New_Face can succeed and the size then fail, so a face may still need closing
			// here.
			if (Face)
				FT_Done_Face(Face);
			Face = nullptr;
			Broken = true;
			return false;
		}
		if (Slanted)
		{
			// The slant the system's oblique faces use: x += 0.2 y.
			FT_Matrix shear = {0x10000, 0x0333A, 0, 0x10000};
			FT_Set_Transform(Face, &shear, nullptr);
		}
		// The metrics are 26.6 fixed point, so >> 6 gives whole pixels; the descender is negative,
		// hence the sign change.
		Ascent = static_cast<s32>(Face->size->metrics.ascender >> 6);
		Descent = static_cast<s32>((-Face->size->metrics.descender) >> 6);
		return true;
	}

	//! Renders the character into the glyph slot unless it is there already.
	bool load(u32 character)
	{
		if (!open())
			return false;
		// Loaded names the character now in the shared glyph slot; any other character is rendered
		// again.
		if (Loaded == character)
			return true;
		// Cleared first so that a failed load never leaves an older character marked as present.
		Loaded = NoCharacter;
		// Emboldening works on the outline, so an emboldened glyph is loaded unrendered and
		// rendered only after FT_GlyphSlot_Embolden.
		if (FT_Load_Char(Face, character, Emboldened ? FT_LOAD_DEFAULT : FT_LOAD_RENDER) != 0)
			return false;
		if (Emboldened)
		{
			FT_GlyphSlot_Embolden(Face->glyph);
			if (FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
				return false;
		}
		// Adding 32 before the shift rounds the 26.6 advance to the nearest pixel: 600 (9.375 px)
		// gives 632 >> 6 = 9. A negative advance is clamped to 0.
		Advance = static_cast<u32>(std::max<FT_Pos>((Face->glyph->advance.x + 32) >> 6, 0));
		Loaded = character;
		return true;
	}

	// No Unicode character has this value, so it marks an empty glyph slot.
	static constexpr u32 NoCharacter = 0xFFFFFFFFu;

	IReferenceCounted* Owner;
	FT_Library Library;
	FT_Face Face = nullptr;
	core::stringc File;
	s32 FaceIndex;
	core::stringc Family;
	core::stringc Identity;
	s32 PixelHeight;
	bool Emboldened;
	bool Slanted;
	bool Broken = false;
	s32 Ascent = 0;
	s32 Descent = 0;
	u32 Loaded = NoCharacter;
	u32 Advance = 0;
};

// Owns the FreeType library and answers font requests through fontconfig; each font it creates
// holds a reference to it.
class CFreeTypeFontRasterizer : public IFontRasterizer
{
public:
	CFreeTypeFontRasterizer()
	{
		// After a failed initialisation Library stays null, and createFont then returns null for
		// every request.
		if (FT_Init_FreeType(&Library) != 0)
			Library = nullptr;
	}
	~CFreeTypeFontRasterizer() override
	{
		if (Library)
			FT_Done_FreeType(Library);
	}

	IRasterFont* createFont(const SFontRequest& request) override
	{
		// fontconfig is initialised on demand here; if that fails, no font is returned.
		if (!Library || !FcInit())
			return nullptr;
		FcPattern* pattern = FcPatternCreate();
		if (!pattern)
			return nullptr;
		// An empty face name leaves the family out, so fontconfig falls back to its default
		// family.
		if (!request.FaceName.empty())
			FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.FaceName.c_str()));
		FcPatternAddInteger(pattern, FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
		FcPatternAddInteger(pattern, FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
		// Only scalable faces are asked for, since glyphs are rendered at any pixel height.
		FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
		// The configuration's aliases are applied first and the defaults after them; both must
		// happen before matching.
		FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
		FcDefaultSubstitute(pattern);
		FcResult result = FcResultNoMatch;
		FcPattern* match = FcFontMatch(nullptr, pattern, &result);
		FcPatternDestroy(pattern);
		if (!match)
			return nullptr;

		FcChar8* file = nullptr;
		FcChar8* family = nullptr;
		int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
		IRasterFont* font = nullptr;
		// A match without a file name cannot be opened, and null is returned.
		if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
		{
			FcPatternGetInteger(match, FC_INDEX, 0, &index);
			FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
			FcPatternGetInteger(match, FC_SLANT, 0, &slant);
			FcPatternGetString(match, FC_FAMILY, 0, &family);
			// Styles are synthesised only where the matched face lacks them: bold when its weight
			// is below demibold, italic when it is upright. A bold request matched to a
			// regular-weight face is emboldened.
			font = new CFreeTypeRasterFont(this, Library, reinterpret_cast<const c8*>(file), index,
				family ? reinterpret_cast<const c8*>(family) : "", request.PixelHeight,
				request.Bold && weight < FC_WEIGHT_DEMIBOLD, request.Italic && slant == FC_SLANT_ROMAN);
		}
		// The strings read from the match point into it, so it is destroyed only after the font
		// has copied them into its own strings.
		FcPatternDestroy(match);
		return font;
	}

private:
	FT_Library Library = nullptr;
};
} // namespace

IFontRasterizer* createFontRasterizer()
{
	return new CFreeTypeFontRasterizer();
}
} // namespace orv::gui
