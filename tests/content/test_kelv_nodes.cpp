// The 3D node types of documents on a recording driver: passes and drawing
// of meshes and sky boxes, camera-facing billboards, lights in the light
// pass, hotspot projection, clones and named properties.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/CKelvBillboardSceneNode.h"
#include "content/CKelvDummyTransformationSceneNode.h"
#include "content/CKelvHotspotNode.h"
#include "content/CKelvLightSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "content/CKelvParticleSystemSceneNode.h"
#include "content/CKelvPathSceneNode.h"
#include "content/CKelvSkyBoxSceneNode.h"
#include "document/KelvRecordTags.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SMesh.h"
#include "engine/video/CImage.h"

using namespace orv;
using namespace orv::kelv;
using orv::kelv::test::C2DRecordingDriver;

namespace
{
//! A mesh of `count` one-triangle buffers, each with its own material type.
Ref<scene::SMesh> makeMesh(const std::vector<s32>& materialTypes)
{
	// Each buffer is one triangle with corners (0,0,0), (1,0,0) and (0,1,0), because i == 1 sets X
	// and i == 2 sets Y; all three share the normal (0,0,-1) and opaque white.
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	for (s32 type : materialTypes)
	{
		scene::SMeshBuffer* mb = new scene::SMeshBuffer();
		for (int i = 0; i < 3; ++i)
			mb->Vertices.push_back(video::S3DVertex((f32)(i == 1), (f32)(i == 2), 0, 0, 0, -1,
				video::SColor(0xFFFFFFFF), 0, 0));
		for (u16 i = 0; i < 3; ++i)
			mb->Indices.push_back(i);
		// The caller's value is cast straight to a material type, so a renderer index returned by
		// the driver, as in the mixed-material test, can be given here as well.
		mb->Material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(type);
		mb->recalculateBoundingBox();
		mesh->addMeshBuffer(mb);
		// Releases the reference taken by new; the tests still reach the buffer later through the
		// mesh, which keeps it alive.
		mb->drop();
	}
	// The buffers' boxes are computed first, so the mesh's box can be built from complete buffer
	// boxes.
	mesh->recalculateBoundingBox();
	return mesh;
}

// Every test gets a fresh recording driver, a scene manager on it and one camera at (0,0,-10)
// looking at the origin.
struct NodeFixture : ::testing::Test
{
	NodeFixture()
	{
		Driver = new C2DRecordingDriver();
		// The manager is built on the driver, which is why the destructor drops the manager before
		// the driver.
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		// The camera belongs to the manager's scene graph, so the fixture never drops it.
		Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
	}
	~NodeFixture() override
	{
		Manager->drop();
		Driver->drop();
	}

	// Makes a blank A8R8G8B8 image of w x h and registers it under name; the test keeps only the
	// driver's texture, since the image reference ends with this scope.
	video::ITexture* texture(const char* name, u32 w = 4, u32 h = 4)
	{
		Ref<video::IImage> image = Ref<video::IImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, {w, h}));
		return Driver->addTexture(name, image.get());
	}

	C2DRecordingDriver* Driver;
	scene::CSceneManager* Manager;
	scene::ICameraSceneNode* Camera;
};

using MeshNodeTest = NodeFixture;
using SkyBoxTest = NodeFixture;
using BillboardTest = NodeFixture;
using LightTest = NodeFixture;
using HotspotTest = NodeFixture;
using NodePropertiesTest = NodeFixture;
using ParticleNodeTest = NodeFixture;
} // namespace

// A mesh whose buffers mix solid and transparent materials registers for
// both passes and draws each buffer in exactly one of them.
TEST_F(MeshNodeTest, MixedMaterialsDrawEachBufferInOnePass)
{
	// The driver hands out a new material type for a transparent renderer, and the buffer using it
	// must go to the transparent pass.
	const s32 transparent = Driver->addTransparentRenderer();
	// Buffers 0 and 2 are solid and buffer 1 is transparent, so the expected draw order is 0, 2,
	// 1.
	Ref<scene::SMesh> mesh = makeMesh({video::EMT_SOLID, transparent, video::EMT_SOLID});
	auto* node = new CKelvMeshSceneNode(Manager, Manager, 3, core::vector3df(0, 0, 0));
	node->setMesh(mesh.get());
	// The node was created with the manager as parent and is used after this drop, so the parent
	// keeps it alive; every node in these tests is released this way.
	node->drop();
	Manager->drawScene();
	// Exactly three draws for three buffers shows that none was drawn in both passes.
	ASSERT_EQ(Driver->Drawn.size(), 3u);
	// Solid buffers first (solid pass), the transparent one last.
	EXPECT_EQ(Driver->Drawn[0], mesh->getMeshBuffer(0));
	EXPECT_EQ(Driver->Drawn[1], mesh->getMeshBuffer(2));
	EXPECT_EQ(Driver->Drawn[2], mesh->getMeshBuffer(1));
}

// A shared mesh stays shared by a clone; an owned one is copied, with the
// node's materials.
TEST_F(MeshNodeTest, CloneSharesASharedMeshAndCopiesAnOwnedOne)
{
	Ref<scene::SMesh> mesh = makeMesh({video::EMT_SOLID, video::EMT_SOLID});
	auto* shared = new CKelvMeshSceneNode(Manager, Manager, 3, core::vector3df(1, 2, 3));
	shared->setMesh(mesh.get());
	// A changed material on the original, checked on the copy below, shows that clone takes the
	// node's materials as well as the mesh.
	shared->getMaterial(1)->Lighting = false;
	auto* owned = new CKelvMeshSceneNode(Manager, Manager, 4, core::vector3df(0, 0, 0));
	owned->setOwnedMesh(mesh.get());
	shared->drop();
	owned->drop();
	// Only setOwnedMesh records an owned mesh; setMesh leaves it null.
	EXPECT_EQ(shared->getOwnedMesh(), nullptr);
	EXPECT_EQ(owned->getOwnedMesh(), mesh.get());

	auto* sharedCopy = dynamic_cast<CKelvMeshSceneNode*>(shared->clone());
	auto* ownedCopy = dynamic_cast<CKelvMeshSceneNode*>(owned->clone());
	ASSERT_NE(sharedCopy, nullptr);
	ASSERT_NE(ownedCopy, nullptr);
	EXPECT_EQ(sharedCopy->getMesh(), mesh.get());
	EXPECT_EQ(sharedCopy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_FALSE(sharedCopy->getMaterial(1)->Lighting);
	// The owned mesh was copied: the copy has another mesh object, still with both buffers.
	EXPECT_NE(ownedCopy->getMesh(), mesh.get());
	EXPECT_EQ(ownedCopy->getOwnedMesh(), ownedCopy->getMesh());
	EXPECT_EQ(ownedCopy->getMesh()->getMeshBufferCount(), 2u);
	// The clones are attached beside their originals under the root.
	EXPECT_EQ(Manager->getRoot()->getChildren().size(), 5u) << "camera, two nodes, two clones";
}

TEST(SkyBoxFaces, TheLargestViewComponentPicksTheFace)
{
	// Each row gives a view direction and the face expected for it: positive and negative X give 0
	// and 2, Y gives 4 and 5, Z gives 1 and 3. For example, (0,3,1) picks face 4 because Y = 3 is
	// the largest component.
	const struct
	{
		core::vector3df View;
		u32 Face;
	} cases[] = {{{1, 0, 0}, 0}, {{-1, 0.2f, 0}, 2}, {{0, 3, 1}, 4}, {{0.1f, -1, 0}, 5}, {{0, 0, 1}, 1},
		{{0.3f, 0.3f, -1}, 3}};
	for (const auto& c : cases)
		EXPECT_EQ(CKelvSkyBoxSceneNode::faceSeenAlong(c.View), c.Face)
			<< c.View.X << "," << c.View.Y << "," << c.View.Z;
}

// Through an orthogonal camera looking along -z only face 3 is drawn, over
// the whole screen; through a perspective camera the six faces are drawn
// around the camera, scaled to the middle of near and far plane.
TEST_F(SkyBoxTest, OrthogonalCameraShowsOneFacePerspectiveCameraAllSix)
{
	// Six buffers of material type 0, one for each face.
	Ref<scene::SMesh> mesh = makeMesh({0, 0, 0, 0, 0, 0});
	// The sky box's own position plays no part; the world translation checked below is the
	// camera's.
	auto* sky = new CKelvSkyBoxSceneNode(Manager, Manager, 5, core::vector3df(100, 0, 0));
	sky->setMesh(mesh.get());
	sky->drop();
	video::ITexture* faces[6];
	for (u32 i = 0; i < 6; ++i)
	{
		// Widths 8 to 13 tell the faces apart in the recorded calls; face 3 is 11 wide, which
		// matches the source rectangle (0,0,11,8).
		faces[i] = texture(("face" + std::to_string(i)).c_str(), 8 + i, 8);
		sky->getMaterial(i)->setTexture(0, faces[i]);
	}

	// Seen from (0,0,10) toward the origin, the view is (0,0,-1), which picks face 3 in the table
	// above.
	Camera->setPosition(core::vector3df(0, 0, 10));
	Camera->setTarget(core::vector3df(0, 0, 0));
	core::matrix4 ortho;
	ortho.buildProjectionMatrixOrthoLH(20, 15, 1, 100);
	Camera->setProjectionMatrix(ortho, true);
	Manager->drawScene();
	ASSERT_EQ(Driver->Images.size(), 1u);
	EXPECT_EQ(Driver->Images[0].Texture, faces[3]);
	EXPECT_EQ(Driver->Images[0].Dest, core::recti(0, 0, 800, 600));
	EXPECT_EQ(Driver->Images[0].Source, core::recti(0, 0, 11, 8));
	// The orthogonal case draws a 2D image only and no mesh buffers.
	EXPECT_TRUE(Driver->Drawn.empty());

	// Clears the recorded 2D calls so the next draw is checked on its own.
	Driver->clear2D();
	// The checks below show that the following draw goes through this new camera.
	auto* perspective = Manager->addCameraSceneNode(nullptr, core::vector3df(5, 6, 7), core::vector3df(5, 6, 100));
	perspective->setNearValue(2);
	perspective->setFarValue(100);
	Manager->drawScene();
	EXPECT_TRUE(Driver->Images.empty());
	EXPECT_EQ(Driver->Drawn.size(), 6u);
	const core::matrix4& world = Driver->Transforms[video::ETS_WORLD];
	EXPECT_EQ(world.getTranslation(), core::vector3df(5, 6, 7));
	// The scale is the middle of the near and far plane: (2 + 100) / 2 = 51.
	EXPECT_FLOAT_EQ(world[0], 51.0f);
}

// The quad faces the camera from every side; a vertical billboard keeps its
// height along y.
TEST_F(BillboardTest, CornersFaceTheCameraFromEverySide)
{
	auto* board = new CKelvBillboardSceneNode(Manager, Manager, 6, core::vector3df(1, 2, 3));
	// The board is 4 wide and 2 high, red at the top and blue at the bottom.
	board->setSize(4, 2);
	board->setColors(video::SColor(0xFFFF0000), video::SColor(0xFF0000FF));
	board->drop();
	// No draw has run yet, so the board's and the camera's absolute transformations are updated by
	// hand before computeCorners reads them.
	board->updateAbsoluteTransformation();
	const core::vector3df centre(1, 2, 3);
	for (const core::vector3df& eye : {core::vector3df(1, 2, -20), core::vector3df(30, 2, 3),
			 core::vector3df(-10, 12, -5), core::vector3df(1, 40, 3.5f)})
	{
		SCOPED_TRACE(eye.X);
		Camera->setPosition(eye);
		Camera->setTarget(centre);
		Camera->updateAbsoluteTransformation();
		video::S3DVertex c[4];
		ASSERT_TRUE(board->computeCorners(c));
		core::vector3df view = centre - eye;
		view.normalize();
		// Corners 0 and 3 span the width and corners 0 and 1 the height; corners 0 and 2 are
		// diagonally opposite, so their midpoint must be the centre.
		const core::vector3df across = c[0].Pos - c[3].Pos;
		const core::vector3df up = c[1].Pos - c[0].Pos;
		EXPECT_NEAR(across.getLength(), 4.0f, 1e-3f);
		EXPECT_NEAR(up.getLength(), 2.0f, 1e-3f);
		EXPECT_NEAR(across.dotProduct(view), 0.0f, 1e-3f) << "the quad lies across the view";
		EXPECT_NEAR(up.dotProduct(view), 0.0f, 1e-3f);
		const core::vector3df middle = (c[0].Pos + c[2].Pos) * 0.5f;
		EXPECT_NEAR(middle.getDistanceFrom(centre), 0.0f, 1e-3f);
		EXPECT_EQ(c[1].Color, video::SColor(0xFFFF0000)) << "top";
		EXPECT_EQ(c[0].Color, video::SColor(0xFF0000FF)) << "bottom";
	}

	// A vertical board keeps its up edge on y even when the eye is above it, so that edge is
	// exactly (0,2,0).
	board->setVertical(true);
	Camera->setPosition(core::vector3df(-10, 12, -5));
	Camera->updateAbsoluteTransformation();
	video::S3DVertex c[4];
	ASSERT_TRUE(board->computeCorners(c));
	EXPECT_EQ(c[1].Pos - c[0].Pos, core::vector3df(0, 2, 0));

	Driver->beginScene();
	Manager->drawScene();
	Driver->endScene();
	// One quad is sent as two triangles, counted in the frame opened by beginScene.
	EXPECT_EQ(Driver->getPrimitiveCountDrawn(0), 2u) << "two triangles";
}

// Lights go to the driver in the light pass, with the node's position and z
// axis; the radius sets the attenuation.
TEST_F(LightTest, LightPassSubmitsTheNodesLight)
{
	auto* light = new CKelvLightSceneNode(Manager, Manager, 7, core::vector3df(3, 4, 5));
	// A yaw of 90 degrees turns the node's z axis onto +x, and that axis becomes the light's
	// direction.
	light->setRotation(core::vector3df(0, 90, 0));
	light->getLightData().Type = video::ELT_SPOT;
	light->setRadius(200);
	light->drop();
	// The radius sets the linear term to 1 / 200 = 0.005 and leaves the other two terms at zero.
	EXPECT_EQ(light->getLightData().Attenuation, core::vector3df(0, 0.005f, 0));
	Manager->drawScene();
	ASSERT_EQ(Driver->getDynamicLightCount(), 1u);
	const video::SLight* submitted = Driver->getDynamicLight(0);
	EXPECT_EQ(submitted->Type, video::ELT_SPOT);
	EXPECT_EQ(submitted->Position, core::vector3df(3, 4, 5));
	EXPECT_NEAR(submitted->Direction.X, 1.0f, 1e-5f);
	EXPECT_NEAR(submitted->Direction.Z, 0.0f, 1e-5f);
	EXPECT_FLOAT_EQ(submitted->DiffuseColor.r, 1.0f);
	EXPECT_NEAR(submitted->DiffuseColor.a, 128.0f / 255.0f, 1e-6f);

	// After an invisible draw the driver holds no light, so the dynamic lights are submitted again
	// on each draw.
	light->setVisible(false);
	Manager->drawScene();
	EXPECT_EQ(Driver->getDynamicLightCount(), 0u);
}

// The image is stretched around the projected position, scaled from the
// viewport to the screen; nothing is drawn behind the camera.
TEST_F(HotspotTest, ImageIsDrawnAroundTheProjectedPosition)
{
	auto* spot = new CKelvHotspotNode(Manager, Manager, 8, core::vector3df(0, 0, 0));
	spot->setImage(texture("spot", 16, 16));
	spot->drop();
	Manager->drawScene();
	// The hotspot is at the origin, straight ahead of the camera, so it lands at the middle of the
	// 800 x 600 screen.
	EXPECT_EQ(spot->projectToScreen(), core::position2di(400, 300));
	ASSERT_EQ(Driver->Images.size(), 1u);
	// The image is 16 x 16, but it is drawn at 32 x 32 around (400,300): 400 - 16 = 384 and 300 -
	// 16 = 284.
	EXPECT_EQ(Driver->Images[0].Dest, core::recti(384, 284, 416, 316)) << "32 x 32 pixels by default";
	EXPECT_TRUE(Driver->Images[0].UseAlpha);

	Driver->clear2D();
	// The camera at z = -10 now looks toward z = -20, so the origin is behind it; the projection
	// then gives (-10000,-10000) and nothing is drawn.
	Camera->setTarget(core::vector3df(0, 0, -20));
	Camera->updateAbsoluteTransformation();
	Manager->drawScene();
	EXPECT_EQ(spot->projectToScreen(), core::position2di(-10000, -10000));
	EXPECT_TRUE(Driver->Images.empty());
}

// The dummy transformation's matrix places its children; a path keeps its
// points through a clone.
TEST_F(NodePropertiesTest, DummyTransformationMovesChildrenAndPathsClone)
{
	// The position given here does not survive the matrix set below: the child ends at 10 + 1 = 11
	// on x and 0 elsewhere.
	auto* dummy = new CKelvDummyTransformationSceneNode(Manager, Manager, 9, core::vector3df(50, 50, 50));
	core::matrix4 m;
	m.setTranslation(core::vector3df(10, 0, 0));
	dummy->setRelativeTransformationMatrix(m);
	scene::ISceneNode* child = Manager->addEmptySceneNode(dummy);
	child->setPosition(core::vector3df(1, 0, 0));
	dummy->drop();
	// Absolute positions are taken from a draw.
	Manager->drawScene();
	EXPECT_EQ(child->getAbsolutePosition(), core::vector3df(11, 0, 0));

	auto* path = new CKelvPathSceneNode(Manager, Manager, 10, core::vector3df(0, 0, 0));
	core::array<core::vector3df> points;
	points.push_back(core::vector3df(0, 0, 0));
	points.push_back(core::vector3df(5, 0, 0));
	path->setPoints(points);
	path->setTightness(0.25f);
	path->setClosedCircle(true);
	path->drop();
	auto* copy = dynamic_cast<CKelvPathSceneNode*>(path->clone());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getPoints().size(), 2u);
	EXPECT_FLOAT_EQ(copy->getTightness(), 0.25f);
	EXPECT_TRUE(copy->isClosedCircle());
	auto* dummyCopy = dynamic_cast<CKelvDummyTransformationSceneNode*>(dummy->clone());
	ASSERT_NE(dummyCopy, nullptr);
	EXPECT_EQ(dummyCopy->getRelativeTransformation().getTranslation(), core::vector3df(10, 0, 0));
	// Cloning the dummy copies its one child with it.
	EXPECT_EQ(dummyCopy->getChildren().size(), 1u) << "children are cloned with it";
}

// Named properties read back what was written, and a bag that names only
// some properties leaves the others alone.
TEST_F(NodePropertiesTest, PropertiesRoundTripAndPartialBagsChangeOnlyWhatTheyName)
{
	auto* light = new CKelvLightSceneNode(Manager, Manager, 11, core::vector3df(0, 0, 0));
	light->drop();
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	light->writeAttributes(bag.get());
	// A new light writes the type Point and a radius of 50.
	EXPECT_STREQ(bag->getAttributeAsEnumeration("LightType"), "Point");
	EXPECT_FLOAT_EQ(bag->getAttributeAsFloat("Radius"), 50.0f);
	bag->setAttribute("LightType", "Directional", KelvLightTypeNames);
	bag->setAttribute("Radius", 25.0f);
	bag->setAttribute("Attenuation", core::vector3df(0, 0.04f, 0));
	// After reading, the radius comes from the Radius entry, even though the bag also holds an
	// Attenuation.
	light->readAttributes(bag.get());
	EXPECT_EQ(light->getLightData().Type, video::ELT_DIRECTIONAL);
	EXPECT_FLOAT_EQ(light->getRadius(), 25.0f);

	auto* board = new CKelvBillboardSceneNode(Manager, Manager, 12, core::vector3df(7, 8, 9));
	board->drop();
	Ref<io::CAttributes> partial = Ref<io::CAttributes>::adopt(new io::CAttributes());
	// The bag names only the top colour and the vertical flag; the bottom colour stays white, and
	// the position and the width of 10 stay unchanged.
	partial->addColor("Shade_Top", video::SColor(0xFF102030));
	partial->addBool("IsVertical", true);
	board->readAttributes(partial.get());
	EXPECT_EQ(board->getTopColor(), video::SColor(0xFF102030));
	EXPECT_EQ(board->getBottomColor(), video::SColor(0xFFFFFFFF));
	EXPECT_TRUE(board->isVertical());
	EXPECT_EQ(board->getPosition(), core::vector3df(7, 8, 9));
	EXPECT_FLOAT_EQ(board->getWidth(), 10.0f);

	auto* mesh = new CKelvMeshSceneNode(Manager, Manager, 13, core::vector3df(0, 0, 0));
	mesh->drop();
	Ref<io::CAttributes> meshBag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	mesh->writeAttributes(meshBag.get());
	for (const char* name : {"Name", "Position", "Visible", "Mesh", "ReadOnlyMaterials", "Collision", "OccludesLight"})
		EXPECT_TRUE(meshBag->existsAttribute(name)) << name;
	// Only Collision changes; every other name is read back unchanged.
	meshBag->setAttribute("Collision", false);
	mesh->readAttributes(meshBag.get());
	EXPECT_FALSE(mesh->hasCollision());
}

// The particle node's properties hold their limits when read; a clone takes
// the settings and material but no particles.
TEST_F(ParticleNodeTest, PropertiesAreLimitedOnReadingAndClonesStartEmpty)
{
	auto* system = new CKelvParticleSystemSceneNode(Manager, Manager, 14, core::vector3df(1, 2, 3));
	system->drop();
	EXPECT_EQ(system->getType(), EKNODE_PARTICLE_SYSTEM);
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	system->writeAttributes(bag.get());
	// The fade entries are written only once fading is on.
	EXPECT_FALSE(bag->existsAttribute("FadeTime")) << "fade settings only when fading";
	// Each value is outside its limits: a zero direction becomes (0,0.03,0), a minimum life above
	// the maximum is lowered to 2000, 99999 particles drop to 16250, a minimum rate of 3000 over a
	// maximum of 40 becomes 40, and a fade alpha of 300 gives the target colour full alpha 0xFF.
	bag->setAttribute("Direction", core::vector3df(0, 0, 0));
	bag->setAttribute("MinLifeTime", 5000);
	bag->setAttribute("MaxLifeTime", 2000);
	bag->setAttribute("MaxParticles", 99999);
	bag->setAttribute("MinParticlesPerSecond", 3000);
	bag->setAttribute("MaxParticlesPerSecond", 40);
	bag->setAttribute("FadeOut", true);
	bag->addColor("FadeTargetColor", video::SColor(0x80112233));
	bag->addInt("FadeTargetAlpha", 300);
	system->readAttributes(bag.get());
	const scene::SParticleSystemSettings& s = system->getSettings();
	EXPECT_EQ(s.Direction, core::vector3df(0, 0.03f, 0));
	EXPECT_EQ(s.MinLifeTime, 2000);
	EXPECT_EQ(s.MaxLifeTime, 2000);
	EXPECT_EQ(s.MaxParticles, 16250);
	EXPECT_EQ(s.MinParticlesPerSecond, 40);
	EXPECT_EQ(s.FadeTargetColor, video::SColor(0xFF112233));

	// Two updates let the emitter make particles, so the empty list on the clone shows that clone
	// leaves them out.
	system->update(1000);
	system->update(1500);
	ASSERT_FALSE(system->getParticles().empty());
	system->getMaterial(0)->Wireframe = true;
	// getType above already showed the node's type, so a static_cast is used here.
	auto* copy = static_cast<CKelvParticleSystemSceneNode*>(system->clone());
	// The clone keeps the original's id and position.
	EXPECT_EQ(copy->getId(), 14);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_TRUE(copy->getParticles().empty());
	EXPECT_EQ(copy->getSettings().MinLifeTime, 2000);
	EXPECT_TRUE(copy->getMaterial(0)->Wireframe);
}
