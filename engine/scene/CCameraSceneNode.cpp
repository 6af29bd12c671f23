/*
 * The camera node's code. The setters for field of view, aspect, near and far each rebuild the
 * projection at once. The view matrix, the view-projection product and the frustum follow the
 * position and target in updateMatrices, which registerForRendering calls at each registration
 * before the camera joins the camera pass; render then only hands the stored matrices to the
 * driver. With target and rotation bound, setTarget derives the rotation and setRotation derives
 * the target, each through the base setRotation so that neither calls back into the other.
 */
#include "engine/scene/CCameraSceneNode.h"

#include <cmath>

#include "engine/core/ILogger.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
namespace
{
// 4:3, the ratio the constructor's warning names; recalculateProjectionMatrix falls back to it
// whenever the stored aspect is unusable.
constexpr f32 DEFAULT_ASPECT = 1.3333334f;
constexpr f32 DEFAULT_FOVY = 1.2566371f;

//! Degrees wrapped into [0, 360).
f64 wrapDegrees(f64 degrees)
{
	degrees = std::fmod(degrees, 360.0);
	if (degrees < 0.0)
		degrees += 360.0;
	return degrees;
}
} // namespace

CCameraSceneNode::CCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
	const core::vector3df& position, const core::vector3df& lookat)
	: ICameraSceneNode(parent, manager, id, position), Target(lookat)
{
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (driver)
	{
		const core::dimension2du& size = driver->getScreenSize();
		// E.g. 1920 by 1080 gives 1.7777778; the division is done in double, then narrowed.
		if (size.Width != 0 && size.Height != 0)
			Aspect = (f32)((f64)size.Width / (f64)size.Height);
		else
			os::Printer::log("Camera: the screen has no area, using the aspect ratio 4:3", ELL_WARNING);
	}
	recalculateProjectionMatrix();
	ViewArea.CameraPosition = getAbsolutePosition();
}

// Only the projection is replaced; the view-projection product and the frustum take it up at the
// next setViewMatrix or updateMatrices.
void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
	IsOrthogonal = isOrthogonal;
	ViewArea.getTransform(SViewFrustum::ETS_PROJECTION) = projection;
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const
{
	return ViewArea.getTransform(SViewFrustum::ETS_PROJECTION);
}

void CCameraSceneNode::setViewMatrix(const core::matrix4& view)
{
	ViewArea.getTransform(SViewFrustum::ETS_VIEW) = view;
	ViewArea.getTransform(SViewFrustum::ETS_VIEW_PROJECTION)
		.setbyproduct_nocheck(ViewArea.getTransform(SViewFrustum::ETS_PROJECTION), view);
	core::matrix4 inverse;
	// A singular view keeps the previous inverse.
	if (view.getInverse(inverse))
		ViewArea.getTransform(SViewFrustum::ETS_VIEW_INVERSE) = inverse;
}

const core::matrix4& CCameraSceneNode::getViewMatrix() const
{
	return ViewArea.getTransform(SViewFrustum::ETS_VIEW);
}

void CCameraSceneNode::setTarget(const core::vector3df& position, ISceneChangeObserver* observer)
{
	// The observer sees the old and the new target before the change.
	if (observer)
		observer->onTransformChanged(this, ESCM_TARGET, Target, position);
	Target = position;
	if (!TargetAndRotationAreBound)
		return;

	// Brings the absolute position up to date before the direction is taken from it.
	updateAbsoluteTransformation();
	const core::vector3df d = Target - getAbsolutePosition();
	constexpr f64 toDegrees = 57.29577951308232;
	core::vector3df rotation;
	// Yaw comes from the direction on the XZ plane, and pitch from its angle to +Y less 90. E.g. d
	// = (0, 0, 1) gives (0, 0, 0), and d = (0, 1, 0) gives pitch -90, wrapped to 270.
	rotation.Y = (f32)wrapDegrees(std::atan2((f64)d.X, (f64)d.Z) * toDegrees);
	rotation.X = (f32)wrapDegrees(
		std::atan2(std::sqrt((f64)d.X * d.X + (f64)d.Z * d.Z), (f64)d.Y) * toDegrees - 90.0);
	rotation.Z = 0.0f;
	// The base setter is used so that the new rotation does not move the target again.
	ISceneNode::setRotation(rotation);
}

void CCameraSceneNode::setRotation(const core::vector3df& rotation)
{
	if (TargetAndRotationAreBound)
	{
		constexpr f64 toRadians = 0.017453292519943295;
		core::matrix4 turn;
		turn.setRotationRadians(core::vector3df(
			(f32)(rotation.X * toRadians), (f32)(rotation.Y * toRadians), (f32)(rotation.Z * toRadians)));
		core::vector3df forward(0.0f, 0.0f, 1.0f);
		turn.rotateVect(forward);
		// The target sits one unit ahead along the rotated +Z: rotation (0, 0, 0) puts it at the
		// position plus (0, 0, 1).
		Target = getAbsolutePosition() + forward;
	}
	ISceneNode::setRotation(rotation);
}

void CCameraSceneNode::setNearValue(f32 value)
{
	ZNear = value;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 value)
{
	ZFar = value;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect)
{
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFieldOfView(f32 radians)
{
	Fovy = radians;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
	f32 fovy = Fovy;
	f32 aspect = Aspect;
	bool usable = true;
	// The negated tests also catch NaN. Only the matrix uses the defaults; Fovy and Aspect keep
	// the values given.
	if (!(fovy > 0.0f && fovy < core::PI))
	{
		fovy = DEFAULT_FOVY;
		usable = false;
	}
	if (!(aspect > 0.0f) || !std::isfinite(aspect))
	{
		aspect = DEFAULT_ASPECT;
		usable = false;
	}
	const bool depthUsable = !core::equals(ZNear, ZFar) && std::isfinite(ZNear) && std::isfinite(ZFar);
	// Logs once per run of unusable settings. A usable rebuild clears the flag, so the next bad
	// setting logs again.
	if ((!usable || !depthUsable) && !WarnedAboutProjection)
	{
		os::Printer::log("Camera: field of view, aspect ratio or near and far values give no usable projection",
			getName(), ELL_WARNING);
		WarnedAboutProjection = true;
	}
	if (usable && depthUsable)
		WarnedAboutProjection = false;

	core::matrix4& projection = ViewArea.getTransform(SViewFrustum::ETS_PROJECTION);
	if (depthUsable)
	{
		projection.buildProjectionMatrixPerspectiveFovLH(fovy, aspect, ZNear, ZFar);
		return;
	}
	// No depth range: keep the matrix finite so that the frustum and the
	// culling stay defined; everything lands on depth 0.
	projection.buildProjectionMatrixPerspectiveFovLH(fovy, aspect, ZNear, ZNear + 1.0f);
	projection[10] = 0.0f;
	projection[14] = 0.0f;
}

void CCameraSceneNode::updateMatrices()
{
	// A locked view keeps the matrix given to setViewMatrix; only the frustum is rebuilt.
	if (!ViewMatrixLocked)
	{
		const core::vector3df position = getAbsolutePosition();
		core::vector3df lookAt = Target;
		// A target on the position would give no direction; one unit along X gives it one.
		if (lookAt.equals(position))
			lookAt.X += 1.0f;

		core::vector3df direction = lookAt - position;
		direction.normalize();
		core::vector3df up = UpVector;
		up.normalize();
		// An up vector parallel to the view leaves no side axis. E.g. looking straight down with
		// up (0, 1, 0) gives |dot| 1, and up becomes (0.5, 1, 0).
		if (core::equals(std::fabs(up.dotProduct(direction)), 1.0f))
			up.X += 0.5f;

		core::matrix4& view = ViewArea.getTransform(SViewFrustum::ETS_VIEW);
		view.buildCameraLookAtMatrixLH(position, lookAt, up);
		ViewArea.getTransform(SViewFrustum::ETS_VIEW_PROJECTION)
			.setbyproduct_nocheck(ViewArea.getTransform(SViewFrustum::ETS_PROJECTION), view);
		core::matrix4 inverse;
		if (view.getInverse(inverse))
			ViewArea.getTransform(SViewFrustum::ETS_VIEW_INVERSE) = inverse;
	}
	recalculateViewArea();
}

void CCameraSceneNode::recalculateViewArea()
{
	ViewArea.CameraPosition = getAbsolutePosition();
	ViewArea.setFrom(ViewArea.getTransform(SViewFrustum::ETS_VIEW_PROJECTION));
}

void CCameraSceneNode::registerForRendering()
{
	// The matrices and frustum are rebuilt before the node registers, so everything registered
	// after it sees the current view.
	updateMatrices();
	ISceneManager* manager = getSceneManager();
	// Only the active camera joins the camera pass.
	if (manager && manager->getActiveCamera() == this)
		manager->registerForPass(this, ESNRP_CAMERA);
	ISceneNode::registerForRendering();
}

void CCameraSceneNode::render()
{
	ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setTransform(video::ETS_PROJECTION, ViewArea.getTransform(SViewFrustum::ETS_PROJECTION));
	driver->setTransform(video::ETS_VIEW, ViewArea.getTransform(SViewFrustum::ETS_VIEW));
}

bool CCameraSceneNode::OnEvent(const SEvent& event)
{
	if (!InputReceiverEnabled)
		return false;
	const core::array<ISceneNodeAnimator*>& animators = getAnimators();
	// The first event-receiving animator that takes the event ends the search.
	for (u32 i = 0; i < animators.size(); ++i)
		if (animators[i]->isEventReceiver() && animators[i]->OnEvent(event))
			return true;
	return false;
}

void CCameraSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::writeAttributes(out, options);
	out->addVector3d("Target", Target);
	out->addVector3d("UpVector", UpVector);
	out->addFloat("Fovy", Fovy);
	out->addFloat("Aspect", Aspect);
	out->addFloat("ZNear", ZNear);
	out->addFloat("ZFar", ZFar);
	out->addBool("Binding", TargetAndRotationAreBound);
}

void CCameraSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	ISceneNode::readAttributes(in, options);
	Target = in->getAttributeAsVector3d("Target");
	UpVector = in->getAttributeAsVector3d("UpVector");
	Fovy = in->getAttributeAsFloat("Fovy");
	Aspect = in->getAttributeAsFloat("Aspect");
	ZNear = in->getAttributeAsFloat("ZNear");
	ZFar = in->getAttributeAsFloat("ZFar");
	TargetAndRotationAreBound = in->getAttributeAsBool("Binding");
	// The frustum comes from the stored view-projection; the view itself is rebuilt at the next
	// updateMatrices.
	recalculateProjectionMatrix();
	recalculateViewArea();
}
} // namespace orv::scene
