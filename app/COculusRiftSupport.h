// Output to a head-mounted display. Detection finds the headset through the
// kit (asking the user what to do when it is not there), the device is made
// borderless at the headset's resolution on its display, and every frame is
// rendered once per eye into a render target with the head's orientation
// applied to the active camera, then drawn to the window through the lens
// distortion shader (or plainly, when distortion is switched off with F11).
// Any step that fails leaves the player running without the headset.
#pragma once

#include "app/CStereoConfig.h"
#include "app/HeadTracking.h"
#include "app/IHeadsetKit.h"
#include "engine/device/SDeviceCreationParameters.h"
#include "engine/video/orvLensDistortion.h"

namespace orv
{
class IMessageBox;
class OrvaneDevice;
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
class ISceneNodeAnimator;
} // namespace scene
namespace video
{
class IMaterialRendererServices;
class ITexture;
} // namespace video

namespace app
{
//! The caption, the texts and the ending of the detection dialog.
constexpr const c8* HEADSET_DETECTION_CAPTION = "Oculus Rift Detection";
constexpr const c8* HEADSET_NOT_DETECTED = "Oculus Rift not detected.";
constexpr const c8* HEADSET_SENSOR_ONLY = "Oculus Sensor detected; HMD Display not detected.";
constexpr const c8* HEADSET_DISPLAY_ONLY = "Oculus HMD Display detected; Sensor not detected.";
constexpr const c8* HEADSET_NO_EDID = "Oculus Sensor detected; HMD display EDID not detected.";
constexpr const c8* HEADSET_DETECTION_HINT =
	"\n\nPress 'Try Again' to run retry detection.\nPress 'Continue' to run full-screen anyway.";
//! Shown when the device cannot render for the headset.
constexpr const c8* HEADSET_RENDERER_FAILURE =
	"The 3D hardware in this system doesn't seem to be capable of rendering for the Oculus Rift, sorry.";

//! Detection gives up (and goes on without the headset) after this many
//! looks, so that a dialog answered "Try Again" automatically cannot keep
//! the player from starting.
constexpr u32 MAX_HEADSET_DETECTION_ATTEMPTS = 10;
//! Largest headset resolution (either side) and distortion scale taken as
//! real; a kit reporting more is not used.
constexpr s32 MAX_HEADSET_RESOLUTION = 16384;
constexpr f32 MAX_DISTORTION_SCALE = 4.0f;
//! The behaviour type of the first-person camera, which the head turns.
constexpr s32 FIRST_PERSON_CAMERA_TYPE = 104;

class COculusRiftSupport : public virtual IReferenceCounted
{
public:
	//! Takes a reference to the kit and the message box.
	COculusRiftSupport(IHeadsetKit* kit, IMessageBox* messageBox);
	~COculusRiftSupport() override;
	COculusRiftSupport(const COculusRiftSupport&) = delete;
	COculusRiftSupport& operator=(const COculusRiftSupport&) = delete;

	//! Finds the headset, asking the user while it is incomplete; true when
	//! it can be used.
	bool detect();
	bool wasCancelled() const { return Cancelled; }
	bool isDetected() const { return Detected; }

	//! Makes the device fit the headset's display (only when detected).
	void adjustDeviceParameters(SDeviceCreationParameters& parameters) const;
	//! Places the window on the headset's display, makes the render target
	//! and the distortion material; false when the device cannot render for
	//! the headset.
	bool setupRenderer(OrvaneDevice* device);
	//! Draws both eyes of the scene's active camera and the distortion
	//! pass (only when detected and the scene has an active camera).
	void renderFrame(scene::ISceneManager* manager);

	//! Switches the lens distortion on and off (when its material exists).
	void toggleDistortion();
	bool isDistortionOn() const { return DistortionOn; }
	//! The document's world scale: the eye separation and the neck grow
	//! with it.
	void setWorldScale(f32 scale);

	const CStereoConfig& getStereoConfig() const { return Stereo; }
	video::ITexture* getRenderTarget() const { return RenderTarget; }
	s32 getDistortionMaterialType() const { return DistortionMaterial; }
	//! The head angles used by the last frame.
	const SHeadAngles& getHeadAngles() const { return Angles; }
	//! The head pose of the last frame (eye centre, forward, up).
	const SHeadPose& getHeadPose() const { return Pose; }
	//! The shader constants of the eye last drawn with distortion.
	const video::SLensDistortionConstants& getLastConstants() const { return LastConstants; }

private:
	class CConstantSetter;

	//! The detection dialog for what the last look found; false when the
	//! user cancelled or chose to continue without the headset.
	bool askAfterFailedLook(bool display, bool sensor);
	//! Whether the kit's figures can be used; logs why not.
	bool checkReportedHeadset();
	//! Head angles for this frame (Algorithms step 3).
	void updateHeadAngles(scene::ICameraSceneNode* camera, bool mouseLook);
	//! The eye's part of the render target.
	core::recti getTargetViewport(EStereoEye eye) const;
	//! Draws the scene (and the GUI) for the eye into its part of the render
	//! target, which is bound.
	void renderEye(EStereoEye eye, scene::ISceneManager* manager, scene::ICameraSceneNode* camera);
	//! Draws the eye's part of the render target into its half of the window,
	//! through the distortion shader when it is on.
	void presentEye(EStereoEye eye);
	void setConstants(video::IMaterialRendererServices* services);

	IHeadsetKit* Kit;
	IMessageBox* MessageBox;
	OrvaneDevice* Device = nullptr;
	CConstantSetter* ConstantSetter = nullptr;

	SHeadsetInfo Info;
	bool InfoValid = false;
	bool HasSensor = false;
	CStereoConfig Stereo;
	core::dimension2du Resolution;

	bool Detected = false;
	bool Cancelled = false;
	bool DistortionOn = false;
	EStereoEye CurrentEye = ESE_LEFT;

	video::ITexture* RenderTarget = nullptr;
	s32 DistortionMaterial = -1;

	f32 WorldScale = 1.0f;
	f32 FirstEyeSeparation = 0.0f;
	bool EyeSeparationTaken = false;

	SHeadAngles Angles;
	SHeadPose Pose;
	f32 LastSensorYaw = 0.0f;
	//! The camera of the previous frame (held, so that a new camera at the
	//! same address is still noticed).
	scene::ICameraSceneNode* PreviousCamera = nullptr;
	video::SLensDistortionConstants LastConstants;
};
} // namespace app
} // namespace orv
