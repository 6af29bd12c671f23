// The bone node (see IBoneSceneNode). It draws nothing; its box is the point
// at its origin.
#pragma once

#include "engine/scene/IBoneSceneNode.h"

namespace orv::scene
{
class CBoneSceneNode : public IBoneSceneNode
{
public:
	CBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1, u32 boneIndex = 0,
		const c8* boneName = nullptr);

	const c8* getBoneName() const override { return getName(); }
	u32 getBoneIndex() const override { return BoneIndex; }
	bool setAnimationMode(E_BONE_ANIMATION_MODE mode) override
	{
		AnimationMode = mode;
		return true;
	}
	E_BONE_ANIMATION_MODE getAnimationMode() const override { return AnimationMode; }
	void setSkinningSpace(E_BONE_SKINNING_SPACE space) override { SkinningSpace = space; }
	E_BONE_SKINNING_SPACE getSkinningSpace() const override { return SkinningSpace; }
	void updateAbsolutePositionOfAllChildren() override;

	void render() override {}
	//! Final: the transformed box cache tracks Box.
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override { return ESNT_BONE; }

	//! "BoneName", "BoneIndex" and "AnimationMode" after the base node's.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	u32 BoneIndex;
	E_BONE_ANIMATION_MODE AnimationMode = EBAM_AUTOMATIC;
	E_BONE_SKINNING_SPACE SkinningSpace = EBSS_LOCAL;
	core::aabbox3df Box;
};
} // namespace orv::scene
