// Process entry of the player: parse the switches, build the player, run its
// frame loop, tear it down.
#include "app/CPlayer.h"
#include "engine/core/CLogger.h"
#include "engine/device/orvOS.h"

int main(int argc, char** argv)
{
	using namespace orv;
	// Log lines go to standard output until a device takes over the logger.
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger());
	os::Printer::setLogger(logger.get());

	const app::SStartupSwitches switches = app::parseStartupSwitches(os::getCommandLineArguments(argc, argv));
	bool started = false;
	{
		app::CPlayer player(switches, os::getModulePath());
		// Ending in the headset detection dialog is the user's choice, not a
		// failure.
		started = player.hasStarted() || player.wasCancelledByUser();
		player.run();
	}
	os::Printer::setLogger(nullptr);
	// A player that could not start (no device) has failed.
	return started ? 0 : 1;
}
