/*
 * Answers OS queries on Linux. The version text comes in through the constructor, and
 * buildVersionText can produce it from uname. The clipboard goes through SDL, processor speed is
 * parsed from /proc/cpuinfo and memory comes from sysinfo.
 */
#include "engine/device/COSOperator.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orv
{
COSOperator::COSOperator(const c8* osVersion) : OperatingSystem(osVersion ? osVersion : "")
{
	setDebugName("COSOperator");
}

core::stringc COSOperator::buildVersionText()
{
	utsname u;
	if (uname(&u) != 0)
		return core::stringc();
	core::stringc s = u.sysname;
	s += " ";
	s += u.release;
	s += " ";
	s += u.version;
	s += " (";
	s += u.machine;
	s += ")";
	return s;
}

const c8* COSOperator::getOperationSystemVersion() const
{
	return OperatingSystem.c_str();
}

void COSOperator::copyToClipboard(const c8* text) const
{
	if (!text || !*text)
		return;
	SDL_SetClipboardText(text);
}

const c8* COSOperator::getTextFromClipboard() const
{
	// SDL's clipboard needs the video subsystem, so without it null is returned and SDL is not
	// called.
	if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
		return nullptr;
	char* text = SDL_GetClipboardText();
	if (!text)
		return nullptr;
	// The copy is needed because SDL's buffer is freed next. The pointer returned stays valid
	// until the next call overwrites ClipboardText.
	ClipboardText = text;
	SDL_free(text);
	return ClipboardText.empty() ? nullptr : ClipboardText.c_str();
}

bool COSOperator::parseProcessorSpeed(const c8* cpuinfo, u32* mhz)
{
	if (!cpuinfo)
		return false;
	std::istringstream in(cpuinfo);
	std::string line;
	while (std::getline(in, line))
	{
		// The first "cpu MHz" line with a positive number after its colon wins. "cpu MHz : 2399.6"
		// gives 2399.6 + 0.5 truncated to 2400.
		if (line.compare(0, 7, "cpu MHz") != 0)
			continue;
		const size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		char* end = nullptr;
		const double value = std::strtod(line.c_str() + colon + 1, &end);
		// Lines where no number parses, or where the value is zero or negative, are skipped and
		// the search goes on.
		if (end == line.c_str() + colon + 1 || value <= 0.0)
			continue;
		if (mhz)
			*mhz = static_cast<u32>(value + 0.5);
		return true;
	}
	return false;
}

bool COSOperator::getProcessorSpeedMHz(u32* mhz) const
{
	std::ifstream f("/proc/cpuinfo");
	if (!f)
		return false;
	std::stringstream text;
	text << f.rdbuf();
	return parseProcessorSpeed(text.str().c_str(), mhz);
}

bool COSOperator::getSystemMemory(u32* total, u32* available) const
{
	struct sysinfo info;
	if (sysinfo(&info) != 0)
	{
		if (total)
			*total = 0;
		if (available)
			*available = 0;
		return true;
	}
	// mem_unit scales the counts to bytes, and 0 is treated as 1. Results are in KiB: totalram
	// 2000000 with mem_unit 4096 gives 8000000.
	const u64 unit = info.mem_unit ? info.mem_unit : 1;
	if (total)
		*total = static_cast<u32>(static_cast<u64>(info.totalram) * unit / 1024u);
	if (available)
		*available = static_cast<u32>((static_cast<u64>(info.freeram) + info.bufferram) * unit / 1024u);
	return true;
}
} // namespace orv
