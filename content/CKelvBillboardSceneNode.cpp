/*
 * Draws a textured rectangle centred on the node's absolute position and rebuilds its corners from
 * the active camera on each render, so it turns to face that camera. In vertical mode the
 * rectangle stays upright and only swings about the world Y axis. The constructor sets the texture
 * coordinates once, and setColors puts the top and bottom colours into the shared Vertices array.
 * computeCorners copies those vertices and overwrites only their positions and normals. Records,
 * attributes and clone all set the size and colours through the same setters, so the vertex
 * colours stay in step with the fields.
 */
#include "content/CKelvBillboardSceneNode.h"

#include "content/KelvNodeAttributes.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
//! Two triangles over the corners in computeCorners' order.
const u16 BillboardIndices[6] = {0, 2, 1, 0, 3, 2};
} // namespace

CKelvBillboardSceneNode::CKelvBillboardSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelvBillboardSceneNode");
	trackBoundingBox();
	animatesLikeBase<CKelvBillboardSceneNode>();
	// Corner 0 (bottom right) maps to texture (1,1) and corner 2 (top left) to (0,0);
	// computeCorners copies these each frame and never changes them.
	Vertices[0].TCoords.set(1.0f, 1.0f);
	Vertices[1].TCoords.set(1.0f, 0.0f);
	Vertices[2].TCoords.set(0.0f, 0.0f);
	Vertices[3].TCoords.set(0.0f, 1.0f);
	// Writes the default white colours into the vertices, which are otherwise default-constructed.
	setColors(TopColor, BottomColor);
}

u32 CKelvBillboardSceneNode::getType() const
{
	return EKNODE_BILLBOARD;
}

void CKelvBillboardSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvBillboardRecord r;
	readKelvBillboardRecord(in, r);
	Box = r.Box;
	// The box comes straight from the record and is not derived from Width or Height.
	boundingBoxChanged();
	setSize(r.Width, r.Height);
	// Bit 0 of the flags sets OccludesLight and bit 1 sets Vertical, so Flags 3 sets both and
	// Flags 2 sets only Vertical.
	OccludesLight = (r.Flags & 1) != 0;
	Vertical = (r.Flags & 2) != 0;
}

void CKelvBillboardSceneNode::setSize(f32 width, f32 height)
{
	// Only stores the size; the new corners appear at the next render and Box is left unchanged.
	Width = width;
	Height = height;
}

void CKelvBillboardSceneNode::setColors(video::SColor top, video::SColor bottom)
{
	TopColor = top;
	BottomColor = bottom;
	// Corners 0 and 3 are the bottom pair and corners 1 and 2 the top pair, in the order
	// computeCorners places them.
	Vertices[0].Color = bottom;
	Vertices[1].Color = top;
	Vertices[2].Color = top;
	Vertices[3].Color = bottom;
}

void CKelvBillboardSceneNode::registerForRendering()
{
	// Returning here also keeps the children out of the base class registration.
	if (!isVisible())
		return;
	if (getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_AUTOMATIC);
	ISceneNode::registerForRendering();
}

bool CKelvBillboardSceneNode::computeCorners(video::S3DVertex corners[4]) const
{
	scene::ICameraSceneNode* camera = getSceneManager() ? getSceneManager()->getActiveCamera() : nullptr;
	if (!camera)
		return false;
	const core::vector3df position = getAbsolutePosition();
	core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
	view.normalize();
	// Up crossed with the view direction gives the sideways axis; when the two are parallel the
	// product is zero and the up vector is used instead.
	core::vector3df horizontal = camera->getUpVector().crossProduct(view);
	if (horizontal.getLength() == 0.0f)
		horizontal = camera->getUpVector();
	horizontal.normalize();
	// Half extents: a Width of 10 puts each side 5 units from the centre.
	horizontal *= 0.5f * Width;
	core::vector3df vertical = horizontal.crossProduct(view);
	vertical.normalize();
	vertical *= 0.5f * Height;
	// Vertical mode fixes this axis to world -Y, so only the horizontal axis follows the camera,
	// and corners 0 and 3 (which add it) sit at the bottom.
	if (Vertical)
		vertical.set(0.0f, -0.5f * Height, 0.0f);

	for (u32 i = 0; i < 4; ++i)
	{
		corners[i] = Vertices[i];
		// Every corner's normal points back toward the camera.
		corners[i].Normal = -view;
	}
	corners[0].Pos = position + horizontal + vertical;
	corners[1].Pos = position + horizontal - vertical;
	corners[2].Pos = position - horizontal - vertical;
	corners[3].Pos = position - horizontal + vertical;
	return true;
}

void CKelvBillboardSceneNode::render()
{
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	// Corners are written into the member Vertices, so they hold the last drawn positions; without
	// a camera nothing is drawn.
	if (!driver || !computeCorners(Vertices))
		return;
	// The positions are already absolute, so the world transform is identity.
	driver->setTransform(video::ETS_WORLD, core::matrix4());
	driver->setMaterial(Material);
	driver->drawIndexedTriangleList(Vertices, 4, BillboardIndices, 2);
}

scene::ISceneNode* CKelvBillboardSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvBillboardSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	node->Box = Box;
	node->boundingBoxChanged();
	node->setSize(Width, Height);
	// setColors rewrites the vertex colours; the vertex positions are not copied because the next
	// render rebuilds them.
	node->setColors(TopColor, BottomColor);
	node->OccludesLight = OccludesLight;
	node->Vertical = Vertical;
	node->Material = Material;
	return finishKelvClone(node);
}

void CKelvBillboardSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	writeKelvNodeAttributes(*this, out, options);
	out->addFloat("Width", Width);
	out->addFloat("Height", Height);
	out->addColor("Shade_Top", TopColor);
	out->addColor("Shade_Down", BottomColor);
	out->addBool("OccludesLight", OccludesLight);
	out->addBool("IsVertical", Vertical);
}

void CKelvBillboardSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readKelvNodeAttributes(*this, in, options);
	// The locals start from the current values, and whatever readKelvAttribute leaves in them is
	// what setSize and setColors receive.
	f32 width = Width, height = Height;
	readKelvAttribute(in, "Width", width);
	readKelvAttribute(in, "Height", height);
	setSize(width, height);
	video::SColor top = TopColor, bottom = BottomColor;
	readKelvAttribute(in, "Shade_Top", top);
	readKelvAttribute(in, "Shade_Down", bottom);
	// Going through setColors updates the vertex colours as well as the two fields.
	setColors(top, bottom);
	readKelvAttribute(in, "OccludesLight", OccludesLight);
	readKelvAttribute(in, "IsVertical", Vertical);
}
} // namespace orv::kelv
