// The static mesh node of documents ("kmsh"), also used for sky boxes
// ("ksky": a mesh of six textured faces, drawn like any mesh until sky boxes
// get their own pass). Adds the record's switches, the mesh's source name and
// the metadata container to the engine's mesh node.
#pragma once

#include "content/CKelvMetaDataContainer.h"
#include "document/KelvNodeRecords.h"
#include "engine/scene/CMeshSceneNode.h"

namespace orv::kelv
{
class CKelvMeshSceneNode : public scene::CMeshSceneNode
{
public:
	//! `type` is EKNODE_MESH or EKNODE_SKY_BOX.
	CKelvMeshSceneNode(u32 type, scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);
	~CKelvMeshSceneNode() override;

	u32 getType() const override { return Type; }

	//! Reads the data record (chunk 10) whose header `in` has just read: the
	//! switches, then the source name and the static mesh, which becomes the
	//! node's mesh.
	void readRecord(CKelvDeserializer& in);

	const SKelvStaticMeshNodeFlags& getFlags() const { return Flags; }
	bool hasCollision() const { return Flags.Collision; }
	const core::stringc& getSourceName() const { return SourceName; }
	CKelvMetaDataContainer* getMetaData() const { return MetaData; }

private:
	u32 Type;
	SKelvStaticMeshNodeFlags Flags;
	core::stringc SourceName;
	CKelvMetaDataContainer* MetaData;
};
} // namespace orv::kelv
