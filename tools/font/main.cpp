// vantorix-make-builtin-font OUT.png [SCALE]
//
// Writes the marker image of the GUI's built-in font (red upper-left and blue
// lower-right glyph markers, white glyphs on black) as a PNG, optionally
// enlarged SCALE times without smoothing so that the pixels can be reviewed.
// An output name ending in ".bmp" gets the BMP file exactly as the engine
// loads it (SCALE is then ignored).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/orvBuiltInFont.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/CImage.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;

namespace
{
int usage()
{
	std::fprintf(stderr, "usage: vantorix-make-builtin-font OUT.png [SCALE]\n");
	return 2;
}

bool endsWith(const std::string& s, const char* suffix)
{
	const size_t n = std::strlen(suffix);
	return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
} // namespace

int main(int argc, char** argv)
{
	if (argc < 2 || argc > 3)
		return usage();
	const std::string out = argv[1];
	const long scale = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;
	if (scale < 1 || scale > 16)
		return usage();

	std::vector<u8> bmp = gui::createBuiltInFontBMP();
	if (bmp.empty())
	{
		std::fprintf(stderr, "vantorix-make-builtin-font: the glyphs do not fit the image\n");
		return 1;
	}

	if (endsWith(out, ".bmp") || endsWith(out, ".BMP"))
	{
		FILE* f = std::fopen(out.c_str(), "wb");
		bool ok = f && std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
		if (f && std::fclose(f) != 0)
			ok = false;
		if (!ok)
		{
			std::fprintf(stderr, "vantorix-make-builtin-font: cannot write %s\n", out.c_str());
			return 1;
		}
		return 0;
	}

	io::IReadFile* file =
		io::createMemoryReadFile(bmp.data(), static_cast<s32>(bmp.size()), gui::BuiltInFontName, false);
	video::IImage* image = file ? video::createImageFromFile(file) : nullptr;
	if (file)
		file->drop();
	if (!image)
	{
		std::fprintf(stderr, "vantorix-make-builtin-font: the image does not decode\n");
		return 1;
	}

	const u32 side = gui::BuiltInFontImageSize * static_cast<u32>(scale);
	video::IImage* scaled = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(side, side));
	image->copyToScaling(scaled);
	image->drop();

	core::array<video::IImageWriter*> writers;
	video::createDefaultImageWriters(writers);
	io::IWriteFile* target = io::createWriteFile(out.c_str(), false);
	const bool written = target && video::writeImageToFile(scaled, target, writers);
	if (target)
		target->drop();
	for (u32 i = 0; i < writers.size(); ++i)
		writers[i]->drop();
	scaled->drop();
	if (!written)
	{
		std::fprintf(stderr, "vantorix-make-builtin-font: cannot write %s\n", out.c_str());
		return 1;
	}
	return 0;
}
