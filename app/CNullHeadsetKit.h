// The kit of a machine without a headset: it runs, but finds neither a
// display nor a head tracker, so detection asks the user what to do.
#pragma once

#include "app/IHeadsetKit.h"

namespace orv::app
{
class CNullHeadsetKit : public IHeadsetKit
{
public:
	bool startDeviceManager() override { return true; }
	void releaseDevices() override {}
	bool openDisplay() override { return false; }
	bool getDisplayInfo(SHeadsetInfo& info) override
	{
		info = SHeadsetInfo();
		return false;
	}
	bool openSensor() override { return false; }
	void attachSensorFusion() override {}
	SHeadOrientation getOrientation(u32 virtualTimeMs) override
	{
		(void)virtualTimeMs;
		return SHeadOrientation();
	}
};
} // namespace orv::app
