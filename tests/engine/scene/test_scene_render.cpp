// Real renders of scenes under Xvfb: a window device with the OpenGL driver
// and the built-in scene manager draws cubes (mesh buffers of the standard
// vertex format, vertex coloured or textured, solid and transparent) seen
// through a perspective camera; frames are read back with the driver's
// screenshot and probed at the pixels where the nodes must appear.
//
// Camera: at the origin looking along +z, field of view 90 degrees, aspect
// 1, so a point (x, y, z) in front of it lands at normalised device
// coordinates (x / z, y / z), computed here independently of the camera.
//
// The whole composed scene is also compared with a golden image in
// tests/data/engine/scene/; regenerate it after an intended change with
//   VANTORIX_UPDATE_GOLDEN=1 xvfb-run -a <build>/tests/engine/scene/test_scene_render
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "engine/core/orvMath.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/CImage.h"
#include "engine/io/IAttributes.h"
#include "engine/video/test_opengl_support.h"

namespace orv::scene
{
namespace
{
using gltest::blend;
using gltest::colorNear;
using gltest::rgb;
using gltest::RGB;

const video::SColor Background(255, 30, 30, 30);

//! A cube from (-1,-1,-1) to (1,1,1): 24 vertices of one colour (normals per
//! face, texture coordinates 0 to 1 on every face) and 12 triangles.
SMesh* makeCube(video::SColor color)
{
	static const f32 faces[6][4][3] = {
		{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}, // front (−z)
		{{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}, // back (+z)
		{{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, // left (−x)
		{{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}, // right (+x)
		{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}, // top (+y)
		{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, // bottom (−y)
	};
	static const f32 normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
	static const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	SMeshBuffer* mb = new SMeshBuffer();
	for (u32 f = 0; f < 6; ++f)
	{
		const u16 base = static_cast<u16>(mb->Vertices.size());
		for (u32 v = 0; v < 4; ++v)
			mb->Vertices.push_back(video::S3DVertex(faces[f][v][0], faces[f][v][1], faces[f][v][2], normals[f][0],
				normals[f][1], normals[f][2], color, uv[v][0], uv[v][1]));
		for (u16 i : {0, 1, 2, 0, 2, 3})
			mb->Indices.push_back(static_cast<u16>(base + i));
	}
	mb->recalculateBoundingBox();
	mb->Material.Lighting = false;
	// Both windings drawn: the depth test alone decides what is in front.
	mb->Material.BackfaceCulling = false;
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! A square from (-1,-1) to (1,1) at z 0, facing −z, for transparent layers
//! that must blend exactly once.
SMesh* makeQuad(video::SColor color, video::E_MATERIAL_TYPE type)
{
	SMeshBuffer* mb = new SMeshBuffer();
	mb->Vertices.push_back(video::S3DVertex(-1, 1, 0, 0, 0, -1, color, 0, 0));
	mb->Vertices.push_back(video::S3DVertex(1, 1, 0, 0, 0, -1, color, 1, 0));
	mb->Vertices.push_back(video::S3DVertex(1, -1, 0, 0, 0, -1, color, 1, 1));
	mb->Vertices.push_back(video::S3DVertex(-1, -1, 0, 0, 0, -1, color, 0, 1));
	for (u16 i : {0, 1, 2, 0, 2, 3})
		mb->Indices.push_back(i);
	mb->recalculateBoundingBox();
	mb->Material.Lighting = false;
	mb->Material.BackfaceCulling = false;
	mb->Material.MaterialType = type;
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

class SceneRenderTest : public ::testing::Test
{
protected:
	static constexpr s32 Size = 96;

	static void SetUpTestSuite()
	{
		if (!std::getenv("DISPLAY"))
			return;
		video::installBuiltInVideoDrivers();
		installBuiltInSceneManager();
		SDeviceCreationParameters p;
		p.DriverType = video::EDT_OPENGL;
		p.WindowWidth = Size;
		p.WindowHeight = Size;
		p.ColorBits = 32;
		p.DepthBits = 24;
		Device = createDeviceFromParameters(p);
	}
	static void TearDownTestSuite()
	{
		if (Device)
			Device->drop();
		Device = nullptr;
		setSceneManagerFactory(nullptr);
		video::setVideoDriverFactory(video::SVideoDriverFactory());
	}

	void SetUp() override
	{
		if (!std::getenv("DISPLAY"))
			GTEST_SKIP() << "no X display";
		ASSERT_NE(Device, nullptr);
		driver = Device->getVideoDriver();
		smgr = Device->getSceneManager();
		ASSERT_NE(driver, nullptr);
		ASSERT_NE(smgr, nullptr) << "the device made no scene manager";
		Device->run();
		smgr->clear();
		driver->removeAllTextures();
		camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
		camera->setFieldOfView(core::PI / 2.0f);
		camera->setAspectRatio(1.0f);
		camera->setNearValue(1.0f);
		camera->setFarValue(100.0f);
	}
	void TearDown() override
	{
		if (smgr)
		{
			smgr->clear();
			smgr->setActiveCamera(nullptr);
		}
	}

	//! Draws one scene frame and returns it as read back (a new reference).
	video::IImage* renderFrame()
	{
		driver->beginScene(true, true, Background);
		smgr->drawScene();
		driver->endScene();
		return driver->createScreenShot();
	}

	//! The pixel the point projects to (x right, y down).
	static core::vector2di pixelOf(const core::vector3df& p)
	{
		const f32 x = (p.X / p.Z + 1.0f) * 0.5f * Size;
		const f32 y = (1.0f - p.Y / p.Z) * 0.5f * Size;
		return core::vector2di(static_cast<s32>(x), static_cast<s32>(y));
	}
	static video::SColor probe(video::IImage* frame, const core::vector3df& p)
	{
		const core::vector2di px = pixelOf(p);
		return frame->getPixel(static_cast<u32>(px.X), static_cast<u32>(px.Y));
	}

	IMeshSceneNode* addCube(video::SColor color, const core::vector3df& position, ISceneNode* parent = nullptr,
		f32 halfSize = 1.5f)
	{
		SMesh* mesh = makeCube(color);
		IMeshSceneNode* node = smgr->addMeshSceneNode(
			mesh, parent, -1, position, core::vector3df(0, 0, 0), core::vector3df(halfSize, halfSize, halfSize));
		mesh->drop();
		return node;
	}
	IMeshSceneNode* addQuad(video::SColor color, const core::vector3df& position, f32 halfSize = 2.0f)
	{
		SMesh* mesh = makeQuad(color, video::EMT_TRANSPARENT_VERTEX_ALPHA);
		IMeshSceneNode* node = smgr->addMeshSceneNode(
			mesh, nullptr, -1, position, core::vector3df(0, 0, 0), core::vector3df(halfSize, halfSize, 1));
		mesh->drop();
		return node;
	}
	video::ITexture* makeTexture(const c8* name, video::SColor color)
	{
		video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
		for (u32 y = 0; y < 4; ++y)
			for (u32 x = 0; x < 4; ++x)
				image->setPixel(x, y, color);
		video::ITexture* texture = driver->addTexture(name, image);
		image->drop();
		return texture;
	}

	s32 statistic(const c8* name) { return smgr->getParameters()->getAttributeAsInt(name); }

	static OrvaneDevice* Device;
	video::IVideoDriver* driver = nullptr;
	ISceneManager* smgr = nullptr;
	ICameraSceneNode* camera = nullptr;
};

OrvaneDevice* SceneRenderTest::Device = nullptr;

// Where each solid cube of the table must appear, and that it really is
// the node's own colour (vertex colour, or texture modulated by a white
// vertex colour).
TEST_F(SceneRenderTest, SolidCubesAppearWhereTheCameraProjectsThem)
{
	struct Case
	{
		const char* name;
		core::vector3df position;
		video::SColor vertexColor;
		video::SColor textureColor; // alpha 0: no texture
		video::SColor expected;
	};
	const Case cases[] = {
		{"red, vertex coloured", {-4, 3, 12}, video::SColor(255, 220, 30, 30), video::SColor(0, 0, 0, 0),
			video::SColor(255, 220, 30, 30)},
		{"white, green texture", {4, 3, 12}, video::SColor(255, 255, 255, 255), video::SColor(255, 20, 200, 40),
			video::SColor(255, 20, 200, 40)},
		{"far grey cube", {0, 0, 40}, video::SColor(255, 150, 150, 150), video::SColor(0, 0, 0, 0),
			video::SColor(255, 150, 150, 150)},
	};
	for (const Case& c : cases)
	{
		IMeshSceneNode* node = addCube(c.vertexColor, c.position);
		if (c.textureColor.getAlpha())
			node->getMaterial(0)->setTexture(0, makeTexture(c.name, c.textureColor));
	}
	video::IImage* frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	for (const Case& c : cases)
		EXPECT_TRUE(colorNear(probe(frame, c.position), rgb(c.expected))) << c.name;
	// Between the cubes: background.
	EXPECT_TRUE(colorNear(probe(frame, {0, 3, 12}), rgb(Background)));
	EXPECT_TRUE(colorNear(frame->getPixel(1, Size - 2), rgb(Background)));
	EXPECT_EQ(statistic("drawn"), 3);
	frame->drop();
}

// A child is drawn at parent's absolute transformation × its own: a parent
// turned half round z carries a child at (-4, 0, 0) to (+4, 0, 0), and a
// parent scale doubles the child's size.
TEST_F(SceneRenderTest, ChildrenFollowTheirParentsTransformation)
{
	ISceneNode* parent = smgr->addEmptySceneNode();
	parent->setPosition({0, -4, 12});
	parent->setRotation({0, 0, 180});
	addCube(video::SColor(255, 230, 220, 20), {-4, 0, 0}, parent, 1.0f);

	ISceneNode* scaled = smgr->addEmptySceneNode();
	scaled->setPosition({-4, 4, 12});
	scaled->setScale({2, 2, 2});
	addCube(video::SColor(255, 30, 60, 230), {0, 0, 0}, scaled, 1.0f);

	video::IImage* frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	const RGB yellow = rgb(video::SColor(255, 230, 220, 20));
	const RGB blue = rgb(video::SColor(255, 30, 60, 230));
	EXPECT_TRUE(colorNear(probe(frame, {4, -4, 12}), yellow)) << "child at the parent's rotated offset";
	EXPECT_TRUE(colorNear(probe(frame, {-4, -4, 12}), rgb(Background))) << "child at its unrotated offset";
	// The scaled child's front face is at z 10 and reaches ±2 around its centre.
	EXPECT_TRUE(colorNear(probe(frame, {-4 + 1.6f, 4 + 1.6f, 10}), blue)) << "inside the doubled size";
	EXPECT_TRUE(colorNear(probe(frame, {-4 + 2.6f, 4 + 2.6f, 10}), rgb(Background))) << "outside it";
	frame->drop();

	// Moving the parent moves the child with it in the next frame.
	parent->setPosition({0, 0, 12});
	frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(probe(frame, {4, 0, 12}), yellow));
	EXPECT_TRUE(colorNear(probe(frame, {4, -4, 12}), rgb(Background)));
	frame->drop();
}

// A node behind the camera is culled at registration (counted, not drawn);
// one in front is drawn; turning the camera round swaps them. The camera's
// second registration of the frame (from the tree, after the one ahead of
// it) counts as culled too.
TEST_F(SceneRenderTest, NodesBehindTheCameraAreCulled)
{
	addCube(video::SColor(255, 220, 30, 30), {0, 0, 12});
	addCube(video::SColor(255, 30, 220, 30), {0, 0, -12});

	video::IImage* frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Size / 2, Size / 2), rgb(video::SColor(255, 220, 30, 30))));
	EXPECT_EQ(statistic("drawn"), 1);
	EXPECT_EQ(statistic("culled"), 1 + 1);
	frame->drop();

	camera->setTarget({0, 0, -10});
	frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Size / 2, Size / 2), rgb(video::SColor(255, 30, 220, 30))));
	EXPECT_EQ(statistic("drawn"), 1);
	EXPECT_EQ(statistic("culled"), 1 + 1);
	frame->drop();
}

// Transparent nodes are drawn after every solid one and back to front,
// whatever their order in the tree: the nearest layer is added first and
// the solid cube behind them last. Drawn in tree order, the solid cube would
// cover the layers (they write no depth) and the near layer would end up
// below the far one.
TEST_F(SceneRenderTest, TransparentNodesBlendOverSolidOnesBackToFront)
{
	// Vertex-alpha transparency takes its colours as already weighted by
	// their alpha: half white and half red at alpha one half.
	const video::SColor nearColor(128, 128, 128, 128);
	const video::SColor farColor(128, 128, 0, 0);
	const video::SColor solidColor(255, 20, 40, 220);
	addQuad(nearColor, {0, 0, 8}, 4.0f);
	addQuad(farColor, {0, 0, 10}, 5.0f);
	addCube(solidColor, {0, 0, 16}, nullptr, 3.0f);

	video::IImage* frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	const RGB overSolid = premultipliedOver(rgb(farColor), rgb(solidColor), farColor.getAlpha());
	const RGB expected = premultipliedOver(rgb(nearColor), overSolid, nearColor.getAlpha());
	EXPECT_TRUE(colorNear(frame->getPixel(Size / 2, Size / 2), expected));
	// Outside the solid cube but inside both layers: the layers over the
	// background.
	const RGB overBackground = premultipliedOver(rgb(nearColor),
		premultipliedOver(rgb(farColor), rgb(Background), farColor.getAlpha()), nearColor.getAlpha());
	EXPECT_TRUE(colorNear(probe(frame, {3.5f, 3.5f, 10}), overBackground));
	EXPECT_EQ(statistic("drawn"), 1);
	frame->drop();
}

// The composed scene against its golden image.
TEST_F(SceneRenderTest, ComposedSceneMatchesItsGolden)
{
	addCube(video::SColor(255, 220, 30, 30), {-4, 3, 12});
	IMeshSceneNode* textured = addCube(video::SColor(255, 255, 255, 255), {4, 3, 12});
	video::IImage* checker = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
	for (u32 y = 0; y < 4; ++y)
		for (u32 x = 0; x < 4; ++x)
			checker->setPixel(x, y, ((x + y) & 1) ? video::SColor(255, 20, 200, 40) : video::SColor(255, 240, 240, 240));
	video::ITexture* texture = driver->addTexture("checker", checker);
	checker->drop();
	textured->getMaterial(0)->setTexture(0, texture);
	textured->getMaterial(0)->setFlag(video::EMF_BILINEAR_FILTER, false);
	textured->setRotation({30, 40, 0});
	ISceneNode* parent = smgr->addEmptySceneNode();
	parent->setPosition({0, -4, 12});
	parent->setRotation({0, 0, 180});
	addCube(video::SColor(255, 230, 220, 20), {-4, 0, 0}, parent, 1.0f);
	addQuad(video::SColor(128, 128, 128, 128), {0, 0, 10}, 2.5f);
	addCube(video::SColor(255, 20, 40, 220), {0, 0, 16}, nullptr, 2.0f);
	addCube(video::SColor(255, 30, 220, 30), {0, 0, -12});

	video::IImage* frame = renderFrame();
	ASSERT_NE(frame, nullptr);
	const std::string dir = std::string(ORV_TEST_DATA_DIR) + "/engine/scene";
	const std::string path = dir + "/scene_render.png";
	if (std::getenv("VANTORIX_UPDATE_GOLDEN"))
	{
		::mkdir(dir.c_str(), 0755);
		EXPECT_TRUE(driver->writeImageToFile(frame, path.c_str()));
		frame->drop();
		return;
	}
	video::IImage* golden = driver->createImageFromFile(path.c_str());
	ASSERT_NE(golden, nullptr) << "missing " << path << " (regenerate with VANTORIX_UPDATE_GOLDEN=1)";
	ASSERT_EQ(golden->getDimension(), frame->getDimension());
	u32 outliers = 0;
	for (u32 y = 0; y < static_cast<u32>(Size); ++y)
		for (u32 x = 0; x < static_cast<u32>(Size); ++x)
			if (!colorNear(frame->getPixel(x, y), rgb(golden->getPixel(x, y)), gltest::GoldenChannelTolerance))
				++outliers;
	if (outliers > gltest::GoldenOutlierFraction * Size * Size)
	{
		const std::string failed = std::string(ORV_TEST_BINARY_DIR) + "/scene_render.actual.png";
		driver->writeImageToFile(frame, failed.c_str());
		ADD_FAILURE() << outliers << " pixels differ from " << path << "; frame written to " << failed;
	}
	golden->drop();
	frame->drop();
}
} // namespace
} // namespace orv::scene
