/*
 * Draws a mesh through the scene manager's passes. The node holds one reference to its mesh and a
 * copy of each buffer's material. registerForRendering picks the solid and/or transparent pass,
 * and render then draws only the buffers whose transparency matches the current pass. Transparency
 * comes from the driver's material renderer. It is cached per buffer for the first PassCacheSize
 * buffers and as a whole-node pass set. The cache is thrown away when the manager changes, and it
 * is not used when a material type differs. The constructor calls setMesh last, which fills
 * Materials and the box.
 */
#include "engine/scene/CMeshSceneNode.h"

#include "engine/scene/IMesh.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
CMeshSceneNode::CMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id,
	const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale)
	: IMeshSceneNode(parent, manager, id, position, rotation, scale)
{
	trackBoundingBox();
	animatesLikeBase<CMeshSceneNode>();
	setMesh(mesh);
}

CMeshSceneNode::~CMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
}

void CMeshSceneNode::setMesh(IMesh* mesh)
{
	if (!mesh)
		return;
	// The new mesh is grabbed before the old one is dropped, so calling setMesh with the mesh the
	// node already holds does not free it. A null mesh leaves the current one in place.
	mesh->grab();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	copyMaterials();
}

void CMeshSceneNode::copyMaterials()
{
	Materials.set_used(0);
	// New materials may have other types, so the cached passes are cleared along with the copies.
	PassesCount = NoPasses;
	if (!Mesh)
		return;
	updateBoundingBoxFromMesh();
	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		// A missing buffer still gets a default material, so that Materials[i] lines up with
		// buffer i.
		Materials.push_back(mb ? mb->getMaterial() : video::SMaterial());
	}
}

bool CMeshSceneNode::isTransparent(const video::SMaterial& material, bool& known) const
{
	known = false;
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	// A negative material type, or a missing manager or driver, counts as solid, with known left
	// false.
	if (!driver || material.MaterialType < 0)
		return false;
	video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
	known = renderer != nullptr;
	return renderer && renderer->isTransparent();
}

bool CMeshSceneNode::lookUpBufferTransparency(u32 i, const video::SMaterial& material)
{
	ISceneManager* manager = getSceneManager();
	if (manager != PassCacheManager)
	{
		// A cache filled under another manager came from another driver's renderers, so every
		// entry is reset.
		for (SPassCacheEntry& entry : PassCache)
			entry = SPassCacheEntry();
		PassesCount = NoPasses;
		PassCacheManager = manager;
	}
	bool known = false;
	const bool transparent = isTransparent(material, known);
	// Only answers from an existing renderer are kept: a renderer added
	// later for the type could say otherwise.
	if (i < PassCacheSize)
	{
		// An unknown answer is stored as type -1, so the next call asks the driver again.
		PassCache[i].MaterialType = known ? material.MaterialType : -1;
		PassCache[i].Transparent = transparent;
	}
	return transparent;
}

void CMeshSceneNode::findPasses(u32 count, bool& solid, bool& transparent)
{
	PassesCount = NoPasses;
	// The loop stops once both passes are found. The remaining buffers then have no fresh cache
	// entry, and the check below caches the passes only if older entries still match.
	for (u32 i = 0; i < count && !(solid && transparent); ++i)
	{
		if (isBufferTransparent(i, materialOf(i)))
			transparent = true;
		else
			solid = true;
	}
	// Passes are cached only for the node's own materials, and only when every buffer has a cache
	// entry and a copied material.
	if (ReadOnlyMaterials || count > PassCacheSize || count > Materials.size())
		return;
	for (u32 i = 0; i < count; ++i)
		if (PassCache[i].MaterialType < 0 || PassCache[i].MaterialType != Materials[i].MaterialType)
			return;
	PassesCount = count;
	PassesSolid = solid;
	PassesTransparent = transparent;
}

void CMeshSceneNode::registerForRendering()
{
	if (!isVisible())
		return;
	ISceneManager* manager = getSceneManager();
	if (Mesh && manager)
	{
		const u32 count = Mesh->getMeshBufferCount();
		// With one buffer and a material that materialOf(0) returns, the pass choice is left to
		// the automatic pass.
		if (count == 1 && (ReadOnlyMaterials || Materials.size() == 1))
		{
			// One buffer whose material getMaterial(0) returns: the
			// automatic pass chooses as this node would, and it culls
			// first, so a culled node's material is never looked at.
			manager->registerForPass(this, ESNRP_AUTOMATIC);
		}
		else
		{
			// A still node with its own materials is answered from the
			// pass cache alone.
			bool solid = false;
			bool transparent = false;
			if (!cachedPasses(manager, count, solid, transparent))
				findPasses(count, solid, transparent);
			if (solid)
				manager->registerForPass(this, ESNRP_SOLID);
			if (transparent)
				manager->registerForPass(this, ESNRP_TRANSPARENT);
		}
	}
	// The base call is skipped when the node has no children.
	if (!getChildren().empty())
		ISceneNode::registerForRendering();
}

void CMeshSceneNode::render()
{
	ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	// Buffers whose transparency differs from the current pass are skipped. For example, in the
	// solid pass a node with one solid and one transparent buffer draws only the solid one.
	const bool transparentPass = manager->getCurrentRenderPass() == ESNRP_TRANSPARENT;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	const u32 count = Mesh->getMeshBufferCount();
	for (u32 i = 0; i < count; ++i)
	{
		IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		if (!mb)
			continue;
		const video::SMaterial& material = materialOf(i);
		if (isBufferTransparent(i, material) != transparentPass)
			continue;
		driver->setMaterial(material);
		driver->drawMeshBuffer(mb);
	}
}

video::SMaterial* CMeshSceneNode::getMaterial(u32 index)
{
	if (!Mesh || index >= Mesh->getMeshBufferCount())
		return nullptr;
	// Read-only nodes, or indices past the copied materials, hand out the buffer's own material,
	// so edits change the shared mesh.
	if (ReadOnlyMaterials || index >= Materials.size())
		return &Mesh->getMeshBuffer(index)->getMaterial();
	return &Materials[index];
}

u32 CMeshSceneNode::getMaterialCount() const
{
	if (!Mesh)
		return 0;
	// Counts buffers when materials are read-only, and counts copies otherwise.
	return ReadOnlyMaterials ? Mesh->getMeshBufferCount() : Materials.size();
}

ISceneNode* CMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager, ISceneChangeObserver* observer)
{
	(void)observer;
	// A null parent or manager falls back to this node's own parent or manager.
	if (!newParent)
		newParent = getParent();
	if (!newManager)
		newManager = getSceneManager();
	CMeshSceneNode* node =
		new CMeshSceneNode(Mesh, newParent, newManager, getId(), getPosition(), getRotation(), getScale());
	node->cloneMembers(this, newManager);
	node->ReadOnlyMaterials = ReadOnlyMaterials;
	node->Materials = Materials;
	// The cached passes are not copied. The clone finds them again on its first registration.
	node->PassesCount = NoPasses;
	node->Box = Box;
	node->boundingBoxChanged();
	// The parent now holds the node; without one the caller keeps the
	// creation reference.
	if (node->getParent())
		node->drop();
	return node;
}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager, ISceneChangeObserver* observer)
{
	(void)observer;
	if (!newParent)
		newParent = getParent();
	if (!newManager)
		newManager = getSceneManager();
	CEmptySceneNode* node = new CEmptySceneNode(newParent, newManager, getId());
	node->cloneMembers(this, newManager);
	// As with the mesh node, the creation reference is dropped only when a parent holds the clone.
	if (node->getParent())
		node->drop();
	return node;
}
} // namespace orv::scene
