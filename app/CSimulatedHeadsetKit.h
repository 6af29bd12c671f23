// A headset that exists only in software, for running the stereo output
// without hardware: a display of fixed resolution, physical size and lens
// distortion, and a head tracker whose orientation turns slowly with the
// device timer's virtual time.
//
// VANTORIX_HEADSET=simulated selects it; settings after a colon change what
// it reports, e.g. "simulated:width=0,height=0" or "simulated:sensor=0":
//   width, height      display resolution in pixels
//   hsize              physical width of the display in metres
//   k0, k1, k2, k3     distortion coefficients
//   display, sensor    1 (default) or 0: whether that part is connected
//   edid               1 (default) or 0: whether the display's description
//                      can be read
//   appear             the enumeration (counted from 1) from which the
//                      display and tracker are found; earlier ones find
//                      nothing, as with a headset plugged in late
// An unknown key or a value that is not a number is logged and ignored.
#pragma once

#include "app/IHeadsetKit.h"

namespace orv::app
{
//! The simulated head turns left at this rate (radians per second of
//! virtual time) ...
constexpr f32 SIMULATED_HEAD_YAW_RATE = 0.2f;
//! ... nods with this amplitude (radians) and period (milliseconds) ...
constexpr f32 SIMULATED_HEAD_PITCH_AMPLITUDE = 0.15f;
constexpr f32 SIMULATED_HEAD_PITCH_PERIOD = 8000.0f;
//! ... and tilts with this amplitude and period.
constexpr f32 SIMULATED_HEAD_ROLL_AMPLITUDE = 0.1f;
constexpr f32 SIMULATED_HEAD_ROLL_PERIOD = 12000.0f;

class CSimulatedHeadsetKit : public IHeadsetKit
{
public:
	//! `settings`: the text after "simulated:" (may be empty).
	explicit CSimulatedHeadsetKit(const std::string& settings = "");

	//! What the simulated display reports before any setting changes it.
	static SHeadsetInfo defaultInfo();
	//! The simulated head's orientation at a virtual time.
	static SHeadOrientation orientationAt(u32 virtualTimeMs);

	bool startDeviceManager() override;
	void releaseDevices() override;
	bool openDisplay() override;
	bool getDisplayInfo(SHeadsetInfo& info) override;
	bool openSensor() override;
	void attachSensorFusion() override;
	SHeadOrientation getOrientation(u32 virtualTimeMs) override;

	//! How often openDisplay was called.
	u32 getEnumerationCount() const { return Enumerations; }

private:
	void applySetting(const std::string& key, const std::string& value);
	bool present() const { return Enumerations >= AppearAt; }

	SHeadsetInfo Info;
	bool HasDisplay = true;
	bool HasSensor = true;
	bool HasEdid = true;
	u32 AppearAt = 1;
	u32 Enumerations = 0;
	bool DisplayOpen = false;
	bool SensorOpen = false;
	bool Fusing = false;
};
} // namespace orv::app
