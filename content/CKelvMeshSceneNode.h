// The static mesh node of documents ("kmsh"). Adds the record's switches,
// the mesh's source name and the metadata container to the engine's mesh
// node, and tells a shared mesh (set with setMesh, for example from the mesh
// cache) from an owned one (the node's private copy, as read from its record
// or made by cloning): a clone shares the former and deep-copies the latter.
#pragma once

#include "content/CKelvMetaDataContainer.h"
#include "document/KelvNodeRecords.h"
#include "engine/scene/CMeshSceneNode.h"

namespace orv::kelv
{
class CKelvMeshSceneNode : public scene::CMeshSceneNode
{
public:
	CKelvMeshSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);
	~CKelvMeshSceneNode() override;

	u32 getType() const override;

	//! Reads the data record (chunk 10) whose header `in` has just read: the
	//! switches, then the source name and the static mesh, which becomes the
	//! node's owned mesh.
	void readRecord(CKelvDeserializer& in);

	//! A shared mesh: the node copies the buffers' materials and draws its
	//! copies (unless read-only materials is set).
	void setMesh(scene::IMesh* mesh) override;
	//! Makes the mesh the node's own (mesh and owned mesh).
	void setOwnedMesh(scene::IMesh* mesh);
	//! The mesh when the node owns it, else null.
	scene::IMesh* getOwnedMesh() const { return OwnedMesh; }

	const SKelvStaticMeshNodeFlags& getFlags() const { return Flags; }
	bool hasCollision() const { return Flags.Collision; }
	bool occludesLight() const { return Flags.OccludesLight; }
	const core::stringc& getSourceName() const { return SourceName; }
	CKelvMetaDataContainer* getMetaData() const { return MetaData; }

	//! Same mesh (a deep copy when owned), switches and materials.
	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Mesh" (the source name), "ReadOnlyMaterials", "Collision" and
	//! "OccludesLight" after the common node properties.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
	//! Copies what clone copies into node, a new node of the same type under
	//! newManager.
	void copyInto(CKelvMeshSceneNode* node, scene::ISceneManager* newManager);

private:
	void releaseOwnedMesh();

	SKelvStaticMeshNodeFlags Flags;
	core::stringc SourceName;
	CKelvMetaDataContainer* MetaData;
	scene::IMesh* OwnedMesh = nullptr;
};
} // namespace orv::kelv
