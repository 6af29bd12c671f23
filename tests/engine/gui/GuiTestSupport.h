// Shared pieces of the GUI tests: a null driver that records the 2D images it
// is asked to draw, a logger that keeps what it is given, and marker images
// drawn from small character pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ILogger.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIFont.h"
#include "engine/io/IFileSystem.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"

namespace orv::guitest
{
//! One call of draw2DImage with a position.
struct SDrawCall
{
	const video::ITexture* Texture;
	core::position2di Pos;
	core::recti Source;
	bool Clipped;
	core::recti Clip;
	video::SColor Color;
	bool UseAlpha;
};

class CRecordingDriver : public video::CNullDriver
{
public:
	explicit CRecordingDriver(io::IFileSystem* fs) : CNullDriver(fs, core::dimension2du(640, 480)) {}

	using CNullDriver::draw2DImage;
	void draw2DImage(const video::ITexture* texture, const core::position2di& destPos,
		const core::recti& sourceRect, const core::recti* clipRect, video::SColor color,
		bool useAlphaChannelOfTexture) override
	{
		Calls.push_back({texture, destPos, sourceRect, clipRect != nullptr, clipRect ? *clipRect : core::recti(),
			color, useAlphaChannelOfTexture});
	}

	std::vector<SDrawCall> Calls;
};

//! Keeps every message while installed.
class CapturingLogger : public ILogger
{
public:
	CapturingLogger() { os::Printer::setLogger(this); }
	~CapturingLogger() override { os::Printer::setLogger(nullptr); }

	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c16*, ELOG_LEVEL) override {}
	void log(const c16*, const c16*, ELOG_LEVEL) override {}
	void log(const c8* text, const c8* hint, ELOG_LEVEL level) override
	{
		Messages.push_back({std::string(text) + " " + (hint ? hint : ""), level});
	}
	void log(const c8* text, ELOG_LEVEL level) override { Messages.push_back({text, level}); }

	bool has(const std::string& part, ELOG_LEVEL level = ELL_ERROR) const
	{
		for (const auto& m : Messages)
			if (m.second == level && m.first.find(part) != std::string::npos)
				return true;
		return false;
	}
	size_t errorCount() const
	{
		size_t n = 0;
		for (const auto& m : Messages)
			n += m.second == ELL_ERROR;
		return n;
	}

	std::vector<std::pair<std::string, ELOG_LEVEL>> Messages;
};

// Marker picture characters.
constexpr u32 UpperLeft = 0xFFFF0000;
constexpr u32 LowerRight = 0xFF0000FF;
constexpr u32 Background = 0xFF000000;
constexpr u32 White = 0xFFFFFFFF;

//! A 32-bit image from rows of 'U' (upper-left marker), 'L' (lower-right
//! marker), 'u' (upper-left marker colour with alpha 0), '.' (background),
//! '#' (white) and 'g' (grey 90, 120, 150).
inline video::IImage* pictureImage(const std::vector<std::string>& rows)
{
	const u32 w = static_cast<u32>(rows.empty() ? 0 : rows[0].size());
	const u32 h = static_cast<u32>(rows.size());
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
	for (u32 y = 0; y < h; ++y)
		for (u32 x = 0; x < w && x < rows[y].size(); ++x)
		{
			u32 c = Background;
			switch (rows[y][x])
			{
			case 'U': c = UpperLeft; break;
			case 'u': c = UpperLeft & 0x00FFFFFF; break;
			case 'L': c = LowerRight; break;
			case '#': c = White; break;
			case 'g': c = 0xFF5A7896; break;
			default: break;
			}
			image->setPixel(x, y, video::SColor(c));
		}
	return image;
}

//! The picture converted to another colour format (a new image).
inline video::IImage* pictureImage(const std::vector<std::string>& rows, video::ECOLOR_FORMAT format)
{
	video::IImage* image = pictureImage(rows);
	if (format == video::ECF_A8R8G8B8)
		return image;
	video::IImage* converted = new video::CImage(format, image);
	image->drop();
	return converted;
}

//! A marker image with one glyph per width, all height pixels high, in one
//! row: upper-left markers on row 0, lower-right markers on row height.
inline video::IImage* fontImage(const std::vector<s32>& widths, s32 height)
{
	s32 total = 3;
	for (s32 w : widths)
		total += w;
	std::vector<std::string> rows(static_cast<size_t>(height) + 1, std::string(static_cast<size_t>(total), '.'));
	s32 x = 0;
	for (s32 w : widths)
	{
		rows[0][static_cast<size_t>(x)] = 'U';
		rows[static_cast<size_t>(height)][static_cast<size_t>(x + w)] = 'L';
		// Some ink so the glyph is not empty.
		rows[1][static_cast<size_t>(x + w - 1)] = '#';
		x += w;
	}
	rows[0][1] = 'L';
	rows[0][2] = '.';
	return pictureImage(rows);
}

//! A file system, a recording driver and an environment over them.
class GuiFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fs = io::createFileSystem();
		driver = new CRecordingDriver(fs);
		env = new gui::CGUIEnvironment(fs, driver, nullptr);
	}
	void TearDown() override
	{
		env->drop();
		driver->drop();
		fs->drop();
	}

	//! A font loaded from the image (dropped here); null when loading failed.
	Ref<gui::CGUIFont> fontFrom(video::IImage* image, const char* name = "test-font")
	{
		Ref<gui::CGUIFont> font = Ref<gui::CGUIFont>::adopt(new gui::CGUIFont(env, name));
		const bool ok = font->load(image, name);
		image->drop();
		return ok ? font : Ref<gui::CGUIFont>();
	}

	io::IFileSystem* fs = nullptr;
	CRecordingDriver* driver = nullptr;
	gui::CGUIEnvironment* env = nullptr;
};
} // namespace orv::guitest
