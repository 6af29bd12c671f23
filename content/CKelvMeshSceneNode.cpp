#include "content/CKelvMeshSceneNode.h"

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"

namespace orv::kelv
{
CKelvMeshSceneNode::CKelvMeshSceneNode(u32 type, scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::CMeshSceneNode(nullptr, parent, manager, id, position), Type(type),
	  MetaData(new CKelvMetaDataContainer())
{
	setDebugName("CKelvMeshSceneNode");
	animatesLikeBase<CKelvMeshSceneNode>();
}

CKelvMeshSceneNode::~CKelvMeshSceneNode()
{
	MetaData->drop();
}

void CKelvMeshSceneNode::readRecord(CKelvDeserializer& in)
{
	const s32 bound = in.currentChunkEnd();
	readKelvStaticMeshNodeFlags(in, Flags);
	setReadOnlyMaterials(Flags.ReadOnlyMaterials);
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	in.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKNT_MESH_SOURCE_NAME:
			in.readString(SourceName);
			return true;
		case EKNT_STATIC_MESH:
		{
			scene::SMesh* mesh = readKelvStaticMesh(in, driver, getName());
			setMesh(mesh);
			mesh->drop();
			return true;
		}
		default:
			return false;
		}
	});
}
} // namespace orv::kelv
