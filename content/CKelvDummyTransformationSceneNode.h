// The dummy transformation node of documents ("kdyt"): draws nothing and
// gives its children a stored relative transformation matrix instead of one
// made from position, rotation and scale.
#pragma once

#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvDummyTransformationSceneNode : public scene::ISceneNode
{
public:
	CKelvDummyTransformationSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	void render() override {}
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;
	core::matrix4 getRelativeTransformation() const override { return RelativeTransformationMatrix; }
	void setRelativeTransformationMatrix(const core::matrix4& matrix);

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

private:
	core::matrix4 RelativeTransformationMatrix;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};
} // namespace orv::kelv
