#include "engine/gui/CGUIEnvironment.h"

namespace orv
{
namespace gui
{
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator)
	: FileSystem(fileSystem), Driver(driver), Operator(osOperator)
{
	setDebugName("CGUIEnvironment");
}

bool CGUIEnvironment::OnEvent(const SEvent& event)
{
	// No element can take focus yet, so every event passes on.
	return false;
}

IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator)
{
	return new CGUIEnvironment(fileSystem, driver, osOperator);
}
} // namespace gui
} // namespace orv
