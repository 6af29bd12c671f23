/*
 * Chooses between the null and OpenGL drivers by requested type and bundles that choice with drop,
 * resize and screen-size calls as function pointers for the device's factory.
 */
#include "engine/video/orvVideoDrivers.h"

#include "engine/video/CNullDriver.h"
#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
IVideoDriver* createBuiltInVideoDriver(const SVideoDriverCreation& creation)
{
	// Missing parameters select the null driver.
	const EDRIVER_TYPE type = creation.Parameters ? creation.Parameters->DriverType : EDT_NULL;
	switch (type)
	{
	case EDT_NULL:
		return createNullDriver(creation.FileSystem, creation.ScreenSize);
	case EDT_OPENGL:
		return createOpenGLDriver(creation);
	default:
		return nullptr;
	}
}

SVideoDriverFactory getBuiltInVideoDriverFactory()
{
	SVideoDriverFactory factory;
	factory.create = &createBuiltInVideoDriver;
	// Captureless lambdas, so each converts to a plain function pointer.
	factory.drop = [](IVideoDriver* driver) { driver->drop(); };
	factory.resize = [](IVideoDriver* driver, const core::dimension2du& size) { driver->OnResize(size); };
	factory.getScreenSize = [](IVideoDriver* driver) { return driver->getScreenSize(); };
	return factory;
}
} // namespace orv::video
