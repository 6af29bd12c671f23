/*
 * The bone node's code. The constructor names the node after its bone,
 * updateAbsolutePositionOfAllChildren refreshes the transforms of every descendant, and the
 * attribute pair stores the bone's index and animation mode beside the base node's attributes.
 */
#include "engine/scene/CBoneSceneNode.h"

#include "engine/io/IAttributes.h"

namespace orv::scene
{
CBoneSceneNode::CBoneSceneNode(
	ISceneNode* parent, ISceneManager* manager, s32 id, u32 boneIndex, const c8* boneName)
	: IBoneSceneNode(parent, manager, id), BoneIndex(boneIndex)
{
	setDebugName("CBoneSceneNode");
	setName(boneName);
	trackBoundingBox();
	animatesLikeBase<CBoneSceneNode>();
}

namespace
{
// Depth first, each child before its own children, so that grandchildren compose with their
// parent's fresh transform. The node passed in is not itself updated.
void updateSubtree(ISceneNode* node)
{
	const core::array<ISceneNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		children[i]->updateAbsoluteTransformation();
		updateSubtree(children[i]);
	}
}
} // namespace

void CBoneSceneNode::updateAbsolutePositionOfAllChildren()
{
	updateSubtree(this);
}

void CBoneSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	IBoneSceneNode::writeAttributes(out, options);
	out->addString("BoneName", getBoneName());
	out->addInt("BoneIndex", static_cast<s32>(BoneIndex));
	out->addEnum("AnimationMode", static_cast<s32>(AnimationMode), BoneAnimationModeNames);
}

void CBoneSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// A missing index keeps the one given at construction.
	if (in->existsAttribute("BoneIndex"))
		BoneIndex = static_cast<u32>(in->getAttributeAsInt("BoneIndex"));
	const s32 mode = in->getAttributeAsEnumeration("AnimationMode", BoneAnimationModeNames);
	// A negative result leaves the current mode as it was.
	if (mode >= 0)
		AnimationMode = static_cast<E_BONE_ANIMATION_MODE>(mode);
	// The base attributes are read after the bone's own.
	IBoneSceneNode::readAttributes(in, options);
}
} // namespace orv::scene
