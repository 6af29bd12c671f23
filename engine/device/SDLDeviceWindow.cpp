// Window placement for the SDL device.
#include <SDL.h>

#include "engine/device/CDeviceSDL.h"
#include "engine/device/orvDeviceWindow.h"

namespace orv
{
bool moveDeviceWindow(OrvaneDevice* device, s32 x, s32 y)
{
	auto* sdl = dynamic_cast<CDeviceSDL*>(device);
	if (!sdl || !sdl->getSDLWindow())
		return false;
	SDL_SetWindowPosition(sdl->getSDLWindow(), x, y);
	return true;
}
} // namespace orv
