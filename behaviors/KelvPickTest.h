// What the click and mouse-over behaviours share: whether the mouse is over
// a node (the pick test), and whether a node that a behaviour remembers is
// still in its scene and shown.
#pragma once

#include "engine/core/line3d.h"
#include "engine/core/position2d.h"

namespace orv::scene
{
class ISceneManager;
class ISceneNode;
class ISceneNodeAnimator;
class ITriangleSelector;

//! Whether the mouse (window pixels) is over the node. Hotspots and 2D
//! overlays test their screen rectangles (borders included). Other nodes
//! test the pick ray from the active camera against their box and, for
//! static meshes unless boxOnly, against their triangles (making the node a
//! triangle selector when it has none). With the occlusion test, a hit that
//! lies behind the first hit of the ray with the world selector (null: none)
//! is no hit.
bool pickKelvNode(ISceneNode* node, ISceneManager* manager, const core::position2di& mouse, bool boxOnly,
	bool occlusion, ITriangleSelector* world);
//! The same test of a 3D node (not a hotspot or overlay) against a given
//! ray instead of the pick ray through the mouse.
bool pickKelvNodeOnRay(ISceneNode* node, ISceneManager* manager, const core::line3df& ray, bool boxOnly,
	bool occlusion, ITriangleSelector* world);

//! True when the node is part of the manager's tree, carries the behaviour,
//! and is visible together with all its ancestors. The node pointer is only
//! compared while the tree is searched, so a node that was deleted since is
//! never touched.
bool isKelvNodeLiveAndShown(ISceneManager* manager, const ISceneNode* node, const ISceneNodeAnimator* behavior);
} // namespace orv::scene
