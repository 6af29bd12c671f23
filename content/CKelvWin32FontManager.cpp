/*
 * Turns "#fnt_" font descriptors into GUI fonts. A descriptor is parsed into size, face and style,
 * the rasteriser renders that face at the size's pixel height, and the resulting marker image is
 * loaded into a CGUIFont, which is registered in the GUI environment under the descriptor's
 * trimmed, lower-cased name. getFont asks the environment for that name first, so a font already
 * registered is returned without rendering. Between rendering and loading, the image passes
 * through a BMP cache file named from the filtered face name, the size, the style flags and a hash
 * of the face's identity. A readable cache file that loads as a font replaces the rendering step.
 */
#include "content/CKelvWin32FontManager.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/ILogger.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/IFontRasterizer.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/gui/orvMarkerFontImage.h"
#include "engine/io/IReadFile.h"
#include "engine/io/orvUserFolders.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
// Every descriptor must begin with these five characters, compared case-sensitively after
// trimming.
const c8* const DescriptorPrefix = "#fnt_";
//! Sizes beyond this would make glyphs taller than a font image.
constexpr s32 MaxPointSize = 400;

bool isBlank(c8 c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

core::stringc trimmed(const core::stringc& text)
{
	size_t begin = 0, end = text.size();
	while (begin < end && isBlank(text[begin]))
		++begin;
	while (end > begin && isBlank(text[end - 1]))
		--end;
	return text.substr(begin, end - begin);
}

//! The face name as a piece of a file name: letters, digits, '-' and '_'
//! stay, anything else becomes '_', so that no name can reach another
//! folder.
core::stringc fileNamePart(const core::stringc& text)
{
	core::stringc part = text;
	for (size_t i = 0; i < part.size(); ++i)
	{
		const c8 c = part[i];
		const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
		if (!safe)
			part[i] = '_';
	}
	// Capped at 64 characters, so the cache file name stays bounded however long the face name is.
	return part.substr(0, 64);
}

// This is 64-bit FNV-1a over the bytes: each byte is XORed in, then the hash is multiplied by the
// FNV prime. Here it only has to change when the face identity changes, so that the cache file
// name changes with it.
u64 hashText(const core::stringc& text)
{
	u64 h = 1469598103934665603ull;
	for (size_t i = 0; i < text.size(); ++i)
	{
		h ^= static_cast<u8>(text[i]);
		h *= 1099511628211ull;
	}
	return h;
}

//! A font of the image registered under name; null when it holds no glyph.
gui::IGUIFont* fontFromImage(gui::IGUIEnvironment* environment, video::IImage* image, const core::stringc& name)
{
	gui::CGUIFont* font = new gui::CGUIFont(environment, name);
	if (font->load(image, name.c_str()))
		return font;
	font->drop();
	return nullptr;
}

//! The cached image of the file, or null.
video::IImage* readCachedImage(video::IVideoDriver* driver, const std::string& path)
{
	// An empty path means there is no cache folder, and an unreadable file counts as a cache miss;
	// in both cases the font is rendered anew.
	if (path.empty() || ::access(path.c_str(), R_OK) != 0)
		return nullptr;
	io::IReadFile* file = io::createReadFile(path.c_str());
	if (!file)
		return nullptr;
	video::IImage* image = driver->createImageFromFile(file);
	file->drop();
	return image;
}

//! Writes the image to path through a temporary file in the same folder,
//! so that no run ever reads half a file.
void writeCachedImage(video::IVideoDriver* driver, video::IImage* image, const std::string& folder,
	const std::string& path)
{
	std::string temporary = folder + "/.vantorix_font_XXXXXX.bmp";
	// mkstemps replaces the six X's, keeps the four-character ".bmp" suffix and creates the file
	// exclusively, so concurrent runs get distinct temporaries. The descriptor is closed at once
	// because the driver writes by file name.
	const int fd = ::mkstemps(temporary.data(), 4);
	if (fd < 0)
	{
		os::Printer::log("Could not write the font cache file", folder.c_str(), ELL_WARNING);
		return;
	}
	::close(fd);
	// The rename happens only after a complete write, and within one folder it replaces path in
	// one step, so readers see either the old file or the new one.
	if (!driver->writeImageToFile(image, temporary.c_str()) || std::rename(temporary.c_str(), path.c_str()) != 0)
	{
		::unlink(temporary.c_str());
		os::Printer::log("Could not write the font cache file", path.c_str(), ELL_WARNING);
	}
}
} // namespace

bool parseKelvFontDescriptor(const core::stringc& text, SKelvFontDescriptor& out)
{
	const core::stringc descriptor = trimmed(text);
	const size_t prefixLength = std::char_traits<c8>::length(DescriptorPrefix);
	if (descriptor.size() < prefixLength || descriptor.compare(0, prefixLength, DescriptorPrefix) != 0)
		return false;
	core::stringc fields[6];
	u32 count = 0;
	size_t start = prefixLength;
	// Fields are split at ';' up to six times. Text after the sixth ';' is ignored, and fewer than
	// six fields reject the descriptor. For "#fnt_12;swiss;Arial;;bold;false" the fields are "12",
	// "swiss", "Arial", "", "bold" and "false".
	while (count < 6)
	{
		const size_t end = descriptor.find(';', start);
		fields[count++] = trimmed(descriptor.substr(start, end == core::stringc::npos ? end : end - start));
		if (end == core::stringc::npos)
			break;
		start = end + 1;
	}
	if (count < 6)
		return false;

	SKelvFontDescriptor d;
	c8* numberEnd = nullptr;
	const long size = std::strtol(fields[0].c_str(), &numberEnd, 10);
	// A size that does not start with a number keeps the default of 12. A numeric size is clamped
	// to 1..400, so "0" becomes 1 and "900" becomes 400.
	if (numberEnd != fields[0].c_str())
		d.Size = static_cast<s32>(std::clamp<long>(size, 1, MaxPointSize));
	d.Family = fields[1];
	d.Face = fields[2];
	// Style words are compared in lower case, so "Italic" and "BOLD" count; any other word means
	// off.
	d.Italic = core::toLowerAscii(fields[3]) == "italic";
	d.Bold = core::toLowerAscii(fields[4]) == "bold";
	d.Underline = core::toLowerAscii(fields[5]) == "true";
	out = d;
	return true;
}

core::stringc kelvFontName(const core::stringc& descriptor)
{
	return core::toLowerAscii(trimmed(descriptor));
}

// For example, 12 points gives (1152 + 36) / 72 = 16 pixels, and 11 points gives 1092 / 72 = 15,
// where the exact 14.67 rounds up.
s32 kelvFontPixelHeight(s32 points)
{
	// A multiply-divide that rounds: points x 96 / 72.
	return (points * 96 + 36) / 72;
}

CKelvWin32FontManager::CKelvWin32FontManager(
	video::IVideoDriver* driver, gui::IGUIEnvironment* environment, gui::IFontRasterizer* rasterizer)
	: Driver(driver), Environment(environment), Rasterizer(rasterizer)
{
	if (Driver)
		Driver->grab();
	if (Environment)
		Environment->grab();
	// A passed rasteriser is grabbed, while a created one already carries its creation reference,
	// so the destructor drops Rasterizer in either case.
	if (Rasterizer)
		Rasterizer->grab();
	else
		Rasterizer = gui::createFontRasterizer();
}

CKelvWin32FontManager::~CKelvWin32FontManager()
{
	Rasterizer->drop();
	if (Environment)
		Environment->drop();
	if (Driver)
		Driver->drop();
}

std::string CKelvWin32FontManager::getCacheFolder()
{
	return io::getPrivateCacheFolder("vantorix");
}

gui::IGUIFont* CKelvWin32FontManager::getFont(const core::stringc& descriptor)
{
	if (!Environment || !Driver)
		return nullptr;
	const core::stringc name = kelvFontName(descriptor);
	// Lookup uses the trimmed, lower-cased descriptor, so descriptors that differ only in letter
	// case or in outer blanks share one font.
	if (gui::IGUIFont* font = Environment->findFont(name))
		return font;

	SKelvFontDescriptor d;
	if (!parseKelvFontDescriptor(descriptor, d))
	{
		os::Printer::log("Font descriptor without its six fields; no text is drawn with it", descriptor.c_str(),
			ELL_WARNING);
		return nullptr;
	}
	gui::SFontRequest request;
	request.FaceName = d.Face;
	request.PixelHeight = kelvFontPixelHeight(d.Size);
	request.Bold = d.Bold;
	request.Italic = d.Italic;
	gui::IRasterFont* face = Rasterizer->createFont(request);
	if (!face)
	{
		os::Printer::log("No system font for the font descriptor", descriptor.c_str(), ELL_ERROR);
		return nullptr;
	}
	if (core::toLowerAscii(face->getFamilyName()) != core::toLowerAscii(d.Face))
	{
		const core::stringc used = d.Face + " -> " + face->getFamilyName();
		os::Printer::log("Font face replaced by the system's substitute", used.c_str(), ELL_WARNING);
	}

	c8 suffix[48];
	// For a 12-point bold, non-italic face the suffix reads "_12_t_f_", then sixteen hex digits of
	// the identity hash, then ".bmp". Sizes are clamped to 400, so the suffix fits in the 48
	// bytes.
	std::snprintf(suffix, sizeof(suffix), "_%d%s%s_%016llx.bmp", d.Size, d.Bold ? "_t" : "_f", d.Italic ? "_t" : "_f",
		static_cast<unsigned long long>(hashText(face->getIdentity())));
	const std::string folder = getCacheFolder();
	const std::string path =
		folder.empty() ? std::string() : folder + "/vantorix_" + fileNamePart(d.Face).c_str() + suffix;

	gui::IGUIFont* font = nullptr;
	// A cache file that exists but does not load as a font falls through to rendering, and the
	// rendering then overwrites it.
	if (video::IImage* cached = readCachedImage(Driver, path))
	{
		font = fontFromImage(Environment, cached, name);
		cached->drop();
	}
	if (!font)
	{
		video::IImage* image =
			gui::createMarkerFontImage(*face, KELV_FONT_FIRST_CHARACTER, KELV_FONT_LAST_CHARACTER);
		if (image)
		{
			if (!path.empty())
				writeCachedImage(Driver, image, folder, path);
			font = fontFromImage(Environment, image, name);
			image->drop();
		}
	}
	face->drop();
	if (!font)
	{
		os::Printer::log("Could not make the font of the font descriptor", descriptor.c_str(), ELL_ERROR);
		return nullptr;
	}
	// The creation reference is dropped after registering, so the returned pointer stays valid
	// only while the environment keeps the font.
	Environment->addFont(name, font);
	font->drop();
	return font;
}
} // namespace orv::kelv
