// A texture flip-book (type 109): every time per frame the next texture goes
// into texture layer 0 of all of the node's materials, or of the one with the
// index; once or looping. It waits for the scene's first frame unless it was
// restarted.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::video
{
class ITexture;
}

namespace orv::scene
{
class CKelvAnimatorAnimateTextures : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorAnimateTextures(ISceneManager* manager);
	~CKelvAnimatorAnimateTextures() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_ANIMATE_TEXTURES; }
	//! Starts the flip-book again from now.
	void restart() override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Replaces the textures (each grabbed; null entries are kept).
	void setTextures(const core::array<video::ITexture*>& textures);
	const core::array<video::ITexture*>& getTextures() const { return Textures; }

private:
	void clearTextures();

	core::array<video::ITexture*> Textures;
	bool Loop = true;
	s32 TimePerFrame = 200;
	s32 MaterialMode = 1;
	s32 MaterialIndex = 0;
	u32 StartTime = 0;
};
} // namespace orv::scene
