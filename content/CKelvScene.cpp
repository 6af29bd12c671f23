/*
 * Scene classes that hold a scene manager reference and load scene chunks into it. CKelvScene
 * reads the optional name record. It also answers queries over loaded nodes: the mesh nodes with
 * collision, a meta triangle selector built from them, and the active camera. CKelv3DScene adds
 * the node tree, default camera and options chunks. CKelvPanoramaScene builds a cube mesh node as
 * its panorama; after a node tree is read, it takes the first mesh node as the panorama and holds
 * references to every hotspot node. Each load takes currentChunkEnd first, so the scene chunk's
 * header must have just been read.
 */
#include "content/CKelvScene.h"

#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "content/CKelvNodeTreeReader.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IMeshManipulator.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/SMesh.h"
#include "engine/video/ITexture.h"

namespace orv::kelv
{
// --- CKelvScene ---------------------------------------------------------------

CKelvScene::CKelvScene(scene::ISceneManager* manager) : SceneManager(manager)
{
	setDebugName("CKelvScene");
	if (SceneManager)
		SceneManager->grab();
}

CKelvScene::~CKelvScene()
{
	if (SceneManager)
		SceneManager->drop();
}

// Grabs the new manager before dropping the old one, so passing the current manager again does not
// free it in between.
void CKelvScene::setSceneManager(scene::ISceneManager* manager)
{
	if (manager)
		manager->grab();
	if (SceneManager)
		SceneManager->drop();
	SceneManager = manager;
}

video::SColor CKelvScene::getBackgroundColor() const
{
	return SceneManager ? SceneManager->getBackgroundColor() : video::SColor(0);
}

void CKelvScene::resetContent()
{
	// Removes every node under the root, including nodes that subclasses hold their own references
	// to.
	if (SceneManager)
		SceneManager->getRoot()->removeAll();
}

void CKelvScene::readNameRecord(CKelvDeserializer& in, bool reloading)
{
	// The name record is optional; any other chunk header is put back for the caller's sub-chunk
	// loop.
	if (in.readChunkHeader() != EKSCT_NAME)
	{
		in.unreadChunkHeader();
		return;
	}
	core::stringc name;
	// Name and background are read even when reloading, so the stream moves past the record; a
	// reload keeps the current name and background.
	in.readString(name);
	const video::SColor background = in.readColor();
	if (reloading)
		return;
	Name = std::move(name);
	if (SceneManager)
		SceneManager->setBackgroundColor(background);
}

void CKelvScene::load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors)
{
	(void)behaviors;
	readNameRecord(in, reloading);
}

void CKelvScene::collectCollisionNodes(core::array<CKelvMeshSceneNode*>& out) const
{
	out.clear();
	if (!SceneManager)
		return;
	core::array<scene::ISceneNode*> nodes;
	// out is emptied first and then receives only mesh nodes with collision on and a mesh set.
	SceneManager->findNodesByType(EKNODE_MESH, nodes);
	for (u32 i = 0; i < nodes.size(); ++i)
	{
		auto* mesh = dynamic_cast<CKelvMeshSceneNode*>(nodes[i]);
		if (mesh && mesh->hasCollision() && mesh->getMesh())
			out.push_back(mesh);
	}
}

scene::IMetaTriangleSelector* CKelvScene::buildCollisionWorld(bool assignToNodes)
{
	if (!SceneManager)
		return nullptr;
	// The returned selector carries this creation reference for the caller.
	scene::IMetaTriangleSelector* world = SceneManager->createMetaTriangleSelector();
	core::array<CKelvMeshSceneNode*> nodes;
	collectCollisionNodes(nodes);
	for (u32 i = 0; i < nodes.size(); ++i)
	{
		scene::IMesh* mesh = nodes[i]->getMesh();
		// Small meshes are searched whole; larger ones through an oct-tree.
		const s32 polygons = SceneManager->getMeshManipulator()->getPolyCount(mesh);
		scene::ITriangleSelector* selector = polygons <= KELV_PLAIN_SELECTOR_MAX_POLYGONS
			? SceneManager->createTriangleSelector(mesh, nodes[i])
			: SceneManager->createOctTreeTriangleSelector(mesh, nodes[i], KELV_OCTREE_MIN_POLYGONS_PER_NODE);
		if (!selector)
			continue;
		world->addSelector(selector);
		// A node that already has a selector keeps it; otherwise the node takes this one.
		if (assignToNodes && !nodes[i]->getTriangleSelector())
			nodes[i]->setTriangleSelector(selector);
		selector->drop();
	}
	return world;
}

scene::CKelvCameraSceneNode* CKelvScene::findActiveCamera() const
{
	if (!SceneManager)
		return nullptr;
	core::array<scene::ISceneNode*> cameras;
	SceneManager->findNodesByType(EKNODE_CAMERA, cameras);
	// The first active camera in the order findNodesByType returns is chosen; the result is null
	// when none is active.
	for (u32 i = 0; i < cameras.size(); ++i)
	{
		auto* camera = dynamic_cast<scene::CKelvCameraSceneNode*>(cameras[i]);
		if (camera && camera->isActive())
			return camera;
	}
	return nullptr;
}

// --- CKelv3DScene -------------------------------------------------------------

void CKelv3DScene::load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors)
{
	// The bound is taken before the name record is read, so the loop covers the rest of the scene
	// chunk.
	const s32 bound = in.currentChunkEnd();
	CKelvScene::load(in, reloading, behaviors);
	in.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKSCT_NODE_TREE:
		{
			// Each node tree chunk gets its own reader, and nodes from all of them attach to the
			// same root.
			CKelvNodeTreeReader reader(in, SceneManager, behaviors);
			reader.readNodeTree();
			return true;
		}
		case EKSCT_DEFAULT_CAMERA:
			// On a reload the stored default camera and options keep their values, and the chunk
			// is left unread.
			if (reloading)
				return false;
			DefaultCameraPosition = in.readVector3();
			DefaultCameraTarget = in.readVector3();
			return true;
		case EKSCT_OPTIONS:
			if (reloading)
				return false;
			Options.Value1 = in.readU32();
			Options.Value2 = in.readU32();
			Options.Value3 = in.readU32();
			Options.Value4 = in.readFloat();
			Options.Value5 = in.readU32();
			Options.Switch1 = in.readBool();
			Options.Switch2 = in.readBool();
			return true;
		default:
			return false;
		}
	});
	(void)FurtherSwitch;
}

// --- CKelvPanoramaScene -------------------------------------------------------

CKelvPanoramaScene::~CKelvPanoramaScene()
{
	// The panorama node and hotspots are released first, then the texture.
	setPanoramaNode(nullptr);
	clearHotspots();
	if (PanoramaTexture)
		PanoramaTexture->drop();
}

void CKelvPanoramaScene::setPanoramaNode(scene::ISceneNode* node)
{
	if (node)
		node->grab();
	if (PanoramaNode)
		PanoramaNode->drop();
	PanoramaNode = node;
}

void CKelvPanoramaScene::clearHotspots()
{
	for (u32 i = 0; i < Hotspots.size(); ++i)
		Hotspots[i]->drop();
	Hotspots.clear();
}

namespace
{
//! One face of the panorama cube: four corners, indices 0 1 2 0 2 3.
scene::SMeshBuffer* makeFace(const core::vector3df& a, const core::vector3df& b, const core::vector3df& c,
	const core::vector3df& d)
{
	auto* buffer = new scene::SMeshBuffer();
	// The normal follows the winding (b − a) × (c − a). For face {0, 3, 2, 1}, b − a = (0, 100, 0)
	// and c − a = (100, 100, 0), which gives (0, 0, −10000), normalized to (0, 0, −1).
	const core::vector3df normal = (b - a).crossProduct(c - a).normalize();
	const video::SColor white(0xFFFFFFFF);
	// The corners a, b, c and d get texture coordinates (0,1), (0,0), (1,0) and (1,1), so one
	// texture covers the whole face.
	buffer->Vertices.push_back(video::S3DVertex(a, normal, white, core::vector2df(0, 1)));
	buffer->Vertices.push_back(video::S3DVertex(b, normal, white, core::vector2df(0, 0)));
	buffer->Vertices.push_back(video::S3DVertex(c, normal, white, core::vector2df(1, 0)));
	buffer->Vertices.push_back(video::S3DVertex(d, normal, white, core::vector2df(1, 1)));
	for (u16 i : {0, 1, 2, 0, 2, 3})
		buffer->Indices.push_back(i);
	// Lighting is off, so scene lights do not change the panorama's colours.
	buffer->Material.Lighting = false;
	buffer->recalculateBoundingBox();
	return buffer;
}
} // namespace

void CKelvPanoramaScene::resetContent()
{
	// Once the base has cleared the nodes, the held panorama node and hotspots are released and a
	// fresh cube is built.
	CKelvScene::resetContent();
	setPanoramaNode(nullptr);
	clearHotspots();
	if (!SceneManager)
		return;

	// Half the cube's edge: corners sit at ±50, so each face is 100 units square.
	const f32 h = 50.0f;
	const core::vector3df corners[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
		{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
	// Each face seen from inside the cube.
	const int faces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
	scene::SMesh* mesh = new scene::SMesh();
	for (const auto& f : faces)
	{
		scene::SMeshBuffer* face = makeFace(corners[f[0]], corners[f[1]], corners[f[2]], corners[f[3]]);
		mesh->addMeshBuffer(face);
		face->drop();
	}
	mesh->recalculateBoundingBox();
	// The root holds the node; setPanoramaNode grabs its own reference before the creation
	// reference is dropped.
	auto* node = new CKelvMeshSceneNode(SceneManager->getRoot(), SceneManager, -1, core::vector3df(0, 0, 0));
	// setMesh treats the cube as a shared mesh.
	node->setMesh(mesh);
	mesh->drop();
	setPanoramaNode(node);
	node->drop();
}

void CKelvPanoramaScene::load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors)
{
	const s32 bound = in.currentChunkEnd();
	CKelvScene::load(in, reloading, behaviors);
	in.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKSCT_NODE_TREE:
		{
			CKelvNodeTreeReader reader(in, SceneManager, behaviors);
			reader.readNodeTree();
			if (!SceneManager)
				return true;
			// The held panorama becomes whichever mesh node findNodeByType returns first, or null
			// when there is none.
			setPanoramaNode(SceneManager->findNodeByType(EKNODE_MESH));
			clearHotspots();
			core::array<scene::ISceneNode*> hotspots;
			SceneManager->findNodesByType(EKNODE_HOTSPOT, hotspots);
			for (u32 i = 0; i < hotspots.size(); ++i)
			{
				// Each hotspot is grabbed so it stays alive for the scene until clearHotspots
				// drops it.
				hotspots[i]->grab();
				Hotspots.push_back(hotspots[i]);
			}
			return true;
		}
		case EKSCT_PANORAMA_1002:
			Values1002[0] = in.readU32();
			Values1002[1] = in.readU32();
			return true;
		case EKSCT_PANORAMA_1005:
			Values1005[0] = in.readU32();
			Values1005[1] = in.readU32();
			Switch1005 = in.readBool();
			return true;
		case EKSCT_PANORAMA_TEXTURE:
		{
			// Without a manager no driver is passed. A null result still replaces and releases the
			// previous texture.
			video::ITexture* texture =
				readKelvTextureRef(in, SceneManager ? SceneManager->getVideoDriver() : nullptr);
			if (texture)
				texture->grab();
			if (PanoramaTexture)
				PanoramaTexture->drop();
			PanoramaTexture = texture;
			return true;
		}
		default:
			return false;
		}
	});
}
} // namespace orv::kelv
