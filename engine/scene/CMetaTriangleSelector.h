// A triangle selector made of other selectors: the collision world of a
// scene. Queries ask the members in order, each writing into the space the
// ones before it left; members owned by the excluded node are skipped, so
// that a moving node does not collide with itself.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
class CMetaTriangleSelector : public IMetaTriangleSelector
{
public:
	CMetaTriangleSelector();
	~CMetaTriangleSelector() override;
	CMetaTriangleSelector(const CMetaTriangleSelector&) = delete;
	CMetaTriangleSelector& operator=(const CMetaTriangleSelector&) = delete;

	s32 getTriangleCount() const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
		const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3df& box, const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::matrix4* transform = nullptr) const override;

	//! A collection has no owner.
	ISceneNode* getOwnerNode() const override { return nullptr; }
	void setExcludedNode(ISceneNode* node) override { Excluded = node; }
	ISceneNode* getExcludedNode() const { return Excluded; }
	void setNodeRemoved(bool removed) override { Removed = removed; }
	//! A collection of the same members.
	ITriangleSelector* clone(ISceneNode* node) const override;

	void addSelector(ITriangleSelector* selector) override;
	bool removeSelector(ITriangleSelector* selector) override;
	void removeAllSelectors() override;
	u32 getSelectorCount() const { return Selectors.size(); }
	ITriangleSelector* getSelector(u32 index) const { return index < Selectors.size() ? Selectors[index] : nullptr; }

private:
	bool isSkipped(const ITriangleSelector* selector) const
	{
		return Excluded && selector->getOwnerNode() == Excluded;
	}
	//! Runs query(member, out, room, count) for every member not skipped.
	template <class Query>
	void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, Query query) const;

	core::array<ITriangleSelector*> Selectors;
	ISceneNode* Excluded = nullptr;
	bool Removed = false;
};
} // namespace orv::scene
