// The document camera: automatic aspect, the "AspectRatio" choices, the two
// attribute sets, records and cloning.
#include <gtest/gtest.h>

#include "content/CKelvCameraSceneNode.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"

using namespace orv;
using namespace orv::scene;

namespace
{
//! The null driver keeps no transforms; this one does.
struct TransformKeepingDriver : video::CNullDriver
{
	// The 800 × 400 screen is what an automatic aspect resolves to: 800 / 400 = 2.0, the value the
	// automatic cases below expect.
	TransformKeepingDriver() : video::CNullDriver(nullptr, core::dimension2du(800, 400)) {}
	// Keeping each state's matrix lets a test read back the projection the active camera handed
	// the driver during drawScene.
	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
	{
		Transforms[state] = mat;
	}
	const core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) const override
	{
		return Transforms[state];
	}
	core::matrix4 Transforms[video::ETS_COUNT];
};

struct KelvCameraTest : ::testing::Test
{
	KelvCameraTest()
	{
		Driver = new TransformKeepingDriver();
		Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr);
		// Id 9 at (1, 2, 3) looking at (1, 2, 10), attached under the manager's root; the fixture
		// keeps using the pointer after drop, relying on that parent to hold it until Manager is
		// dropped.
		Camera = new CKelvCameraSceneNode(Manager, Manager, 9, {1, 2, 3}, {1, 2, 10});
		Camera->drop();
	}
	~KelvCameraTest() override
	{
		Manager->drop();
		Driver->drop();
	}

	video::IVideoDriver* Driver;
	CSceneManager* Manager;
	CKelvCameraSceneNode* Camera;
};
} // namespace

TEST_F(KelvCameraTest, RecordAspectZeroFollowsTheScreenAndFixedAspectsMapToChoices)
{
	// A freshly built camera has the 'kcam' type, an empty box, automatic aspect, no activity and
	// no materials, yet getMaterial(0) still returns a material.
	EXPECT_EQ(Camera->getType(), makeTypeCode('k', 'c', 'a', 'm'));
	EXPECT_EQ(Camera->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	EXPECT_TRUE(Camera->isAutomaticAspect());
	EXPECT_FALSE(Camera->isActive());
	EXPECT_EQ(Camera->getMaterialCount(), 0u);
	EXPECT_NE(Camera->getMaterial(0), nullptr);

	struct Case
	{
		f32 Aspect;
		f32 Expected;
		s32 Index;
	};
	// Each case is the aspect applied, the aspect then expected and the AspectRatio index written:
	// 0 resolves to the screen's 2.0 and writes 0; 1.6 stays a fixed aspect yet also writes 0; 1.5
	// and 1.7777778 write 3 and 2.
	const Case cases[] = {{0.0f, 2.0f, 0}, {1.5f, 1.5f, 3}, {1.6f, 1.6f, 0}, {1.7777778f, 1.7777778f, 2}};
	for (const Case& c : cases)
	{
		SKelvCameraRecord record;
		record.Aspect = c.Aspect;
		record.Far = 500.0f;
		record.Active = true;
		Camera->applyRecord(record);
		EXPECT_FLOAT_EQ(Camera->getAspectRatio(), c.Expected) << c.Aspect;
		// In a perspective projection [0] is [5] divided by the aspect, so [5] / [0] gives the
		// aspect back, 2.0 in the automatic case.
		EXPECT_FLOAT_EQ(Camera->getProjectionMatrix()[5] / Camera->getProjectionMatrix()[0], c.Expected);
		// The record keeps what was applied, so 0 stays 0 rather than the resolved 2.0.
		EXPECT_FLOAT_EQ(Camera->makeRecord().Aspect, c.Aspect);

		io::CAttributes* attributes = new io::CAttributes();
		Camera->writeAttributes(attributes);
		EXPECT_EQ(attributes->getAttributeAsEnumeration("AspectRatio", KelvAspectRatioNames), c.Index) << c.Aspect;
		attributes->drop();
	}
	EXPECT_TRUE(Camera->isActive());
}

TEST_F(KelvCameraTest, DocumentAttributeNamesRoundTrip)
{
	Camera->setFieldOfView(core::PI / 2);
	Camera->setFarValue(250.0f);
	Camera->setActive(true);
	io::CAttributes* attributes = new io::CAttributes();
	Camera->writeAttributes(attributes);
	const char* names[] = {"Name", "Position", "Rotation", "Scale", "Visible", "Target", "UpVector",
		"FieldOfView_Degrees", "AspectRatio", "NearPlane", "FarPlane", "Active"};
	// The document attribute set has exactly these twelve names, in this order.
	ASSERT_EQ(attributes->getAttributeCount(), 12u);
	for (u32 i = 0; i < 12; ++i)
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(i)), names[i]);
	EXPECT_NEAR(attributes->getAttributeAsFloat("FieldOfView_Degrees"), 90.0f, 1e-3f);

	CKelvCameraSceneNode* other = new CKelvCameraSceneNode(Manager, Manager);
	// Replacing the written choice before reading back makes other take a fixed 3:2, that is 1.5,
	// instead of what Camera wrote.
	attributes->setAttribute("AspectRatio", "3:2");
	other->readAttributes(attributes);
	EXPECT_NEAR(other->getFieldOfView(), core::PI / 2, 1e-5f);
	EXPECT_FLOAT_EQ(other->getFarValue(), 250.0f);
	EXPECT_FLOAT_EQ(other->getAspectRatio(), 1.5f);
	EXPECT_FALSE(other->isAutomaticAspect());
	EXPECT_TRUE(other->isActive());
	// The base node attributes are read too, giving Camera's position (1, 2, 3).
	EXPECT_EQ(other->getAbsolutePosition(), core::vector3df(1, 2, 3));

	// Choosing automatic again resolves to the driver's 800 × 400 screen, so 2.0.
	attributes->setAttribute("AspectRatio", "Auto (screen resolution)");
	other->readAttributes(attributes);
	EXPECT_FLOAT_EQ(other->getAspectRatio(), 2.0f);
	EXPECT_TRUE(other->isAutomaticAspect());
	other->drop();
	attributes->drop();
}

TEST_F(KelvCameraTest, EngineAttributeNamesWriteAFixedAspectForZero)
{
	SKelvCameraRecord record;
	record.Aspect = 0.0f;
	Camera->applyRecord(record);
	Camera->setAspectRatio(0.0f);
	io::SAttributeReadWriteOptions options;
	// The engine-name flag picks the other attribute set: Target moves to index 9, the aspect is
	// written as 'Aspect' and a 'Binding' attribute appears.
	options.Flags = io::EARWF_ENGINE_NAMES;
	io::CAttributes* attributes = new io::CAttributes();
	Camera->writeAttributes(attributes, &options);
	EXPECT_STREQ(attributes->getAttributeName(9), "Target");
	// Under engine names an aspect of 0 is written as a fixed 1.3333334, not the screen's 2.0.
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("Aspect"), 1.3333334f);
	EXPECT_TRUE(attributes->existsAttribute("Binding"));
	attributes->drop();
}

TEST_F(KelvCameraTest, CloneIsInactiveWithTheSameSettingsAndFrustum)
{
	Camera->setActive(true);
	Camera->setFarValue(123.0f);
	Camera->setBoundingBox(core::aabbox3df(-2, -2, -2, 2, 2, 2));
	Manager->setActiveCamera(Camera);
	// Drawing with Camera active computes its view matrix and frustum, so the clone's copies are
	// compared against real values.
	Manager->drawScene();

	ISceneNode* copy = Camera->clone();
	ASSERT_NE(copy, nullptr);
	CKelvCameraSceneNode* camera = static_cast<CKelvCameraSceneNode*>(copy);
	// The clone is not active although its source is; parent, id, far plane, target, box, frustum
	// and view matrix carry over.
	EXPECT_FALSE(camera->isActive());
	EXPECT_EQ(camera->getParent(), Manager);
	EXPECT_EQ(camera->getId(), 9);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 123.0f);
	EXPECT_EQ(camera->getTarget(), Camera->getTarget());
	EXPECT_EQ(camera->getBoundingBox(), Camera->getBoundingBox());
	EXPECT_EQ(camera->getViewFrustum()->getBoundingBox(), Camera->getViewFrustum()->getBoundingBox());
	EXPECT_TRUE(camera->getViewMatrix().equals(Camera->getViewMatrix()));
}

TEST_F(KelvCameraTest, OnlyTheActiveCameraRendersAndCullingIsForcedOn)
{
	CKelvCameraSceneNode* inactive = new CKelvCameraSceneNode(Manager, Manager, 1, {0, 0, 0}, {0, 0, 1});
	inactive->drop();
	inactive->setFarValue(77.0f);
	Manager->setActiveCamera(Camera);
	// Culling is switched off before drawing so the check below shows drawScene setting it back to
	// EAC_BOX.
	Camera->setAutomaticCulling(EAC_OFF);
	Manager->drawScene();
	EXPECT_EQ(Camera->getAutomaticCulling(), (u32)EAC_BOX);
	EXPECT_TRUE(Driver->getTransform(video::ETS_PROJECTION).equals(Camera->getProjectionMatrix()));
	// Rendering the inactive camera directly leaves the driver's projection as the active camera
	// set it, so the far plane of 77 never reaches the driver.
	inactive->render();
	EXPECT_TRUE(Driver->getTransform(video::ETS_PROJECTION).equals(Camera->getProjectionMatrix()));
}
