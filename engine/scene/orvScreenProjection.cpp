#include "engine/scene/orvScreenProjection.h"

#include <cmath>

#include "engine/core/orvMath.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
namespace
{
//! The camera (the manager's active one when none is given) and the driver
//! a projection needs; false when either is missing.
bool projectionParts(ISceneManager* manager, ICameraSceneNode*& camera, video::IVideoDriver*& driver)
{
	if (!manager)
		return false;
	if (!camera)
		camera = manager->getActiveCamera();
	driver = manager->getVideoDriver();
	return camera && driver;
}
} // namespace

core::line3df rayFromScreen(ISceneManager* manager, s32 x, s32 y, ICameraSceneNode* camera)
{
	core::line3df ray(0, 0, 0, 0, 0, 0);
	video::IVideoDriver* driver = nullptr;
	if (!projectionParts(manager, camera, driver))
		return ray;
	const SViewFrustum* frustum = camera->getViewFrustum();
	const core::vector3df farLeftUp = frustum->getFarLeftUp();
	const core::vector3df leftToRight = frustum->getFarRightUp() - farLeftUp;
	const core::vector3df upToDown = frustum->getFarLeftDown() - farLeftUp;
	const core::recti& viewport = driver->getViewPort();
	const f32 width = static_cast<f32>(viewport.getWidth());
	const f32 height = static_cast<f32>(viewport.getHeight());
	const f32 dx = width != 0 ? static_cast<f32>(x) / width : 0.0f;
	const f32 dy = height != 0 ? static_cast<f32>(y) / height : 0.0f;
	ray.end = farLeftUp + leftToRight * dx + upToDown * dy;
	ray.start = frustum->CameraPosition;
	if (camera->isOrthogonal())
		ray.start += leftToRight * (dx - 0.5f) + upToDown * (dy - 0.5f);
	return ray;
}

core::position2di screenFromPosition(ISceneManager* manager, const core::vector3df& position,
	ICameraSceneNode* camera)
{
	const core::position2di none(-1000, -1000);
	video::IVideoDriver* driver = nullptr;
	if (!projectionParts(manager, camera, driver))
		return none;
	const core::recti& viewport = driver->getViewPort();
	const s32 hw = viewport.getWidth() / 2;
	const s32 hh = viewport.getHeight() / 2;

	core::matrix4 m = camera->getProjectionMatrix();
	m *= camera->getViewMatrix();
	f32 p[4] = {position.X, position.Y, position.Z, 1.0f};
	m.multiplyWith1x4Matrix(p);
	const core::position2di behind(-10000, -10000);
	if (p[3] < 0)
		return behind;
	const f32 f = p[3] == 0 ? 1.0f : 1.0f / p[3];
	const f32 dx = std::floor(static_cast<f32>(hw) * p[0] * f + 0.5f);
	const f32 dy = std::floor(f * p[1] * static_cast<f32>(hh) + 0.5f);
	// A point that gives no number (NaN given, or infinities that cancel)
	// cannot be projected any more than one behind the camera.
	if (std::isnan(dx) || std::isnan(dy))
		return behind;
	// Far-off points land far outside the screen: kept within a range that
	// leaves room for sizes added to them later.
	return core::position2di(core::clampToInt(static_cast<f64>(hw) + dx, -SCREEN_COORDINATE_LIMIT, SCREEN_COORDINATE_LIMIT),
		core::clampToInt(static_cast<f64>(hh) - dy, -SCREEN_COORDINATE_LIMIT, SCREEN_COORDINATE_LIMIT));
}
} // namespace orv::scene
