/*
 * Keeps the GUI's resources: fonts in a vector sorted by lower-cased name and found by binary
 * search, sprite banks in a map keyed by lower-cased name, and elements in a flat list drawn in
 * the order added. getFont looks a name up in the cache, then checks for an XML font description,
 * then loads the file as a bitmap font image; each font made here registers its sprite bank under
 * the same name. The built-in font is made during construction from a BMP generated in memory.
 * Destruction drops the elements, then the fonts, then the banks, then the file system.
 */
#include "engine/gui/CGUIEnvironment.h"

#include <algorithm>

#include "engine/core/CLogger.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUISpriteBank.h"
#include "engine/gui/orvBuiltInFont.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IXMLReader.h"
#include "engine/video/IVideoDriver.h"

namespace orv
{
namespace gui
{
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator)
	: FileSystem(fileSystem), Driver(driver), Operator(osOperator)
{
	// Driver and FileSystem are set before this point, because the built-in font's texture is made
	// through the driver.
	setDebugName("CGUIEnvironment");
	if (FileSystem)
		FileSystem->grab();
	loadBuiltInFont();
}

CGUIEnvironment::~CGUIEnvironment()
{
	clear();
	// Fonts first: they hold references to their banks and the driver.
	for (SFont& f : Fonts)
		f.Font->drop();
	Fonts.clear();
	for (auto& bank : Banks)
		bank.second->drop();
	Banks.clear();
	if (FileSystem)
		FileSystem->drop();
}

bool CGUIEnvironment::OnEvent(const SEvent&)
{
	// No element can take focus yet, so every event passes on.
	return false;
}

IGUIFont* CGUIEnvironment::getBuiltInFont()
{
	return BuiltInFont;
}

void CGUIEnvironment::loadBuiltInFont()
{
	// The BMP bytes are built in memory and read through a memory file, so no font file has to
	// exist on disk.
	std::vector<u8> bmp = createBuiltInFontBMP();
	io::IReadFile* file =
		io::createMemoryReadFile(bmp.data(), static_cast<s32>(bmp.size()), BuiltInFontName, false);
	CGUIFont* font = new CGUIFont(this, BuiltInFontName);
	// Text is drawn in 2D with nearest filtering, which never reads smaller
	// levels: the font's texture goes without them, which spares building them
	// (with a software renderer, a good part of the time to the first frame).
	const bool mipMaps = Driver && Driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
	if (Driver)
		Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
	// No file or an empty BMP skips loading, which then counts as a failure.
	const bool loaded = file && !bmp.empty() && font->load(file);
	// The driver's earlier mip-map flag is put back whether loading worked or not.
	if (Driver)
		Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
	if (!loaded)
	{
		os::Printer::log("Error: Could not load built-in Font. Did you compile without the BMP loader?", ELL_ERROR);
		// The font's constructor registered its bank under the built-in name; the bank is removed
		// only if it is that same bank, so another font's bank stays registered.
		removeSpriteBank(BuiltInFontName, font->getSpriteBank());
		font->drop();
	}
	else
	{
		// The registry keeps the font's creation reference; BuiltInFont is not grabbed separately.
		registerFont(core::toLowerAscii(BuiltInFontName), font);
		BuiltInFont = font;
	}
	if (file)
		file->drop();
}

IGUIFont* CGUIEnvironment::getFont(const core::stringc& filename)
{
	// The cache is searched case-insensitively, so "Font.png" and "font.png" give the same font.
	if (IGUIFont* font = findFont(filename))
		return font;
	const core::stringc key = core::toLowerAscii(filename);

	// Without a file system nothing can be loaded.
	if (!FileSystem || !FileSystem->existFile(filename))
	{
		os::Printer::log("Could not load font because the file does not exist", filename.c_str(), ELL_ERROR);
		return nullptr;
	}

	IGUIFont* font = nullptr;
	// A recognised XML description ends the lookup even when no font came of it; only a file that
	// is not one falls through to the image loader.
	if (loadXMLFont(filename, font))
	{
		if (font)
			registerFont(key, font);
		return font;
	}

	// The new font registers a sprite bank under the file name; on success the registry keeps the
	// font's creation reference.
	CGUIFont* bitmapFont = new CGUIFont(this, filename);
	if (!bitmapFont->load(filename.c_str()))
	{
		// The bank made for the font goes with it, so that a later attempt
		// under the same name starts clean.
		removeSpriteBank(filename, bitmapFont->getSpriteBank());
		bitmapFont->drop();
		return nullptr;
	}
	registerFont(key, bitmapFont);
	return bitmapFont;
}

bool CGUIEnvironment::loadXMLFont(const core::stringc& filename, IGUIFont*& font)
{
	font = nullptr;
	// Only text starting with '<' (after an optional byte order mark and
	// white space) can be a description; images are not run through the
	// XML reader.
	io::IReadFile* file = FileSystem->createAndOpenFile(filename.c_str());
	if (!file)
		return false;
	// Only the first 64 bytes are examined; a shorter file gives fewer, and n is the number
	// actually read.
	u8 head[64];
	const s32 n = file->read(head, sizeof(head));
	s32 i = 0;
	// EF BB BF is the UTF-8 byte order mark.
	if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
		i = 3;
	while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
		++i;
	const bool looksLikeXML = i < n && head[i] == '<';
	if (!looksLikeXML)
	{
		file->drop();
		return false;
	}
	// Rewound so that the XML reader sees the file from its start, the peeked bytes included.
	file->seek(0);
	io::IOrvXMLReaderUTF8* xml = FileSystem->createXMLReaderUTF8(file);
	file->drop();
	if (!xml)
		return false;

	bool isFontDescription = false;
	while (xml->read())
	{
		// Only the first font element decides; the loop breaks after it, whatever its type
		// attribute.
		if (xml->getNodeType() != io::EXN_ELEMENT || core::stringc(xml->getNodeName()) != "font")
			continue;
		const core::stringc type = xml->getAttributeValueSafe("type");
		if (type == "vector")
		{
			os::Printer::log("Unable to load font, XML vector fonts are not supported yet", filename.c_str(),
				ELL_ERROR);
			isFontDescription = true;
		}
		else if (type == "bitmap")
		{
			os::Printer::log("Unable to load font, XML bitmap font descriptions are not supported",
				filename.c_str(), ELL_ERROR);
			isFontDescription = true;
		}
		// A font element of any other type, or of none, is not taken as a description, and the
		// file goes on to the image loader.
		break;
	}
	xml->drop();
	return isFontDescription;
}

IGUIFont* CGUIEnvironment::findFont(const core::stringc& name) const
{
	const core::stringc key = core::toLowerAscii(name);
	// lower_bound finds the first entry not below the key in the sorted vector; an equal name then
	// decides a hit.
	const auto it = std::lower_bound(Fonts.begin(), Fonts.end(), key,
		[](const SFont& f, const core::stringc& k) { return f.NamedPath < k; });
	return it != Fonts.end() && it->NamedPath == key ? it->Font : nullptr;
}

bool CGUIEnvironment::addFont(const core::stringc& name, IGUIFont* font)
{
	// A name already taken is refused rather than replaced, and the caller's reference stays the
	// caller's.
	if (!font || findFont(name))
		return false;
	// Grabbed because the environment drops every registered font when it is destroyed.
	font->grab();
	registerFont(core::toLowerAscii(name), font);
	return true;
}

void CGUIEnvironment::registerFont(const core::stringc& key, IGUIFont* font)
{
	const auto it = std::lower_bound(Fonts.begin(), Fonts.end(), key,
		[](const SFont& f, const core::stringc& k) { return f.NamedPath < k; });
	// Inserting at the lower bound keeps Fonts sorted; this function itself does not check for
	// duplicates.
	Fonts.insert(it, SFont{key, font});
}

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const core::stringc& name) const
{
	const auto it = Banks.find(core::toLowerAscii(name));
	return it != Banks.end() ? it->second : nullptr;
}

IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const core::stringc& name)
{
	const core::stringc key = core::toLowerAscii(name);
	// A name already taken gives null rather than the existing bank; CGUIFont relies on this to
	// get a bank of its own.
	if (Banks.count(key))
		return nullptr;
	IGUISpriteBank* bank = new CGUISpriteBank(Driver);
	// The map keeps the bank's creation reference, which the destructor or removeSpriteBank drops.
	Banks[key] = bank;
	return bank;
}

IGUIListBox* CGUIEnvironment::addListBox(const core::recti& rectangle, bool drawBackground)
{
	// The list keeps the box's creation reference, which clear releases; the pointer returned is
	// not grabbed for the caller.
	CGUIListBox* box = new CGUIListBox(this, rectangle, drawBackground);
	Elements.push_back(box);
	return box;
}

void CGUIEnvironment::drawAll()
{
	// Elements are drawn in the order they were added, so later ones paint over earlier ones.
	for (IGUIElement* element : Elements)
		if (element->isVisible())
			element->draw();
}

void CGUIEnvironment::clear()
{
	for (IGUIElement* element : Elements)
		element->drop();
	Elements.clear();
}

void CGUIEnvironment::removeSpriteBank(const core::stringc& name, IGUISpriteBank* bank)
{
	const auto it = Banks.find(core::toLowerAscii(name));
	// The pointer check keeps a font from unregistering a bank that another font registered under
	// the same name.
	if (it == Banks.end() || it->second != bank)
		return;
	it->second->drop();
	Banks.erase(it);
}

IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator)
{
	return new CGUIEnvironment(fileSystem, driver, osOperator);
}
} // namespace gui
} // namespace orv
