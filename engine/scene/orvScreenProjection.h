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

//! The pixel the point lands on seen through the camera (null: the active
//! camera); (-10000, -10000) for a point behind the camera and
//! (-1000, -1000) without manager, driver or camera.
core::position2di screenFromPosition(ISceneManager* manager, const core::vector3df& position,
	ICameraSceneNode* camera = nullptr);
} // namespace orv::scene
