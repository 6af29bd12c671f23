// A sprite bank: textures, rectangles on them, and sprites made of frames
// that each name a texture and a rectangle. Fonts keep their glyphs in one.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/orvArray.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"

namespace orv
{
namespace video
{
class ITexture;
}

namespace gui
{
//! One frame of a sprite: which texture and which rectangle of the bank.
struct SGUISpriteFrame
{
	u32 textureNumber = 0;
	u32 rectNumber = 0;
};

//! A sprite: its frames, shown frameTime milliseconds each.
struct SGUISprite
{
	core::array<SGUISpriteFrame> Frames;
	u32 frameTime = 0;
};

class IGUISpriteBank : public virtual IReferenceCounted
{
public:
	//! The rectangles (upper-left and lower-right corners) on the textures.
	virtual core::array<core::recti>& getPositions() = 0;
	virtual core::array<SGUISprite>& getSprites() = 0;

	virtual u32 getTextureCount() const = 0;
	//! Null when the index is out of range.
	virtual video::ITexture* getTexture(u32 index) const = 0;
	//! Appends the texture (a reference is taken; null is kept as a gap).
	virtual void addTexture(video::ITexture* texture) = 0;
	//! Replaces texture index, growing the list with gaps when needed.
	virtual void setTexture(u32 index, video::ITexture* texture) = 0;

	//! Draws the frame of the sprite that is current at currentTime (counted
	//! from startTime; with loop the animation repeats, otherwise it stops on
	//! its last frame) at pos, clipped, modulated by color, with the
	//! texture's alpha channel. center puts the frame's centre at pos.
	//! Draws nothing for a sprite, texture or rectangle that does not exist.
	virtual void draw2DSprite(u32 index, const core::position2di& pos, const core::recti* clip = nullptr,
		const video::SColor& color = video::SColor(255, 255, 255, 255), u32 startTime = 0, u32 currentTime = 0,
		bool loop = true, bool center = false) = 0;
};
} // namespace gui
} // namespace orv
