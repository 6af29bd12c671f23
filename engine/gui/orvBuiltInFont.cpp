#include "engine/gui/orvBuiltInFont.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace orv
{
namespace gui
{
namespace
{
// Glyph design. Every glyph is a few rows of '#' (ink) and '.' (empty),
// separated by '|', on a grid whose row 0 is the top of a capital letter;
// rows 0 to 6 hold capitals and digits (the baseline lies below row 6), the
// lower-case x-height covers rows 2 to 6, and rows 7 and 8 hold descenders.
// Rows left out at the end are empty. The widest row gives the glyph's
// width; one empty column of spacing precedes every glyph.
struct SGlyphDesign
{
	u16 code;
	const char* rows;
};

const SGlyphDesign Glyphs[] = {
	{' ', "..."},
	{'!', "#|#|#|#|#|.|#"},
	{'"', "#.#|#.#"},
	{'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
	{'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
	{'%', "##...|##..#|...#.|..#..|.#...|#..##|...##"},
	{'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
	{'\'', "#|#"},
	{'(', ".#|#.|#.|#.|#.|#.|.#"},
	{')', "#.|.#|.#|.#|.#|.#|#."},
	{'*', "...|#.#|.#.|###|.#.|#.#"},
	{'+', "...|...|.#.|.#.|###|.#.|.#."},
	{',', "..|..|..|..|..|..|.#|.#|#."},
	{'-', "...|...|...|...|###"},
	{'.', ".|.|.|.|.|.|#"},
	{'/', "...#|..#.|..#.|.#..|.#..|#...|#..."},
	{'0', ".##.|#..#|#.##|##.#|#..#|#..#|.##."},
	{'1', ".#.|##.|.#.|.#.|.#.|.#.|###"},
	{'2', ".##.|#..#|...#|..#.|.#..|#...|####"},
	{'3', "###.|...#|...#|.##.|...#|...#|###."},
	{'4', "..#.|.##.|#.#.|#.#.|####|..#.|..#."},
	{'5', "####|#...|###.|...#|...#|#..#|.##."},
	{'6', ".##.|#...|#...|###.|#..#|#..#|.##."},
	{'7', "####|...#|..#.|..#.|.#..|.#..|.#.."},
	{'8', ".##.|#..#|#..#|.##.|#..#|#..#|.##."},
	{'9', ".##.|#..#|#..#|.###|...#|...#|.##."},
	{':', ".|.|#|.|.|.|#"},
	{';', "..|..|.#|..|..|..|.#|.#|#."},
	{'<', "...|..#|.#.|#..|.#.|..#"},
	{'=', "...|...|###|...|###"},
	{'>', "...|#..|.#.|..#|.#.|#.."},
	{'?', ".##.|#..#|...#|..#.|.#..|....|.#.."},
	{'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.###."},
	{'A', ".##.|#..#|#..#|####|#..#|#..#|#..#"},
	{'B', "###.|#..#|#..#|###.|#..#|#..#|###."},
	{'C', ".##.|#..#|#...|#...|#...|#..#|.##."},
	{'D', "###.|#..#|#..#|#..#|#..#|#..#|###."},
	{'E', "####|#...|#...|###.|#...|#...|####"},
	{'F', "####|#...|#...|###.|#...|#...|#..."},
	{'G', ".##.|#..#|#...|#.##|#..#|#..#|.###"},
	{'H', "#..#|#..#|#..#|####|#..#|#..#|#..#"},
	{'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
	{'J', "..##|...#|...#|...#|...#|#..#|.##."},
	{'K', "#..#|#..#|#.#.|##..|#.#.|#..#|#..#"},
	{'L', "#...|#...|#...|#...|#...|#...|####"},
	{'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
	{'N', "#..#|##.#|##.#|#.##|#.##|#..#|#..#"},
	{'O', ".##.|#..#|#..#|#..#|#..#|#..#|.##."},
	{'P', "###.|#..#|#..#|###.|#...|#...|#..."},
	{'Q', ".##.|#..#|#..#|#..#|#..#|#.#.|.#.#"},
	{'R', "###.|#..#|#..#|###.|#.#.|#..#|#..#"},
	{'S', ".##.|#..#|#...|.##.|...#|#..#|.##."},
	{'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
	{'U', "#..#|#..#|#..#|#..#|#..#|#..#|.##."},
	{'V', "#...#|#...#|#...#|#...#|.#.#.|.#.#.|..#.."},
	{'W', "#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#"},
	{'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
	{'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
	{'Z', "####|...#|..#.|.#..|#...|#...|####"},
	{'[', "##|#.|#.|#.|#.|#.|##"},
	{'\\', "#...|.#..|.#..|..#.|..#.|...#|...#"},
	{']', "##|.#|.#|.#|.#|.#|##"},
	{'^', ".#.|#.#"},
	{'_', "....|....|....|....|....|....|....|....|####"},
	{'`', "#.|.#"},
	{'a', "....|....|.###|#..#|#..#|#..#|.###"},
	{'b', "#...|#...|###.|#..#|#..#|#..#|###."},
	{'c', "...|...|.##|#..|#..|#..|.##"},
	{'d', "...#|...#|.###|#..#|#..#|#..#|.###"},
	{'e', "....|....|.##.|#..#|####|#...|.###"},
	{'f', ".##|#..|###|#..|#..|#..|#.."},
	{'g', "....|....|.###|#..#|#..#|#..#|.###|...#|.##."},
	{'h', "#...|#...|###.|#..#|#..#|#..#|#..#"},
	{'i', "#|.|#|#|#|#|#"},
	{'j', "..#|...|..#|..#|..#|..#|..#|#.#|.#."},
	{'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
	{'l', "#.|#.|#.|#.|#.|#.|.#"},
	{'m', ".....|.....|####.|#.#.#|#.#.#|#.#.#|#.#.#"},
	{'n', "....|....|###.|#..#|#..#|#..#|#..#"},
	{'o', "....|....|.##.|#..#|#..#|#..#|.##."},
	{'p', "....|....|###.|#..#|#..#|#..#|###.|#...|#..."},
	{'q', "....|....|.###|#..#|#..#|#..#|.###|...#|...#"},
	{'r', "...|...|#.#|##.|#..|#..|#.."},
	{'s', "....|....|.###|#...|.##.|...#|###."},
	{'t', ".#.|.#.|###|.#.|.#.|.#.|..#"},
	{'u', "....|....|#..#|#..#|#..#|#..#|.###"},
	{'v', "...|...|#.#|#.#|#.#|#.#|.#."},
	{'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
	{'x', "...|...|#.#|#.#|.#.|#.#|#.#"},
	{'y', "....|....|#..#|#..#|#..#|#..#|.###|...#|.##."},
	{'z', "....|....|####|...#|.##.|#...|####"},
	{'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
	{'|', "#|#|#|#|#|#|#|#|#"},
	{'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
	{'~', "....|....|....|.#.#|#.#."},
	// Latin-1 symbols and letters that are not composed.
	{0xA0, "..."},
	{0xA1, ".|.|#|.|#|#|#|#|#"},
	{0xA2, "....|..#.|.###|#.#.|#.#.|#.#.|.###|..#."},
	{0xA3, "..##|.#..|.#..|###.|.#..|.#..|####"},
	{0xA4, ".....|#...#|.###.|.#.#.|.###.|#...#"},
	{0xA5, "#...#|.#.#.|..#..|#####|..#..|#####|..#.."},
	{0xA6, "#|#|#|.|#|#|#"},
	{0xA7, ".###|#...|.##.|#..#|.##.|...#|###."},
	{0xA8, "#.#"},
	{0xA9, ".####.|#....#|#.##.#|#.#..#|#.##.#|#....#|.####."},
	{0xAA, ".##|#.#|.##|...|###"},
	{0xAB, ".....|.....|..#.#|.#.#.|#.#..|.#.#.|..#.#"},
	{0xAC, "....|....|....|####|...#"},
	{0xAD, "...|...|...|...|###"},
	{0xAE, ".####.|#....#|#.##.#|#.#.##|#.##.#|#.#.##|.####."},
	{0xAF, "###"},
	{0xB0, ".#.|#.#|.#."},
	{0xB1, "...|.#.|###|.#.|...|###"},
	{0xB2, "##.|..#|.#.|###"},
	{0xB3, "##.|..#|.#.|..#|##."},
	{0xB4, ".#|#."},
	{0xB5, "....|....|#..#|#..#|#..#|#..#|###.|#...|#..."},
	{0xB6, ".###|##.#|##.#|.#.#|.#.#|.#.#|.#.#"},
	{0xB7, ".|.|.|#"},
	{0xB8, "..|..|..|..|..|..|..|.#|#."},
	{0xB9, ".#|##|.#|.#"},
	{0xBA, ".#.|#.#|.#.|...|###"},
	{0xBB, ".....|.....|#.#..|.#.#.|..#.#|.#.#.|#.#.."},
	{0xBC, "#...#.|#..#..|#.#...|.#.#.#|#..###|.....#"},
	{0xBD, "#...#.|#..#..|#.#...|.#.##.|#....#|....#.|...###"},
	{0xBE, "##..#.|.##.#.|##.#..|..#..#|.#.###|#....#"},
	{0xBF, "..#.|....|..#.|.#..|#...|#..#|.##."},
	{0xC6, ".####|#.#..|#.#..|#####|#.#..|#.#..|#.###"},
	{0xD0, ".###.|.#..#|.#..#|###.#|.#..#|.#..#|.###."},
	{0xD7, "...|...|#.#|.#.|#.#"},
	{0xD8, ".###|#.##|#.##|##.#|##.#|#..#|###."},
	{0xDE, "#...|###.|#..#|#..#|###.|#...|#..."},
	{0xDF, ".##.|#..#|#..#|#.#.|#..#|#..#|#.#."},
	{0xE6, ".....|.....|##.#.|..#.#|.####|#.#..|.#.##"},
	{0xF0, "#.#.|.#..|#.#.|.###|#..#|#..#|.##."},
	{0xF7, "...|...|.#.|...|###|...|.#."},
	{0xF8, "....|....|.###|#.##|##.#|##.#|###."},
	{0xFE, "#...|#...|###.|#..#|#..#|#..#|###.|#...|#..."},
	// Not shown on its own: the base of ì, í, î and ï.
	{0x131, ".|.|#|#|#|#|#"},
};

enum EAccent
{
	ACCENT_GRAVE,
	ACCENT_ACUTE,
	ACCENT_CIRCUMFLEX,
	ACCENT_TILDE,
	ACCENT_DIAERESIS,
	ACCENT_RING,
	ACCENT_CEDILLA
};

struct SComposedGlyph
{
	u16 code;
	u16 base;
	EAccent accent;
};

// Accented letters: a base letter and an accent above it or, for the
// cedilla, below it in the descender rows.
const SComposedGlyph ComposedGlyphs[] = {
	{0xC0, 'A', ACCENT_GRAVE}, {0xC1, 'A', ACCENT_ACUTE}, {0xC2, 'A', ACCENT_CIRCUMFLEX},
	{0xC3, 'A', ACCENT_TILDE}, {0xC4, 'A', ACCENT_DIAERESIS}, {0xC5, 'A', ACCENT_RING},
	{0xC7, 'C', ACCENT_CEDILLA}, {0xC8, 'E', ACCENT_GRAVE}, {0xC9, 'E', ACCENT_ACUTE},
	{0xCA, 'E', ACCENT_CIRCUMFLEX}, {0xCB, 'E', ACCENT_DIAERESIS}, {0xCC, 'I', ACCENT_GRAVE},
	{0xCD, 'I', ACCENT_ACUTE}, {0xCE, 'I', ACCENT_CIRCUMFLEX}, {0xCF, 'I', ACCENT_DIAERESIS},
	{0xD1, 'N', ACCENT_TILDE}, {0xD2, 'O', ACCENT_GRAVE}, {0xD3, 'O', ACCENT_ACUTE},
	{0xD4, 'O', ACCENT_CIRCUMFLEX}, {0xD5, 'O', ACCENT_TILDE}, {0xD6, 'O', ACCENT_DIAERESIS},
	{0xD9, 'U', ACCENT_GRAVE}, {0xDA, 'U', ACCENT_ACUTE}, {0xDB, 'U', ACCENT_CIRCUMFLEX},
	{0xDC, 'U', ACCENT_DIAERESIS}, {0xDD, 'Y', ACCENT_ACUTE}, {0xE0, 'a', ACCENT_GRAVE},
	{0xE1, 'a', ACCENT_ACUTE}, {0xE2, 'a', ACCENT_CIRCUMFLEX}, {0xE3, 'a', ACCENT_TILDE},
	{0xE4, 'a', ACCENT_DIAERESIS}, {0xE5, 'a', ACCENT_RING}, {0xE7, 'c', ACCENT_CEDILLA},
	{0xE8, 'e', ACCENT_GRAVE}, {0xE9, 'e', ACCENT_ACUTE}, {0xEA, 'e', ACCENT_CIRCUMFLEX},
	{0xEB, 'e', ACCENT_DIAERESIS}, {0xEC, 0x131, ACCENT_GRAVE}, {0xED, 0x131, ACCENT_ACUTE},
	{0xEE, 0x131, ACCENT_CIRCUMFLEX}, {0xEF, 0x131, ACCENT_DIAERESIS}, {0xF1, 'n', ACCENT_TILDE},
	{0xF2, 'o', ACCENT_GRAVE}, {0xF3, 'o', ACCENT_ACUTE}, {0xF4, 'o', ACCENT_CIRCUMFLEX},
	{0xF5, 'o', ACCENT_TILDE}, {0xF6, 'o', ACCENT_DIAERESIS}, {0xF9, 'u', ACCENT_GRAVE},
	{0xFA, 'u', ACCENT_ACUTE}, {0xFB, 'u', ACCENT_CIRCUMFLEX}, {0xFC, 'u', ACCENT_DIAERESIS},
	{0xFD, 'y', ACCENT_ACUTE}, {0xFF, 'y', ACCENT_DIAERESIS},
};

//! Shown for DEL and the C1 control codes: a solid block of x-height.
const char* const MissingGlyphBox = "...|...|###|###|###|###|###";

// Cell layout: two rows for accents on capitals above the design grid's nine
// rows, so a glyph rectangle is 11 pixels high; each row of cells is
// followed by the row that holds the lower-right markers.
constexpr u32 AccentRows = 2;
constexpr u32 CellHeight = AccentRows + 9;
constexpr u32 RowPitch = CellHeight + 1;

//! A glyph as ink rows of equal width, CellHeight rows high.
struct SGlyphCells
{
	u32 width = 0;
	std::vector<std::string> rows = std::vector<std::string>(CellHeight);

	void put(u32 x, u32 y, const std::string& pattern)
	{
		for (size_t i = 0; i < pattern.size(); ++i)
			if (pattern[i] == '#' && y < CellHeight && x + i < width)
				rows[y][x + i] = '#';
	}
};

std::vector<std::string> splitRows(const char* design)
{
	std::vector<std::string> rows;
	std::string current;
	for (const char* p = design; *p; ++p)
	{
		if (*p == '|')
		{
			rows.push_back(current);
			current.clear();
		}
		else
			current += *p;
	}
	rows.push_back(current);
	return rows;
}

SGlyphCells makeCells(u32 width)
{
	SGlyphCells cells;
	cells.width = width;
	for (std::string& row : cells.rows)
		row.assign(width, '.');
	return cells;
}

SGlyphCells designedGlyph(const char* design)
{
	const std::vector<std::string> rows = splitRows(design);
	size_t width = 0;
	for (const std::string& row : rows)
		width = std::max(width, row.size());
	SGlyphCells cells = makeCells(static_cast<u32>(width));
	for (size_t y = 0; y < rows.size(); ++y)
		cells.put(0, static_cast<u32>(y + AccentRows), rows[y]);
	return cells;
}

const char* findDesign(u32 code)
{
	for (const SGlyphDesign& g : Glyphs)
		if (g.code == code)
			return g.rows;
	return nullptr;
}

//! The accent's rows, fitted to a base letter of the width.
std::vector<std::string> accentRows(EAccent accent, u32 baseWidth)
{
	switch (accent)
	{
	case ACCENT_GRAVE:
		return {"#.", ".#"};
	case ACCENT_ACUTE:
		return {".#", "#."};
	case ACCENT_CIRCUMFLEX:
		return {".#.", "#.#"};
	case ACCENT_TILDE:
		return {".#.#", "#.#."};
	case ACCENT_RING:
		return {".#.", "#.#"};
	case ACCENT_CEDILLA:
		return {".#", "#."};
	case ACCENT_DIAERESIS:
		// One dot over each side of the letter.
		if (baseWidth == 5)
			return {"", ".#.#."};
		if (baseWidth >= 3)
			return {"", "#" + std::string(baseWidth - 2, '.') + "#"};
		return {"", "#.#"};
	}
	return {};
}

SGlyphCells composedGlyph(const SComposedGlyph& composed)
{
	const SGlyphCells base = designedGlyph(findDesign(composed.base));
	const std::vector<std::string> accent = accentRows(composed.accent, base.width);
	size_t accentWidth = 0;
	for (const std::string& row : accent)
		accentWidth = std::max(accentWidth, row.size());

	const u32 width = std::max(base.width, static_cast<u32>(accentWidth));
	SGlyphCells cells = makeCells(width);
	const bool capital = composed.code < 0xDF;
	const bool above = composed.accent != ACCENT_CEDILLA;
	std::vector<std::string> baseRows = base.rows;
	if (capital && above)
	{
		// A capital under an accent loses its second row, so that an empty
		// row separates the two.
		baseRows.erase(baseRows.begin() + AccentRows + 1);
		baseRows.insert(baseRows.begin(), std::string(base.width, '.'));
	}
	const u32 baseX = (width - base.width) / 2;
	for (u32 y = 0; y < CellHeight; ++y)
		cells.put(baseX, y, baseRows[y]);

	// Accents over capitals take the two rows above the grid, over small
	// letters the rows above the x-height but one; the cedilla hangs below.
	u32 accentY = capital ? 0 : AccentRows - 1;
	if (!above)
		accentY = AccentRows + 7;
	const u32 accentX = (width - static_cast<u32>(accentWidth)) / 2;
	for (size_t i = 0; i < accent.size(); ++i)
		cells.put(accentX, accentY + static_cast<u32>(i), accent[i]);
	return cells;
}

SGlyphCells glyphFor(u32 code)
{
	for (const SComposedGlyph& composed : ComposedGlyphs)
		if (composed.code == code)
			return composedGlyph(composed);
	if (const char* design = findDesign(code))
		return designedGlyph(design);
	return designedGlyph(MissingGlyphBox);
}

// Palette indices of the image.
constexpr u8 Background = 0;
constexpr u8 Ink = 1;
constexpr u8 UpperLeftMarker = 2;
constexpr u8 LowerRightMarker = 3;

//! Lays the glyphs out row by row; false when they do not fit.
bool layoutGlyphs(std::vector<u8>& pixels)
{
	const u32 size = BuiltInFontImageSize;
	pixels.assign(size * size, Background);
	u32 x = 0, y = 0;
	for (u32 code = BuiltInFontFirstCharacter; code <= BuiltInFontLastCharacter; ++code)
	{
		const SGlyphCells glyph = glyphFor(code);
		// One column of spacing before the ink; the lower-right marker lies
		// just right of and below the cell, so it needs a column of the image.
		const u32 advance = glyph.width + 1;
		if (x + advance >= size)
		{
			x = 0;
			y += RowPitch;
		}
		if (y + CellHeight >= size)
			return false;
		pixels[y * size + x] = UpperLeftMarker;
		pixels[(y + CellHeight) * size + x + advance] = LowerRightMarker;
		for (u32 row = 0; row < CellHeight; ++row)
			for (u32 col = 0; col < glyph.width; ++col)
				if (glyph.rows[row][col] == '#')
					pixels[(y + row) * size + x + 1 + col] = Ink;
		x += advance;
	}
	// The key colours: pixel (0, 0) is the first glyph's upper-left marker
	// already; pixel (1, 0) names the lower-right marker and pixel (2, 0) the
	// background, both inside the space glyph, which has no ink.
	pixels[1] = LowerRightMarker;
	pixels[2] = Background;
	return true;
}

void putLE16(std::vector<u8>& out, u32 v)
{
	out.push_back(static_cast<u8>(v));
	out.push_back(static_cast<u8>(v >> 8));
}

void putLE32(std::vector<u8>& out, u32 v)
{
	putLE16(out, v & 0xFFFF);
	putLE16(out, v >> 16);
}
} // namespace

std::vector<u8> createBuiltInFontBMP()
{
	std::vector<u8> pixels;
	if (!layoutGlyphs(pixels))
		return {};

	const u32 size = BuiltInFontImageSize;
	// Palette entries as blue, green, red, reserved.
	static const u8 Palette[][4] = {
		{0, 0, 0, 0},       // background: black
		{255, 255, 255, 0}, // ink: white
		{0, 0, 255, 0},     // upper-left marker: red
		{255, 0, 0, 0},     // lower-right marker: blue
	};
	const u32 paletteEntries = sizeof(Palette) / sizeof(Palette[0]);
	const u32 rowBytes = size / 2; // already a multiple of four
	const u32 dataOffset = 14 + 40 + paletteEntries * 4;
	const u32 dataSize = rowBytes * size;

	std::vector<u8> bmp;
	bmp.reserve(dataOffset + dataSize);
	bmp.push_back('B');
	bmp.push_back('M');
	putLE32(bmp, dataOffset + dataSize);
	putLE32(bmp, 0);
	putLE32(bmp, dataOffset);
	putLE32(bmp, 40);
	putLE32(bmp, size);
	putLE32(bmp, size); // positive height: rows stored bottom up
	putLE16(bmp, 1);
	putLE16(bmp, 4);
	putLE32(bmp, 0); // no compression
	putLE32(bmp, dataSize);
	putLE32(bmp, 2835);
	putLE32(bmp, 2835);
	putLE32(bmp, paletteEntries);
	putLE32(bmp, paletteEntries);
	for (const auto& entry : Palette)
		bmp.insert(bmp.end(), entry, entry + 4);
	for (u32 row = size; row-- > 0;)
		for (u32 x = 0; x < size; x += 2)
			bmp.push_back(static_cast<u8>((pixels[row * size + x] << 4) | pixels[row * size + x + 1]));
	return bmp;
}
} // namespace gui
} // namespace orv
