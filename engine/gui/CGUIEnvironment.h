// A GUI environment without widgets yet: it keeps what it was created with and
// absorbs no events.
#pragma once

#include "engine/gui/IGUIEnvironment.h"

namespace orv
{
namespace gui
{
class CGUIEnvironment : public IGUIEnvironment
{
public:
	CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* osOperator);

	bool OnEvent(const SEvent& event) override;

	void setUserEventReceiver(IEventReceiver* receiver) override { UserReceiver = receiver; }
	IEventReceiver* getUserEventReceiver() const override { return UserReceiver; }

	video::IVideoDriver* getVideoDriver() const override { return Driver; }
	io::IFileSystem* getFileSystem() const override { return FileSystem; }
	IOSOperator* getOSOperator() const override { return Operator; }

private:
	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	IOSOperator* Operator;
	IEventReceiver* UserReceiver = nullptr;
};
} // namespace gui
} // namespace orv
