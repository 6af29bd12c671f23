// The spatial questions of a scene: where a line first hits a collision
// world, how an ellipsoid moves through it (collide and slide), the ray
// under a screen position and the screen position of a point, and which
// node's bounding box a ray hits first.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/line3d.h"
#include "engine/core/position2d.h"
#include "engine/core/triangle3d.h"

namespace orv::scene
{
class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
	//! The hit of the line with the selector's triangles nearest to the
	//! line's start; with frontFacesOnly, triangles turned away from the
	//! line's direction are passed through. False when nothing is hit.
	virtual bool getCollisionPoint(const core::line3df& line, const ITriangleSelector* selector,
		core::vector3df& outCollisionPoint, core::triangle3df& outTriangle, bool frontFacesOnly = false) = 0;

	//! Sweeps the ellipsoid (centre, half extents) along velocity against
	//! the selector's triangles, sliding along what it touches, then along
	//! gravity; returns the new centre. outFalling tells whether the gravity
	//! sweep found no surface to stand on; outTriangle is the last triangle
	//! touched (in world space).
	virtual core::vector3df collideAndSlide(const ITriangleSelector* selector, const core::vector3df& position,
		const core::vector3df& radius, const core::vector3df& velocity, core::triangle3df& outTriangle,
		bool& outFalling, f32 slidingSpeed = 0.0005f, const core::vector3df& gravity = core::vector3df(0, 0, 0)) = 0;

	//! The ray from the camera (null: the active one) through pixel (x, y)
	//! to the far plane; the zero line without a camera.
	virtual core::line3df rayFromScreen(s32 x, s32 y, ICameraSceneNode* camera = nullptr) = 0;
	//! The pixel of the point seen through the camera: (-10000, -10000)
	//! behind it, (-1000, -1000) without a camera.
	virtual core::position2di screenFromPosition(const core::vector3df& position,
		ICameraSceneNode* camera = nullptr) = 0;

	//! The node whose bounding box the ray under the pixel hits, or null.
	virtual ISceneNode* pickNodeAtScreen(s32 x, s32 y, s32 idMask = 0, bool noDebugObjects = false) = 0;
	//! The visible node (id AND idMask not 0 unless idMask is 0) whose
	//! bounding box the line hits, or null.
	virtual ISceneNode* pickNodeOnRay(const core::line3df& line, s32 idMask = 0, bool noDebugObjects = false) = 0;
	//! The node straight ahead of the camera within its far distance.
	virtual ISceneNode* pickNodeInView(ICameraSceneNode* camera, s32 idMask = 0, bool noDebugObjects = false) = 0;
};
} // namespace orv::scene
