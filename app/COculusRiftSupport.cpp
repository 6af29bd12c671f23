/*
 * Drives a head-mounted display through a headset kit and a shared stereo configuration. detect
 * looks for the display and the head sensor, and asks the user through the message box after each
 * incomplete look. adjustDeviceParameters then shapes the device, and setupRenderer builds the
 * render target and the distortion material, so the order of calls is detect, then device
 * creation, then setupRenderer. Each renderFrame animates the active camera, turns it by the
 * head's angles, and draws both eyes into the render target. It then presents each eye to the
 * window, through the shader whose constants CConstantSetter fills in by calling back into
 * setConstants. Afterwards it gives the camera back its own state.
 */
#include "app/COculusRiftSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/PlayerCursorRule.h"
#include "engine/core/ILogger.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/IMessageBox.h"
#include "engine/device/ITimer.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceWindow.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/IGPUProgrammingServices.h"
#include "engine/video/IMaterialRendererServices.h"
#include "engine/video/IShaderConstantSetCallBack.h"
#include "engine/video/IVideoDriver.h"

namespace orv::app
{
//! The distortion material's constant callback. The driver keeps it for as
//! long as the material exists, which may be longer than the support: it
//! only points back at the support, and is cut off when the support goes.
class COculusRiftSupport::CConstantSetter : public video::IShaderConstantSetCallBack
{
public:
	// Holds a plain pointer to its owner, with no reference taken, so the owner and the material
	// never keep each other alive.
	explicit CConstantSetter(COculusRiftSupport* owner) : Owner(owner) {}
	// Called by the owner's destructor: later callbacks from the driver then do nothing.
	void detach() { Owner = nullptr; }
	void OnSetConstants(video::IMaterialRendererServices* services, s32 userData) override
	{
		(void)userData;
		if (Owner)
			Owner->setConstants(services);
	}

private:
	COculusRiftSupport* Owner;
};

namespace
{
// The format attribute lets the compiler check the arguments against the printf-style format.
void logLine(ELOG_LEVEL level, const c8* format, ...) __attribute__((format(printf, 2, 3)));

void logLine(ELOG_LEVEL level, const c8* format, ...)
{
	char line[256];
	va_list args;
	va_start(args, format);
	// Output longer than 255 characters is cut, and the line always ends with a terminator.
	std::vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	os::Printer::log(line, level);
}

//! The camera's first-person behaviour, or null.
scene::ISceneNodeAnimator* findFirstPersonBehaviour(scene::ICameraSceneNode* camera)
{
	// Returns the first matching behaviour; any further ones are ignored.
	for (scene::ISceneNodeAnimator* behaviour : camera->getAnimators())
		if (behaviour->typeId() == FIRST_PERSON_CAMERA_TYPE)
			return behaviour;
	return nullptr;
}

//! Stops the behaviour turning the camera itself: the head and the mouse do.
void stopTurning(scene::ISceneNodeAnimator* behaviour)
{
	// adopt takes over the reference from new, so the attributes are freed when the function
	// returns.
	Ref<io::CAttributes> properties = Ref<io::CAttributes>::adopt(new io::CAttributes());
	behaviour->writeAttributes(properties.get());
	// Leaves the behaviour alone when it has no RotateSpeed or the speed is already 0. The
	// behaviour's attributes are then rewritten only once, not every frame.
	if (!properties->existsAttribute("RotateSpeed") || properties->getAttributeAsFloat("RotateSpeed") == 0.0f)
		return;
	properties->setAttribute("RotateSpeed", 0.0f);
	behaviour->readAttributes(properties.get());
}

//! A point in world space as a position relative to the node's parent.
core::vector3df toParentSpace(const scene::ISceneNode* node, const core::vector3df& world)
{
	core::vector3df p = world;
	core::matrix4 inverse;
	// Without a parent, or with a parent transform that cannot be inverted, the world point is
	// returned as it is.
	if (node->getParent() && node->getParent()->getAbsoluteTransformation().getInverse(inverse))
		inverse.transformVect(p);
	return p;
}

core::recti scaled(const core::recti& r, f32 s)
{
	// Each corner is multiplied and then truncated toward zero. For example, scale 1.5 turns (640,
	// 0, 1280, 800) into (960, 0, 1920, 1200).
	return core::recti(static_cast<s32>(r.UpperLeftCorner.X * s), static_cast<s32>(r.UpperLeftCorner.Y * s),
		static_cast<s32>(r.LowerRightCorner.X * s), static_cast<s32>(r.LowerRightCorner.Y * s));
}

f32 wrapAngle(f32 radians)
{
	const f32 twoPi = 6.2831853f;
	// fmod keeps the sign of its argument, so the result stays within (−2π, 2π). For example, 7.0
	// becomes about 0.717 and −7.0 becomes about −0.717.
	return std::fmod(radians, twoPi);
}
} // namespace

COculusRiftSupport::COculusRiftSupport(IHeadsetKit* kit, IMessageBox* messageBox) : Kit(kit), MessageBox(messageBox)
{
	if (Kit)
		Kit->grab();
	if (MessageBox)
		MessageBox->grab();
	// The setter starts with one reference held here. The driver may take more references to it
	// when it builds the material.
	ConstantSetter = new CConstantSetter(this);
}

COculusRiftSupport::~COculusRiftSupport()
{
	// Detaching before dropping means a material that outlives this object stops calling back into
	// it.
	ConstantSetter->detach();
	ConstantSetter->drop();
	if (PreviousCamera)
		PreviousCamera->drop();
	if (RenderTarget)
	{
		// The render target is taken out of the driver while the device is still held, and only
		// then is the device dropped.
		if (Device && Device->getVideoDriver())
			Device->getVideoDriver()->removeTexture(RenderTarget);
		RenderTarget->drop();
	}
	if (Device)
		Device->drop();
	if (Kit)
	{
		// Gives the kit's display and sensor back before the last reference to the kit goes.
		Kit->releaseDevices();
		Kit->drop();
	}
	if (MessageBox)
		MessageBox->drop();
}

bool COculusRiftSupport::detect()
{
	// Both flags are reset, so calling detect again starts afresh.
	Detected = false;
	Cancelled = false;
	if (!Kit || !Kit->startDeviceManager())
	{
		os::Printer::log("The head-mounted display kit could not be started", ELL_ERROR);
		return false;
	}

	for (u32 attempt = 1;; ++attempt)
	{
		// Every look starts from closed devices, and the stored info is only trusted once this
		// look has read it again.
		Kit->releaseDevices();
		InfoValid = false;
		const bool display = Kit->openDisplay();
		if (display)
		{
			SHeadsetInfo info;
			const bool valid = Kit->getDisplayInfo(info);
			// The sensor is opened in both branches, so HasSensor always reflects the current
			// look.
			HasSensor = Kit->openSensor();
			if (valid)
			{
				Info = info;
				InfoValid = true;
			}
		}
		else
			HasSensor = Kit->openSensor();

		if (display && HasSensor && InfoValid)
			break;
		// False means the user chose Cancel or Continue. Cancel ends detection with false.
		// Continue goes on with whatever this look found, so a display with valid info but no
		// sensor can still be used.
		if (!askAfterFailedLook(display, HasSensor))
		{
			if (Cancelled)
				return false;
			break;
		}
		// With a limit of 10, the tenth incomplete look that the user answers with Try Again ends
		// the loop here.
		if (attempt >= MAX_HEADSET_DETECTION_ATTEMPTS)
		{
			logLine(ELL_WARNING, "No head-mounted display found after %u attempts; going on without it", attempt);
			break;
		}
	}

	const bool resolutionReported = InfoValid && Info.HResolution > 0 && Info.VResolution > 0;
	// Both sides must be positive and at most MAX_HEADSET_RESOLUTION. A valid report outside that
	// range is logged and leaves Detected false.
	if (resolutionReported && Info.HResolution <= MAX_HEADSET_RESOLUTION && Info.VResolution <= MAX_HEADSET_RESOLUTION)
	{
		Resolution = core::dimension2du(static_cast<u32>(Info.HResolution), static_cast<u32>(Info.VResolution));
		Detected = true;
	}
	else if (InfoValid)
		logLine(ELL_ERROR, "The head-mounted display reports an unusable resolution of %d x %d", Info.HResolution,
			Info.VResolution);

	if (HasSensor)
		Kit->attachSensorFusion();

	// The stereo configuration is set up even without a headset, from whatever Resolution and Info
	// hold.
	Stereo.setFullViewport(core::recti(0, 0, static_cast<s32>(Resolution.Width), static_cast<s32>(Resolution.Height)));
	Stereo.setHeadsetInfo(Info);
	if (!InfoValid)
		Stereo.setDistortionFitPoint(0.0f, 0.0f);
	else if (Info.HScreenSize > 0.0f)
	{
		// Wide displays keep the outer edge of each eye's view; small ones
		// its top.
		if (Info.HScreenSize > 0.14f)
			Stereo.setDistortionFitPoint(-1.0f, 0.0f);
		else
			Stereo.setDistortionFitPoint(0.0f, 1.0f);
	}
	// 85 degrees, converted to radians.
	Stereo.set2DAreaFov(85.0f * core::DEGTORAD);

	// Runs after the stereo configuration has Info, because the distortion scale it checks comes
	// from there.
	if (Detected && !checkReportedHeadset())
		Detected = false;
	if (Detected)
		logLine(ELL_INFORMATION, "Head-mounted display %s: %u x %u, distortion scale %.4f", Info.DisplayDeviceName.c_str(),
			Resolution.Width, Resolution.Height, Stereo.getDistortionScale());
	else
		os::Printer::log("Going on without the head-mounted display", ELL_INFORMATION);
	return Detected;
}

bool COculusRiftSupport::askAfterFailedLook(bool display, bool sensor)
{
	// The default message covers the remaining case: display and sensor both present but no valid
	// display info.
	const c8* message = HEADSET_NO_EDID;
	if (!display && !sensor)
		message = HEADSET_NOT_DETECTED;
	else if (!display)
		message = HEADSET_SENSOR_ONLY;
	else if (!sensor)
		message = HEADSET_DISPLAY_ONLY;
	const std::string text = std::string(message) + HEADSET_DETECTION_HINT;
	// Without a message box, the default answer for these buttons stands in for the user's.
	const EMESSAGE_BOX_ANSWER answer = MessageBox
		? MessageBox->show(text.c_str(), HEADSET_DETECTION_CAPTION, EMBB_CANCEL_TRY_CONTINUE, EMBI_WARNING)
		: getDefaultMessageBoxAnswer(EMBB_CANCEL_TRY_CONTINUE);
	if (answer == EMBA_CANCEL)
	{
		Cancelled = true;
		os::Printer::log("Head-mounted display detection cancelled", ELL_INFORMATION);
		return false;
	}
	// Only Try Again asks for another look; Continue returns false without setting Cancelled.
	return answer == EMBA_TRY_AGAIN;
}

bool COculusRiftSupport::checkReportedHeadset()
{
	bool finite = true;
	// Any NaN or infinite coefficient makes the whole set unusable.
	for (f32 k : Info.DistortionK)
		finite = finite && std::isfinite(k);
	const f32 scale = Stereo.getDistortionScale();
	// The scale must lie in (0, MAX_DISTORTION_SCALE]. For example, 4.5 is rejected.
	if (!finite || !std::isfinite(scale) || scale <= 0.0f || scale > MAX_DISTORTION_SCALE)
	{
		logLine(ELL_ERROR,
			"The head-mounted display reports unusable distortion coefficients %g %g %g %g (distortion scale %g)",
			Info.DistortionK[0], Info.DistortionK[1], Info.DistortionK[2], Info.DistortionK[3], scale);
		return false;
	}
	return true;
}

void COculusRiftSupport::adjustDeviceParameters(SDeviceCreationParameters& parameters) const
{
	if (!Detected)
		return;
	// The headset's display is driven by this platform's one renderer; it
	// cannot pick a display adapter, so the window is moved onto the
	// headset's display once it exists (setupRenderer).
	parameters.DriverType = video::EDT_OPENGL;
	// A borderless window exactly the headset's resolution stands in for full screen on the
	// headset's display.
	parameters.Fullscreen = false;
	parameters.WindowBorder = false;
	parameters.WindowWidth = static_cast<s32>(Resolution.Width);
	parameters.WindowHeight = static_cast<s32>(Resolution.Height);
	parameters.AntiAlias = 0;
	parameters.Vsync = false;
}

bool COculusRiftSupport::setupRenderer(OrvaneDevice* device)
{
	if (!device || !Detected)
		return false;
	video::IVideoDriver* driver = device->getVideoDriver();
	if (!driver)
		return false;
	// A full-screen device cannot be moved; only a window is placed at the headset's desktop
	// position.
	if (!device->isFullscreen())
		moveDeviceWindow(device, Info.DesktopX, Info.DesktopY);
	if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
	{
		os::Printer::log("The renderer cannot draw into textures; the head-mounted display needs it", ELL_ERROR);
		return false;
	}

	const f32 scale = Stereo.getDistortionScale();
	// The target is larger than the window by the distortion scale and truncated. For example,
	// 1280 x 800 at scale 1.7 gives 2176 x 1360.
	const core::dimension2du size(static_cast<u32>(Resolution.Width * scale), static_cast<u32>(Resolution.Height * scale));
	video::ITexture* target = size.Width > 0 && size.Height > 0 ? driver->addRenderTargetTexture(size, "hmd_rt") : nullptr;
	// A driver may hand back a texture of another size, for example one limited by the hardware.
	// That texture is removed, and the headset is not used.
	if (!target || target->getSize() != size)
	{
		logLine(ELL_ERROR, "Could not create the head-mounted display's render target of %u x %u", size.Width,
			size.Height);
		if (target)
			driver->removeTexture(target);
		return false;
	}
	// Both references are kept until the destructor, which removes the texture through the driver
	// it came from.
	target->grab();
	RenderTarget = target;
	device->grab();
	Device = device;

	video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
	// The constant setter is attached to the material, so the driver calls it whenever the
	// material is applied. Without programming services the material stays at −1.
	DistortionMaterial = gpu ? gpu->addHighLevelShaderMaterial(video::LensDistortionVertexShader, "main",
		video::EVST_VS_1_1, video::LensDistortionPixelShader, "main", video::EPST_PS_2_0, ConstantSetter)
							 : -1;
	DistortionOn = DistortionMaterial >= 0;
	if (!DistortionOn)
		os::Printer::log("The lens distortion shader could not be built; the headset view is shown without distortion",
			ELL_WARNING);
	return true;
}

void COculusRiftSupport::toggleDistortion()
{
	// With no material, DistortionOn is already false and stays that way.
	if (DistortionMaterial < 0)
		return;
	DistortionOn = !DistortionOn;
	os::Printer::log(DistortionOn ? "Lens distortion on" : "Lens distortion off", ELL_INFORMATION);
}

void COculusRiftSupport::setWorldScale(f32 scale)
{
	if (!std::isfinite(scale))
	{
		os::Printer::log("The document's head-mounted display scale is not a number; keeping 1", ELL_WARNING);
		return;
	}
	// The first separation is taken only once, so each scale applies to the original value and
	// does not compound. For example, 0.064 becomes 0.128 at scale 2, then 0.192 at scale 3.
	if (!EyeSeparationTaken)
	{
		FirstEyeSeparation = Stereo.getEyeSeparation();
		EyeSeparationTaken = true;
	}
	WorldScale = scale;
	Stereo.setEyeSeparation(FirstEyeSeparation * scale);
}

void COculusRiftSupport::renderFrame(scene::ISceneManager* manager)
{
	if (!Detected || !manager || !Device || !RenderTarget)
		return;
	scene::ICameraSceneNode* camera = manager->getActiveCamera();
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (!camera || !driver)
		return;
	// The frame may switch scenes or delete nodes: keep the camera.
	Ref<scene::ICameraSceneNode> keep = Ref<scene::ICameraSceneNode>::share(camera);

	scene::ISceneNodeAnimator* firstPerson = findFirstPersonBehaviour(camera);
	// The head and the mouse drive the view only for a first-person camera in an active window
	// that looks around without a button being held.
	const bool mouseLook = firstPerson && !looksOnlyWhenMouseDown(firstPerson) && Device->isWindowActive();

	// The camera's behaviours move it as usual; then its state is kept to be
	// given back after the eyes are drawn.
	const u32 now = Device->getTimer() ? Device->getTimer()->getTime() : 0;
	// Animating here runs the camera's own movement before the head's angles are applied on top of
	// it.
	camera->animateTree(now);
	camera->updateAbsoluteTransformation();
	const core::vector3df position = camera->getPosition();
	const core::vector3df target = camera->getTarget();
	const core::vector3df up = camera->getUpVector();
	const core::matrix4 projection = camera->getProjectionMatrix();
	const bool orthogonal = camera->isOrthogonal();
	const core::matrix4 view = camera->getViewMatrix();
	const core::vector3df neck = camera->getAbsolutePosition();

	updateHeadAngles(camera, mouseLook);
	Pose = makeHeadPose(Angles, neck, WorldScale);
	// The target is set now so that stopTurning and the eye passes start from the head's
	// direction.
	camera->setTarget(Pose.EyeCenter + Pose.Forward);
	if (firstPerson)
		stopTurning(firstPerson);

	// Both eyes go into their halves of the render target, which is
	// cleared once for the two, and then both are drawn to the window: the
	// same picture as drawing each eye to the window in turn, with one
	// change of render target less.
	const core::recti viewport = driver->getViewPort();
	// Clearing both colour and depth once, with the scene's background colour, serves both eyes,
	// because they use separate halves.
	driver->setRenderTarget(RenderTarget, true, true, manager->getBackgroundColor());
	renderEye(ESE_LEFT, manager, camera);
	renderEye(ESE_RIGHT, manager, camera);
	driver->setRenderTarget(nullptr, false, false);
	presentEye(ESE_LEFT);
	presentEye(ESE_RIGHT);

	// Position, target, up vector, projection and view are restored, so the camera's behaviours
	// and the scripts see the camera unchanged by the eye passes.
	camera->setPosition(position);
	camera->setTarget(target);
	camera->setUpVector(up);
	camera->setProjectionMatrix(projection, orthogonal);
	// Unlocking lets the camera build its view matrix again after the eye passes fixed it.
	camera->lockViewMatrix(false);
	camera->setViewMatrix(view);
	camera->updateAbsoluteTransformation();
	// Holding a reference keeps the old address from being reused by a new camera, so a change of
	// camera is always noticed.
	if (PreviousCamera != camera)
	{
		camera->grab();
		if (PreviousCamera)
			PreviousCamera->drop();
		PreviousCamera = camera;
	}
	// The eye passes changed the viewport; later drawing in the frame expects the one from before.
	driver->setViewPort(viewport);
}

void COculusRiftSupport::updateHeadAngles(scene::ICameraSceneNode* camera, bool mouseLook)
{
	// The camera's current facing, used whenever the head angles come from the camera rather than
	// the sensor.
	const core::vector3df direction = camera->getTarget() - camera->getAbsolutePosition();
	gui::ICursorControl* cursor = Device->getCursorControl();
	if (mouseLook && HasSensor)
	{
		f32 cursorX = 0.5f;
		if (cursor)
		{
			cursor->setVisible(false);
			cursorX = cursor->getRelativePosition().X;
		}
		// The kit's pitch looks the other way than the engine's; its roll
		// is the engine's, and its yaw turns the body by the tracker's turn
		// since the previous frame.
		const SHeadOrientation sensor = Kit->getOrientation(Device->getTimer() ? Device->getTimer()->getTime() : 0);
		// Pitch and roll follow the sensor outright. Yaw accumulates only the sensor's change, so
		// the body's own turning is kept. For example, a sensor yaw going from 0.1 to 0.3 adds
		// 0.2.
		Angles.Pitch = -sensor.Pitch;
		Angles.Roll = sensor.Roll;
		Angles.Yaw = wrapAngle(Angles.Yaw + (sensor.Yaw - LastSensorYaw));
		LastSensorYaw = sensor.Yaw;
		// The mouse turns the body: moved left of the centre, the view turns
		// left.
		Angles.Yaw -= (0.5f - cursorX) * 3.0f;
		if (cursor)
			cursor->setPosition(0.5f, 0.5f);
	}
	else
	{
		if (mouseLook && cursor)
			cursor->setVisible(false);
		Angles = headAnglesFromDirection(direction);
	}
	// After a change of camera, the yaw is taken from the new camera's facing, so the view does
	// not jump to the old heading.
	if (camera != PreviousCamera)
		Angles.Yaw = headAnglesFromDirection(direction).Yaw;
}

core::recti COculusRiftSupport::getTargetViewport(EStereoEye eye) const
{
	// With distortion off, the eye's part of the target is the same size as its window viewport,
	// and presentEye copies it one to one.
	return scaled(Stereo.getEyeParams(eye).Viewport, DistortionOn ? Stereo.getDistortionScale() : 1.0f);
}

void COculusRiftSupport::renderEye(EStereoEye eye, scene::ISceneManager* manager, scene::ICameraSceneNode* camera)
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	const SStereoEyeParams params = Stereo.getEyeParams(eye);
	driver->setViewPort(getTargetViewport(eye));

	// The eye's projection, its centre moved toward the nose, and the view
	// from the eye: the head's view, moved sideways by half the eye
	// separation.
	core::matrix4 projection;
	// A perspective projection from the stereo configuration's vertical field of view and per-eye
	// aspect, keeping the camera's near and far planes.
	projection.buildProjectionMatrixPerspectiveFovLH(Stereo.getYFov(), Stereo.getEyeAspect(), camera->getNearValue(),
		camera->getFarValue());
	// Element 8 gets ProjectionOffset times element 11, which shifts the projection's centre
	// sideways for this eye.
	projection[8] += params.ProjectionOffset * projection[11];
	core::matrix4 adjust;
	adjust.setTranslation(core::vector3df(params.ViewAdjust, 0.0f, 0.0f));
	// The half-separation translation is applied after the head's view, so it moves the eye along
	// the view's own x axis.
	const core::matrix4 eyeView = adjust * Pose.View;

	camera->setPosition(toParentSpace(camera, Pose.EyeCenter));
	camera->setTarget(Pose.EyeCenter + Pose.Forward);
	camera->setUpVector(Pose.Up);
	camera->updateAbsoluteTransformation();
	camera->setProjectionMatrix(projection);
	// Locking keeps the scene manager from rebuilding the view from position and target, so
	// eyeView is the one drawn with.
	camera->lockViewMatrix(true);
	camera->setViewMatrix(eyeView);
	camera->setVisible(false);
	manager->drawScene();
	camera->setVisible(true);
	// The GUI is drawn into each eye, so it appears inside both halves of the headset picture.
	if (Device->getGUIEnvironment())
		Device->getGUIEnvironment()->drawAll();
}

void COculusRiftSupport::presentEye(EStereoEye eye)
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	// Set before the material is applied, because applying it makes the driver call setConstants,
	// which reads CurrentEye.
	CurrentEye = eye;
	const SStereoEyeParams params = Stereo.getEyeParams(eye);
	if (!DistortionOn)
	{
		// Without the shader, the eye's part of the target is scaled straight into its half of the
		// window.
		driver->draw2DImage(RenderTarget, params.Viewport, getTargetViewport(eye));
		return;
	}
	driver->setViewPort(params.Viewport);
	video::SMaterial material;
	material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(DistortionMaterial);
	material.setTexture(0, RenderTarget);
	material.Lighting = false;
	material.ZBuffer = video::ECFN_NEVER;
	material.ZWriteEnable = false;
	material.BackfaceCulling = false;
	driver->setMaterial(material);

	// The quad covers the eye's viewport; its texture coordinates are the
	// viewport's place in the window.
	const core::dimension2du window = driver->getScreenSize();
	// For example, a 1280-wide window with a left viewport from 0 to 640 gives u from 0 to 0.5.
	const f32 x0 = params.Viewport.UpperLeftCorner.X / static_cast<f32>(window.Width);
	const f32 y0 = params.Viewport.UpperLeftCorner.Y / static_cast<f32>(window.Height);
	const f32 x1 = params.Viewport.LowerRightCorner.X / static_cast<f32>(window.Width);
	const f32 y1 = params.Viewport.LowerRightCorner.Y / static_cast<f32>(window.Height);
	const video::SColor white(255, 255, 255, 255);
	const video::S3DVertex quad[4] = {
		video::S3DVertex(-1.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, x0, y0),
		video::S3DVertex(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, x1, y0),
		video::S3DVertex(1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, x1, y1),
		video::S3DVertex(-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, x0, y1),
	};
	const u16 indices[6] = {0, 1, 2, 0, 2, 3};
	driver->drawIndexedTriangleList(quad, 4, indices, 2);
}

void COculusRiftSupport::setConstants(video::IMaterialRendererServices* services)
{
	const SStereoEyeParams params = Stereo.getEyeParams(CurrentEye);
	// The lens centre is offset one way for the left eye and the mirror way for the right.
	const f32 centerOffset = CurrentEye == ESE_LEFT ? Stereo.getCenterOffset() : -Stereo.getCenterOffset();
	const core::dimension2du window = services->getVideoDriver()->getScreenSize();
	LastConstants = video::computeLensDistortionConstants(params.Viewport, window, Stereo.getDistortionScale(),
		centerOffset, Info.DistortionK);
	services->setPixelShaderConstant(video::LENS_DISTORTION_LENS_CENTER, LastConstants.LensCenter, 2);
	services->setPixelShaderConstant(video::LENS_DISTORTION_SCREEN_CENTER, LastConstants.ScreenCenter, 2);
	services->setPixelShaderConstant(video::LENS_DISTORTION_SCALE, LastConstants.Scale, 2);
	services->setPixelShaderConstant(video::LENS_DISTORTION_SCALE_IN, LastConstants.ScaleIn, 2);
	services->setPixelShaderConstant(video::LENS_DISTORTION_WARP, LastConstants.HmdWarpParam, 4);
	const f32 textureUnit = 0.0f;
	// Sampler unit 0, matching the texture that presentEye puts in slot 0.
	services->setPixelShaderConstant(video::LENS_DISTORTION_TEXTURE, &textureUnit, 1);
}
} // namespace orv::app
