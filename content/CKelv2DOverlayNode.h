// The 2D overlay node of documents ("k2do"): a rectangle on the screen,
// placed in pixels or in fractions of the screen, that can show a background
// colour, an image and a text, and that can change its colours and image
// while the mouse cursor is over it. Its 3D transformation is not used; it
// draws in the transparent effect pass, after everything else of the scene.
#pragma once

#include "content/CKelvTextImage.h"
#include "document/KelvNodeRecords.h"
#include "engine/core/rect.h"
#include "engine/scene/ISceneNode.h"

namespace orv
{
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace orv

namespace orv::kelv
{
class CKelvDeserializer;

//! Text alignments of overlays.
enum E_KELV_OVERLAY_ALIGNMENT : u32
{
	EKOA_TOP_LEFT = 0,
	EKOA_CENTER = 1,
	EKOA_MULTILINE = 2
};

//! The default font descriptor of overlays.
extern const c8* const KelvDefaultFontDescriptor;

class CKelv2DOverlayNode : public scene::ISceneNode
{
public:
	//! The GUI environment makes fonts; the cursor control tells hovering.
	//! Either may be null (no text, no hovering); both are grabbed.
	CKelv2DOverlayNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl);
	~CKelv2DOverlayNode() override;

	//! Reads the data record (chunk 10) whose header `in` has just read,
	//! looks the images up in the driver and makes the font.
	virtual void readRecord(CKelvDeserializer& in);

	void registerForRendering() override;
	void render() override;
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;

	//! The rectangle on a screen of the size: pixels as they are, fractions
	//! times the screen size (truncated).
	core::recti getScreenRect(const core::dimension2du& screen) const;
	//! Whether the cursor is over the rectangle (edges included) while
	//! hovering is animated.
	bool isHovered(const core::recti& rect, const core::dimension2du& screen) const;

	// Placement.
	void setPixelRect(s32 x, s32 y, s32 width, s32 height);
	void setFractionRect(f32 x, f32 y, f32 width, f32 height);
	void setPositionInPixels(bool pixels) { InPixels = pixels; }
	bool isPositionInPixels() const { return InPixels; }

	// Background and images. The images are grabbed; null removes them.
	void setDrawBackground(bool draw) { DrawBackground = draw; }
	void setBackgroundColor(video::SColor color) { BackgroundColor = color; }
	video::SColor getBackgroundColor() const { return BackgroundColor; }
	void setImage(video::ITexture* image);
	void setHoverImage(video::ITexture* image);
	video::ITexture* getImage() const { return Image; }
	video::ITexture* getHoverImage() const { return HoverImage; }
	void setKeepAspectRatio(bool keep) { KeepAspectRatio = keep; }

	// Text. Changing the text, the font or the switch makes the font anew.
	void setDrawText(bool draw);
	void setText(const core::stringc& utf8);
	void setFontDescriptor(const core::stringc& descriptor);
	void setAlignment(u32 alignment) { Alignment = alignment; }
	void setTextColor(video::SColor color) { TextColor = color; }
	const core::stringc& getText() const { return Text; }
	const core::stringc& getFontDescriptor() const { return FontDescriptor; }
	//! The font the text is drawn with, or null.
	gui::IGUIFont* getFont() const { return Font; }
	//! Asks the font manager for the font of the descriptor when there is a
	//! GUI environment and the text is drawn; holds it.
	void rebuildFont();
	//! The lines of a multiline text for a rectangle of the width, as last
	//! broken (broken again when text, width or font changed).
	const core::array<core::stringw>& getLines(s32 width);

	// Hovering.
	void setHoverAnimation(bool animate) { OnHoverAnimate = animate; }
	void setHoverTextColor(bool set, video::SColor color);
	void setHoverBackgroundColor(bool set, video::SColor color);
	void setHoverShowsImage(bool show) { OnHoverShowImage = show; }

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Name", "Visible", then the overlay's properties; a property that
	//! depends on a switch is written only while the switch is set.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
	//! Copies the overlay members of this node into node.
	void copyOverlayInto(CKelv2DOverlayNode* node) const;
	//! Applies the placement and looks an image name up; for readers.
	void applyPlacement(const SKelvScreenPlacement& placement);
	video::ITexture* findImage(const core::stringc& name) const;

	//! "Name" and "Visible", which open the property lists.
	void writeNameAndVisibility(io::IAttributes* out) const;
	void readNameAndVisibility(io::IAttributes* in);
	//! The placement and image properties shared with the mobile input node.
	void writePlacementAttributes(io::IAttributes* out) const;
	void readPlacementAttributes(io::IAttributes* in);

	//! Steps 1 to 4 of drawing: background and image. The rectangle the
	//! image was drawn into and the image go to the out parameters (the
	//! image null when none was drawn).
	void drawBackgroundAndImage(video::IVideoDriver* driver, const core::recti& rect, bool hovered,
		core::recti& imageRect, video::ITexture*& drawnImage);
	//! An image drawn with its alpha channel, stretched into the rectangle.
	static void drawImage(video::IVideoDriver* driver, video::ITexture* image, const core::recti& rect);

	gui::IGUIEnvironment* Environment;
	gui::ICursorControl* CursorControl;

	bool InPixels = false;
	s32 Pixels[4] = {100, 100, 128, 64};
	f32 Fractions[4] = {0.5f, 0.5f, 1.0f / 6.0f, 1.0f / 6.0f};
	bool DrawBackground = true;
	video::SColor BackgroundColor = video::SColor(0x80808080);
	video::ITexture* Image = nullptr;
	video::ITexture* HoverImage = nullptr;
	bool KeepAspectRatio = false;

	bool DrawText = false;
	u32 Alignment = EKOA_CENTER;
	core::stringc Text;
	core::stringc FontDescriptor;
	video::SColor TextColor = video::SColor(0xFFFFFFFF);

	bool OnHoverAnimate = false;
	bool OnHoverSetTextColor = true;
	video::SColor OnHoverTextColor = video::SColor(0xFF808080);
	bool OnHoverSetBackgroundColor = true;
	video::SColor OnHoverBackgroundColor = video::SColor(0x80C8C8C8);
	bool OnHoverShowImage = false;

private:
	//! Draws the text (step 5).
	void drawText(video::IVideoDriver* driver, const core::recti& rect, bool hovered);
	//! Draws the text as one image (over the background when one is given,
	//! which the image then stands for); false when it cannot be made.
	bool drawTextImage(
		video::IVideoDriver* driver, const core::recti& rect, video::SColor color, const video::SColor* background);
	//! Whether there is a text to draw: the switch, a font and a text.
	bool hasText() const;
	video::SColor textColor(bool hovered) const;
	//! Where the lines of the text start in the rectangle, by the alignment.
	void layoutText(const core::recti& rect, core::array<SKelvTextLine>& out);
	//! The text as UTF-16, decoded once per change.
	const core::stringw& wideText();
	//! Forgets what was made from the old text.
	void textChanged();

	gui::IGUIFont* Font = nullptr;
	core::stringw WideText;
	bool WideTextValid = false;
	core::array<core::stringw> Lines;
	s32 LinesWidth = -1;
	const gui::IGUIFont* LinesFont = nullptr;
	bool LinesValid = false;
	//! Counts text changes, so that the text image knows when it is old.
	u32 TextVersion = 0;
	core::array<SKelvTextLine> TextLines;
	CKelvTextImage TextImage;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};
} // namespace orv::kelv
