/*
 * Creates the SDL device from a full parameter set, or from createDevice's short argument list,
 * and turns a renderer that could not be made into a null result.
 */
#include "engine/device/orvDeviceFactory.h"

#include "engine/device/CDeviceSDL.h"

namespace orv
{
OrvaneDevice* createDeviceFromParameters(const SDeviceCreationParameters& parameters)
{
	OrvaneDevice* device = new CDeviceSDL(parameters);
	// The null driver type may run without a driver; only a device that asked for a real renderer
	// and got none is torn down.
	if (!device->getVideoDriver() && parameters.DriverType != video::EDT_NULL)
	{
		// Let the window go before the device does.
		device->closeDevice();
		device->run();
		device->drop();
		return nullptr;
	}
	return device;
}

OrvaneDevice* createDevice(video::EDRIVER_TYPE driverType, const core::dimension2di& windowSize, u32 colorBits,
	bool fullscreen, bool stencilBuffer, bool vsync, IEventReceiver* receiver)
{
	SDeviceCreationParameters p;
	p.DriverType = driverType;
	p.WindowWidth = windowSize.Width;
	p.WindowHeight = windowSize.Height;
	// The cast to u8 keeps only the low byte, so colour depths above 255 do not survive.
	p.ColorBits = static_cast<u8>(colorBits);
	p.Fullscreen = fullscreen;
	p.StencilBuffer = stencilBuffer;
	p.Vsync = vsync;
	p.EventReceiver = receiver;
	return createDeviceFromParameters(p);
}
} // namespace orv
