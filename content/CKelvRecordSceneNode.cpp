/*
 * Base for nodes that only carry a record. It stores the node type and a fixed list of default
 * materials, which setMaterialCount replaces whole.
 */
#include "content/CKelvRecordSceneNode.h"


namespace orv::kelv
{
CKelvRecordSceneNodeBase::CKelvRecordSceneNodeBase(u32 type, u32 materialCount, scene::ISceneNode* parent,
	scene::ISceneManager* manager, s32 id, const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position), Type(type)
{
	setMaterialCount(materialCount);
}

void CKelvRecordSceneNodeBase::setMaterialCount(u32 count)
{
	Materials.clear();
	for (u32 i = 0; i < count; ++i)
		Materials.push_back(video::SMaterial());
}
} // namespace orv::kelv
