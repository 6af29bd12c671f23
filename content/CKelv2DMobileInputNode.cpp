/*
 * Is a screen overlay node for touch input: besides the placement, background and images of its
 * overlay base it holds an input mode, a key code, a cursor image drawn as a knob, and the knob
 * position in −1..1 on each axis. When created outside the editor it attaches a
 * CKelv2DMobileInputAnimator, which turns pointer input into key events and moves the knob through
 * setKnobPosition; the destructor cuts that animator off from the node with forgetNode. Its state
 * comes from a document record (readRecord) or from editor attributes, where key codes appear as
 * names through keyName and are read back through keyFromName.
 */
#include "content/CKelv2DMobileInputNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/CKelv2DMobileInputAnimator.h"
#include "content/KelvNodeAttributes.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
// Null-terminated for the enum attribute; index 0 is cursor key mode and 1 single key mode, the
// mapping writeAttributes uses.
const c8* const InputModeNames[] = {"Cursor Key Emulation", "Emulate specific single Key", nullptr};

struct SKeyName
{
	u32 Key;
	const c8* Name;
};
// Names for non-printing codes; letters, digits and function keys are named by rule in keyName
// instead.
const SKeyName KeyNames[] = {{8, "Backspace"}, {9, "Tab"}, {13, "Enter"}, {16, "Shift"}, {17, "Control"},
	{18, "Alt"}, {27, "Escape"}, {32, "Space"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}};
} // namespace

CKelv2DMobileInputNode::CKelv2DMobileInputNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl)
	: CKelv2DOverlayNode(parent, manager, id, environment, cursorControl)
{
	setDebugName("CKelv2DMobileInputNode");
	animatesLikeBase<CKelv2DMobileInputNode>();
	setPixelRect(100, 100, 128, 128);
	setFractionRect(0.5f, 0.5f, 0.2f, 0.3f);
	DrawBackground = false;
	KeepAspectRatio = true;
	// The input logic runs only in the player, never in the editor.
	if (manager && !manager->getParameters()->getAttributeAsBool("ORV_Editor"))
	{
		InputAnimator = new CKelv2DMobileInputAnimator(manager, this);
		addAnimator(InputAnimator);
		// addAnimator has taken its own reference, so this one is dropped; InputAnimator stays a
		// plain pointer, valid while the node holds the animator.
		InputAnimator->drop();
	}
}

CKelv2DMobileInputNode::~CKelv2DMobileInputNode()
{
	// The animator may outlive the node in the scene manager's receivers
	// for a moment; it must not read the node any more.
	if (InputAnimator)
		InputAnimator->forgetNode();
	// Releases the node's reference on the cursor image.
	setCursorImage(nullptr);
}

u32 CKelv2DMobileInputNode::getType() const
{
	return EKNODE_MOBILE_INPUT;
}

void CKelv2DMobileInputNode::readRecord(CKelvDeserializer& in)
{
	// The record starts from the node's current placement and key code, which it keeps wherever
	// the reader leaves them unchanged.
	SKelvMobileInputRecord r;
	std::copy(Pixels, Pixels + 4, r.Placement.Pixels);
	std::copy(Fractions, Fractions + 4, r.Placement.Fractions);
	r.KeyCode = KeyCode;
	readKelvMobileInputRecord(in, r);
	applyPlacement(r.Placement);
	DrawBackground = r.DrawBackground;
	BackgroundColor = r.BackgroundColor;
	setImage(findImage(r.ImageName));
	setHoverImage(findImage(r.HoverImageName));
	KeepAspectRatio = r.KeepAspectRatio;
	setCursorImage(findImage(r.CursorImageName));
	InputMode = r.InputMode;
	KeyCode = r.KeyCode;
}

void CKelv2DMobileInputNode::setCursorImage(video::ITexture* image)
{
	// Grabbing before dropping keeps the texture alive when the same one is set again.
	if (image)
		image->grab();
	if (CursorImage)
		CursorImage->drop();
	CursorImage = image;
}

void CKelv2DMobileInputNode::setKnobPosition(f32 x, f32 y)
{
	KnobX = std::clamp(x, -1.0f, 1.0f);
	KnobY = std::clamp(y, -1.0f, 1.0f);
}

core::position2di CKelv2DMobileInputNode::knobCentre(const core::recti& imageRect, f32 x, f32 y)
{
	const f32 left = static_cast<f32>(imageRect.UpperLeftCorner.X);
	const f32 top = static_cast<f32>(imageRect.UpperLeftCorner.Y);
	const f32 width = static_cast<f32>(imageRect.getWidth());
	const f32 height = static_cast<f32>(imageRect.getHeight());
	// Maps the knob square onto a disc, so a diagonal stays inside a round pad: (1, 1) becomes
	// (0.707, 0.707), while (1, 0) stays (1, 0). The result is then scaled into the image: with a
	// 128-wide image at left 0, ex 0.707 gives x = 1.707 / 2 · 128 = 109.
	const f32 ex = std::sqrt(std::max(0.0f, 1.0f - y * y / 2.0f)) * x;
	const f32 ey = std::sqrt(std::max(0.0f, 1.0f - x * x / 2.0f)) * y;
	return core::position2di(static_cast<s32>(left + (ex + 1.0f) / 2.0f * width),
		static_cast<s32>(top + (ey + 1.0f) / 2.0f * height));
}

void CKelv2DMobileInputNode::render()
{
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	if (!driver)
		return;
	const core::dimension2du& screen = driver->getScreenSize();
	const core::recti rect = getScreenRect(screen);
	if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
		return;
	core::recti imageRect;
	video::ITexture* drawnImage = nullptr;
	drawBackgroundAndImage(driver, rect, isHovered(rect, screen), imageRect, drawnImage);
	// Only cursor key mode draws the knob, and only when both the knob and the pad image were
	// drawn.
	if (InputMode != EKMIM_CURSOR_KEYS || !CursorImage || !drawnImage)
		return;

	// The knob is scaled as the image was.
	const core::dimension2du& imageSize = drawnImage->getOriginalSize();
	const core::dimension2du& knobSize = CursorImage->getOriginalSize();
	// A zero-sized pad image would make the scales below divide by zero.
	if (imageSize.Width == 0 || imageSize.Height == 0)
		return;
	const f32 scaleX = static_cast<f32>(imageRect.getWidth()) / static_cast<f32>(imageSize.Width);
	const f32 scaleY = static_cast<f32>(imageRect.getHeight()) / static_cast<f32>(imageSize.Height);
	// Example: a 256-pixel pad drawn 128 wide gives scale 0.5, so a 64-pixel knob is drawn 32
	// wide, 16 on each side of its centre.
	const s32 halfWidth = static_cast<s32>(static_cast<f32>(knobSize.Width) * scaleX) / 2;
	const s32 halfHeight = static_cast<s32>(static_cast<f32>(knobSize.Height) * scaleY) / 2;
	const core::position2di centre = knobCentre(imageRect, KnobX, KnobY);
	drawImage(driver, CursorImage,
		core::recti(centre.X - halfWidth, centre.Y - halfHeight, centre.X + halfWidth, centre.Y + halfHeight));
}

scene::ISceneNode* CKelv2DMobileInputNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	// The constructor gives the copy its own input animator when not in the editor; the knob
	// position is copied so the copy is drawn where the original was, and the cursor image is
	// shared through a new reference.
	auto* node = new CKelv2DMobileInputNode(newParent, newManager, getId(), Environment, CursorControl);
	node->cloneMembers(this, newManager);
	copyOverlayInto(node);
	node->setCursorImage(CursorImage);
	node->InputMode = InputMode;
	node->KeyCode = KeyCode;
	node->KnobX = KnobX;
	node->KnobY = KnobY;
	return finishKelvClone(node);
}

core::stringc CKelv2DMobileInputNode::keyName(u32 key)
{
	// Example: 'Q' (81) gives "Q", 115 gives "F4", 13 gives "Enter", and 200 gives "200".
	if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
		return core::stringc(1, static_cast<c8>(key));
	if (key >= 112 && key <= 123)
		return "F" + std::to_string(key - 111);
	for (const SKeyName& k : KeyNames)
		if (k.Key == key)
			return k.Name;
	return std::to_string(key);
}

s32 CKelv2DMobileInputNode::keyFromName(const core::stringc& name)
{
	if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
		return name[0];
	// A single lowercase letter names the same key as its capital.
	if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
		return name[0] - 'a' + 'A';
	for (const SKeyName& k : KeyNames)
		if (core::toLowerAscii(name) == core::toLowerAscii(k.Name))
			return static_cast<s32>(k.Key);
	c8* end = nullptr;
	if (name.size() > 1 && (name[0] == 'F' || name[0] == 'f'))
	{
		const long f = std::strtol(name.c_str() + 1, &end, 10);
		// "f10" gives 121; "F13" fails here and then the decimal parse below, ending in −1. A lone
		// "F" is the letter key 70, already taken above.
		if (*end == 0 && f >= 1 && f <= 12)
			return static_cast<s32>(111 + f);
	}
	const long number = std::strtol(name.c_str(), &end, 10);
	// Anything else must be a whole decimal number from 0 to 255; an empty or partly numeric name
	// gives −1.
	if (!name.empty() && *end == 0 && number >= 0 && number <= 255)
		return static_cast<s32>(number);
	return -1;
}

void CKelv2DMobileInputNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	writeNameAndVisibility(out);
	// The key is written only in single key mode, where it is used.
	out->addEnum("Input Mode", InputMode == EKMIM_SINGLE_KEY ? 1 : 0, InputModeNames);
	if (InputMode == EKMIM_SINGLE_KEY)
		out->addString("Key", keyName(KeyCode).c_str());
	writePlacementAttributes(out);
	out->addTexture("CursorImage", CursorImage);
	// Keep Aspect Ratio is offered only when an image is set.
	if (Image)
		out->addBool("Keep Aspect Ratio", KeepAspectRatio);
}

void CKelv2DMobileInputNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	readNameAndVisibility(in);
	s32 mode = static_cast<s32>(InputMode);
	readKelvAttribute(in, "Input Mode", InputModeNames, mode);
	InputMode = static_cast<u32>(mode);
	if (in->existsAttribute("Key"))
	{
		const s32 key = keyFromName(in->getAttributeAsString("Key"));
		// An unrecognised key name leaves the key code as it was.
		if (key >= 0)
			KeyCode = static_cast<u32>(key);
	}
	readPlacementAttributes(in);
	// The cursor image is replaced only when the attribute is present, so a missing one keeps the
	// current image.
	if (in->existsAttribute("CursorImage"))
		setCursorImage(in->getAttributeAsTexture("CursorImage"));
}
} // namespace orv::kelv
