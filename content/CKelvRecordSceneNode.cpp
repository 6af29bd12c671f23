#include "content/CKelvRecordSceneNode.h"

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"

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

CKelvAnimatedMeshRecordNode::CKelvAnimatedMeshRecordNode(scene::ISceneNode* parent, scene::ISceneManager* manager,
	s32 id, const core::vector3df& position)
	: CKelvRecordSceneNodeBase(EKNODE_ANIMATED_MESH, 0, parent, manager, id, position)
{
}

CKelvAnimatedMeshRecordNode::~CKelvAnimatedMeshRecordNode()
{
	if (Mesh)
		Mesh->drop();
}

void CKelvAnimatedMeshRecordNode::readRecord(CKelvDeserializer& in)
{
	readKelvAnimatedMeshRecord(in, Record);
	Box = Record.Box;
	scene::IMeshCache* cache = getSceneManager() ? getSceneManager()->getMeshCache() : nullptr;
	if (Mesh)
		Mesh->drop();
	Mesh = cache && !Record.MeshName.empty() ? cache->getMeshByName(Record.MeshName.c_str()) : nullptr;
	if (Mesh)
	{
		Mesh->grab();
		setMaterialCount(Mesh->getMeshBufferCount());
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
			*getMaterial(i) = Mesh->getMeshBuffer(i)->getMaterial();
	}
}
} // namespace orv::kelv
