// The sprite bank: keeps references to its textures and draws sprite frames
// through the video driver.
#pragma once

#include "engine/gui/IGUISpriteBank.h"

namespace orv
{
namespace video
{
class IVideoDriver;
}

namespace gui
{
class CGUISpriteBank : public IGUISpriteBank
{
public:
	//! The driver is grabbed; it may be null (then nothing is drawn).
	explicit CGUISpriteBank(video::IVideoDriver* driver);
	~CGUISpriteBank() override;

	core::array<core::recti>& getPositions() override { return Rectangles; }
	core::array<SGUISprite>& getSprites() override { return Sprites; }

	u32 getTextureCount() const override { return Textures.size(); }
	video::ITexture* getTexture(u32 index) const override;
	void addTexture(video::ITexture* texture) override;
	void setTexture(u32 index, video::ITexture* texture) override;

	void draw2DSprite(u32 index, const core::position2di& pos, const core::recti* clip, const video::SColor& color,
		u32 startTime, u32 currentTime, bool loop, bool center) override;

private:
	video::IVideoDriver* Driver;
	core::array<video::ITexture*> Textures;
	core::array<core::recti> Rectangles;
	core::array<SGUISprite> Sprites;
};
} // namespace gui
} // namespace orv
