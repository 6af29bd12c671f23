// Process entry of the player: parse the switches, build the player, run its
// frame loop, tear it down.
#include <unistd.h>

#include <climits>
#include <string>

#include "app/CPlayer.h"
#include "engine/core/CLogger.h"

namespace
{
//! The player's own executable, through the process file system's link.
std::string modulePath()
{
	char buffer[PATH_MAX];
	const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n <= 0)
		return std::string();
	return std::string(buffer, static_cast<size_t>(n));
}
} // namespace

int main(int argc, char** argv)
{
	using namespace orv;
	// Log lines go to standard output until a device takes over the logger.
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger());
	os::Printer::setLogger(logger.get());

	const app::SStartupSwitches switches = app::parseStartupSwitches(app::widenArguments(argc, argv));
	{
		app::CPlayer player(switches, modulePath());
		player.run();
	}
	os::Printer::setLogger(nullptr);
	return 0;
}
