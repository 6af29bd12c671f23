/*
 * Implements a mesh node whose mesh comes from a document record, a clone or the mesh cache by
 * name. A mesh the node read or copied is also held in OwnedMesh with an extra reference of its
 * own. setMesh gives that reference back whenever another mesh is shown, and the destructor gives
 * it back too. Flags and SourceName come from the record and go out as attributes, unless the
 * options ask for the engine's own names.
 */
#include "content/CKelvMeshSceneNode.h"

#include "content/KelvNodeAttributes.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshManipulator.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/SMesh.h"

namespace orv::kelv
{
CKelvMeshSceneNode::CKelvMeshSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::CMeshSceneNode(nullptr, parent, manager, id, position), MetaData(new CKelvMetaDataContainer())
{
	setDebugName("CKelvMeshSceneNode");
	animatesLikeBase<CKelvMeshSceneNode>();
}

CKelvMeshSceneNode::~CKelvMeshSceneNode()
{
	// Gives back the extra reference taken by setOwnedMesh.
	releaseOwnedMesh();
	MetaData->drop();
}

u32 CKelvMeshSceneNode::getType() const
{
	return EKNODE_MESH;
}

void CKelvMeshSceneNode::releaseOwnedMesh()
{
	if (OwnedMesh)
		OwnedMesh->drop();
	OwnedMesh = nullptr;
}

void CKelvMeshSceneNode::setMesh(scene::IMesh* mesh)
{
	// Null is ignored and the current mesh stays.
	if (!mesh)
		return;
	// Grabbed first: the mesh may be the owned one.
	mesh->grab();
	releaseOwnedMesh();
	scene::CMeshSceneNode::setMesh(mesh);
	// The guard reference from above is given back once the base class has the mesh.
	mesh->drop();
}

void CKelvMeshSceneNode::setOwnedMesh(scene::IMesh* mesh)
{
	if (!mesh)
		return;
	setMesh(mesh);
	// setMesh has just cleared OwnedMesh, so the extra grab comes after it; the other order would
	// drop the new ownership at once.
	mesh->grab();
	OwnedMesh = mesh;
}

void CKelvMeshSceneNode::readRecord(CKelvDeserializer& in)
{
	// The chunk end is taken before the flags are read, so the sub-chunk loop stops at the end of
	// this record.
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
			// A later static mesh chunk replaces an earlier one; the reader's reference is dropped
			// once the node owns the mesh.
			scene::SMesh* mesh = readKelvStaticMesh(in, driver, getName());
			setOwnedMesh(mesh);
			mesh->drop();
			return true;
		}
		default:
			return false;
		}
	});
}

void CKelvMeshSceneNode::copyInto(CKelvMeshSceneNode* node, scene::ISceneManager* newManager)
{
	node->cloneMembers(this, newManager);
	node->Flags = Flags;
	node->SourceName = SourceName;
	scene::IMesh* mesh = getMesh();
	scene::IMeshManipulator* manipulator = newManager ? newManager->getMeshManipulator() : nullptr;
	// An owned mesh is copied through the new manager's manipulator, so the two nodes hold
	// separate meshes; any other mesh, such as a cached one, is shared.
	if (OwnedMesh && manipulator)
	{
		scene::SMesh* copy = manipulator->createMeshCopy(OwnedMesh);
		node->setOwnedMesh(copy);
		copy->drop();
	}
	else if (mesh)
		node->setMesh(mesh);
	node->setReadOnlyMaterials(isReadOnlyMaterials());
	// Materials are copied only when the node keeps its own, and only as many as both nodes have.
	if (!isReadOnlyMaterials())
		for (u32 i = 0; i < getMaterialCount() && i < node->getMaterialCount(); ++i)
			*node->getMaterial(i) = *getMaterial(i);
}

scene::ISceneNode* CKelvMeshSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvMeshSceneNode(newParent, newManager, getId(), getPosition());
	copyInto(node, newManager);
	return finishKelvClone(node);
}

void CKelvMeshSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// With the engine's names the base class writes everything, and none of the document
	// properties go out.
	if (io::usesEngineNames(options))
	{
		scene::CMeshSceneNode::writeAttributes(out, options);
		return;
	}
	writeKelvNodeAttributes(*this, out);
	out->addString("Mesh", SourceName.c_str());
	out->addBool("ReadOnlyMaterials", isReadOnlyMaterials());
	out->addBool("Collision", Flags.Collision);
	out->addBool("OccludesLight", Flags.OccludesLight);
}

void CKelvMeshSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (io::usesEngineNames(options))
	{
		scene::CMeshSceneNode::readAttributes(in, options);
		return;
	}
	readKelvNodeAttributes(*this, in);
	// Starts from the current name, so a missing attribute leaves the mesh as it is.
	core::stringc meshName = SourceName;
	readKelvAttribute(in, "Mesh", meshName);
	// Another mesh name takes that mesh from the mesh cache, shared; a name
	// the cache does not know keeps the mesh.
	if (meshName != SourceName && getSceneManager())
		if (scene::IAnimatedMesh* mesh = getSceneManager()->getMeshCache()->getMeshByName(meshName.c_str()))
			if (mesh->getMesh(0))
			{
				// setMesh gives back any owned mesh; the cached mesh is shown but not owned.
				setMesh(mesh->getMesh(0));
				SourceName = meshName;
			}
	readKelvAttribute(in, "ReadOnlyMaterials", Flags.ReadOnlyMaterials);
	// Applied at once so the node and Flags agree.
	setReadOnlyMaterials(Flags.ReadOnlyMaterials);
	readKelvAttribute(in, "Collision", Flags.Collision);
	readKelvAttribute(in, "OccludesLight", Flags.OccludesLight);
}
} // namespace orv::kelv
