/*
 * Combines other triangle selectors into one. Each member is grabbed by addSelector and dropped by
 * removeSelector, removeAllSelectors or the destructor. Queries go through collect, which runs the
 * same query on each member in turn. Each member writes its triangles after the ones already
 * written and gets only the room that is left.
 */
#include "engine/scene/CMetaTriangleSelector.h"

namespace orv::scene
{
CMetaTriangleSelector::CMetaTriangleSelector()
{
	setDebugName("CMetaTriangleSelector");
}

CMetaTriangleSelector::~CMetaTriangleSelector()
{
	removeAllSelectors();
}

s32 CMetaTriangleSelector::getTriangleCount() const
{
	s32 count = 0;
	// The count is zero while the node is marked removed. Otherwise it is the sum over all
	// members.
	for (u32 i = 0; i < Selectors.size() && !Removed; ++i)
		count += Selectors[i]->getTriangleCount();
	return count;
}

template <class Query>
void CMetaTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	Query query) const
{
	if (Removed)
		return;
	s32 written = 0;
	// The query stops as soon as the array is full. With arraySize 10, if the first member writes
	// 7, the second gets the room of 3 at offset 7.
	for (u32 i = 0; i < Selectors.size() && written < arraySize; ++i)
	{
		if (isSkipped(Selectors[i]))
			continue;
		s32 count = 0;
		// Each member reports its own count, which is added to the running total so that the next
		// member writes after it.
		query(Selectors[i], triangles + written, arraySize - written, count);
		written += count;
	}
	outTriangleCount = written;
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3df& line, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
		[&](const ITriangleSelector* s, core::triangle3df* out, s32 room, s32& count) {
			s->getTriangles(out, room, count, line, transform);
		});
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3df& box, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
		[&](const ITriangleSelector* s, core::triangle3df* out, s32 room, s32& count) {
			s->getTriangles(out, room, count, box, transform);
		});
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
		[&](const ITriangleSelector* s, core::triangle3df* out, s32 room, s32& count) {
			s->getTriangles(out, room, count, transform);
		});
}

ITriangleSelector* CMetaTriangleSelector::clone(ISceneNode* node) const
{
	(void)node;
	// The copy grabs the same members, so they are shared, not duplicated. The node argument and
	// the excluded node are not carried over.
	auto* copy = new CMetaTriangleSelector();
	for (u32 i = 0; i < Selectors.size(); ++i)
		copy->addSelector(Selectors[i]);
	copy->Removed = Removed;
	return copy;
}

void CMetaTriangleSelector::addSelector(ITriangleSelector* selector)
{
	// A selector cannot contain itself, because queries would then recurse into the same object. A
	// selector added twice is grabbed and queried twice.
	if (!selector || selector == this)
		return;
	selector->grab();
	Selectors.push_back(selector);
}

bool CMetaTriangleSelector::removeSelector(ITriangleSelector* selector)
{
	for (u32 i = 0; i < Selectors.size(); ++i)
	{
		if (Selectors[i] == selector)
		{
			// Only the first matching entry is removed. The entry is erased before the reference
			// is dropped, so the array never holds a freed pointer.
			Selectors.erase(i);
			selector->drop();
			return true;
		}
	}
	return false;
}

void CMetaTriangleSelector::removeAllSelectors()
{
	// Each member's reference is dropped once, and then the array is emptied.
	for (u32 i = 0; i < Selectors.size(); ++i)
		Selectors[i]->drop();
	Selectors.clear();
}
} // namespace orv::scene
