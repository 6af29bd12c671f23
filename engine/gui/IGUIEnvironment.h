// The GUI environment: the engine's widget set. The device creates one when it
// has a video driver and offers it every event its user receiver leaves.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"

namespace orv
{
class IOSOperator;
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
}

namespace gui
{
class IGUIEnvironment : public virtual IReferenceCounted, public IEventReceiver
{
public:
	//! Receiver of the GUI's own events (the application's; not owned).
	virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
	virtual IEventReceiver* getUserEventReceiver() const = 0;

	virtual video::IVideoDriver* getVideoDriver() const = 0;
	virtual io::IFileSystem* getFileSystem() const = 0;
	virtual IOSOperator* getOSOperator() const = 0;
};

//! The environment the device creates. The driver, file system and OS operator
//! must outlive it (the device drops it first).
IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator);
} // namespace gui
} // namespace orv
