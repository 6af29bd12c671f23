// A triangle selector made of the owner node's bounding box: twelve
// triangles, two per face, rebuilt from the node's current local box at
// every query so that they follow a box that changes.
#pragma once

#include "engine/scene/CTriangleSelector.h"

namespace orv::scene
{
class CTriangleBBSelector : public CTriangleSelector
{
public:
	explicit CTriangleBBSelector(ISceneNode* node);

	s32 getTriangleCount() const override { return Removed ? 0 : 12; }
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::matrix4* transform = nullptr) const override;
	using CTriangleSelector::getTriangles;
	ITriangleSelector* clone(ISceneNode* node) const override;

private:
	//! The twelve triangles of the owner's box, all faces turned outwards.
	void rebuild() const;

	mutable core::triangle3df Box[12];
};
} // namespace orv::scene
