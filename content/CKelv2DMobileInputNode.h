// The 2D mobile input node of documents ("k2dm"): an on-screen control for
// touch devices, placed and drawn like an overlay (background and image, no
// text), that emulates the cursor keys with a knob moved inside its image or
// one chosen key. Its input logic is the mobile input animator's, which the
// node makes outside the editor and which writes the knob position this node
// draws.
#pragma once

#include "content/CKelv2DOverlayNode.h"

namespace orv::kelv
{
//! Input modes of the mobile input node.
enum E_KELV_MOBILE_INPUT_MODE : u32
{
	EKMIM_CURSOR_KEYS = 0,
	EKMIM_SINGLE_KEY = 1
};

class CKelv2DMobileInputAnimator;

class CKelv2DMobileInputNode : public CKelv2DOverlayNode
{
public:
	CKelv2DMobileInputNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl);
	~CKelv2DMobileInputNode() override;

	void readRecord(CKelvDeserializer& in) override;
	//! Background and image as the overlay draws them, then in cursor key
	//! mode the knob (the cursor image) at the knob position.
	void render() override;
	u32 getType() const override;

	//! The cursor image (the knob), grabbed; null removes it.
	void setCursorImage(video::ITexture* image);
	video::ITexture* getCursorImage() const { return CursorImage; }
	void setInputMode(u32 mode) { InputMode = mode; }
	u32 getInputMode() const { return InputMode; }
	//! The emulated key (a Windows virtual-key code) of single key mode.
	void setKeyCode(u32 key) { KeyCode = key; }
	u32 getKeyCode() const { return KeyCode; }

	//! The knob position in [-1, 1] x [-1, 1], written by the mobile input
	//! animator; (0, 0) is the centre.
	void setKnobPosition(f32 x, f32 y);
	f32 getKnobX() const { return KnobX; }
	f32 getKnobY() const { return KnobY; }
	//! Where the knob's centre is drawn within the rectangle the image was
	//! drawn into: inside the ellipse inscribed in it.
	static core::position2di knobCentre(const core::recti& imageRect, f32 x, f32 y);

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Name", "Visible", "Input Mode", "Key" (its name, in single key mode),
	//! the placement, background and image properties and "CursorImage".
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! The name of a Windows virtual-key code as the "Key" property shows
	//! it, and back (names or numbers; -1 when unknown).
	static core::stringc keyName(u32 key);
	static s32 keyFromName(const core::stringc& name);

	//! The input logic (outside the editor), or null.
	CKelv2DMobileInputAnimator* getInputAnimator() const { return InputAnimator; }

private:
	//! Owned through the node's animator list.
	CKelv2DMobileInputAnimator* InputAnimator = nullptr;
	video::ITexture* CursorImage = nullptr;
	u32 InputMode = EKMIM_CURSOR_KEYS;
	u32 KeyCode = 65;
	f32 KnobX = 0.0f;
	f32 KnobY = 0.0f;
};
} // namespace orv::kelv
