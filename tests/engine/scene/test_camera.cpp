// The engine camera: projection, view matrix, frustum planes and box, the
// active flag, target binding and bad settings.
#include <cmath>

#include "SceneTestSupport.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CCameraSceneNode.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
using V = core::vector3df;

// Each axis gets its own EXPECT_NEAR, so a failure names the axis that is off; the default
// tolerance of 1e-4 suits coordinates of order 1 to 100.
void expectVectorNear(const V& a, const V& b, float tolerance = 1e-4f)
{
	EXPECT_NEAR(a.X, b.X, tolerance);
	EXPECT_NEAR(a.Y, b.Y, tolerance);
	EXPECT_NEAR(a.Z, b.Z, tolerance);
}

// The plane equation n·p + D. With a unit normal this is the true distance. The tests read a
// negative value as behind the plane, which is the inside of the frustum.
float signedDistance(const core::plane3df& plane, const V& p)
{
	return plane.Normal.dotProduct(p) + plane.D;
}

// Walks all 16 matrix elements; one NaN or infinity makes the whole matrix fail.
bool allFinite(const core::matrix4& m)
{
	for (u32 i = 0; i < 16; ++i)
		if (!std::isfinite(m[i]))
			return false;
	return true;
}
} // namespace

struct CameraTest : SceneFixture
{
	CCameraSceneNode* addCamera(const V& position, const V& target)
	{
		// The manager is handed no parent. The cast relies on the manager building a
		// CCameraSceneNode for this call.
		return static_cast<CCameraSceneNode*>(Manager->addCameraSceneNode(nullptr, position, target));
	}
};

TEST_F(CameraTest, DefaultsAndProjectionMatrix)
{
	CCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
	// The default aspect comes from the fixture driver's 640 by 480 screen. Adding the first
	// camera also makes it the manager's active camera, as the last check shows.
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 640.0f / 480.0f);
	EXPECT_FLOAT_EQ(camera->getFieldOfView(), 1.2566371f);
	EXPECT_FLOAT_EQ(camera->getNearValue(), 1.0f);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 3000.0f);
	EXPECT_EQ(camera->getType(), makeTypeCode('c', 'a', 'm', '_'));
	EXPECT_EQ(Manager->getActiveCamera(), camera);

	camera->setFieldOfView(1.0f);
	camera->setAspectRatio(2.0f);
	camera->setNearValue(2.0f);
	camera->setFarValue(10.0f);
	// Worked example for a field of view of 1, aspect 2, near 2 and far 10. With h = cot(0.5),
	// element 0 is h / aspect = h/2 and element 5 is h. Element 10 is far/(far-near) = 10/8, and
	// element 14 is -near·far/(far-near) = -20/8. Element 11 is 1, so w takes the depth.
	const double h = 1.0 / std::tan(0.5);
	const core::matrix4& m = camera->getProjectionMatrix();
	for (u32 i = 0; i < 16; ++i)
	{
		double expected = 0.0;
		switch (i)
		{
		case 0: expected = h / 2.0; break;
		case 5: expected = h; break;
		case 10: expected = 10.0 / 8.0; break;
		case 11: expected = 1.0; break;
		case 14: expected = -20.0 / 8.0; break;
		default: break;
		}
		// Every element not listed in the switch must be zero.
		EXPECT_NEAR(m[i], expected, 1e-5) << "element " << i;
	}
}

TEST_F(CameraTest, ViewMatrixAndFrustumPlanes)
{
	// Camera at (1, 2, 3) looking along +x: the view maps the position to
	// the origin and the look direction to +z.
	CCameraSceneNode* camera = addCamera({1, 2, 3}, {11, 2, 3});
	// An aspect of 1 with a 90 degree field of view gives tan(45°) = 1, so all four side planes
	// lean at 45° and the numbers below stay exact.
	camera->setAspectRatio(1.0f);
	camera->setFieldOfView(core::PI / 2);
	camera->setNearValue(1.0f);
	camera->setFarValue(100.0f);
	camera->updateMatrices();

	const core::matrix4& view = camera->getViewMatrix();
	V p(1, 2, 3);
	view.transformVect(p);
	expectVectorNear(p, {0, 0, 0});
	V ahead(6, 2, 3);
	view.transformVect(ahead);
	// Five units ahead lands at z = 5, so the view adds no scaling.
	expectVectorNear(ahead, {0, 0, 5});
	V above(1, 3, 3);
	view.transformVect(above);
	expectVectorNear(above, {0, 1, 0});
	// Left-handed: with +x ahead and +y up, +z world is the camera's left... its -x.
	V side(1, 2, 4);
	view.transformVect(side);
	expectVectorNear(side, {-1, 0, 0});

	// The planes, written out for a 90 degree view along +x from (1, 2, 3).
	const float r = std::sqrt(0.5f);
	// Each row holds the plane's expected outward unit normal and one point that lies on it. The
	// far plane sits at x = 1 + 100, the near plane at x = 1 + 1, and all side planes pass through
	// the camera position.
	struct PlaneCase
	{
		SViewFrustum::VFPLANES Plane;
		V Normal;
		V PointOn;
	};
	const PlaneCase planes[] = {
		{SViewFrustum::VF_FAR_PLANE, {1, 0, 0}, {101, 2, 3}},
		{SViewFrustum::VF_NEAR_PLANE, {-1, 0, 0}, {2, 2, 3}},
		{SViewFrustum::VF_LEFT_PLANE, {-r, 0, r}, {1, 2, 3}},
		{SViewFrustum::VF_RIGHT_PLANE, {-r, 0, -r}, {1, 2, 3}},
		{SViewFrustum::VF_BOTTOM_PLANE, {-r, -r, 0}, {1, 2, 3}},
		{SViewFrustum::VF_TOP_PLANE, {-r, r, 0}, {1, 2, 3}},
	};
	const SViewFrustum* frustum = camera->getViewFrustum();
	for (const PlaneCase& c : planes)
	{
		SCOPED_TRACE(testing::Message() << "plane " << c.Plane);
		expectVectorNear(frustum->Planes[c.Plane].Normal, c.Normal);
		EXPECT_NEAR(signedDistance(frustum->Planes[c.Plane], c.PointOn), 0.0f, 1e-3f);
	}
	// A point inside is behind every plane; points outside are in front of
	// the matching one.
	for (const PlaneCase& c : planes)
		EXPECT_LT(signedDistance(frustum->Planes[c.Plane], {50, 2, 3}), 0.0f);
	// Worked example: (10, 2, 20) lies 9 ahead and 17 to the side, wider than the 45° half-angle.
	// With n = (-r, 0, r) and D = -2r for a plane through (1, 2, 3), the sum is 10r - 2r = 8r > 0.
	EXPECT_GT(signedDistance(frustum->Planes[SViewFrustum::VF_LEFT_PLANE], {10, 2, 20}), 0.0f);

	expectVectorNear(frustum->CameraPosition, {1, 2, 3});
	// The box spans from the camera at x = 1 to the far plane at x = 101. At the far plane the
	// half-width is 100·tan 45° = 100, so y runs from -98 to 102 and z from -97 to 103.
	expectVectorNear(frustum->getBoundingBox().MinEdge, {1, -98, -97}, 1e-2f);
	expectVectorNear(frustum->getBoundingBox().MaxEdge, {101, 102, 103}, 1e-2f);
	EXPECT_TRUE(camera->getViewFrustum()->getTransform(SViewFrustum::ETS_VIEW_PROJECTION)
					.equals(camera->getProjectionMatrix() * view));
	// Multiplying the view by the frustum's stored inverse must give the identity, so both
	// transforms describe the same camera.
	const core::matrix4 identity = view * frustum->getTransform(SViewFrustum::ETS_VIEW_INVERSE);
	EXPECT_TRUE(identity.equals(core::matrix4(), 1e-5f));
}

TEST_F(CameraTest, TargetOnThePositionAndUpAlongTheViewAreCorrected)
{
	// The target sits on the position, yet the test expects the view to look along +x, with world
	// x mapped to view z.
	CCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 0});
	camera->updateMatrices();
	V ahead(1, 0, 0);
	camera->getViewMatrix().transformVect(ahead);
	EXPECT_NEAR(ahead.Z, 1.0f, 1e-5f);

	// Looking straight down puts the view along the up axis. The test expects a finite view that
	// still maps the downward direction onto +z.
	camera->setTarget({0, -10, 0});
	camera->updateMatrices();
	const core::matrix4& view = camera->getViewMatrix();
	EXPECT_TRUE(allFinite(view));
	V down(0, -5, 0);
	view.transformVect(down);
	expectVectorNear(down, {0, 0, 5});
	EXPECT_TRUE(allFinite(camera->getViewFrustum()->getTransform(SViewFrustum::ETS_VIEW_PROJECTION)));
}

TEST_F(CameraTest, OnlyTheActiveCameraRegistersAndSetsDriverTransforms)
{
	CCameraSceneNode* active = addCamera({0, 0, 0}, {0, 0, 1});
	CCameraSceneNode* other = addCamera({5, 0, 0}, {0, 0, 1});
	Manager->setActiveCamera(active);
	// The inactive camera gets a different field of view, so the two projections can be told apart
	// on the driver.
	other->setFieldOfView(0.5f);
	Manager->drawScene();
	const core::matrix4& projection = Driver->getTransform(video::ETS_PROJECTION);
	EXPECT_TRUE(projection.equals(active->getProjectionMatrix()));
	EXPECT_FALSE(projection.equals(other->getProjectionMatrix()));
	EXPECT_EQ(parameter("calls"), 2); // the active camera, first and again in the tree
}

TEST_F(CameraTest, LockedViewIgnoresMovementUntilUnlocked)
{
	CCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
	// The first draw builds the view matrix that the lock then holds.
	Manager->drawScene();
	const core::matrix4 before = camera->getViewMatrix();
	camera->lockViewMatrix(true);
	camera->setPosition({10, 0, 0});
	Manager->drawScene();
	EXPECT_TRUE(camera->getViewMatrix().equals(before));
	// The view stays frozen, but the frustum's camera position still follows the node to (10, 0,
	// 0).
	expectVectorNear(camera->getViewFrustum()->CameraPosition, {10, 0, 0});

	core::matrix4 eye;
	eye.setTranslation({-0.5f, 0, 0});
	// Setting the view by hand while locked rebuilds the frustum's view-projection from it.
	camera->setViewMatrix(eye);
	EXPECT_TRUE(camera->getViewFrustum()
					->getTransform(SViewFrustum::ETS_VIEW_PROJECTION)
					.equals(camera->getProjectionMatrix() * eye));
	camera->lockViewMatrix(false);
	// Once unlocked, the next draw rebuilds the view from the moved position, so it differs from
	// the saved one.
	Manager->drawScene();
	EXPECT_FALSE(camera->getViewMatrix().equals(before));
}

TEST_F(CameraTest, BoundTargetAndRotationFollowEachOther)
{
	CCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
	// With binding on, setting the target turns the rotation to face it, in degrees. A target at
	// +x from the origin gives a yaw of 90. A target up and ahead at 45° gives a pitch of 315, an
	// angle kept in [0, 360).
	camera->bindTargetAndRotation(true);
	camera->setTarget({10, 0, 0});
	expectVectorNear(camera->getRotation(), {0, 90, 0});
	camera->setTarget({0, 10, 10});
	expectVectorNear(camera->getRotation(), {315, 0, 0});

	camera->setRotation({0, 180, 0});
	// A yaw of 180 points the target one unit behind the camera.
	expectVectorNear(camera->getTarget(), {0, 0, -1});
	camera->bindTargetAndRotation(false);
	// Without binding, a new rotation leaves the target where it was.
	camera->setRotation({0, 90, 0});
	expectVectorNear(camera->getTarget(), {0, 0, -1});
}

TEST_F(CameraTest, BadSettingsWarnAndKeepEverythingFinite)
{
	CapturingLogger log;
	// A zero-height screen would make width / height divide by zero. The camera is expected to
	// fall back to 4/3 and warn with "no area".
	RecordingDriver* flat = new RecordingDriver(core::dimension2du(640, 0));
	CSceneManager* manager = new CSceneManager(flat, nullptr, nullptr, nullptr);
	ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.3333334f);
	EXPECT_TRUE(log.has("no area", ELL_WARNING));

	struct Case
	{
		const char* Name;
		f32 Near, Far, Aspect, Fovy;
	};
	// Each case breaks the projection in one way. After drawing, both matrices must stay finite
	// and a warning must be logged. The good values are restored after each case so the cases do
	// not affect one another.
	const Case cases[] = {
		{"near equals far", 5.0f, 5.0f, 1.0f, 1.0f},
		{"zero aspect", 1.0f, 100.0f, 0.0f, 1.0f},
		{"zero field of view", 1.0f, 100.0f, 1.0f, 0.0f},
	};
	TestNode* node = new TestNode(manager, manager, "n", &Trace);
	node->drop();
	for (const Case& c : cases)
	{
		// The log is cleared so each case must produce its own warning.
		log.Messages.clear();
		camera->setNearValue(c.Near);
		camera->setFarValue(c.Far);
		camera->setAspectRatio(c.Aspect);
		camera->setFieldOfView(c.Fovy);
		manager->drawScene();
		EXPECT_TRUE(allFinite(camera->getProjectionMatrix())) << c.Name;
		EXPECT_TRUE(allFinite(camera->getViewFrustum()->getTransform(SViewFrustum::ETS_VIEW_PROJECTION))) << c.Name;
		EXPECT_TRUE(log.has("no usable projection", ELL_WARNING)) << c.Name;
		camera->setNearValue(1.0f);
		camera->setFarValue(100.0f);
		camera->setAspectRatio(1.0f);
		camera->setFieldOfView(1.0f);
	}
	// This manager and driver were made by the test rather than the fixture, so the test drops
	// them itself.
	manager->drop();
	flat->drop();
}

TEST_F(CameraTest, AttributesRebuildTheProjection)
{
	CCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
	camera->setFarValue(500.0f);
	io::CAttributes* attributes = new io::CAttributes();
	camera->writeAttributes(attributes);
	const char* tail[] = {"Target", "UpVector", "Fovy", "Aspect", "ZNear", "ZFar", "Binding"};
	// The camera writes 16 attributes. The seven names it adds are expected at indices 9 to 15, in
	// this order.
	ASSERT_EQ(attributes->getAttributeCount(), 16u);
	for (u32 i = 0; i < 7; ++i)
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(9 + i)), tail[i]);

	CCameraSceneNode* copy = addCamera({5, 5, 5}, {0, 0, 0});
	// The copy starts at a different place with the default far value. Matching projections show
	// that reading the attributes rebuilds the projection matrix.
	copy->readAttributes(attributes);
	EXPECT_FLOAT_EQ(copy->getFarValue(), 500.0f);
	EXPECT_TRUE(copy->getProjectionMatrix().equals(camera->getProjectionMatrix()));
	attributes->drop();
}
