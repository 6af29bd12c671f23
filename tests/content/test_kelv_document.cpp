// The in-memory document: a typical document read into scenes whose nodes
// live in their own scene managers, the node tree's attachment rules,
// embedded textures and meshes reaching the driver and the mesh cache, scene
// reloads, the active camera, damaged documents and the editor services'
// settings store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvDocument.h"
#include "content/CKelvLightSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "content/CKelvNodeTreeReader.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "content/COrvEditServices.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "document/KelvTestDocuments.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/io/CFileSettingsStore.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/ITexture.h"
#include "engine/video/orvVideoDrivers.h"
#include "tools/docwriter/KelvRecordWriters.h"

using namespace orv;
using namespace orv::kelv;
using tools::CKelvDocumentWriter;

namespace
{
// A node type the tests expect the reader not to recognise, so no node is made for it.
constexpr u32 UNKNOWN_TYPE = kelvTypeCode('z', 'z', 'z', 'z');

//! A 2 × 2 24-bit BMP.
std::string tinyBmp()
{
	// The 14-byte file header starts with the 'BM' signature; multi-byte fields are little-endian,
	// hence the two byte-pushing helpers.
	std::string b = "BM";
	auto u32le = [&](u32 v) {
		for (int i = 0; i < 4; ++i)
			b.push_back(static_cast<char>(v >> (8 * i)));
	};
	auto u16le = [&](u16 v) {
		b.push_back(static_cast<char>(v));
		b.push_back(static_cast<char>(v >> 8));
	};
	// File size is 54 header bytes plus 16 pixel bytes; the next field is reserved.
	u32le(54 + 16);
	u32le(0);
	// Pixel data starts at 54 = 14 bytes of file header + 40 bytes of info header, the size
	// written next.
	u32le(54);
	u32le(40);
	// Width and height 2, one plane, 24 bits per pixel, no compression, 16 bytes of image data,
	// 2835 pixels per metre each way and no palette counts.
	u32le(2);
	u32le(2);
	u16le(1);
	u16le(24);
	u32le(0);
	u32le(16);
	u32le(2835);
	u32le(2835);
	u32le(0);
	u32le(0);
	// Each row is 2 pixels × 3 bytes = 6, padded with two zero bytes to the 4-byte multiple BMP
	// rows need, so 2 rows give the 16 bytes declared above.
	for (int row = 0; row < 2; ++row)
		b += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
	return b;
}

//! A green quad: two triangles in one standard buffer.
Ref<scene::SMesh> makeQuad()
{
	// adopt takes over the reference new returned, so the buffer is freed with its last Ref.
	Ref<scene::SMeshBuffer> b = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	const video::SColor green(0xFF00FF00);
	b->Vertices.push_back(video::S3DVertex(-1, -1, 0, 0, 0, -1, green, 0, 1));
	b->Vertices.push_back(video::S3DVertex(-1, 1, 0, 0, 0, -1, green, 0, 0));
	b->Vertices.push_back(video::S3DVertex(1, 1, 0, 0, 0, -1, green, 1, 0));
	b->Vertices.push_back(video::S3DVertex(1, -1, 0, 0, 0, -1, green, 1, 1));
	// Triangles 0-1-2 and 0-2-3 share the diagonal from vertex 0 to vertex 2.
	for (u16 i : {0, 1, 2, 0, 2, 3})
		b->Indices.push_back(i);
	b->recalculateBoundingBox();
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	// The same buffer is added twice, so the mesh reports two buffers and takes two materials; the
	// document tests count on two.
	mesh->addMeshBuffer(b.get());
	mesh->addMeshBuffer(b.get());
	mesh->recalculateBoundingBox();
	return mesh;
}

void writeCamera(CKelvDocumentWriter& w, s32 id, const char* name, bool active)
{
	// Every camera sits at (0, 5, -10) aiming at the origin with the fixed aspect 1.333, so a
	// loaded one is not automatic; only Active differs between calls.
	tools::beginNode(w, tools::nodeHeader(EKNODE_CAMERA, id, name, {0, 5, -10}));
	tools::SKelvCameraToWrite camera;
	camera.Target = {0, 0, 0};
	camera.Aspect = 1.333f;
	camera.Active = active;
	tools::writeCameraData(w, camera);
	tools::endNode(w);
}

void writeMeshNode(CKelvDocumentWriter& w, s32 id, const char* name, const core::vector3df& position)
{
	tools::beginNode(w, tools::nodeHeader(EKNODE_MESH, id, name, position));
	Ref<scene::SMesh> quad = makeQuad();
	tools::SKelvMaterialToWrite textured[2];
	// Only material 0 names the embedded texture and material 1 names none, so the loaded floor
	// has the texture on buffer 0 and nothing on buffer 1.
	textured[0].TextureNames[0] = "textures/tiny.bmp";
	tools::writeMeshNodeData(w, SKelvStaticMeshNodeFlags(), "quad.obj", quad.get(), textured);
	tools::endNode(w);
}

//! Start scene 1 of two 3D scenes and a panorama scene, settings, a script,
//! an embedded texture and an embedded skinned mesh.
std::vector<u8> makeDocument()
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(EKT_DOCUMENT);
	// Start index 1 counts only the scenes kept, so with the unknown kind skipped it names
	// 'Second'.
	tools::writeStartScene(w, 1);
	SDocumentSettings settings;
	settings.Title = "Two rooms";
	settings.Flags = 3;
	tools::writeSettings(w, settings);

	tools::beginScene(w, EKSCENE_3D, "First", 0xFF102030);
	tools::writeDefaultCamera(w, {1, 2, 3}, {4, 5, 6});
	tools::writeSceneOptions(w);
	tools::beginNodeTree(w);
	// The root record's ambient colour goes to the scene manager, not to a node; the four children
	// below keep their write order, which the child() indices in the tests rely on.
	tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
	writeCamera(w, 10, "Camera", true);
	writeMeshNode(w, 11, "Floor", {0, -1, 0});
	tools::beginNode(w, tools::nodeHeader(EKNODE_LIGHT, 12, "Sun"));
	SKelvLightRecord light;
	light.Radius = 500;
	tools::writeLightData(w, light);
	tools::endNode(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_ANIMATED_MESH, 13, "Walker"));
	SKelvAnimatedMeshRecord animated;
	// The name matches the embedded mesh written into the archive below, which the reader puts in
	// the mesh cache.
	animated.MeshName = "#walker";
	tools::writeAnimatedMeshData(w, animated);
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);

	// Scene kind 7 is not one the reader knows, so this scene is dropped and the count stays 3.
	tools::beginScene(w, 7, "Unknown kind", 0); // skipped
	tools::endScene(w);

	tools::beginScene(w, EKSCENE_3D, "Second", 0xFF405060);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 2, "root"));
	// The inactive camera comes first, so findActiveCamera has to pass over it to return 21.
	writeCamera(w, 20, "Idle", false);
	writeCamera(w, 21, "Main", true);
	writeMeshNode(w, 22, "Box", {0, 0, 5});
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);

	tools::beginScene(w, EKSCENE_PANORAMA, "Panorama", 0xFF000000);
	// The panorama chunk carries two u32 values; the first reaches Values1002[0].
	w.beginChunk(EKSCT_PANORAMA_1002);
	w.writeU32(64);
	w.writeU32(48);
	w.endChunk();
	tools::endScene(w);

	tools::writeDocumentScript(w, "vntPrint('hi');");
	w.endChunk();

	// Embedded files follow the document chunk in an archive of their own.
	w.beginArchive();
	const std::string bmp = tinyBmp();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "textures/tiny.bmp", bmp);
	// The same image under a second name gives the driver two textures.
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_TEXTURE, "#internal_lightmap0", bmp);
	Ref<CKelvSkinnedMeshData> walker = Ref<CKelvSkinnedMeshData>::adopt(new CKelvSkinnedMeshData());
	Ref<scene::SMesh> quad = makeQuad();
	// The skinned mesh borrows one buffer of a quad, so the animated node ends up with one
	// material.
	walker->getSkinMesh()->addMeshBuffer(quad->getMeshBuffer(0));
	const std::vector<u8> walkerBytes = tools::makeSkinnedMeshFile(*walker);
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_MESH, "#walker", walkerBytes.data(), walkerBytes.size());
	w.endArchive();
	w.writeEndChunk();
	return w.takeData();
}

struct KelvDocumentTest : ::testing::Test
{
	KelvDocumentTest()
	{
		// Each scene gets its own manager made from Source, so Source never holds the loaded
		// nodes, while embedded meshes still land in Source's mesh cache.
		Driver = new video::CNullDriver(nullptr, core::dimension2du(800, 600));
		Source = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Document = new CKelvDocument(nullptr, nullptr);
		Document->setSceneManagerSource(Source);
	}
	~KelvDocumentTest() override
	{
		// Dropped in reverse order of creation: document, then the manager source, then the
		// driver.
		Document->drop();
		Source->drop();
		Driver->drop();
	}

	s32 load(const std::vector<u8>& bytes)
	{
		// File stays in the fixture so reloadScene can read the same bytes again.
		File = test::memoryFile(bytes, "archive");
		return Document->load(File.get());
	}

	scene::ISceneNode* child(CKelvScene* scene, u32 index)
	{
		const auto& children = scene->getSceneManager()->getRoot()->getChildren();
		// Out-of-range indices give nullptr, so a test can ASSERT_NE rather than index past the
		// end.
		return index < children.size() ? children[index] : nullptr;
	}

	video::CNullDriver* Driver;
	scene::CSceneManager* Source;
	CKelvDocument* Document;
	Ref<io::IReadFile> File;
};
} // namespace

namespace
{
//! Two empty 3D scenes, "One" and "Two", after an optional start-scene record.
std::vector<u8> makeTwoScenes(bool withStartIndex, u32 startIndex)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(EKT_DOCUMENT);
	// Leaving the record out gives the missing-index case.
	if (withStartIndex)
		tools::writeStartScene(w, startIndex);
	for (const char* name : {"One", "Two"})
	{
		tools::beginScene(w, EKSCENE_3D, name, 0xFF000000);
		tools::endScene(w);
	}
	w.endChunk();
	w.writeEndChunk();
	return w.takeData();
}
} // namespace

// A start index that is missing, negative or past the list starts with the
// first scene, so a damaged document still shows something.
TEST_F(KelvDocumentTest, AStartIndexOutsideTheListStartsWithTheFirstScene)
{
	struct Case
	{
		const char* name;
		bool withStartIndex;
		u32 index;
		const char* startScene;
	};
	// 0xFFFFFFFF is -1 read as a signed 32-bit index, and 2 is one past the last of two scenes.
	const Case cases[] = {
		{"second", true, 1, "Two"},
		{"missing", false, 0, "One"},
		{"negative", true, 0xFFFFFFFFu, "One"},
		{"past the list", true, 2, "One"},
	};
	for (const Case& c : cases)
	{
		// A fresh document per case, so no earlier load's scenes remain.
		Ref<CKelvDocument> document = Ref<CKelvDocument>::adopt(new CKelvDocument(nullptr, nullptr));
		document->setSceneManagerSource(Source);
		Ref<io::IReadFile> file = test::memoryFile(makeTwoScenes(c.withStartIndex, c.index), "archive");
		ASSERT_EQ(document->load(file.get()), EKLR_SUCCESS) << c.name;
		ASSERT_NE(document->getStartScene(), nullptr) << c.name;
		EXPECT_EQ(document->getStartScene()->getName(), c.startScene) << c.name;
	}
}

TEST_F(KelvDocumentTest, ATypicalDocumentReadsIntoScenesWithTheirOwnManagers)
{
	ASSERT_EQ(load(makeDocument()), EKLR_SUCCESS);
	EXPECT_EQ(Document->getFileName(), "archive");
	EXPECT_EQ(Document->getSettings().Title, "Two rooms");
	EXPECT_EQ(Document->getSettings().Flags, 3u);
	EXPECT_EQ(Document->getScript(), "vntPrint('hi');");
	ASSERT_EQ(Document->getSceneCount(), 3u) << "the scene of unknown type is skipped";
	EXPECT_EQ(Document->getStartSceneIndex(), 1);
	CKelvScene* first = Document->getScene(0);
	CKelvScene* second = Document->getScene(1);
	CKelvScene* panorama = Document->getScene(2);
	EXPECT_EQ(Document->getStartScene(), second);
	EXPECT_EQ(Document->findSceneByName("Panorama"), panorama);
	// Indices past the end and negative ones give nullptr.
	EXPECT_EQ(Document->getScene(3), nullptr);
	EXPECT_EQ(Document->getScene(-1), nullptr);

	EXPECT_EQ(first->getName(), "First");
	EXPECT_EQ(first->getBackgroundColor().color, 0xFF102030u);
	EXPECT_EQ(second->getBackgroundColor().color, 0xFF405060u);
	// Each scene owns a distinct manager, none of them Source.
	EXPECT_NE(first->getSceneManager(), second->getSceneManager());
	EXPECT_NE(first->getSceneManager(), Source);
	// The 3D kind reports scene type 0 and the panorama kind 1.
	EXPECT_EQ(first->getSceneType(), 0u);
	EXPECT_EQ(panorama->getSceneType(), 1u);
	EXPECT_EQ(static_cast<CKelvPanoramaScene*>(panorama)->Values1002[0], 64u);
	auto* first3D = static_cast<CKelv3DScene*>(first);
	EXPECT_EQ(first3D->getDefaultCameraPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(first3D->getDefaultCameraTarget(), core::vector3df(4, 5, 6));

	scene::ISceneManager* m = first->getSceneManager();
	// The root record names the manager's own root instead of making a node.
	EXPECT_STREQ(m->getRoot()->getName(), "root");
	EXPECT_FLOAT_EQ(m->getAmbientLight().b, 0.75f);
	// Camera, floor, light and walker, in the order they were written.
	ASSERT_EQ(m->getRoot()->getChildren().size(), 4u);
	auto* camera = dynamic_cast<scene::CKelvCameraSceneNode*>(child(first, 0));
	ASSERT_NE(camera, nullptr);
	EXPECT_EQ(camera->getId(), 10);
	EXPECT_EQ(camera->getPosition(), core::vector3df(0, 5, -10));
	EXPECT_TRUE(camera->isActive());
	// The written aspect 1.333 is a fixed one.
	EXPECT_FALSE(camera->isAutomaticAspect());
	auto* floor = dynamic_cast<CKelvMeshSceneNode*>(child(first, 1));
	ASSERT_NE(floor, nullptr);
	EXPECT_STREQ(floor->getName(), "Floor");
	EXPECT_EQ(floor->getSourceName(), "quad.obj");
	ASSERT_NE(floor->getMesh(), nullptr);
	EXPECT_EQ(floor->getMesh()->getMeshBufferCount(), 2u);
	EXPECT_EQ(floor->getMesh()->getMeshBuffer(0)->getVertexCount(), 4u);
	auto* light = dynamic_cast<CKelvLightSceneNode*>(child(first, 2));
	ASSERT_NE(light, nullptr);
	EXPECT_EQ(light->getType(), static_cast<u32>(EKNODE_LIGHT));
	EXPECT_FLOAT_EQ(light->getRadius(), 500);
	EXPECT_EQ(m->findNodeById(12), light);
}

TEST_F(KelvDocumentTest, EmbeddedTexturesReachTheDriverAndMeshesTheMeshCache)
{
	ASSERT_EQ(load(makeDocument()), EKLR_SUCCESS);
	// Exactly the two embedded textures: the floor's material reuses the first by name rather than
	// loading a copy.
	EXPECT_EQ(Driver->getTextureCount(), 2u);
	video::ITexture* tiny = findKelvTexture(Driver, "textures/tiny.bmp");
	ASSERT_NE(tiny, nullptr);
	EXPECT_NE(findKelvTexture(Driver, "#internal_lightmap0"), nullptr);
	EXPECT_EQ(tiny->getSize(), core::dimension2du(2, 2));

	auto* floor = dynamic_cast<CKelvMeshSceneNode*>(child(Document->getScene(0), 1));
	ASSERT_NE(floor, nullptr);
	EXPECT_EQ(floor->getMesh()->getMeshBuffer(0)->getMaterial().getTexture(0), tiny);
	// Material 1 of the floor named no texture.
	EXPECT_EQ(floor->getMesh()->getMeshBuffer(1)->getMaterial().getTexture(0), nullptr);

	// Embedded meshes go under their archive names into Source's mesh cache, which the scenes'
	// managers share.
	scene::IAnimatedMesh* walker = Source->getMeshCache()->getMeshByName("#walker");
	ASSERT_NE(walker, nullptr);
	EXPECT_EQ(walker->getMeshType(), scene::EAMT_SKINNED);
	auto* walkerNode = dynamic_cast<CKelvAnimatedMeshSceneNode*>(child(Document->getScene(0), 3));
	ASSERT_NE(walkerNode, nullptr);
	EXPECT_EQ(walkerNode->getMesh(), walker);
	EXPECT_EQ(walkerNode->getMaterialCount(), 1u);

	// A second document naming the same files loads no second copy.
	Ref<CKelvDocument> again = Ref<CKelvDocument>::adopt(new CKelvDocument(nullptr, nullptr));
	again->setSceneManagerSource(Source);
	Ref<io::IReadFile> file = test::memoryFile(makeDocument(), "archive");
	ASSERT_EQ(again->load(file.get()), EKLR_SUCCESS);
	// Loading the same names again leaves the texture count at 2 and returns the cached walker, so
	// resources are reused by name.
	EXPECT_EQ(Driver->getTextureCount(), 2u);
	EXPECT_EQ(Source->getMeshCache()->getMeshByName("#walker"), walker);
}

TEST_F(KelvDocumentTest, FindActiveCameraReturnsTheFirstActiveOne)
{
	ASSERT_EQ(load(makeDocument()), EKLR_SUCCESS);
	scene::CKelvCameraSceneNode* camera = Document->getScene(1)->findActiveCamera();
	ASSERT_NE(camera, nullptr);
	EXPECT_EQ(camera->getId(), 21);
	// Camera 20 was written inactive, so with 21 off no active camera remains.
	camera->setActive(false);
	EXPECT_EQ(Document->getScene(1)->findActiveCamera(), nullptr);
	// The panorama has no node tree, so there is no camera to find.
	EXPECT_EQ(Document->getScene(2)->findActiveCamera(), nullptr);

	core::array<CKelvMeshSceneNode*> colliders;
	// Only mesh node 22 is collected; the two cameras are not.
	Document->getScene(1)->collectCollisionNodes(colliders);
	ASSERT_EQ(colliders.size(), 1u);
	EXPECT_EQ(colliders[0]->getId(), 22);
	// The collision world holds the collider's selector, which the node
	// gets too.
	Ref<scene::IMetaTriangleSelector> world =
		Ref<scene::IMetaTriangleSelector>::adopt(Document->getScene(1)->buildCollisionWorld(true));
	ASSERT_TRUE(world);
	ASSERT_NE(colliders[0]->getTriangleSelector(), nullptr);
	// The world's triangle count matches the collider's own selector, so the world holds that one
	// selector.
	EXPECT_EQ(world->getTriangleCount(), colliders[0]->getTriangleSelector()->getTriangleCount());
	EXPECT_GT(world->getTriangleCount(), 0);
}

TEST_F(KelvDocumentTest, ReloadSceneGivesAFreshTreeInANewManager)
{
	ASSERT_EQ(load(makeDocument()), EKLR_SUCCESS);
	CKelvScene* scene = Document->getScene(1);
	scene::ISceneManager* old = scene->getSceneManager();
	// Remove node 22 and move camera 20 so the reload has edits to discard.
	old->findNodeById(22)->remove();
	old->getRoot()->getChildren()[0]->setPosition({9, 9, 9});
	ASSERT_EQ(old->findNodeById(22), nullptr);

	// Reloading reads the scene again from the same file into a new manager; the old tree's edits
	// do not carry over.
	ASSERT_EQ(Document->reloadScene(File.get(), scene), EKLR_SUCCESS);
	scene::ISceneManager* fresh = scene->getSceneManager();
	EXPECT_NE(fresh, old);
	ASSERT_NE(fresh->findNodeById(22), nullptr);
	EXPECT_EQ(fresh->findNodeById(20)->getPosition(), core::vector3df(0, 5, -10));
	// Cameras 20 and 21 plus box 22, as written.
	EXPECT_EQ(fresh->getRoot()->getChildren().size(), 3u);
	EXPECT_EQ(scene->getName(), "Second");
	EXPECT_EQ(scene->getBackgroundColor().color, 0xFF405060u);
	EXPECT_EQ(scene->findActiveCamera()->getId(), 21);

	// A null file, a null scene, a panorama scene and a scene the document does not hold each
	// fail; the panorama keeps its manager.
	EXPECT_EQ(Document->reloadScene(nullptr, scene), EKLR_NO_FILE);
	EXPECT_EQ(Document->reloadScene(File.get(), nullptr), KELV_RELOAD_BAD_SCENE);
	scene::ISceneManager* panoramaManager = Document->getScene(2)->getSceneManager();
	EXPECT_EQ(Document->reloadScene(File.get(), Document->getScene(2)), KELV_RELOAD_BAD_SCENE);
	EXPECT_EQ(Document->getScene(2)->getSceneManager(), panoramaManager);
	Ref<CKelv3DScene> stranger = Ref<CKelv3DScene>::adopt(new CKelv3DScene(nullptr));
	EXPECT_EQ(Document->reloadScene(File.get(), stranger.get()), KELV_RELOAD_BAD_SCENE);
}

namespace
{
//! Records which node each behaviour chunk was given to.
struct RecordingBehaviorReader : IKelvBehaviorReader
{
	// Each behaviour chunk carries one u32; recording it beside the target shows which node the
	// reader chose and in what order.
	bool readBehavior(CKelvDeserializer& in, scene::ISceneNode* target, scene::ISceneManager*) override
	{
		Targets.push_back(target);
		Values.push_back(in.readU32());
		return true;
	}
	std::vector<scene::ISceneNode*> Targets;
	std::vector<u32> Values;
};

void writeBehavior(CKelvDocumentWriter& w, u32 value)
{
	w.beginChunk(EKNT_BEHAVIOR);
	w.writeU32(value);
	w.endChunk();
}

void writeMaterialColor(CKelvDocumentWriter& w, u32 diffuse)
{
	tools::SKelvMaterialToWrite m;
	m.Material.DiffuseColor = video::SColor(diffuse);
	tools::writeMaterial(w, m);
}

//! A single scene whose node tree `writeNodes` writes.
std::vector<u8> sceneDocument(const std::function<void(CKelvDocumentWriter&)>& writeNodes)
{
	// One 3D scene named 'S' with no start index, settings or default camera; only the node tree
	// written by the callback varies.
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(EKT_DOCUMENT);
	tools::beginScene(w, EKSCENE_3D, "S", 0xFF000000);
	tools::beginNodeTree(w);
	writeNodes(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();
	return w.takeData();
}
} // namespace

TEST_F(KelvDocumentTest, ARootWithAmbientLightAndTwoBehavioursCreatesNoNode)
{
	RecordingBehaviorReader behaviors;
	Document->setBehaviorReader(&behaviors);
	std::vector<u8> bytes = sceneDocument([](CKelvDocumentWriter& w) {
		tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 5, "scene root"));
		// Measure the root data record alone: 16 of its bytes are the four f32 colour channels and
		// the test fixes the rest at 6.
		const size_t dataStart = w.getSize();
		tools::writeRootData(w, video::SColorf(0.1f, 0.2f, 0.3f, 0.4f));
		EXPECT_EQ(w.getSize() - dataStart, 6u + 16u);
		writeBehavior(w, 1);
		writeBehavior(w, 2);
		tools::endNode(w);
	});
	ASSERT_EQ(load(bytes), EKLR_SUCCESS);
	scene::ISceneManager* m = Document->getScene(0)->getSceneManager();
	// A root record makes no node under the manager's root.
	EXPECT_TRUE(m->getRoot()->getChildren().empty());
	EXPECT_FLOAT_EQ(m->getAmbientLight().g, 0.2f);
	EXPECT_FLOAT_EQ(m->getAmbientLight().a, 0.4f);
	ASSERT_EQ(behaviors.Targets.size(), 2u);
	// Both behaviours go to the manager's root, in file order.
	EXPECT_EQ(behaviors.Targets[0], m->getRoot());
	EXPECT_EQ(behaviors.Targets[1], m->getRoot());
	EXPECT_EQ(behaviors.Values, (std::vector<u32>{1, 2}));
	// Position and id of the root are not applied; its name is.
	EXPECT_STREQ(m->getRoot()->getName(), "scene root");
}

TEST_F(KelvDocumentTest, ChildrenBeforeTheDataAttachToTheGrandparentAndMaterialsAreCounted)
{
	RecordingBehaviorReader behaviors;
	Document->setBehaviorReader(&behaviors);
	std::vector<u8> bytes = sceneDocument([](CKelvDocumentWriter& w) {
		tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 1, "root"));
		tools::beginNode(w, tools::nodeHeader(EKNODE_MESH, 100, "parent"));
		// A child, a material and an unknown chunk before the data record.
		tools::beginNode(w, tools::nodeHeader(EKNODE_BILLBOARD, 101, "early child"));
		tools::writeBillboardData(w, SKelvBillboardRecord());
		tools::endNode(w);
		// The material counter still advances for this dropped material, which is why the next one
		// becomes index 1.
		writeMaterialColor(w, 0xFF000001); // material 0: no node yet, dropped
		// Unknown chunk type 500 with 3 payload bytes, passed over by its length.
		w.writeChunkHeader(500, 3);
		w.writeBytes("abc", 3);
		Ref<scene::SMesh> quad = makeQuad();
		// The data record creates the parent, and its two-buffer quad gives it two materials.
		tools::writeMeshNodeData(w, SKelvStaticMeshNodeFlags(), "", quad.get());
		writeMaterialColor(w, 0xFF000002); // material 1 of 2
		// Index 2 is past the node's two materials, so it is dropped.
		writeMaterialColor(w, 0xFF000003); // material 2: the node has two, dropped
		writeBehavior(w, 7);
		// After the data record, children attach to the parent itself.
		tools::beginNode(w, tools::nodeHeader(EKNODE_BILLBOARD, 102, "late child"));
		tools::writeBillboardData(w, SKelvBillboardRecord());
		tools::endNode(w);
		// An unknown node type: no node, its child attaches to "parent", its
		// behaviour has no target.
		tools::beginNode(w, tools::nodeHeader(UNKNOWN_TYPE, 103, "mystery"));
		tools::beginNode(w, tools::nodeHeader(EKNODE_BILLBOARD, 104, "orphan"));
		tools::writeBillboardData(w, SKelvBillboardRecord());
		tools::endNode(w);
		// Light data inside an unknown node makes no node, and behaviour 8 has no target, so the
		// reader is never called for it.
		tools::writeLightData(w, SKelvLightRecord());
		writeBehavior(w, 8);
		tools::endNode(w);
		tools::endNode(w);
		tools::endNode(w);
	});
	ASSERT_EQ(load(bytes), EKLR_SUCCESS);
	scene::ISceneManager* m = Document->getScene(0)->getSceneManager();
	scene::ISceneNode* root = m->getRoot();
	scene::ISceneNode* parent = m->findNodeById(100);
	ASSERT_NE(parent, nullptr);
	EXPECT_EQ(m->findNodeById(101)->getParent(), root);
	EXPECT_EQ(parent->getParent(), root);
	EXPECT_EQ(root->getChildren()[0]->getId(), 101) << "the early child was added first";
	EXPECT_EQ(m->findNodeById(102)->getParent(), parent);
	EXPECT_EQ(m->findNodeById(103), nullptr);
	EXPECT_EQ(m->findNodeById(104)->getParent(), parent);
	ASSERT_EQ(parent->getMaterialCount(), 2u);
	// Material 0 keeps the default white diffuse because the material written for it was dropped.
	EXPECT_EQ(parent->getMaterial(0)->DiffuseColor.color, 0xFFFFFFFFu);
	EXPECT_EQ(parent->getMaterial(1)->DiffuseColor.color, 0xFF000002u);
	EXPECT_EQ(behaviors.Targets, (std::vector<scene::ISceneNode*>{parent}));
}

TEST_F(KelvDocumentTest, TruncatedDocumentsKeepWhatWasRead)
{
	const std::vector<u8> full = makeDocument();
	u32 loaded = 0;
	// Cut every 7 bytes, from an empty file up to just below the full size, and load each prefix.
	for (size_t cut = 0; cut < full.size(); cut += 7)
	{
		Ref<CKelvDocument> document = Ref<CKelvDocument>::adopt(new CKelvDocument(nullptr, nullptr));
		document->setSceneManagerSource(Source);
		Ref<io::IReadFile> file = test::memoryFile(std::vector<u8>(full.begin(), full.begin() + cut));
		const s32 result = document->load(file.get());
		// A cut file either fails as not a document or loads what was read; no other result is
		// allowed.
		EXPECT_TRUE(result == EKLR_SUCCESS || result == EKLR_NOT_A_DOCUMENT) << cut;
		if (result == EKLR_SUCCESS)
		{
			++loaded;
			EXPECT_LE(document->getSceneCount(), 3u);
			if (document->getSceneCount() > 0)
			{
				// Whenever any scene survives, a start scene is set even if the start index record
				// was cut off or points past the kept scenes.
				EXPECT_NE(document->getStartScene(), nullptr);
			}
		}
	}
	// More than ten cuts must load, so many truncated files still give a document.
	EXPECT_GT(loaded, 10u);
}

// Records that keep a texture by name look it up as material layers do: the
// driver's own first, else loaded from the file system, else retried from the
// second slash of a "//" in the name.
TEST(KelvDocumentTextures, RecordsThatNameTexturesLoadThemThroughTheTextureLookup)
{
	// A device with the null driver, so textures load through its driver and file system.
	video::installBuiltInVideoDrivers();
	scene::installBuiltInSceneManager();
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDevice(video::EDT_NULL));
	ASSERT_TRUE(device);
	const std::string folder = std::string(ORV_TEST_BINARY_DIR) + "/";
	const std::string overlayImage = folder + "lookup_overlay.bmp";
	const std::string settingsImage = folder + "lookup_settings.bmp";
	const std::string hotspotImage = folder + "lookup_hotspot.bmp";
	// Write the tiny BMP to three files on disk, one per record that names an image.
	for (const std::string& path : {overlayImage, settingsImage, hotspotImage})
	{
		std::FILE* f = std::fopen(path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		const std::string bmp = tinyBmp();
		std::fwrite(bmp.data(), 1, bmp.size(), f);
		std::fclose(f);
	}

	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(EKT_DOCUMENT);
	SDocumentSettings settings;
	settings.Target22.Values[4] = 1;
	// settingsImage is absolute, so this name holds '//'; the lookup fails on the whole name and
	// retries from the second slash, which is the real path.
	settings.Target22.TextureName = "elsewhere/" + settingsImage; // "elsewhere//..."
	tools::writeSettings(w, settings);
	tools::beginScene(w, EKSCENE_3D, "Screen", 0xFF000000);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 1, "root"));
	tools::beginNode(w, tools::nodeHeader(EKNODE_OVERLAY, 2, "Overlay"));
	SKelvOverlayRecord overlay;
	overlay.ImageName = overlayImage;
	tools::writeOverlayData(w, overlay);
	tools::endNode(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_HOTSPOT, 3, "Hotspot"));
	SKelvHotspotRecord hotspot;
	hotspot.ImageName = hotspotImage;
	tools::writeHotspotData(w, hotspot);
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();

	// The device supplies the driver that the records' textures load into.
	Ref<CKelvDocument> document = Ref<CKelvDocument>::adopt(new CKelvDocument(device.get(), nullptr));
	Ref<io::IReadFile> file = test::memoryFile(w.takeData(), "archive");
	ASSERT_EQ(document->load(file.get()), EKLR_SUCCESS);
	ASSERT_EQ(document->getSceneCount(), 1u);
	video::IVideoDriver* driver = device->getVideoDriver();
	EXPECT_NE(driver->findTexture(overlayImage.c_str()), nullptr);
	EXPECT_NE(driver->findTexture(hotspotImage.c_str()), nullptr);
	EXPECT_NE(driver->findTexture(settingsImage.c_str()), nullptr) << "found after the second slash";
	// After loading, the settings hold the name the driver found, not the one written.
	EXPECT_EQ(document->getSettings().Target22.TextureName, settingsImage.c_str()) << "the name the driver holds";
}

TEST(OrvEditServices, ScriptEnginesComeFromTheInstalledFactoryForTheDevice)
{
	// A per-process store folder in the test temp directory.
	Ref<io::ISettingsStore> store = Ref<io::ISettingsStore>::adopt(
		new io::CFileSettingsStore(::testing::TempDir() + "orv_services_engine_" + std::to_string(::getpid())));
	Ref<COrvEditServices> services =
		Ref<COrvEditServices>::adopt(new COrvEditServices(nullptr, nullptr, store.get()));
	// With no factory installed, no script engine can be made.
	EXPECT_EQ(services->createScriptEngine(true, false), nullptr) << "no factory installed";
	EXPECT_EQ(services->reservedOperation1(), 0);
	EXPECT_EQ(services->reservedOperation2(), 0);

	// Statics, because the factory lambda captures nothing yet must report what it was called
	// with.
	static OrvaneDevice* seenDevice;
	static bool seenSwitches[2];
	// A non-null sentinel, so the check below shows the factory really received nullptr.
	seenDevice = reinterpret_cast<OrvaneDevice*>(1);
	COrvEditServices::setScriptEngineFactory([](OrvaneDevice* device, bool a, bool b) -> script::IScriptEngine* {
		seenDevice = device;
		seenSwitches[0] = a;
		seenSwitches[1] = b;
		return nullptr;
	});
	services->createScriptEngine(false, true);
	// Clear the factory so later tests run with none installed.
	COrvEditServices::setScriptEngineFactory(nullptr);
	// The services were built with a null device, and that is what the factory got.
	EXPECT_EQ(seenDevice, nullptr) << "the services' device";
	EXPECT_FALSE(seenSwitches[0]);
	EXPECT_TRUE(seenSwitches[1]);
}

TEST(OrvEditServices, RegistryOperationsGoToTheSettingsStore)
{
	// A fresh folder each run: values left by an earlier run must not count.
	const std::string folder = ::testing::TempDir() + "orv_edit_services_" + std::to_string(::getpid());
	// Remove the folder before use so a value from an earlier run cannot make the first read
	// succeed.
	std::system(("rm -rf '" + folder + "'").c_str());
	Ref<io::ISettingsStore> store = Ref<io::ISettingsStore>::adopt(new io::CFileSettingsStore(folder));
	Ref<COrvEditServices> services =
		Ref<COrvEditServices>::adopt(new COrvEditServices(nullptr, nullptr, store.get()));
	const char* key = "Software\\Quillmora\\VantorixApp";
	u32 value = 0;
	// Before any write the value cannot be read.
	EXPECT_FALSE(services->readRegistryDword(key, "score", value));
	EXPECT_TRUE(services->writeRegistryDword(key, "score", 1234));
	EXPECT_TRUE(services->writeRegistryString(key, "name", "Ada"));
	ASSERT_TRUE(services->readRegistryDword(key, "score", value));
	EXPECT_EQ(value, 1234u);
	// Sixteen bytes hold 'Ada' and its terminator.
	char buffer[16] = {};
	ASSERT_TRUE(services->readRegistryValue(key, "name", buffer, sizeof(buffer)));
	EXPECT_STREQ(buffer, "Ada");

	Ref<CKelvDocument> document = Ref<CKelvDocument>::adopt(new CKelvDocument(nullptr, nullptr));
	services->setDocument(document.get());
	EXPECT_EQ(services->getDocument(), document.get());
	EXPECT_EQ(services->createPhysicsSimulation(false), nullptr);
	// The current services are process-wide, so they are reset to nullptr before the test ends.
	COrvEditServices::setCurrent(services.get());
	EXPECT_EQ(COrvEditServices::getCurrent(), services.get());
	COrvEditServices::setCurrent(nullptr);
	EXPECT_EQ(COrvEditServices::getCurrent(), nullptr);
}
