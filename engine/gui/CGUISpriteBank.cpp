/*
 * Keeps textures, each grabbed, in an array indexed by texture number, beside rectangles and
 * sprites whose frames name a texture and a rectangle. draw2DSprite chooses the frame from the
 * elapsed time and draws that rectangle of that texture through the driver.
 */
#include "engine/gui/CGUISpriteBank.h"

#include "engine/video/IVideoDriver.h"

namespace orv
{
namespace gui
{
CGUISpriteBank::CGUISpriteBank(video::IVideoDriver* driver) : Driver(driver)
{
	setDebugName("CGUISpriteBank");
	if (Driver)
		Driver->grab();
}

CGUISpriteBank::~CGUISpriteBank()
{
	for (u32 i = 0; i < Textures.size(); ++i)
		if (Textures[i])
			Textures[i]->drop();
	if (Driver)
		Driver->drop();
}

video::ITexture* CGUISpriteBank::getTexture(u32 index) const
{
	return index < Textures.size() ? Textures[index] : nullptr;
}

void CGUISpriteBank::addTexture(video::ITexture* texture)
{
	if (texture)
		texture->grab();
	Textures.push_back(texture);
}

void CGUISpriteBank::setTexture(u32 index, video::ITexture* texture)
{
	// An index past the end pads the array with nulls; the new texture is grabbed before the old
	// one is dropped, so setting the same texture again keeps it alive.
	while (index >= Textures.size())
		Textures.push_back(nullptr);
	if (texture)
		texture->grab();
	if (Textures[index])
		Textures[index]->drop();
	Textures[index] = texture;
}

void CGUISpriteBank::draw2DSprite(u32 index, const core::position2di& pos, const core::recti* clip,
	const video::SColor& color, u32 startTime, u32 currentTime, bool loop, bool center)
{
	// Nothing is drawn without a driver, for an unknown sprite or for one without frames.
	if (!Driver || index >= Sprites.size() || Sprites[index].Frames.empty())
		return;
	const SGUISprite& sprite = Sprites[index];

	// Which frame is current: a sprite without a frame time shows its first
	// frame for ever.
	u32 frame = 0;
	if (sprite.frameTime)
	{
		const u32 elapsed = currentTime - startTime;
		// For example, frameTime 100 and 250 elapsed give step 2; with two frames, looping shows
		// frame 0 and not looping stays on the last, frame 1.
		const u32 step = elapsed / sprite.frameTime;
		if (loop)
			frame = step % sprite.Frames.size();
		else
			frame = step >= sprite.Frames.size() ? sprite.Frames.size() - 1 : step;
	}

	const SGUISpriteFrame& f = sprite.Frames[frame];
	video::ITexture* texture = getTexture(f.textureNumber);
	if (!texture || f.rectNumber >= Rectangles.size())
		return;
	const core::recti& source = Rectangles[f.rectNumber];
	// Corners from a damaged marker image may be crossed; such a rectangle
	// has nothing to show.
	if (!source.isValid())
		return;

	core::position2di at = pos;
	if (center)
	{
		// Moves the position by half the size, e.g. a 10 by 7 rectangle at (50, 50) is drawn from
		// (45, 47).
		at.X -= source.getWidth() / 2;
		at.Y -= source.getHeight() / 2;
	}
	Driver->draw2DImage(texture, at, source, clip, color, true);
}
} // namespace gui
} // namespace orv
