/*
 * Linux process helpers: the executable path from /proc/self/exe, the arguments after the program
 * name, and a sleep that carries on through signal interruptions.
 */
#include "engine/device/orvOS.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace orv
{
namespace os
{
core::stringc getModulePath()
{
	std::vector<char> buffer(256);
	for (;;)
	{
		// readlink writes no terminator and returns a byte count; a count equal to the buffer size
		// may be a cut path, so only a smaller one is accepted (256, then 512, 1024 bytes and so
		// on).
		const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
		if (n < 0)
			return core::stringc();
		if (static_cast<size_t>(n) < buffer.size())
			return core::stringc(buffer.data(), static_cast<size_t>(n));
		// The path may have been cut short: try again with more room.
		buffer.resize(buffer.size() * 2);
	}
}

core::array<core::stringc> getCommandLineArguments(int argc, const char* const* argv)
{
	core::array<core::stringc> args;
	// A null argv stops at once; null entries are skipped.
	for (int i = 1; i < argc && argv; ++i)
	{
		if (!argv[i])
			continue;
		args.push_back(core::narrowLowByte(core::utf8ToUtf16(argv[i])));
	}
	return args;
}

void sleepMilliseconds(u32 milliseconds)
{
	timespec request;
	request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
	// Example: 2500 ms gives 2 s and 500000000 ns.
	request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
	timespec remaining;
	// After an EINTR, remaining holds the unslept part, so the total stays the requested time.
	while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
		request = remaining;
}
} // namespace os
} // namespace orv
