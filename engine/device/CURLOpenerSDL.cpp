/*
 * Each address is first checked with acceptURLForOpening and then passed to SDL_OpenURL. A nonzero
 * result is logged with SDL's error text and reported as false.
 */
#include "engine/device/CURLOpenerSDL.h"

#include <SDL.h>

#include "engine/core/ILogger.h"

namespace orv
{
bool CURLOpenerSDL::openURL(const c8* url)
{
	if (!acceptURLForOpening(url))
		return false;
	if (SDL_OpenURL(url) != 0)
	{
		os::Printer::log("Could not open the web page", SDL_GetError(), ELL_WARNING);
		return false;
	}
	os::Printer::log("Opened the web page", url, ELL_INFORMATION);
	return true;
}
} // namespace orv
