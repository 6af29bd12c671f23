// The path node of documents ("kpth"): a list of points with a tightness and
// a closed-circle switch. Behaviours that move nodes along a path read the
// points through this class.
#pragma once

#include "content/CKelvRecordSceneNode.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
class CKelvPathSceneNode : public CKelvRecordSceneNode<SKelvPathRecord, readKelvPathRecord>
{
public:
	CKelvPathSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position)
		: CKelvRecordSceneNode(EKNODE_PATH, 0, parent, manager, id, position)
	{
	}

	const core::array<core::vector3df>& getPoints() const { return getRecord().Points; }
	f32 getTightness() const { return getRecord().Tightness; }
	bool isClosedCircle() const { return getRecord().ClosedCircle; }
};
} // namespace orv::kelv
