/*
 * Sweeps a unit sphere through triangles scaled into ellipsoid space. collideAndSlide checks its
 * inputs and sets the world-space pass fields; then, for the movement and again for gravity, it
 * calls fetchTriangles and collideWithWorld. Each collideWithWorld step resets the per-step
 * fields, runs testTriangle over the fetched triangles to keep the nearest contact, moves up to
 * that contact and recurses with the slid remainder. TriangleHits and the nearest triangle carry
 * across steps, and the final centre is scaled back to world space.
 */
#include "engine/scene/CEllipsoidSweep.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvCollisionMath.h"

namespace orv::scene
{
namespace
{
//! The smaller solution of a·x² + b·x + c = 0 that lies in (0, maxR), if any.
bool lowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32& root)
{
	// Only roots strictly between 0 and maxR count. E.g. a = 1, b = -4, c = 3 has roots 1 and 3;
	// with maxR 2 the result is 1.
	const f32 determinant = b * b - 4.0f * a * c;
	if (determinant < 0.0f)
		return false;
	const f32 sqrtD = std::sqrt(determinant);
	f32 r1 = (-b - sqrtD) / (2 * a);
	f32 r2 = (-b + sqrtD) / (2 * a);
	if (r1 > r2)
	{
		const f32 t = r2;
		r2 = r1;
		r1 = t;
	}
	if (r1 > 0 && r1 < maxR)
	{
		root = r1;
		return true;
	}
	if (r2 > 0 && r2 < maxR)
	{
		root = r2;
		return true;
	}
	return false;
}
} // namespace

core::vector3df CEllipsoidSweep::collideAndSlide(const ITriangleSelector* selector, const core::vector3df& position,
	const core::vector3df& radius, const core::vector3df& velocity, core::triangle3df& outTriangle, bool& outFalling,
	f32 slidingSpeed, const core::vector3df& gravity)
{
	if (!selector || radius.X == 0 || radius.Y == 0 || radius.Z == 0)
		return position;
	if (!isFinite(position) || !isFinite(radius) || !isFinite(velocity) || !isFinite(gravity) ||
		!std::isfinite(slidingSpeed))
		return position;

	Selector = selector;
	// Only the size of each component counts; the divisions by Radius below rely on none being 0.
	Radius.set(std::fabs(radius.X), std::fabs(radius.Y), std::fabs(radius.Z));
	WorldPosition = position;
	WorldVelocity = velocity;
	SlidingSpeed = slidingSpeed;
	// Counts every new nearest contact over a whole pass, recursion steps included.
	TriangleHits = 0;

	fetchTriangles();
	core::vector3df result = collideWithWorld(0, position / Radius, velocity / Radius);

	bool falling = false;
	if (!gravity.equals(core::vector3df(0, 0, 0)))
	{
		// The gravity pass starts where the movement ended, so its box and triangles are fetched
		// again around that point.
		WorldPosition = result * Radius;
		WorldVelocity = gravity;
		TriangleHits = 0;
		fetchTriangles();
		result = collideWithWorld(0, result, gravity / Radius);
		falling = TriangleHits == 0;
		if (!falling)
		{
			// Standing needs a surface that is more floor than wall.
			core::vector3df n = IntersectionTriangle.getNormal();
			n.normalize();
			// The normal's Y must exceed both other components in size. E.g. (0, 1, 0) stands,
			// while (0.8, 0.6, 0) falls.
			falling = !(std::fabs(n.Y) > std::fabs(n.X) && std::fabs(n.Y) > std::fabs(n.Z));
		}
	}

	const core::vector3df moved = result * Radius;
	// Coordinates near the float range's end can overflow on the way; such
	// a sweep does not move the ellipsoid.
	if (!isFinite(moved))
		return position;
	outFalling = falling;
	// Written only after a contact in the last pass run, which is the gravity pass whenever
	// gravity is not zero.
	if (TriangleHits > 0)
		outTriangle.set(IntersectionTriangle.pointA * Radius, IntersectionTriangle.pointB * Radius,
			IntersectionTriangle.pointC * Radius);
	return moved;
}

void CEllipsoidSweep::fetchTriangles()
{
	// The way of the whole pass, grown by the radius; every recursion step
	// of the pass stays inside it.
	core::aabbox3df box(WorldPosition);
	box.addInternalPoint(WorldPosition + WorldVelocity);
	box.MinEdge -= Radius;
	box.MaxEdge += Radius;

	const s32 count = Selector->getTriangleCount();
	if (count <= 0)
	{
		TriangleCount = 0;
		return;
	}
	// The array only grows; TriangleCount, not its size, tells how many entries hold this fetch.
	if (Triangles.size() < static_cast<u32>(count))
		Triangles.set_used(static_cast<u32>(count));
	core::matrix4 scale;
	scale.setScale(core::vector3df(1.0f / Radius.X, 1.0f / Radius.Y, 1.0f / Radius.Z));
	s32 written = 0;
	Selector->getTriangles(Triangles.pointer(), count, written, box, &scale);
	TriangleCount = static_cast<u32>(written);
}

core::vector3df CEllipsoidSweep::collideWithWorld(u32 depth, const core::vector3df& position,
	const core::vector3df& velocity)
{
	// Depths 0 to MaxDepth allow six steps; past them the step's position stands.
	if (depth > MaxDepth)
		return position;

	Velocity = velocity;
	NormalizedVelocity = velocity;
	NormalizedVelocity.normalize();
	BasePoint = position;
	FoundCollision = false;
	NearestDistance = FLT_MAX;

	for (u32 i = 0; i < TriangleCount; ++i)
		testTriangle(Triangles[i]);

	if (!FoundCollision)
		return position + velocity;

	// Stop just short of the contact, so that the next step does not start
	// inside the triangle.
	const core::vector3df destination = position + velocity;
	core::vector3df newBase = position;
	// Closer than SlidingSpeed, the base stays put. E.g. NearestDistance 4 and SlidingSpeed 0.5
	// move the base 3.5 along the velocity and pull the contact 0.5 back towards the start.
	if (NearestDistance >= SlidingSpeed)
	{
		core::vector3df v = velocity;
		v.setLength(NearestDistance - SlidingSpeed);
		newBase = BasePoint + v;
		v.normalize();
		IntersectionPoint -= v * SlidingSpeed;
	}

	// Slide the rest of the way along the plane touching the sphere there.
	const core::vector3df slideOrigin = IntersectionPoint;
	core::vector3df slideNormal = newBase - IntersectionPoint;
	slideNormal.normalize();
	const f32 d = -slideNormal.dotProduct(slideOrigin);
	// Projects the step's end onto the sliding plane, dropping the part of the movement that goes
	// into the surface.
	const core::vector3df newDestination = destination - slideNormal * (slideNormal.dotProduct(destination) + d);
	const core::vector3df newVelocity = newDestination - IntersectionPoint;

	// A remainder shorter than SlidingSpeed ends the movement here.
	if (newVelocity.getLength() < SlidingSpeed)
		return newBase;
	return collideWithWorld(depth + 1, newBase, newVelocity);
}

void CEllipsoidSweep::testTriangle(const core::triangle3df& triangle)
{
	core::vector3df normal = triangle.getNormal();
	// A triangle without area has no face to touch.
	if (normal.getLengthSQ() == 0.0f)
		return;
	normal.normalize();
	// Only faces turned against the movement.
	if (!(normal.dotProduct(NormalizedVelocity) <= 0.0f))
		return;
	const f32 planeD = -normal.dotProduct(triangle.pointA);

	// In ellipsoid space the sphere touches the plane while this distance is within [-1, 1].
	const f32 signedDistance = normal.dotProduct(BasePoint) + planeD;
	const f32 normalDotVelocity = normal.dotProduct(Velocity);

	bool embedded = false;
	f32 t0 = 0.0f;
	if (std::fabs(normalDotVelocity) <= core::ROUNDING_ERROR_f32)
	{
		// Moving parallel to the plane: touching only when already in it.
		if (std::fabs(signedDistance) > 1.0f)
			return;
		embedded = true;
	}
	else
	{
		// Times at which the signed distance reaches -1 and 1. E.g. a distance of 3 with
		// normalDotVelocity -4 gives 1 and 0.5, which swap so that contact begins at 0.5 of the
		// step.
		t0 = (-1.0f - signedDistance) / normalDotVelocity;
		f32 t1 = (1.0f - signedDistance) / normalDotVelocity;
		if (t0 > t1)
		{
			const f32 t = t1;
			t1 = t0;
			t0 = t;
		}
		if (t0 > 1.0f || t1 < 0.0f)
			return;
		t0 = core::clamp(t0, 0.0f, 1.0f);
	}

	core::vector3df collisionPoint;
	bool found = false;
	f32 t = 1.0f;

	if (!embedded)
	{
		// Where the sphere first touches the plane, if inside the triangle.
		const core::vector3df planeIntersection = BasePoint - normal + Velocity * t0;
		if (isPointInsideTriangle(planeIntersection, triangle))
		{
			found = true;
			t = t0;
			collisionPoint = planeIntersection;
		}
	}

	if (!found)
	{
		// Corner and edge tests accept only roots below the current t, so each later hit is
		// earlier along the step.
		const f32 velocitySq = Velocity.getLengthSQ();
		f32 root = 0.0f;

		// The corners.
		const core::vector3df* corners[3] = {&triangle.pointA, &triangle.pointB, &triangle.pointC};
		for (const core::vector3df* corner : corners)
		{
			const f32 a = velocitySq;
			const f32 b = 2.0f * Velocity.dotProduct(BasePoint - *corner);
			// Solves |BasePoint + Velocity·t - corner|² = 1, the time the sphere's surface reaches
			// the corner.
			const f32 c = (*corner - BasePoint).getLengthSQ() - 1.0f;
			if (lowestRoot(a, b, c, t, root))
			{
				t = root;
				found = true;
				collisionPoint = *corner;
			}
		}

		// The edges A→B, B→C, C→A.
		for (u32 e = 0; e < 3; ++e)
		{
			const core::vector3df& p1 = *corners[e];
			const core::vector3df& p2 = *corners[(e + 1) % 3];
			const core::vector3df edge = p2 - p1;
			const core::vector3df baseToVertex = p1 - BasePoint;
			const f32 edgeSq = edge.getLengthSQ();
			const f32 edgeDotVelocity = edge.dotProduct(Velocity);
			const f32 edgeDotBaseToVertex = edge.dotProduct(baseToVertex);

			const f32 a = edgeSq * -velocitySq + edgeDotVelocity * edgeDotVelocity;
			const f32 b = edgeSq * (2.0f * Velocity.dotProduct(baseToVertex)) -
				2.0f * edgeDotVelocity * edgeDotBaseToVertex;
			const f32 c = edgeSq * (1.0f - baseToVertex.getLengthSQ()) + edgeDotBaseToVertex * edgeDotBaseToVertex;
			if (lowestRoot(a, b, c, t, root))
			{
				// Where along the edge the contact lies; outside 0 to 1, the sphere meets the
				// edge's line beyond the triangle.
				const f32 f = (edgeDotVelocity * root - edgeDotBaseToVertex) / edgeSq;
				if (f >= 0.0f && f <= 1.0f)
				{
					t = root;
					found = true;
					collisionPoint = p1 + edge * f;
				}
			}
		}
	}

	if (!found)
		return;
	// Measured in ellipsoid units along the step; the nearest contact over all triangles is kept.
	const f32 distance = t * Velocity.getLength();
	if (!FoundCollision || distance < NearestDistance)
	{
		NearestDistance = distance;
		IntersectionPoint = collisionPoint;
		IntersectionTriangle = triangle;
		FoundCollision = true;
		++TriangleHits;
	}
}
} // namespace orv::scene
