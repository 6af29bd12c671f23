/*
 * Implements a node drawn as a 2D image at the screen point its absolute position projects to,
 * sized from the record's width and height. readRecord fills the record and box and looks the
 * image up by name. registerForRendering puts the node in the transparent pass. render then
 * projects the position with projectToScreen, sizes a rectangle with getScreenRect and draws the
 * image stretched into it. The node holds a reference on its image through setImage, given back in
 * the destructor.
 */
#include "content/CKelvHotspotNode.h"

#include <cmath>

#include "content/KelvNodeAttributes.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
CKelvHotspotNode::CKelvHotspotNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelvHotspotNode");
	trackBoundingBox();
	animatesLikeBase<CKelvHotspotNode>();
}

CKelvHotspotNode::~CKelvHotspotNode()
{
	// Passing null drops the reference on the held image.
	setImage(nullptr);
}

u32 CKelvHotspotNode::getType() const
{
	return EKNODE_HOTSPOT;
}

void CKelvHotspotNode::readRecord(CKelvDeserializer& in)
{
	// The record is kept whole: getScreenRect, clone and the attributes read from it later.
	readKelvHotspotRecord(in, Record);
	Box = Record.Box;
	boundingBoxChanged();
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	setImage(getKelvTexture(driver, Record.ImageName));
}

void CKelvHotspotNode::setImage(video::ITexture* image)
{
	// Grabbing before dropping keeps the texture alive when the image already held is set again.
	if (image)
		image->grab();
	if (Image)
		Image->drop();
	Image = image;
}

void CKelvHotspotNode::registerForRendering()
{
	// An invisible node returns before the base call, so nothing more is registered through it.
	if (!isVisible())
		return;
	if (getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_TRANSPARENT);
	ISceneNode::registerForRendering();
}

core::position2di CKelvHotspotNode::projectToScreen(scene::ICameraSceneNode* camera) const
{
	// This pair marks "not on screen"; render tests for exactly the same values.
	const core::position2di behind(-10000, -10000);
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!camera && manager)
		camera = manager->getActiveCamera();
	if (!driver || !camera)
		return behind;
	const core::dimension2du& screen = driver->getScreenSize();
	const core::recti& viewport = driver->getViewPort();
	const s32 vw = viewport.getWidth();
	const s32 vh = viewport.getHeight();
	if (vw <= 0 || vh <= 0)
		return behind;
	// Half the viewport scaled to the screen: screen 1920 wide and viewport 960 wide give (1920 /
	// 960) * 480 = 960. vw / 2 is integer division, so an odd width loses its half pixel.
	const s32 hw = static_cast<s32>((static_cast<f32>(screen.Width) / static_cast<f32>(vw)) * (vw / 2));
	const s32 hh = static_cast<s32>((static_cast<f32>(screen.Height) / static_cast<f32>(vh)) * (vh / 2));

	core::matrix4 m = camera->getProjectionMatrix();
	// m becomes projection times view, taking the point to clip space in one multiply.
	m *= camera->getViewMatrix();
	const core::vector3df position = getAbsolutePosition();
	f32 p[4] = {position.X, position.Y, position.Z, 1.0f};
	m.multiplyWith1x4Matrix(p);
	// A negative w puts the point behind the camera.
	if (p[3] < 0)
		return behind;
	// A w of 0 is not divided by; the clip coordinates are used as they stand.
	const f32 q = p[3] == 0 ? 1.0f : 1.0f / p[3];
	// Clip x and y map to pixels around the centre, rounded to nearest, with y flipped: hw 960, hh
	// 540 and p = (0.5, 0.5, _, 1) give (960 + 480, 540 - 270) = (1440, 270).
	return core::position2di(hw + static_cast<s32>(std::floor(static_cast<f32>(hw) * p[0] * q + 0.5f)),
		hh - static_cast<s32>(std::floor(static_cast<f32>(hh) * p[1] * q + 0.5f)));
}

void CKelvHotspotNode::render()
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!driver || !Image)
		return;
	const core::position2di point = projectToScreen();
	if (point.X == -10000 && point.Y == -10000)
		return;
	const core::recti place = getScreenRect(point);
	// Width and height both 0 come from a missing driver or viewport in getScreenRect, or from a
	// size that halves to 0.
	if (place.getWidth() == 0 && place.getHeight() == 0)
		return;
	const core::dimension2du& size = Image->getOriginalSize();
	// The whole texture, by its original size, is stretched into the rectangle.
	driver->draw2DImage(Image,
		place,
		core::recti(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)), nullptr, nullptr, true);
}

core::recti CKelvHotspotNode::getScreenRect(const core::position2di& point) const
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!driver)
		return core::recti(0, 0, 0, 0);
	const core::dimension2du& screen = driver->getScreenSize();
	const core::recti& viewport = driver->getViewPort();
	if (viewport.getWidth() <= 0 || viewport.getHeight() <= 0)
		return core::recti(0, 0, 0, 0);
	// The record width is scaled by screen over viewport, cut to an integer, then halved: Width 64
	// with screen 1920 and viewport 960 gives 128 / 2 = 64 pixels either side of the point.
	const s32 halfWidth =
		static_cast<s32>(static_cast<f32>(screen.Width) / static_cast<f32>(viewport.getWidth()) * Record.Width) / 2;
	const s32 halfHeight =
		static_cast<s32>(static_cast<f32>(screen.Height) / static_cast<f32>(viewport.getHeight()) * Record.Height) /
		2;
	return core::recti(point.X - halfWidth, point.Y - halfHeight, point.X + halfWidth, point.Y + halfHeight);
}

scene::ISceneNode* CKelvHotspotNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvHotspotNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	// The clone takes the image by reference through setImage rather than looking its name up
	// again.
	node->Record = Record;
	node->Box = Box;
	node->boundingBoxChanged();
	node->Material = Material;
	node->setImage(Image);
	return finishKelvClone(node);
}

void CKelvHotspotNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// Common node properties first, then the record fields under the names readAttributes looks
	// for.
	writeKelvNodeAttributes(*this, out, options);
	out->addInt("Width (pixels)", Record.Width);
	out->addInt("Height (pixels)", Record.Height);
	out->addString("Caption", Record.Caption.c_str());
	out->addBool("OnClick open website", Record.OnClickOpenWebsite);
	out->addString("Website", Record.Website.c_str());
	out->addString("Target", Record.WebsiteTarget.c_str());
	out->addBool("OnClick goto scene", Record.OnClickGoToScene);
	out->addString("Scene", Record.SceneName.c_str());
	out->addBool("OnClick execute JScript", Record.OnClickExecuteScript);
	out->addString("JScript", Record.Script.c_str());
}

void CKelvHotspotNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// Only the record changes here; Box and Image stay as they were, and a new size is used from
	// the next getScreenRect.
	readKelvNodeAttributes(*this, in, options);
	readKelvAttribute(in, "Width (pixels)", Record.Width);
	readKelvAttribute(in, "Height (pixels)", Record.Height);
	readKelvAttribute(in, "Caption", Record.Caption);
	readKelvAttribute(in, "OnClick open website", Record.OnClickOpenWebsite);
	readKelvAttribute(in, "Website", Record.Website);
	readKelvAttribute(in, "Target", Record.WebsiteTarget);
	readKelvAttribute(in, "OnClick goto scene", Record.OnClickGoToScene);
	readKelvAttribute(in, "Scene", Record.SceneName);
	readKelvAttribute(in, "OnClick execute JScript", Record.OnClickExecuteScript);
	readKelvAttribute(in, "JScript", Record.Script);
}
} // namespace orv::kelv
