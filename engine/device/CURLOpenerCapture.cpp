/*
 * Instead of starting a browser, this opener keeps every accepted address in memory and, when a
 * file name was given, appends it as one line to that file, which is opened and closed on each
 * call.
 */
#include "engine/device/CURLOpenerCapture.h"

#include <cstdio>

#include "engine/core/ILogger.h"

namespace orv
{
CURLOpenerCapture::CURLOpenerCapture(const std::string& fileName) : FileName(fileName)
{
	setDebugName("CURLOpenerCapture");
}

bool CURLOpenerCapture::openURL(const c8* url)
{
	if (!acceptURLForOpening(url))
		return false;
	Captured.push_back(url);
	if (!FileName.empty())
	{
		// Append mode keeps earlier lines, so several runs or several openers add to one file.
		std::FILE* file = std::fopen(FileName.c_str(), "ab");
		if (!file)
		{
			os::Printer::log("Could not write the captured web page to", FileName.c_str(), ELL_WARNING);
			return false;
		}
		std::fprintf(file, "%s\n", url);
		std::fclose(file);
	}
	os::Printer::log("Captured the web page instead of opening it", url, ELL_INFORMATION);
	return true;
}

} // namespace orv
