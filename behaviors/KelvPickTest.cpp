#include "behaviors/KelvPickTest.h"

#include <cmath>

#include "content/CKelv2DOverlayNode.h"
#include "content/CKelvHotspotNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
namespace
{
//! The distance from the start of the line to its first hit with the world,
//! 10^12 without world or hit.
f64 worldDistance(ISceneCollisionManager* collision, const core::line3df& line, ITriangleSelector* world)
{
	core::vector3df point;
	core::triangle3df triangle;
	if (!world || !collision->getCollisionPoint(line, world, point, triangle))
		return 1e12;
	return line.start.getDistanceFrom(point);
}

//! A hit at `distance` along the ray counts unless the world is hit nearer.
//! A hundredth of a unit is allowed, so that the node's own triangles in
//! the world, met again at the same point, never hide it.
bool inFrontOfWorld(f64 distance, f64 world)
{
	return !(distance > world + 0.01);
}

bool pickMesh(ISceneNode* node, ISceneManager* manager, ISceneCollisionManager* collision,
	const core::line3df& ray, bool occlusion, ITriangleSelector* world, bool& decided)
{
	decided = false;
	ITriangleSelector* selector = node->getTriangleSelector();
	if (!selector)
	{
		IMesh* mesh = static_cast<kelv::CKelvMeshSceneNode*>(node)->getMesh();
		ITriangleSelector* made = manager->createTriangleSelector(mesh, node);
		if (!made)
			return false;
		node->setTriangleSelector(made);
		made->drop();
		selector = made;
	}
	decided = true;
	core::vector3df point;
	core::triangle3df triangle;
	if (!collision->getCollisionPoint(ray, selector, point, triangle))
		return false;
	if (!occlusion)
		return true;
	const core::line3df toHit(ray.start, point);
	return inFrontOfWorld(toHit.getLength(), worldDistance(collision, toHit, world));
}
} // namespace

bool pickKelvNode(ISceneNode* node, ISceneManager* manager, const core::position2di& mouse, bool boxOnly,
	bool occlusion, ITriangleSelector* world)
{
	if (!node || !manager)
		return false;
	const u32 type = node->getType();
	if (type == kelv::EKNODE_HOTSPOT)
	{
		auto* hotspot = static_cast<kelv::CKelvHotspotNode*>(node);
		const core::position2di point = hotspot->projectToScreen();
		if (point.X == -10000 && point.Y == -10000)
			return false;
		const core::recti rect = hotspot->getScreenRect(point);
		return mouse.X >= rect.UpperLeftCorner.X && mouse.X <= rect.LowerRightCorner.X &&
			mouse.Y >= rect.UpperLeftCorner.Y && mouse.Y <= rect.LowerRightCorner.Y;
	}
	if (type == kelv::EKNODE_OVERLAY || type == kelv::EKNODE_MOBILE_INPUT)
	{
		video::IVideoDriver* driver = manager->getVideoDriver();
		if (!driver)
			return false;
		const core::recti rect = static_cast<kelv::CKelv2DOverlayNode*>(node)->getScreenRect(driver->getScreenSize());
		return mouse.X >= rect.UpperLeftCorner.X && mouse.X <= rect.LowerRightCorner.X &&
			mouse.Y >= rect.UpperLeftCorner.Y && mouse.Y <= rect.LowerRightCorner.Y;
	}

	ISceneCollisionManager* collision = manager->getCollisionManager();
	if (!collision || !manager->getActiveCamera())
		return false;
	return pickKelvNodeOnRay(node, manager, collision->rayFromScreen(mouse.X, mouse.Y), boxOnly, occlusion, world);
}

bool pickKelvNodeOnRay(ISceneNode* node, ISceneManager* manager, const core::line3df& ray, bool boxOnly,
	bool occlusion, ITriangleSelector* world)
{
	ISceneCollisionManager* collision = manager ? manager->getCollisionManager() : nullptr;
	if (!node || !collision)
		return false;
	const u32 type = node->getType();

	// The box test in the node's own space.
	core::matrix4 inverse;
	if (!node->getAbsoluteTransformation().getInverse(inverse))
		return false;
	core::line3df local = ray;
	inverse.transformVect(local.start);
	inverse.transformVect(local.end);
	if (!node->getBoundingBox().intersectsWithLine(local))
		return false;

	if (type == kelv::EKNODE_MESH && !boxOnly)
	{
		bool decided = false;
		const bool hit = pickMesh(node, manager, collision, ray, occlusion, world, decided);
		if (decided)
			return hit;
	}
	if (!occlusion)
		return true;
	// The box's centre, less the radius of a sphere around its largest half
	// extent, must lie in front of the world.
	const core::aabbox3df box = node->getTransformedBoundingBox();
	const core::vector3df half = box.getExtent() * 0.5f;
	const f64 r = std::max(half.X, std::max(half.Y, half.Z));
	const core::line3df toCentre(ray.start, box.getCenter());
	const f64 d = toCentre.getLength() - std::sqrt(2.0 * r * r);
	return inFrontOfWorld(d, worldDistance(collision, toCentre, world));
}

bool isKelvNodeLiveAndShown(ISceneManager* manager, const ISceneNode* node, const ISceneNodeAnimator* behavior)
{
	if (!manager || !node)
		return false;
	// Depth-first search by pointer from the root; nothing is read from the
	// remembered node until it is found in the tree.
	core::array<ISceneNode*> stack;
	stack.push_back(manager->getRoot());
	while (!stack.empty())
	{
		ISceneNode* at = stack.getLast();
		stack.erase(stack.size() - 1);
		if (at == node)
		{
			const core::array<ISceneNodeAnimator*>& behaviors = at->getAnimators();
			for (u32 i = 0; i < behaviors.size(); ++i)
				if (behaviors[i] == behavior)
					return at->isVisibleWithAncestors();
			return false;
		}
		const core::array<ISceneNode*>& children = at->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			stack.push_back(children[i]);
	}
	return false;
}
} // namespace orv::scene
