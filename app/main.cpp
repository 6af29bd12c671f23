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
	{
		app::CPlayer player(switches, os::getModulePath());
		player.run();
	}
	os::Printer::setLogger(nullptr);
	return 0;
}
