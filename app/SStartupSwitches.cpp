#include "app/SStartupSwitches.h"

#include "engine/core/orvString.h"

namespace orv::app
{
SStartupSwitches parseStartupSwitches(const std::vector<std::u16string>& arguments)
{
	static const std::string scriptPrefix = "-script:";
	SStartupSwitches s;
	for (size_t i = 1; i < arguments.size(); ++i)
	{
		const std::string a = core::narrowLowByte(arguments[i]);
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

std::vector<std::u16string> widenArguments(int argc, char** argv)
{
	std::vector<std::u16string> out;
	for (int i = 0; i < argc; ++i)
		out.push_back(core::utf8ToUtf16(argv[i] ? argv[i] : ""));
	return out;
}
} // namespace orv::app
