/*
 * Writes and reads the common node properties in one of two ways. With engine names in the
 * options, the base scene node's own attribute code does the work. Otherwise five named attributes
 * are used, and any attribute the bag lacks is skipped on reading.
 */
#include "content/KelvNodeAttributes.h"

namespace orv::kelv
{
void writeKelvNodeAttributes(
	const scene::ISceneNode& node, io::IAttributes* out, io::SAttributeReadWriteOptions* options)
{
	if (io::usesEngineNames(options))
	{
		// The qualified call runs the base node's code without virtual dispatch, so a derived
		// override that calls this helper does not recurse.
		node.scene::ISceneNode::writeAttributes(out, options);
		return;
	}
	out->addString("Name", node.getName());
	out->addVector3d("Position", node.getPosition());
	out->addVector3d("Rotation", node.getRotation());
	out->addVector3d("Scale", node.getScale());
	out->addBool("Visible", node.isVisible());
}

void readKelvNodeAttributes(scene::ISceneNode& node, io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (io::usesEngineNames(options))
	{
		node.scene::ISceneNode::readAttributes(in, options);
		return;
	}
	if (in->existsAttribute("Name"))
		node.setName(in->getAttributeAsString("Name"));
	if (in->existsAttribute("Position"))
		node.setPosition(in->getAttributeAsVector3d("Position"));
	if (in->existsAttribute("Rotation"))
		node.setRotation(in->getAttributeAsVector3d("Rotation"));
	if (in->existsAttribute("Scale"))
		node.setScale(in->getAttributeAsVector3d("Scale"));
	if (in->existsAttribute("Visible"))
		node.setVisible(in->getAttributeAsBool("Visible"));
	// Recomputed once after all fields are read, so the absolute transformation reflects the new
	// position, rotation and scale together.
	node.updateAbsoluteTransformation();
}
} // namespace orv::kelv
