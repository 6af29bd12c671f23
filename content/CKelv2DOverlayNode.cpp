/*
 * Draws a screen rectangle with an optional background colour, image and text, placed in pixels or
 * as fractions of the screen size, and swaps colours or image while the cursor is over it.
 * readRecord, the setters and readAttributes fill the members. render then computes the rectangle
 * with getScreenRect, checks hovering, and draws either the background and text as one cached text
 * image, or the background, image and text in turn. Derived text data (the UTF-16 text, the broken
 * lines and the text image) is cached and invalidated through textChanged, and rebuildFont makes
 * the font anew after the switch or descriptor changes. Images, the font, the environment and the
 * cursor control are reference counted: grabbed when stored, dropped when replaced or on
 * destruction.
 */
#include "content/CKelv2DOverlayNode.h"

#include <algorithm>
#include <cmath>

#include "content/CKelvWin32FontManager.h"
#include "content/KelvNodeAttributes.h"
#include "content/KelvTextLines.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/device/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/IGUIFont.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
const c8* const KelvDefaultFontDescriptor = "#fnt_10;Default;Arial;Normal;Normal;False";

namespace
{
// Enum names for the attribute lists, each ended by null; the index is the stored value, so
// position mode 0 is pixels and 1 is percent, and alignments follow E_KELV_OVERLAY_ALIGNMENT.
const c8* const PositionModeNames[] = {"absolute (pixels)", "relative (percent)", nullptr};
const c8* const AlignmentNames[] = {"top left", "center", "multiline", nullptr};
// Attribute names of the rectangle, indexed like Pixels and Fractions: x, y, width, height.
const c8* const PixelNames[] = {"Pos X (pixels)", "Pos Y (pixels)", "Width (pixels)", "Height (pixels)"};
const c8* const PercentNames[] = {"Pos X (percent)", "Pos Y (percent)", "Width (percent)", "Height (percent)"};

//! A screen coordinate from a value that may lie far outside any screen:
//! kept within a range where sums and products cannot overflow.
s32 screenCoordinate(f64 value)
{
	// 2^29 bounds every coordinate, so the sum of two, at most 2^30 in size, still fits an s32;
	// larger values are cut to 2^29, and the cast truncates fractions toward zero.
	constexpr f64 limit = 1 << 29;
	// A negated comparison, so that NaN, which fails every comparison, also lands on the lower
	// bound -2^29.
	if (!(value > -limit))
		return -(1 << 29);
	return static_cast<s32>(std::min(value, limit));
}

// Stores a reference-counted pointer by grabbing the new value before dropping the old one, so
// passing the pointer the member already holds never frees it in between; null is allowed on
// either side.
template <class T> void replaceReference(T*& member, T* value)
{
	if (value)
		value->grab();
	if (member)
		member->drop();
	member = value;
}
} // namespace

CKelv2DOverlayNode::CKelv2DOverlayNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl)
	: scene::ISceneNode(parent, manager, id), Environment(environment), CursorControl(cursorControl),
	  FontDescriptor(KelvDefaultFontDescriptor)
{
	setDebugName("CKelv2DOverlayNode");
	trackBoundingBox();
	animatesLikeBase<CKelv2DOverlayNode>();
	// Culling is off because the overlay is drawn in screen space wherever the camera looks.
	setAutomaticCulling(scene::EAC_OFF);
	// Held for the node's lifetime and dropped in the destructor.
	if (Environment)
		Environment->grab();
	if (CursorControl)
		CursorControl->grab();
}

CKelv2DOverlayNode::~CKelv2DOverlayNode()
{
	// The images and the font are released through the same helpers that stored them, which leave
	// the members null.
	setImage(nullptr);
	setHoverImage(nullptr);
	replaceReference<gui::IGUIFont>(Font, nullptr);
	if (CursorControl)
		CursorControl->drop();
	if (Environment)
		Environment->drop();
}

u32 CKelv2DOverlayNode::getType() const
{
	return EKNODE_OVERLAY;
}

video::ITexture* CKelv2DOverlayNode::findImage(const core::stringc& name) const
{
	// Without a scene manager the lookup is given a null driver.
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	return getKelvTexture(driver, name);
}

// Takes the position mode and both rectangles, including the one the mode does not use.
void CKelv2DOverlayNode::applyPlacement(const SKelvScreenPlacement& placement)
{
	InPixels = placement.InPixels;
	std::copy(placement.Pixels, placement.Pixels + 4, Pixels);
	std::copy(placement.Fractions, placement.Fractions + 4, Fractions);
}

void CKelv2DOverlayNode::readRecord(CKelvDeserializer& in)
{
	// The record holds only the rectangle its position mode uses; the other
	// keeps the node's defaults.
	SKelvOverlayRecord r;
	std::copy(Pixels, Pixels + 4, r.Placement.Pixels);
	std::copy(Fractions, Fractions + 4, r.Placement.Fractions);
	readKelvOverlayRecord(in, r);
	applyPlacement(r.Placement);
	DrawBackground = r.DrawBackground;
	BackgroundColor = r.BackgroundColor;
	setImage(findImage(r.ImageName));
	setHoverImage(findImage(r.HoverImageName));
	KeepAspectRatio = r.KeepAspectRatio;
	DrawText = r.DrawText;
	Alignment = r.Alignment;
	Text = r.Text;
	textChanged();
	FontDescriptor = r.FontDescriptor;
	TextColor = r.TextColor;
	OnHoverAnimate = r.OnHoverAnimate;
	OnHoverSetTextColor = r.OnHoverSetTextColor;
	OnHoverTextColor = r.OnHoverTextColor;
	OnHoverSetBackgroundColor = r.OnHoverSetBackgroundColor;
	OnHoverBackgroundColor = r.OnHoverBackgroundColor;
	OnHoverShowImage = r.OnHoverShowImage;
	// The font is made last, once DrawText and FontDescriptor both hold the record's values; with
	// DrawText false, any previously held font stays.
	rebuildFont();
}

void CKelv2DOverlayNode::setImage(video::ITexture* image)
{
	replaceReference(Image, image);
}

void CKelv2DOverlayNode::setHoverImage(video::ITexture* image)
{
	replaceReference(HoverImage, image);
}

// Only stores the rectangle; it is used while the position mode is pixels.
void CKelv2DOverlayNode::setPixelRect(s32 x, s32 y, s32 width, s32 height)
{
	Pixels[0] = x;
	Pixels[1] = y;
	Pixels[2] = width;
	Pixels[3] = height;
}

void CKelv2DOverlayNode::setFractionRect(f32 x, f32 y, f32 width, f32 height)
{
	Fractions[0] = x;
	Fractions[1] = y;
	Fractions[2] = width;
	Fractions[3] = height;
}

void CKelv2DOverlayNode::setDrawText(bool draw)
{
	DrawText = draw;
	rebuildFont();
}

// Invalidates the UTF-16 text, the broken lines and the text image, then makes the font anew.
void CKelv2DOverlayNode::setText(const core::stringc& utf8)
{
	Text = utf8;
	textChanged();
	rebuildFont();
}

void CKelv2DOverlayNode::setFontDescriptor(const core::stringc& descriptor)
{
	FontDescriptor = descriptor;
	rebuildFont();
}

void CKelv2DOverlayNode::setHoverTextColor(bool set, video::SColor color)
{
	OnHoverSetTextColor = set;
	OnHoverTextColor = color;
}

void CKelv2DOverlayNode::setHoverBackgroundColor(bool set, video::SColor color)
{
	OnHoverSetBackgroundColor = set;
	OnHoverBackgroundColor = color;
}

// A font manager is made for each call and dropped once its font is stored; replaceReference grabs
// the font first, so the font keeps a reference of its own. A null result from getFont leaves the
// node without a font, and hasText is then false.
void CKelv2DOverlayNode::rebuildFont()
{
	// Without an environment, or with text off, nothing changes, and a font made earlier remains
	// held.
	if (!Environment || !DrawText)
		return;
	video::IVideoDriver* driver = Environment->getVideoDriver();
	CKelvWin32FontManager* manager = new CKelvWin32FontManager(driver, Environment);
	replaceReference(Font, manager->getFont(FontDescriptor));
	manager->drop();
}

core::recti CKelv2DOverlayNode::getScreenRect(const core::dimension2du& screen) const
{
	s32 x, y, w, h;
	if (InPixels)
	{
		x = Pixels[0];
		y = Pixels[1];
		w = Pixels[2];
		h = Pixels[3];
	}
	else
	{
		// Example: fractions 0.5, 0.5, 1/6, 1/6 on a 1920 x 1080 screen give x 960, y 540, width
		// 320 and height 180, so the rectangle runs from (960, 540) to (1280, 720).
		const f32 width = static_cast<f32>(screen.Width);
		const f32 height = static_cast<f32>(screen.Height);
		x = screenCoordinate(Fractions[0] * width);
		y = screenCoordinate(Fractions[1] * height);
		w = screenCoordinate(Fractions[2] * width);
		h = screenCoordinate(Fractions[3] * height);
	}
	// Sums in 64 bits: pixel rectangles may hold any values.
	return core::recti(x, y, screenCoordinate(static_cast<f64>(x) + w), screenCoordinate(static_cast<f64>(y) + h));
}

bool CKelv2DOverlayNode::isHovered(const core::recti& rect, const core::dimension2du& screen) const
{
	// Hovering is checked only while hover animation is on; without a cursor control nothing
	// counts as hovered.
	if (!OnHoverAnimate || !CursorControl)
		return false;
	// The relative cursor position is scaled by the screen size, so the test works in the same
	// pixel space as the rectangle.
	const core::position2df relative = CursorControl->getRelativePosition();
	const s32 x = screenCoordinate(relative.X * static_cast<f32>(screen.Width));
	const s32 y = screenCoordinate(relative.Y * static_cast<f32>(screen.Height));
	return x >= rect.UpperLeftCorner.X && x <= rect.LowerRightCorner.X && y >= rect.UpperLeftCorner.Y &&
		y <= rect.LowerRightCorner.Y;
}

void CKelv2DOverlayNode::registerForRendering()
{
	// An invisible overlay returns before the base call, so neither it nor its children are
	// registered for this frame.
	if (!isVisible())
		return;
	if (getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_TRANSPARENT_EFFECT);
	ISceneNode::registerForRendering();
}

void CKelv2DOverlayNode::drawImage(video::IVideoDriver* driver, video::ITexture* image, const core::recti& rect)
{
	// The source rectangle is the texture's whole original size, so the image is scaled to fill
	// rect exactly.
	const core::dimension2du& size = image->getOriginalSize();
	driver->draw2DImage(image, rect, core::recti(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)),
		nullptr, nullptr, true);
}

void CKelv2DOverlayNode::drawBackgroundAndImage(video::IVideoDriver* driver, const core::recti& rect, bool hovered,
	core::recti& imageRect, video::ITexture*& drawnImage)
{
	// A hover background colour takes precedence and is drawn even while DrawBackground is off.
	if (hovered && OnHoverSetBackgroundColor)
		driver->draw2DRectangle(OnHoverBackgroundColor, rect);
	else if (DrawBackground)
		driver->draw2DRectangle(BackgroundColor, rect);

	// The hover image replaces Image only while hovered, with OnHoverShowImage set and a hover
	// image present; otherwise Image is used, which may be null.
	drawnImage = hovered && OnHoverShowImage && HoverImage ? HoverImage : Image;
	// Set before the null check, so callers get the full rectangle even when no image is drawn.
	imageRect = rect;
	if (!drawnImage)
		return;
	const core::dimension2du& size = drawnImage->getOriginalSize();
	// Images with a zero dimension skip the scaling and are stretched.
	if (KeepAspectRatio && size.Width > 0 && size.Height > 0)
	{
		// The largest uniform scale that fits, from the upper left corner.
		const f64 scale = std::min(static_cast<f64>(rect.getWidth()) / size.Width,
			static_cast<f64>(rect.getHeight()) / size.Height);
		// Example: a 200 x 100 image in a 300 x 300 rectangle has scale min(1.5, 3) = 1.5, so it
		// fills 300 x 150 from the upper left corner and the rest stays uncovered.
		imageRect.LowerRightCorner.X = rect.UpperLeftCorner.X + static_cast<s32>(size.Width * scale);
		imageRect.LowerRightCorner.Y = rect.UpperLeftCorner.Y + static_cast<s32>(size.Height * scale);
	}
	drawImage(driver, drawnImage, imageRect);
}

void CKelv2DOverlayNode::textChanged()
{
	// TextVersion feeds the content key of the text image; as an unsigned counter it wraps at
	// 2^32.
	WideTextValid = false;
	LinesValid = false;
	++TextVersion;
}

const core::stringw& CKelv2DOverlayNode::wideText()
{
	// Decoded from UTF-8 on the first use after each change, not on each draw.
	if (!WideTextValid)
	{
		WideText = core::utf8ToUtf16(Text);
		WideTextValid = true;
	}
	return WideText;
}

const core::array<core::stringw>& CKelv2DOverlayNode::getLines(s32 width)
{
	// The lines are broken again when the text changed, the width differs or a different font is
	// held; fonts are compared by pointer.
	if (!LinesValid || width != LinesWidth || Font != LinesFont)
	{
		Lines.set_used(0);
		// Without a font the cached list is empty but still counts as valid for this width.
		if (Font)
			breakKelvTextLines(*Font, wideText(), width, Lines);
		LinesWidth = width;
		LinesFont = Font;
		LinesValid = true;
	}
	return Lines;
}

void CKelv2DOverlayNode::layoutText(const core::recti& rect, core::array<SKelvTextLine>& out)
{
	out.set_used(0);
	const s32 width = rect.getWidth();
	const s32 height = rect.getHeight();
	// Top-left and centred texts are one line at an offset; only multiline breaks the text to the
	// width.
	if (Alignment != EKOA_MULTILINE)
	{
		core::position2di at(0, 0);
		if (Alignment == EKOA_CENTER)
		{
			// Centred as the font centres: halved by an arithmetic shift.
			const core::dimension2du size = Font->getDimension(wideText());
			// Example: width 100 and a text 31 wide give 69 >> 1 = 34; a text wider than the
			// rectangle gives a negative offset, e.g. 20 - 31 = -11 becomes -6, since the shift
			// rounds toward minus infinity.
			at.X = (width - static_cast<s32>(size.Width)) >> 1;
			at.Y = (height - static_cast<s32>(size.Height)) >> 1;
		}
		out.push_back(SKelvTextLine{&wideText(), at});
		return;
	}
	const core::array<core::stringw>& lines = getLines(width);
	// Font is non-null here because both callers reach this point only after hasText or a bitmap
	// font check; the line height is the height of the empty string.
	const s32 lineHeight = static_cast<s32>(Font->getDimension(core::stringw()).Height);
	s32 top = 0;
	// Lines stop once the next one would start at or below the bottom, so the last line started
	// may reach past it.
	for (u32 i = 0; i < lines.size() && top < height; ++i, top += lineHeight)
		out.push_back(SKelvTextLine{&lines[i], core::position2di(0, top)});
}

bool CKelv2DOverlayNode::drawTextImage(
	video::IVideoDriver* driver, const core::recti& rect, video::SColor color, const video::SColor* background)
{
	// Drawn once into an image that later frames draw whole, while text,
	// font, alignment, rectangle size and (with a background) colours stay
	// the same.
	auto* bitmapFont = dynamic_cast<gui::CGUIFont*>(Font);
	// Only fonts of the bitmap font class can be drawn into the image; with other fonts this
	// returns false and the callers draw in separate steps.
	if (!bitmapFont)
		return false;
	const core::dimension2di size(rect.getWidth(), rect.getHeight());
	// The key keeps the alignment in the low two bits and the text version above them: version 5
	// with centred text gives 5 * 4 + 1 = 21, and alignments above 3 share the key of 3.
	const u32 content = TextVersion * 4 + std::min<u32>(Alignment, 3);
	CKelvTextImage::SLook look;
	// Without a background the look stays default and the colour is given only when drawing, so a
	// text colour change alone rebuilds nothing; with a background both colours belong to the
	// look.
	if (background)
	{
		look.HasBackground = true;
		look.Background = *background;
		look.Text = color;
	}
	// The image is rebuilt only when the font, size, content key or look differs from what it
	// holds.
	if (!TextImage.holds(bitmapFont, size, content, look))
	{
		layoutText(rect, TextLines);
		if (!TextImage.build(driver, *bitmapFont, size, TextLines, content, look))
			return false;
	}
	TextImage.draw(driver, rect, color);
	return true;
}

bool CKelv2DOverlayNode::hasText() const
{
	// The switch off, a missing font or an empty text each mean there is nothing to draw.
	return DrawText && Font && !Text.empty();
}

video::SColor CKelv2DOverlayNode::textColor(bool hovered) const
{
	return hovered && OnHoverSetTextColor ? OnHoverTextColor : TextColor;
}

void CKelv2DOverlayNode::drawText(video::IVideoDriver* driver, const core::recti& rect, bool hovered)
{
	if (!hasText())
		return;
	const video::SColor color = textColor(hovered);
	// The cached text image is tried first; the line-by-line drawing below runs only when it
	// cannot be made.
	if (drawTextImage(driver, rect, color, nullptr))
		return;
	layoutText(rect, TextLines);
	for (const SKelvTextLine& line : TextLines)
	{
		// Each line starts at its offset within rect and is clipped to rect.
		const core::recti at(rect.UpperLeftCorner + line.Position, rect.LowerRightCorner);
		Font->draw(*line.Text, at, color, false, false, &rect);
	}
}

void CKelv2DOverlayNode::render()
{
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	if (!driver)
		return;
	const core::dimension2du& screen = driver->getScreenSize();
	const core::recti rect = getScreenRect(screen);
	// An empty or inverted rectangle draws nothing, e.g. a fraction rectangle whose width
	// truncates to 0.
	if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
		return;
	const bool hovered = isHovered(rect, screen);
	// Without an image between them, the background and the text are one
	// image.
	const bool hoverBackground = hovered && OnHoverSetBackgroundColor;
	// When this text image cannot be made, drawing goes on with the separate steps below.
	if (hasText() && (hoverBackground || DrawBackground) && !(hovered && OnHoverShowImage && HoverImage) && !Image)
	{
		const video::SColor background = hoverBackground ? OnHoverBackgroundColor : BackgroundColor;
		if (drawTextImage(driver, rect, textColor(hovered), &background))
			return;
	}
	core::recti imageRect;
	video::ITexture* drawnImage = nullptr;
	// Background and image first, then the text, so the text lies on top.
	drawBackgroundAndImage(driver, rect, hovered, imageRect, drawnImage);
	drawText(driver, rect, hovered);
}

// Images pass through the setters and the font through replaceReference, so the target holds its
// own references; the text caches are not copied, and a newly made node starts with them invalid.
void CKelv2DOverlayNode::copyOverlayInto(CKelv2DOverlayNode* node) const
{
	node->InPixels = InPixels;
	std::copy(Pixels, Pixels + 4, node->Pixels);
	std::copy(Fractions, Fractions + 4, node->Fractions);
	node->DrawBackground = DrawBackground;
	node->BackgroundColor = BackgroundColor;
	node->setImage(Image);
	node->setHoverImage(HoverImage);
	node->KeepAspectRatio = KeepAspectRatio;
	node->DrawText = DrawText;
	node->Alignment = Alignment;
	node->Text = Text;
	node->FontDescriptor = FontDescriptor;
	node->TextColor = TextColor;
	node->OnHoverAnimate = OnHoverAnimate;
	node->OnHoverSetTextColor = OnHoverSetTextColor;
	node->OnHoverTextColor = OnHoverTextColor;
	node->OnHoverSetBackgroundColor = OnHoverSetBackgroundColor;
	node->OnHoverBackgroundColor = OnHoverBackgroundColor;
	node->OnHoverShowImage = OnHoverShowImage;
	// The font object is shared with this node, not made anew from the descriptor.
	replaceReference(node->Font, Font);
}

scene::ISceneNode* CKelv2DOverlayNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	// The clone keeps the same id and shares the environment and cursor control, which its
	// constructor grabs again.
	auto* node = new CKelv2DOverlayNode(newParent, newManager, getId(), Environment, CursorControl);
	node->cloneMembers(this, newManager);
	copyOverlayInto(node);
	return finishKelvClone(node);
}

void CKelv2DOverlayNode::writeNameAndVisibility(io::IAttributes* out) const
{
	out->addString("Name", getName());
	out->addBool("Visible", isVisible());
}

void CKelv2DOverlayNode::readNameAndVisibility(io::IAttributes* in)
{
	if (in->existsAttribute("Name"))
		setName(in->getAttributeAsString("Name"));
	if (in->existsAttribute("Visible"))
		setVisible(in->getAttributeAsBool("Visible"));
}

void CKelv2DOverlayNode::writePlacementAttributes(io::IAttributes* out) const
{
	// Only the rectangle of the current position mode is written, with fractions as percents, so
	// 1/6 is written as about 16.67.
	out->addEnum("Position Mode", InPixels ? 0 : 1, PositionModeNames);
	for (u32 i = 0; i < 4; ++i)
	{
		if (InPixels)
			out->addInt(PixelNames[i], Pixels[i]);
		else
			out->addFloat(PercentNames[i], Fractions[i] * 100.0f);
	}
	out->addBool("Draw Background", DrawBackground);
	if (DrawBackground)
	{
		out->addColor("Background Color", BackgroundColor);
		// The alpha is also written as a separate integer property from 0 to 255.
		out->addInt("Alpha", static_cast<s32>(BackgroundColor.getAlpha()));
	}
	out->addTexture("Image", Image);
}

void CKelv2DOverlayNode::readPlacementAttributes(io::IAttributes* in)
{
	// The current mode is the default when the attribute is absent; any value other than 0 means
	// fractions.
	s32 mode = InPixels ? 0 : 1;
	readKelvAttribute(in, "Position Mode", PositionModeNames, mode);
	InPixels = mode == 0;
	for (u32 i = 0; i < 4; ++i)
	{
		// Both rectangles are read when present, whatever the mode, so a later switch of mode
		// finds the values that were read.
		readKelvAttribute(in, PixelNames[i], Pixels[i]);
		if (in->existsAttribute(PercentNames[i]))
			Fractions[i] = in->getAttributeAsFloat(PercentNames[i]) / 100.0f;
	}
	readKelvAttribute(in, "Draw Background", DrawBackground);
	readKelvAttribute(in, "Background Color", BackgroundColor);
	// Read after the colour, so it overrides the colour's own alpha; out-of-range values are
	// clamped, e.g. 300 becomes 255 and -5 becomes 0.
	if (in->existsAttribute("Alpha"))
		BackgroundColor.setAlpha(static_cast<u32>(std::clamp(in->getAttributeAsInt("Alpha"), 0, 255)));
	if (in->existsAttribute("Image"))
		setImage(in->getAttributeAsTexture("Image"));
	// Read with the placement, while writeAttributes below writes it only while an image is set.
	readKelvAttribute(in, "Keep Aspect Ratio", KeepAspectRatio);
}

void CKelv2DOverlayNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	writeNameAndVisibility(out);
	writePlacementAttributes(out);
	if (Image)
		out->addBool("Keep Aspect Ratio", KeepAspectRatio);
	out->addBool("Draw Text", DrawText);
	if (DrawText)
	{
		// Alignments beyond multiline are written as multiline, since the name list has only three
		// entries.
		out->addEnum("Alignment", static_cast<s32>(std::min<u32>(Alignment, EKOA_MULTILINE)), AlignmentNames);
		out->addString("Text", Text.c_str());
		out->addString("Font", FontDescriptor.c_str());
		out->addColor("TextColor", TextColor);
	}
	out->addBool("OnHover Animate", OnHoverAnimate);
	if (OnHoverAnimate)
	{
		out->addBool("OnHover Set TextColor", OnHoverSetTextColor);
		if (OnHoverSetTextColor)
			out->addColor("OnHover TextColor", OnHoverTextColor);
		out->addBool("OnHover Set BackgroundColor", OnHoverSetBackgroundColor);
		if (OnHoverSetBackgroundColor)
			out->addColor("OnHover BackgroundColor", OnHoverBackgroundColor);
		out->addBool("OnHover Show Image", OnHoverShowImage);
		if (OnHoverShowImage)
			out->addTexture("OnHover Image", HoverImage);
	}
}

void CKelv2DOverlayNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	readNameAndVisibility(in);
	readPlacementAttributes(in);

	// The old switch, text and descriptor are kept for comparison after reading, so the caches and
	// the font are redone only on a real change.
	const bool drawText = DrawText;
	const core::stringc text = Text;
	const core::stringc descriptor = FontDescriptor;
	readKelvAttribute(in, "Draw Text", DrawText);
	s32 alignment = static_cast<s32>(Alignment);
	readKelvAttribute(in, "Alignment", AlignmentNames, alignment);
	Alignment = static_cast<u32>(alignment);
	readKelvAttribute(in, "Text", Text);
	readKelvAttribute(in, "Font", FontDescriptor);
	readKelvAttribute(in, "TextColor", TextColor);
	if (Text != text)
		textChanged();
	if (DrawText != drawText || Text != text || FontDescriptor != descriptor)
		rebuildFont();

	readKelvAttribute(in, "OnHover Animate", OnHoverAnimate);
	readKelvAttribute(in, "OnHover Set TextColor", OnHoverSetTextColor);
	readKelvAttribute(in, "OnHover TextColor", OnHoverTextColor);
	readKelvAttribute(in, "OnHover Set BackgroundColor", OnHoverSetBackgroundColor);
	readKelvAttribute(in, "OnHover BackgroundColor", OnHoverBackgroundColor);
	readKelvAttribute(in, "OnHover Show Image", OnHoverShowImage);
	// When present, its texture replaces the hover image through setHoverImage.
	if (in->existsAttribute("OnHover Image"))
		setHoverImage(in->getAttributeAsTexture("OnHover Image"));
}
} // namespace orv::kelv
