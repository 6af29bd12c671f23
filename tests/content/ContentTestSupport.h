// Shared pieces of the document node tests: the scene tests' recording driver
// that also records the 2D images and rectangles it is asked to draw, and a
// cursor whose position a test sets.
#pragma once

#include <vector>

#include "engine/device/ICursorControl.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/video/ITexture.h"

namespace orv::kelv::test
{
struct SImageCall
{
	const video::ITexture* Texture;
	core::recti Dest;
	core::recti Source;
	bool UseAlpha;
};

struct SRectCall
{
	video::SColor Color;
	core::recti Rect;
};

class C2DRecordingDriver : public scene::test::RecordingDriver
{
public:
	explicit C2DRecordingDriver(const core::dimension2du& size = core::dimension2du(800, 600))
		: RecordingDriver(size)
	{
	}

	using RecordingDriver::draw2DImage;
	using RecordingDriver::draw2DRectangle;
	void draw2DImage(const video::ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
		const core::recti* clipRect, const video::SColor* const colors, bool useAlpha) override
	{
		(void)clipRect;
		(void)colors;
		Images.push_back({texture, destRect, sourceRect, useAlpha});
	}
	void draw2DImage(const video::ITexture* texture, const core::position2di& destPos,
		const core::recti& sourceRect, const core::recti* clipRect, video::SColor color, bool useAlpha) override
	{
		(void)clipRect;
		(void)color;
		Glyphs.push_back(destPos);
		Images.push_back({texture,
			core::recti(destPos.X, destPos.Y, destPos.X + sourceRect.getWidth(), destPos.Y + sourceRect.getHeight()),
			sourceRect, useAlpha});
	}
	void draw2DRectangle(video::SColor color, const core::recti& pos, const core::recti* clip) override
	{
		(void)clip;
		Rects.push_back({color, pos});
	}
	void clear2D()
	{
		Images.clear();
		Rects.clear();
		Glyphs.clear();
	}

	std::vector<SImageCall> Images;
	std::vector<SRectCall> Rects;
	std::vector<core::position2di> Glyphs;
};

//! A cursor at a position a test sets, as fractions of the window.
class CTestCursor : public gui::ICursorControl
{
public:
	void setVisible(bool) override {}
	bool isVisible() const override { return true; }
	void setPosition(s32, s32) override {}
	void setPosition(const core::position2di&) override {}
	void setPosition(f32 x, f32 y) override { Relative = core::position2df(x, y); }
	void setPosition(const core::position2df& p) override { Relative = p; }
	const core::position2di& getPosition() override { return Pixels; }
	core::position2df getRelativePosition() override { return Relative; }
	void setReferenceRect(const core::recti*) override {}

	core::position2df Relative = core::position2df(-1, -1);
	core::position2di Pixels;
};
} // namespace orv::kelv::test
