/*
 * Walks the arguments once, in order. Flags only ever turn on, and each "-script:" argument
 * overwrites the path with whatever follows the prefix, which is empty for a bare "-script:".
 */
#include "app/SStartupSwitches.h"

namespace orv::app
{
SStartupSwitches parseStartupSwitches(const core::array<core::stringc>& arguments)
{
	static const std::string scriptPrefix = "-script:";
	SStartupSwitches s;
	for (const core::stringc& a : arguments)
	{
		if (a == "-debug")
			s.debug = true;
		else if (a == "-windowed")
			s.windowed = true;
		else if (a == "-oculusrift")
			s.oculusRift = true;
		else if (a.compare(0, scriptPrefix.size(), scriptPrefix) == 0)
			s.scriptPath = a.substr(scriptPrefix.size());
	}
	return s;
}
} // namespace orv::app
