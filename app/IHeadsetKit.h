// The head-mounted display kit: what the player asks of the outside library
// that finds a headset, reads its display's description and fuses its head
// tracker's readings into an orientation. Two kits exist on this platform:
// none (no display, no tracker) and a simulated headset chosen by the
// environment setting VANTORIX_HEADSET, so that the stereo output can be
// run and checked without hardware.
#pragma once

#include <string>

#include "engine/core/IReferenceCounted.h"

namespace orv::app
{
//! What the kit reports about the headset's display and lenses. Sizes are
//! in metres.
struct SHeadsetInfo
{
	s32 HResolution = 0;
	s32 VResolution = 0;
	f32 HScreenSize = 0.0f;
	f32 VScreenSize = 0.0f;
	f32 VScreenCenter = 0.0f;
	f32 EyeToScreenDistance = 0.0f;
	f32 LensSeparationDistance = 0.0f;
	f32 InterpupillaryDistance = 0.0f;
	//! Barrel distortion r' = r (K0 + K1 r² + K2 r⁴ + K3 r⁶).
	f32 DistortionK[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	//! Where the headset's display lies on the desktop.
	s32 DesktopX = 0;
	s32 DesktopY = 0;
	std::string DisplayDeviceName;
};

//! A head orientation as Euler angles in radians, in the kit's right-handed
//! frame (y up, looking along −z): yaw turns to the left, pitch looks up,
//! roll tilts the head to the left.
struct SHeadOrientation
{
	f32 Yaw = 0.0f;
	f32 Pitch = 0.0f;
	f32 Roll = 0.0f;
};

class IHeadsetKit : public virtual IReferenceCounted
{
public:
	//! Starts the kit's device manager, replacing an earlier one; false when
	//! the kit cannot run at all.
	virtual bool startDeviceManager() = 0;
	//! Lets go of the display and tracker of the last enumeration.
	virtual void releaseDevices() = 0;
	//! Looks for a head-mounted display; true when one is connected.
	virtual bool openDisplay() = 0;
	//! The open display's description; false when it could not be read
	//! (its EDID information was not found).
	virtual bool getDisplayInfo(SHeadsetInfo& info) = 0;
	//! Opens the head tracker (of the open display, or any connected one);
	//! true when there is one.
	virtual bool openSensor() = 0;
	//! Starts fusing the open tracker's readings into an orientation.
	virtual void attachSensorFusion() = 0;
	//! The fused orientation now. `virtualTimeMs` is the device timer's
	//! virtual time; a real tracker ignores it, the simulated headset turns
	//! with it.
	virtual SHeadOrientation getOrientation(u32 virtualTimeMs) = 0;
};

//! Name of the environment setting that chooses the kit: unset, empty or
//! "none" for no headset; "simulated" for the simulated headset, optionally
//! followed by ':' and comma-separated key=value settings (see
//! CSimulatedHeadsetKit).
constexpr const c8* HEADSET_KIT_VARIABLE = "VANTORIX_HEADSET";

//! The kit the environment chooses; the caller owns the reference.
IHeadsetKit* createHeadsetKit();
} // namespace orv::app
