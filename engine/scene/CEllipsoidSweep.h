// Collide and slide: an axis-aligned ellipsoid swept along a movement
// against the triangles of a selector. The sweep works in ellipsoid space
// (coordinates divided by the radius, where the ellipsoid is the unit
// sphere): it finds the first triangle the sphere touches along the way
// (face, corner or edge), stops just short of it, and slides the rest of the
// movement along the plane that touches the sphere there, at most six times
// per movement. A second sweep along gravity then decides whether the
// ellipsoid stands on something or falls.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/triangle3d.h"

namespace orv::scene
{
class ITriangleSelector;

class CEllipsoidSweep
{
public:
	//! `triangles` is the array the queries write into; it is grown as the
	//! selector needs and reused, so that steady sweeps do not allocate.
	explicit CEllipsoidSweep(core::array<core::triangle3df>& triangles) : Triangles(triangles) {}

	//! Returns the new centre; see ISceneCollisionManager::collideAndSlide.
	//! Without a selector, with a radius component of 0, or with a value
	//! that is not a finite number the position comes back unchanged (and
	//! outFalling is not written); a negative radius counts by its size.
	core::vector3df collideAndSlide(const ITriangleSelector* selector, const core::vector3df& position,
		const core::vector3df& radius, const core::vector3df& velocity, core::triangle3df& outTriangle,
		bool& outFalling, f32 slidingSpeed, const core::vector3df& gravity);

	//! The most recursion levels of one movement.
	static constexpr u32 MaxDepth = 5;

private:
	//! One pass along one movement (the wanted one or gravity).
	core::vector3df collideWithWorld(u32 depth, const core::vector3df& position, const core::vector3df& velocity);
	//! Fetches the triangles around the pass's way, in ellipsoid space.
	void fetchTriangles();
	void testTriangle(const core::triangle3df& triangle);

	core::array<core::triangle3df>& Triangles;
	u32 TriangleCount = 0;
	const ITriangleSelector* Selector = nullptr;

	// The pass, in world space.
	core::vector3df WorldPosition;
	core::vector3df WorldVelocity;
	core::vector3df Radius;
	f32 SlidingSpeed = 0.0f;
	u32 TriangleHits = 0;

	// The current step, in ellipsoid space.
	core::vector3df Velocity;
	core::vector3df NormalizedVelocity;
	core::vector3df BasePoint;
	bool FoundCollision = false;
	f32 NearestDistance = 0.0f;
	core::vector3df IntersectionPoint;
	core::triangle3df IntersectionTriangle;
};
} // namespace orv::scene
