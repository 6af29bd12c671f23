// The GUI environment: the engine's widget set and its fonts. The device
// creates one when it has a video driver and offers it every event its user
// receiver leaves.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"
#include "engine/core/rect.h"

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
class IGUIElement;
class IGUIFont;
class IGUIListBox;
class IGUISpriteBank;

class IGUIEnvironment : public virtual IReferenceCounted, public IEventReceiver
{
public:
	//! Receiver of the GUI's own events (the application's; not owned).
	virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
	virtual IEventReceiver* getUserEventReceiver() const = 0;

	virtual video::IVideoDriver* getVideoDriver() const = 0;
	virtual io::IFileSystem* getFileSystem() const = 0;
	virtual IOSOperator* getOSOperator() const = 0;

	//! The font loaded from the file (a marker image), loaded on first use
	//! and kept under its lower-cased name; null when the file is missing or
	//! no font. The environment owns the font: grab it to keep it longer.
	virtual IGUIFont* getFont(const core::stringc& filename) = 0;
	//! The font registered under the name (compared lower-cased), or null;
	//! unlike getFont it never reads a file.
	virtual IGUIFont* findFont(const core::stringc& name) const = 0;
	//! Registers a font made elsewhere (for example rendered at run time)
	//! under the name, lower-cased, and takes a reference; false when the
	//! name is taken or the font is null.
	virtual bool addFont(const core::stringc& name, IGUIFont* font) = 0;
	//! The font the environment generates for itself ("#DefaultFont", also
	//! found by getFont under that name); null only when it could not be
	//! made (no video driver). The environment owns it.
	virtual IGUIFont* getBuiltInFont() = 0;

	//! The bank registered under the name (compared lower-cased), or null.
	virtual IGUISpriteBank* getSpriteBank(const core::stringc& name) const = 0;
	//! A new empty bank registered under the name; null when the name is
	//! taken. The environment owns it.
	virtual IGUISpriteBank* addEmptySpriteBank(const core::stringc& name) = 0;

	//! A new list box at the rectangle (screen pixels), drawn over a
	//! background when asked. The environment owns it until clear().
	virtual IGUIListBox* addListBox(const core::recti& rectangle, bool drawBackground = false) = 0;
	//! Draws every visible element, in the order they were added.
	virtual void drawAll() = 0;
	//! Removes every element.
	virtual void clear() = 0;
	virtual u32 getElementCount() const = 0;
};

//! The environment the device creates. It keeps a reference to the file
//! system; the driver (either may be null) must outlive it, as it does in the
//! device, which drops the environment first.
IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	IOSOperator* osOperator);
} // namespace gui
} // namespace orv
