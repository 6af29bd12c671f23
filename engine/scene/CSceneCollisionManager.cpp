/*
 * Answers collision and picking queries for a scene manager. getCollisionPoint fills the shared
 * Triangles array from a selector and intersects the line with each triangle's plane, keeping the
 * hit nearest the line's start. collideAndSlide hands its work to Sweep, which is built over the
 * same array. Screen rays and projections call the free functions with the manager. Picking walks
 * the node tree from the root and compares bounding boxes in each node's local space.
 */
#include "engine/scene/CSceneCollisionManager.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/orvCollisionMath.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvScreenProjection.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
// Triangles is declared before Sweep, so the array already exists when Sweep is constructed with
// it.
CSceneCollisionManager::CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver)
	: Manager(manager), Driver(driver), Sweep(Triangles)
{
	setDebugName("CSceneCollisionManager");
	if (Driver)
		Driver->grab();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
	if (Driver)
		Driver->drop();
}

bool CSceneCollisionManager::getCollisionPoint(const core::line3df& line, const ITriangleSelector* selector,
	core::vector3df& outCollisionPoint, core::triangle3df& outTriangle, bool frontFacesOnly)
{
	if (!selector)
		return false;
	const s32 count = selector->getTriangleCount();
	if (count <= 0)
		return false;
	// The array only grows; a later, smaller selector reuses its front part.
	if (Triangles.size() < static_cast<u32>(count))
		Triangles.set_used(static_cast<u32>(count));
	s32 found = 0;
	selector->getTriangles(Triangles.pointer(), count, found, line);

	core::vector3df direction = line.getVector();
	direction.normalize();
	const f32 rayLengthSq = line.getLengthSQ();
	const core::vector3df rayMin(core::min_(line.start.X, line.end.X), core::min_(line.start.Y, line.end.Y),
		core::min_(line.start.Z, line.end.Z));
	const core::vector3df rayMax(core::max_(line.start.X, line.end.X), core::max_(line.start.Y, line.end.Y),
		core::max_(line.start.Z, line.end.Z));

	f32 nearest = FLT_MAX;
	bool hit = false;
	for (s32 i = 0; i < found; ++i)
	{
		const core::triangle3df& t = Triangles[static_cast<u32>(i)];
		// Triangles wholly beside the ray's box.
		if ((t.pointA.X < rayMin.X && t.pointB.X < rayMin.X && t.pointC.X < rayMin.X) ||
			(t.pointA.X > rayMax.X && t.pointB.X > rayMax.X && t.pointC.X > rayMax.X) ||
			(t.pointA.Y < rayMin.Y && t.pointB.Y < rayMin.Y && t.pointC.Y < rayMin.Y) ||
			(t.pointA.Y > rayMax.Y && t.pointB.Y > rayMax.Y && t.pointC.Y > rayMax.Y) ||
			(t.pointA.Z < rayMin.Z && t.pointB.Z < rayMin.Z && t.pointC.Z < rayMin.Z) ||
			(t.pointA.Z > rayMax.Z && t.pointB.Z > rayMax.Z && t.pointC.Z > rayMax.Z))
			continue;
		// Triangles that cannot be nearer than the best hit so far: their
		// box is farther from the start.
		if (hit)
		{
			core::aabbox3df box(t.pointA);
			box.addInternalPoint(t.pointB);
			box.addInternalPoint(t.pointC);
			const core::vector3df closest(core::clamp(line.start.X, box.MinEdge.X, box.MaxEdge.X),
				core::clamp(line.start.Y, box.MinEdge.Y, box.MaxEdge.Y),
				core::clamp(line.start.Z, box.MinEdge.Z, box.MaxEdge.Z));
			// Both sides are squared: nearest holds the squared distance of the best hit so far.
			if (closest.getDistanceFromSQ(line.start) >= nearest)
				continue;
		}

		// The plane's normal is used unnormalised: the hit does not depend
		// on its length, and the parallel test scales with it.
		const core::vector3df normal = t.getNormal();
		const f32 normalDotDirection = normal.dotProduct(direction);
		// Front faces have normals pointing against the ray; the negated test also rejects a NaN
		// product.
		if (frontFacesOnly && !(normalDotDirection <= 0.0f))
			continue;
		// This is the squared form of |unit normal · direction| <= ROUNDING_ERROR_f32, needing no
		// square root; rays that run nearly parallel to the plane are skipped.
		if (normalDotDirection * normalDotDirection <=
			core::ROUNDING_ERROR_f32 * core::ROUNDING_ERROR_f32 * normal.getLengthSQ())
			continue;
		// The signed distance from the start to the plane, measured along the unit direction.
		const f32 distance = normal.dotProduct(t.pointA - line.start) / normalDotDirection;
		const core::vector3df point = line.start + direction * distance;
		if (!isPointInsideTriangle(point, t))
			continue;
		const f32 toStart = point.getDistanceFromSQ(line.start);
		// Keeps points on the segment, since both ends must be nearer than its length. On a line
		// of length 10, a point 3 behind the start lies 13 from the end; 169 >= 100, so it is
		// rejected.
		if (toStart < rayLengthSq && point.getDistanceFromSQ(line.end) < rayLengthSq && toStart < nearest)
		{
			nearest = toStart;
			outCollisionPoint = point;
			outTriangle = t;
			hit = true;
		}
	}
	return hit;
}

core::vector3df CSceneCollisionManager::collideAndSlide(const ITriangleSelector* selector,
	const core::vector3df& position, const core::vector3df& radius, const core::vector3df& velocity,
	core::triangle3df& outTriangle, bool& outFalling, f32 slidingSpeed, const core::vector3df& gravity)
{
	return Sweep.collideAndSlide(selector, position, radius, velocity, outTriangle, outFalling, slidingSpeed, gravity);
}

core::line3df CSceneCollisionManager::rayFromScreen(s32 x, s32 y, ICameraSceneNode* camera)
{
	return scene::rayFromScreen(Manager, x, y, camera);
}

core::position2di CSceneCollisionManager::screenFromPosition(const core::vector3df& position,
	ICameraSceneNode* camera)
{
	return scene::screenFromPosition(Manager, position, camera);
}

ISceneNode* CSceneCollisionManager::pickNodeAtScreen(s32 x, s32 y, s32 idMask, bool noDebugObjects)
{
	const core::line3df ray = rayFromScreen(x, y);
	// A ray with equal ends picks nothing.
	if (ray.start.equals(ray.end))
		return nullptr;
	return pickNodeOnRay(ray, idMask, noDebugObjects);
}

ISceneNode* CSceneCollisionManager::pickNodeOnRay(const core::line3df& line, s32 idMask, bool noDebugObjects)
{
	if (!Manager)
		return nullptr;
	f32 best = FLT_MAX;
	ISceneNode* result = nullptr;
	pickBelow(Manager->getRoot(), line, idMask, noDebugObjects, best, result);
	return result;
}

void CSceneCollisionManager::pickBelow(ISceneNode* parent, const core::line3df& line, s32 idMask,
	bool noDebugObjects, f32& best, ISceneNode*& result) const
{
	const core::array<ISceneNode*>& children = parent->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		ISceneNode* node = children[i];
		// An idMask of 0 accepts any id; otherwise the id must share a bit with the mask. For
		// example, mask 6 accepts id 2 but not id 1.
		const bool candidate = node->isVisible() && !(noDebugObjects && node->isDebugObject()) &&
			(idMask == 0 || (idMask & node->getId()) != 0);
		if (candidate)
		{
			core::matrix4 toLocal;
			// A node without an inverse is skipped together with its subtree, since continue also
			// passes over the recursion below.
			if (!node->getAbsoluteTransformation().getInverse(toLocal))
				continue;
			core::line3df local = line;
			toLocal.transformVect(local.start);
			toLocal.transformVect(local.end);
			const core::aabbox3df& box = node->getBoundingBox();
			if (box.intersectsWithLine(local))
			{
				core::vector3df corners[8];
				box.getEdges(corners);
				f32 distance = 0.0f;
				// The measure is the squared distance to the box's farthest corner, in the node's
				// own units, and the smallest measure wins.
				for (const core::vector3df& corner : corners)
					distance = core::max_(distance, corner.getDistanceFromSQ(local.start));
				if (distance < best)
				{
					best = distance;
					result = node;
				}
			}
		}
		// Children are searched whether or not their parent was a candidate, so children of hidden
		// nodes can still be picked.
		pickBelow(node, line, idMask, noDebugObjects, best, result);
	}
}

ISceneNode* CSceneCollisionManager::pickNodeInView(ICameraSceneNode* camera, s32 idMask, bool noDebugObjects)
{
	if (!camera)
		return nullptr;
	const core::vector3df start = camera->getAbsolutePosition();
	core::vector3df direction = camera->getTarget() - start;
	direction.normalize();
	// The ray runs from the camera toward its target, as long as the far value.
	return pickNodeOnRay(core::line3df(start, start + direction * camera->getFarValue()), idMask, noDebugObjects);
}
} // namespace orv::scene
