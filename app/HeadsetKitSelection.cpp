// Chooses the headset kit from the environment.
#include <cstdlib>
#include <string>

#include "app/CNullHeadsetKit.h"
#include "app/CSimulatedHeadsetKit.h"
#include "engine/core/ILogger.h"

namespace orv::app
{
IHeadsetKit* createHeadsetKit()
{
	const char* setting = std::getenv(HEADSET_KIT_VARIABLE);
	const std::string value = setting ? setting : "";
	static const std::string simulated = "simulated";
	// The value is accepted only when "simulated" is the whole value or is followed by ':', so
	// "simulatedX" falls through to the unknown-kit warning.
	if (value.compare(0, simulated.size(), simulated) == 0 &&
		(value.size() == simulated.size() || value[simulated.size()] == ':'))
	{
		os::Printer::log("Using the simulated head-mounted display", value.c_str(), ELL_INFORMATION);
		// Everything after the colon becomes the kit's settings; plain "simulated" and
		// "simulated:" both pass an empty string.
		return new CSimulatedHeadsetKit(value.size() > simulated.size() ? value.substr(simulated.size() + 1) : "");
	}
	if (!value.empty() && value != "none")
		os::Printer::log("Unknown head-mounted display kit, using none", value.c_str(), ELL_WARNING);
	return new CNullHeadsetKit();
}
} // namespace orv::app
