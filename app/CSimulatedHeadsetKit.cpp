/*
 * Emulates a headset in software. The constructor parses comma-separated key=value settings into
 * the reported display description and presence flags, and the device calls then play out a
 * hardware lifecycle on them. Only openDisplay advances the enumeration count that present()
 * compares with AppearAt, so openSensor fails until openDisplay has been called often enough.
 * getOrientation yields the time-driven pose only after attachSensorFusion has run while the
 * sensor was open. releaseDevices, also run by startDeviceManager, closes everything but keeps the
 * enumeration count.
 */
#include "app/CSimulatedHeadsetKit.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/ILogger.h"

namespace orv::app
{
namespace
{
//! The whole text as a number; false for anything else (empty, trailing
//! characters, out of range).
bool parseFloat(const std::string& text, f32& out)
{
	if (text.empty())
		return false;
	char* end = nullptr;
	errno = 0;
	const double v = std::strtod(text.c_str(), &end);
	// Rejects trailing text, such as "1.5m" where end points at 'm', and overflow. out is written
	// only on success, so a bad value leaves the previous one in place.
	if (*end != 0 || errno == ERANGE)
		return false;
	out = static_cast<f32>(v);
	return true;
}

bool parseInt(const std::string& text, s32& out)
{
	if (text.empty())
		return false;
	char* end = nullptr;
	errno = 0;
	const long v = std::strtol(text.c_str(), &end, 10);
	// long can be wider than s32, so "3000000000" may parse without ERANGE and is still rejected
	// by the explicit bounds.
	if (*end != 0 || errno == ERANGE || v < INT_MIN || v > INT_MAX)
		return false;
	out = static_cast<s32>(v);
	return true;
}

void logBadSetting(const std::string& item, const c8* why)
{
	os::Printer::log(("Simulated headset: " + std::string(why) + ", ignored").c_str(), item.c_str(), ELL_WARNING);
}
} // namespace

CSimulatedHeadsetKit::CSimulatedHeadsetKit(const std::string& settings) : Info(defaultInfo())
{
	size_t start = 0;
	while (start < settings.size())
	{
		size_t comma = settings.find(',', start);
		if (comma == std::string::npos)
			comma = settings.size();
		const std::string item = settings.substr(start, comma - start);
		start = comma + 1;
		// Skips empty items from doubled or trailing commas, as in "width=800,,". Settings apply
		// in order, so a repeated key keeps its last value.
		if (item.empty())
			continue;
		const size_t equals = item.find('=');
		if (equals == std::string::npos)
		{
			logBadSetting(item, "a setting without a value");
			continue;
		}
		// Splits at the first '=', so "k1=0.2=3" gives the value "0.2=3", which then fails to
		// parse.
		applySetting(item.substr(0, equals), item.substr(equals + 1));
	}
}

SHeadsetInfo CSimulatedHeadsetKit::defaultInfo()
{
	// Half the resolution of the first consumer development headsets, with
	// their physical display and lenses, so that the stereo output fits a
	// small virtual screen.
	SHeadsetInfo info;
	info.HResolution = 640;
	info.VResolution = 400;
	info.HScreenSize = 0.14976f;
	info.VScreenSize = 0.0936f;
	info.VScreenCenter = 0.0468f;
	info.EyeToScreenDistance = 0.041f;
	info.LensSeparationDistance = 0.0635f;
	info.InterpupillaryDistance = 0.064f;
	info.DistortionK[0] = 1.0f;
	info.DistortionK[1] = 0.22f;
	info.DistortionK[2] = 0.24f;
	info.DistortionK[3] = 0.0f;
	info.DesktopX = 0;
	info.DesktopY = 0;
	info.DisplayDeviceName = "Simulated HMD";
	return info;
}

SHeadOrientation CSimulatedHeadsetKit::orientationAt(u32 virtualTimeMs)
{
	const f64 t = static_cast<f64>(virtualTimeMs);
	const f64 twoPi = 6.283185307179586;
	SHeadOrientation o;
	// Yaw grows linearly and wraps into [0, 2π): at 10000 ms it is 0.2 × 10 = 2.0 radians. Pitch
	// peaks at 0.15 at 2000 ms, a quarter of its 8000 ms period. Roll peaks at 0.1 at 3000 ms.
	o.Yaw = static_cast<f32>(std::fmod(SIMULATED_HEAD_YAW_RATE * t / 1000.0, twoPi));
	o.Pitch = static_cast<f32>(SIMULATED_HEAD_PITCH_AMPLITUDE * std::sin(twoPi * t / SIMULATED_HEAD_PITCH_PERIOD));
	o.Roll = static_cast<f32>(SIMULATED_HEAD_ROLL_AMPLITUDE * std::sin(twoPi * t / SIMULATED_HEAD_ROLL_PERIOD));
	return o;
}

void CSimulatedHeadsetKit::applySetting(const std::string& key, const std::string& value)
{
	const std::string item = key + "=" + value;
	s32 number = 0;
	bool ok = true;
	if (key == "width")
		ok = parseInt(value, Info.HResolution);
	else if (key == "height")
		ok = parseInt(value, Info.VResolution);
	else if (key == "hsize")
		ok = parseFloat(value, Info.HScreenSize);
	else if (key.size() == 2 && key[0] == 'k' && key[1] >= '0' && key[1] <= '3')
		ok = parseFloat(value, Info.DistortionK[key[1] - '0']);
	else if (key == "display" || key == "sensor" || key == "edid")
	{
		// Only 0 or 1 counts; "sensor=2" is logged and leaves the flag as it was.
		ok = parseInt(value, number) && (number == 0 || number == 1);
		if (ok)
			(key == "display" ? HasDisplay : key == "sensor" ? HasSensor : HasEdid) = number == 1;
	}
	else if (key == "appear")
	{
		// Zero is refused, so present() always needs at least one openDisplay. With appear=3, the
		// first two openDisplay calls return false and the third succeeds.
		ok = parseInt(value, number) && number >= 1;
		if (ok)
			AppearAt = static_cast<u32>(number);
	}
	else
	{
		logBadSetting(item, "unknown setting");
		return;
	}
	if (!ok)
		logBadSetting(item, "not a usable value");
}

bool CSimulatedHeadsetKit::startDeviceManager()
{
	releaseDevices();
	return true;
}

void CSimulatedHeadsetKit::releaseDevices()
{
	DisplayOpen = false;
	SensorOpen = false;
	Fusing = false;
}

bool CSimulatedHeadsetKit::openDisplay()
{
	++Enumerations;
	DisplayOpen = HasDisplay && present();
	return DisplayOpen;
}

bool CSimulatedHeadsetKit::getDisplayInfo(SHeadsetInfo& info)
{
	// With edid=0 the display still opens, but its description cannot be read.
	if (!DisplayOpen || !HasEdid)
		return false;
	info = Info;
	return true;
}

bool CSimulatedHeadsetKit::openSensor()
{
	SensorOpen = HasSensor && present();
	return SensorOpen;
}

void CSimulatedHeadsetKit::attachSensorFusion()
{
	Fusing = SensorOpen;
}

SHeadOrientation CSimulatedHeadsetKit::getOrientation(u32 virtualTimeMs)
{
	return Fusing ? orientationAt(virtualTimeMs) : SHeadOrientation();
}
} // namespace orv::app
