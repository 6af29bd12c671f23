/*
 * Builds a scene node that draws nothing and whose relative transformation is a stored matrix, not
 * one composed from position, rotation and scale. readRecord and clone follow the same order: set
 * Box, report it with boundingBoxChanged, then set the matrix through
 * setRelativeTransformationMatrix.
 */
#include "content/CKelvDummyTransformationSceneNode.h"

#include "content/KelvNodeAttributes.h"
#include "document/KelvNodeRecords.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
CKelvDummyTransformationSceneNode::CKelvDummyTransformationSceneNode(scene::ISceneNode* parent,
	scene::ISceneManager* manager, s32 id, const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelvDummyTransformationSceneNode");
	trackBoundingBox();
}

u32 CKelvDummyTransformationSceneNode::getType() const
{
	return EKNODE_DUMMY_TRANSFORMATION;
}

void CKelvDummyTransformationSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvDummyTransformationRecord r;
	readKelvDummyTransformationRecord(in, r);
	// The record's box replaces the default unit box from the header.
	Box = r.Box;
	boundingBoxChanged();
	setRelativeTransformationMatrix(r.RelativeTransformation);
}

void CKelvDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& matrix)
{
	RelativeTransformationMatrix = matrix;
	// Both calls follow the assignment so the absolute transformation is rebuilt from the new
	// matrix at once, not on a later update.
	transformationChanged();
	updateAbsoluteTransformation();
}

scene::ISceneNode* CKelvDummyTransformationSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvDummyTransformationSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	node->Box = Box;
	node->boundingBoxChanged();
	node->setRelativeTransformationMatrix(RelativeTransformationMatrix);
	return finishKelvClone(node);
}
} // namespace orv::kelv
