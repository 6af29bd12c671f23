// The one blitter behind every image-to-image copy. The target rectangle is
// clipped against the target image and the optional clip rectangle; the
// source rectangle shrinks with it.
#pragma once

#include "engine/video/IImage.h"

namespace orv::video
{
enum EBLIT_OPERATION : s32
{
	//! Fills the rectangle with the colour.
	EBO_COLOR = 0,
	//! Blends the colour over the rectangle by the colour's alpha.
	EBO_COLOR_ALPHA,
	//! Copies the source, converting its format.
	EBO_TEXTURE,
	//! Blends the source over the target by the source alpha.
	EBO_TEXTURE_ALPHA_BLEND,
	//! As EBO_TEXTURE_ALPHA_BLEND with the source first multiplied by the colour.
	EBO_TEXTURE_ALPHA_COLOR_BLEND
};

//! Runs one operation. destClip limits the target area (for the colour
//! operations it is the area; null means the whole target); destPos is where the
//! source rectangle lands; sourceRect null means the whole source. Returns the
//! number of pixels written.
s32 blitImage(EBLIT_OPERATION op, IImage* dest, const core::recti* destClip, const core::position2di* destPos,
              IImage* source, const core::recti* sourceRect, u32 argb);
} // namespace orv::video
