// The GUI environment: it keeps the fonts and sprite banks, among them the
// built-in font, and a flat list of elements that it draws once per frame.
// Elements take no input yet, so it absorbs no events. The built-in font is
// made when fonts are first asked for rather than in the constructor, so that
// creating an environment never calls into the driver.
#pragma once

#include <map>
#include <vector>

#include "engine/gui/IGUIEnvironment.h"

namespace orv
{
namespace gui
{
class CGUIEnvironment : public IGUIEnvironment
{
public:
	CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* osOperator);
	~CGUIEnvironment() override;

	bool OnEvent(const SEvent& event) override;

	void setUserEventReceiver(IEventReceiver* receiver) override { UserReceiver = receiver; }
	IEventReceiver* getUserEventReceiver() const override { return UserReceiver; }

	video::IVideoDriver* getVideoDriver() const override { return Driver; }
	io::IFileSystem* getFileSystem() const override { return FileSystem; }
	IOSOperator* getOSOperator() const override { return Operator; }

	IGUIFont* getFont(const core::stringc& filename) override;
	IGUIFont* getBuiltInFont() override;
	IGUIFont* findFont(const core::stringc& name) const override;
	bool addFont(const core::stringc& name, IGUIFont* font) override;

	IGUISpriteBank* getSpriteBank(const core::stringc& name) const override;
	IGUISpriteBank* addEmptySpriteBank(const core::stringc& name) override;

	IGUIListBox* addListBox(const core::recti& rectangle, bool drawBackground) override;
	void drawAll() override;
	void clear() override;
	u32 getElementCount() const override { return static_cast<u32>(Elements.size()); }

private:
	struct SFont
	{
		core::stringc NamedPath; // lower-cased
		IGUIFont* Font;
	};

	//! Makes the built-in font on the first call.
	void loadBuiltInFont();
	//! Reads the file as an XML font description. True when it is one
	//! (font set to the font made, or null when it cannot be made).
	bool loadXMLFont(const core::stringc& filename, IGUIFont*& font);
	void registerFont(const core::stringc& key, IGUIFont* font);
	//! Unregisters the bank when it is the one registered under the name.
	void removeSpriteBank(const core::stringc& name, IGUISpriteBank* bank);

	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	IOSOperator* Operator;
	IEventReceiver* UserReceiver = nullptr;
	//! Sorted by NamedPath.
	std::vector<SFont> Fonts;
	std::map<core::stringc, IGUISpriteBank*> Banks;
	std::vector<IGUIElement*> Elements;
	IGUIFont* BuiltInFont = nullptr;
};
} // namespace gui
} // namespace orv
