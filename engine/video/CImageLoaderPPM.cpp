#include "engine/video/CImageLoaderPPM.h"

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
//! A cursor over the whole file for the text parts.
struct SCursor
{
	const u8* p;
	const u8* end;

	static bool isSpace(u8 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

	//! Skips white space and "#" comments up to the end of their line.
	void skipSpace()
	{
		while (p < end)
		{
			if (*p == '#')
				while (p < end && *p != '\n' && *p != '\r')
					++p;
			else if (isSpace(*p))
				++p;
			else
				break;
		}
	}

	//! Reads a decimal number up to maxValue; false when there is none.
	bool number(u32& value, u32 maxValue)
	{
		skipSpace();
		if (p >= end || *p < '0' || *p > '9')
			return false;
		u64 v = 0;
		while (p < end && *p >= '0' && *p <= '9')
		{
			v = v * 10 + (*p++ - '0');
			if (v > maxValue)
				return false;
		}
		value = static_cast<u32>(v);
		return true;
	}

	//! A plain bitmap digit; they need no separators.
	bool bit(u32& value)
	{
		skipSpace();
		if (p >= end || (*p != '0' && *p != '1'))
			return false;
		value = *p++ - '0';
		return true;
	}
};
} // namespace

bool CImageLoaderPPM::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".ppm") || nameContains(fileName, ".pgm") || nameContains(fileName, ".pbm");
}

bool CImageLoaderPPM::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 magic[2];
	return file && file->read(magic, 2) == 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6';
}

IImage* CImageLoaderPPM::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	const s64 size = bytesLeft(file);
	if (size < 2)
	{
		logError("LOAD PPM: file too short", name);
		return nullptr;
	}
	std::unique_ptr<u8[]> input(new (std::nothrow) u8[static_cast<size_t>(size)]);
	if (!input || !readExactly(file, input.get(), size))
	{
		logError("LOAD PPM: cannot read file", name);
		return nullptr;
	}
	if (input[0] != 'P' || input[1] < '1' || input[1] > '6')
	{
		logError("LOAD PPM: not a portable any-map", name);
		return nullptr;
	}
	const u32 kind = input[1] - '0';
	const bool bitmap = kind == 1 || kind == 4;
	const bool binary = kind >= 4;
	const u32 samples = (kind == 3 || kind == 6) ? 3 : 1;

	SCursor c{input.get() + 2, input.get() + size};
	u32 width = 0, height = 0, maxValue = 1;
	if (!c.number(width, 0x7FFFFFFF) || !c.number(height, 0x7FFFFFFF) ||
	    (!bitmap && (!c.number(maxValue, 65535) || maxValue == 0)))
	{
		logError("LOAD PPM: bad header", name);
		return nullptr;
	}
	if (!checkImageSize(width, height, "LOAD PPM", name))
		return nullptr;

	// Every sample needs at least one byte of text (a bit of a binary bitmap
	// needs one eighth), so the file size bounds the image before allocating.
	const u64 pixels = static_cast<u64>(width) * height;
	u64 needed = pixels * samples;
	if (binary)
	{
		// One white-space byte ends the header before binary data.
		if (c.p >= c.end || !SCursor::isSpace(*c.p))
		{
			logError("LOAD PPM: bad header", name);
			return nullptr;
		}
		++c.p;
		needed = bitmap ? (static_cast<u64>(width) + 7) / 8 * height : needed * (maxValue > 255 ? 2 : 1);
	}
	if (static_cast<u64>(c.end - c.p) < needed)
	{
		logError("LOAD PPM: pixel data truncated", name);
		return nullptr;
	}

	CImage* image = new CImage(ECF_R8G8B8, core::dimension2du(width, height));
	u8* out = static_cast<u8*>(image->lock());
	if (!out)
	{
		image->drop();
		return nullptr;
	}
	const u8* p = c.p;
	for (u32 y = 0; y < height; ++y)
	{
		for (u32 x = 0; x < width; ++x, out += 3)
		{
			u32 v[3] = {0, 0, 0};
			bool ok = true;
			if (bitmap)
			{
				if (binary)
					v[0] = (p[static_cast<size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - (x & 7))) & 1;
				else
					ok = c.bit(v[0]);
				v[0] = v[0] ? 0 : 255; // 1 is black
			}
			else
			{
				for (u32 s = 0; s < samples && ok; ++s)
				{
					if (!binary)
						ok = c.number(v[s], maxValue);
					else if (maxValue > 255)
					{
						v[s] = readBE16(p);
						p += 2;
					}
					else
						v[s] = *p++;
					v[s] = std::min(v[s], maxValue) * 255 / maxValue;
				}
			}
			if (!ok)
			{
				logError("LOAD PPM: bad pixel data", name);
				image->drop();
				return nullptr;
			}
			out[0] = static_cast<u8>(v[0]);
			out[1] = static_cast<u8>(samples == 3 ? v[1] : v[0]);
			out[2] = static_cast<u8>(samples == 3 ? v[2] : v[0]);
		}
	}
	return image;
}

IImageLoader* createImageLoaderPPM()
{
	return new CImageLoaderPPM();
}
} // namespace orv::video
