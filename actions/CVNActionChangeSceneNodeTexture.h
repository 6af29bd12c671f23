// Puts a texture on a node (type 4): on texture layer 0 of all its
// materials or of one of them, or as the image of a 2D overlay.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::video
{
class ITexture;
}

namespace orv::kelv
{
class CVNActionChangeSceneNodeTexture
	: public CVNRecordActionBase<CVNActionChangeSceneNodeTexture, SKelvTextureAction, EKAT_TEXTURE>
{
public:
	CVNActionChangeSceneNodeTexture() { setDebugName("CVNActionChangeSceneNodeTexture"); }
	~CVNActionChangeSceneNodeTexture() override;

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;

	//! Grabs the texture (null: none).
	void setTexture(video::ITexture* texture);
	video::ITexture* getTexture() const { return Texture; }

	void copyStateTo(CVNActionChangeSceneNodeTexture& copy) const { copy.setTexture(Texture); }
	//! Looks the record's texture up in the context's driver.
	void takeRecord(const SVNActionContext& context);

private:
	video::ITexture* Texture = nullptr;
};
} // namespace orv::kelv
