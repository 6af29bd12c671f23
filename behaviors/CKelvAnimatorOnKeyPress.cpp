/*
 * Binds action list 0 to one key or mouse button. animate hands the node to setNode, which
 * registers for events. OnEvent matches key events by code and direction, or mouse events for
 * codes 1 and 2. fire then checks the editor and that the node is live and shown before running
 * the list. The name table maps between codes and the names of the "Key" enumeration attribute,
 * both ways.
 */
#include "behaviors/CKelvAnimatorOnKeyPress.h"

#include <cstring>

#include "behaviors/KelvPickTest.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
constexpr u32 ActionList = 0;

const c8* const KeyEventNames[] = {"Key Pressed Down", "Key Left Up", nullptr};

struct SKeyName
{
	s32 Code;
	const c8* Name;
};

//! The 50 keys the "Key" attribute names, in the order it lists them.
const SKeyName KeyNames[] = {{1, "Left Mouse Button"}, {2, "Right Mouse Button"}, {27, "Escape"}, {13, "Enter"},
	{9, "Tab"}, {16, "Shift"}, {17, "Control"}, {32, "Space"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"},
	{46, "Delete"}, {93, "App Menu Key"}, {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"},
	{71, "G"}, {72, "H"}, {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"}, {80, "P"},
	{81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"}, {89, "Y"}, {90, "Z"},
	{48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"}};

//! The names alone, null-terminated, for the attribute's enumeration.
const c8* const* keyNameLiterals()
{
	// Filled on first use; the extra last slot stays null and ends the list for the enumeration.
	static const c8* literals[sizeof(KeyNames) / sizeof(KeyNames[0]) + 1] = {};
	if (!literals[0])
		for (u32 i = 0; i < sizeof(KeyNames) / sizeof(KeyNames[0]); ++i)
			literals[i] = KeyNames[i].Name;
	return literals;
}
} // namespace

const c8* getKelvKeyName(s32 code)
{
	for (const SKeyName& key : KeyNames)
		if (key.Code == code)
			return key.Name;
	return "";
}

s32 getKelvKeyCode(const c8* name)
{
	for (const SKeyName& key : KeyNames)
		if (name && std::strcmp(key.Name, name) == 0)
			return key.Code;
	return 255;
}

CKelvAnimatorOnKeyPress::CKelvAnimatorOnKeyPress(ISceneManager* manager) : CKelvAnimatorBase(manager, 1)
{
	setDebugName("CKelvAnimatorOnKeyPress");
}

void CKelvAnimatorOnKeyPress::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	if (node != Node)
		setNode(node);
}

void CKelvAnimatorOnKeyPress::setNode(ISceneNode* node)
{
	Node = node;
	setRegisteredForEvents(node != nullptr);
}

bool CKelvAnimatorOnKeyPress::OnEvent(const SEvent& event)
{
	if (!Node)
		return false;
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		// PressedDown must equal KeyEvent == 0, so KeyEvent 0 fires on the press and any other
		// value on the release; with KeyCode 65 and KeyEvent 1, only that key's up event fires.
		if (static_cast<s32>(event.KeyInput.Key) == KeyCode && event.KeyInput.PressedDown == (KeyEvent == 0))
			fire();
	}
	else if (event.EventType == EET_MOUSE_INPUT_EVENT && (KeyCode == 1 || KeyCode == 2))
	{
		// Key event 0 fires on the button's press, 1 on its release.
		const bool left = KeyCode == 1;
		// Stays -1 for a KeyEvent other than 0 or 1.
		s32 wanted = -1;
		if (KeyEvent == 0)
			wanted = left ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_RMOUSE_PRESSED_DOWN;
		else if (KeyEvent == 1)
			wanted = left ? EMIE_LMOUSE_LEFT_UP : EMIE_RMOUSE_LEFT_UP;
		if (event.MouseInput.Event == wanted)
			fire();
	}
	// Events are always passed on, so other receivers see the same keys.
	return false;
}

void CKelvAnimatorOnKeyPress::fire()
{
	if (Manager && !isEditor() && isKelvNodeLiveAndShown(Manager, Node, this))
		runActionList(ActionList, Node);
}

ISceneNodeAnimator* CKelvAnimatorOnKeyPress::clone(ISceneNode* node, ISceneManager* newManager)
{
	auto* copy = new CKelvAnimatorOnKeyPress(newManager ? newManager : Manager);
	copy->KeyEvent = KeyEvent;
	copy->KeyCode = KeyCode;
	copy->OnlyIfCameraActive = OnlyIfCameraActive;
	cloneListsInto(*copy);
	// The copy registers for events at once for the given node; a null node leaves it
	// unregistered.
	copy->setNode(node);
	return copy;
}

void CKelvAnimatorOnKeyPress::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	// A KeyEvent outside 0 and 1 is written as an empty name.
	out->addEnum("KeyEvent", KeyEvent >= 0 && KeyEvent <= 1 ? KeyEventNames[KeyEvent] : "", KeyEventNames);
	// A code missing from the table is written as an empty name, which getKelvKeyCode reads back
	// as 255.
	out->addEnum("Key", getKelvKeyName(KeyCode), keyNameLiterals());
	out->addBool("OnlyIfCameraActive", OnlyIfCameraActive);
}

void CKelvAnimatorOnKeyPress::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	const c8* keyEvent = in->getAttributeAsEnumeration("KeyEvent");
	// Only the exact name of release mode gives 1; a missing or unknown name means press.
	KeyEvent = keyEvent && std::strcmp(keyEvent, KeyEventNames[1]) == 0 ? 1 : 0;
	KeyCode = getKelvKeyCode(in->getAttributeAsEnumeration("Key"));
	OnlyIfCameraActive = in->getAttributeAsBool("OnlyIfCameraActive");
}

void CKelvAnimatorOnKeyPress::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvKeyPressRecord>();
	if (!r)
		return;
	KeyEvent = r->KeyEvent;
	KeyCode = r->Key;
	OnlyIfCameraActive = r->OnlyIfCameraActive;
	setActionList(ActionList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
