// Between screen pixels and the 3D scene, through a camera: the pick ray
// under a pixel and the pixel a 3D point lands on. Both use the driver's
// current viewport.
#pragma once

#include "engine/core/line3d.h"
#include "engine/core/position2d.h"

namespace orv::scene
{
class ICameraSceneNode;
class ISceneManager;

//! The ray from the camera (null: the manager's active camera) through pixel
//! (x, y), ending on the far plane. The zero line without manager or camera.
core::line3df rayFromScreen(ISceneManager* manager, s32 x, s32 y, ICameraSceneNode* camera = nullptr);

//! Screen coordinates computed from outside numbers stay within this
//! magnitude, so that adding a size or taking a difference cannot overflow.
constexpr s32 SCREEN_COORDINATE_LIMIT = (1 << 30) - 1;

//! The pixel the point lands on seen through the camera (null: the active
//! camera); (-10000, -10000) for a point behind the camera or one that cannot
//! be projected (NaN), and (-1000, -1000) without manager, driver or camera.
//! Coordinates are clamped to +-SCREEN_COORDINATE_LIMIT.
core::position2di screenFromPosition(ISceneManager* manager, const core::vector3df& position,
	ICameraSceneNode* camera = nullptr);
} // namespace orv::scene
