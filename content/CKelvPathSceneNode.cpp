/*
 * A path node that holds points, a tightness and a closed-circle switch, filled from its record or
 * through the setters. It registers for drawing only when its debug data is visible, and then
 * draws line segments between consecutive points. Cloning copies all of these values along with
 * the box.
 */
#include "content/CKelvPathSceneNode.h"

#include "content/KelvNodeAttributes.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
CKelvPathSceneNode::CKelvPathSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelvPathSceneNode");
	trackBoundingBox();
	animatesLikeBase<CKelvPathSceneNode>();
}

u32 CKelvPathSceneNode::getType() const
{
	return EKNODE_PATH;
}

void CKelvPathSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvPathRecord r;
	readKelvPathRecord(in, r);
	Box = r.Box;
	// The bounding box was replaced, so boundingBoxChanged must follow.
	boundingBoxChanged();
	Tightness = r.Tightness;
	ClosedCircle = r.ClosedCircle;
	Points = r.Points;
}

void CKelvPathSceneNode::registerForRendering()
{
	// Returning before the base call means an invisible path does not register its children
	// either.
	if (!isVisible())
		return;
	if (getDebugDataVisible() && getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_AUTOMATIC);
	ISceneNode::registerForRendering();
}

void CKelvPathSceneNode::render()
{
	video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
	// Fewer than two points give no segment to draw.
	if (!driver || Points.size() < 2)
		return;
	video::SMaterial material;
	material.Lighting = false;
	driver->setMaterial(material);
	driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
	const video::SColor color(255, 255, 255, 0);
	for (u32 i = 0; i + 1 < Points.size(); ++i)
		driver->draw3DLine(Points[i], Points[i + 1], color);
	// A closed path adds a segment from the last point back to the first, so three points give 2 +
	// 1 lines.
	if (ClosedCircle)
		driver->draw3DLine(Points[Points.size() - 1], Points[0], color);
}

scene::ISceneNode* CKelvPathSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvPathSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	node->Tightness = Tightness;
	node->ClosedCircle = ClosedCircle;
	node->Points = Points;
	node->Box = Box;
	node->boundingBoxChanged();
	return finishKelvClone(node);
}

void CKelvPathSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	writeKelvNodeAttributes(*this, out, options);
	out->addFloat("Tightness", Tightness);
	out->addBool("IsClosedCircle", ClosedCircle);
}

void CKelvPathSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readKelvNodeAttributes(*this, in, options);
	// Points and the box are not exchanged as attributes; only the tightness and the closed switch
	// are.
	readKelvAttribute(in, "Tightness", Tightness);
	readKelvAttribute(in, "IsClosedCircle", ClosedCircle);
}
} // namespace orv::kelv
