/*
 * Holds one texture reference for the action and applies it on execute. A 2D overlay gets it as
 * its image; any other node gets it on texture layer 0 of all its materials (mode 0) or of the one
 * material the index names (mode 1).
 */
#include "actions/CVNActionChangeSceneNodeTexture.h"

#include "actions/VNActionSupport.h"
#include "content/CKelv2DOverlayNode.h"
#include "document/KelvMeshRecords.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/SMaterial.h"

namespace orv::kelv
{
CVNActionChangeSceneNodeTexture::~CVNActionChangeSceneNodeTexture()
{
	setTexture(nullptr);
}

void CVNActionChangeSceneNodeTexture::setTexture(video::ITexture* texture)
{
	// Grabbing before dropping keeps the texture alive when the same texture is set again.
	if (texture)
		texture->grab();
	if (Texture)
		Texture->drop();
	Texture = texture;
}

void CVNActionChangeSceneNodeTexture::takeRecord(const SVNActionContext& context)
{
	// An empty texture name clears the texture.
	setTexture(Record.Texture.empty() ? nullptr : getKelvTexture(context.Driver, Record.Texture));
}

void CVNActionChangeSceneNodeTexture::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node)
		return;
	if (isVNOverlayNode(node))
	{
		static_cast<CKelv2DOverlayNode*>(node)->setImage(Texture);
		return;
	}
	const u32 count = node->getMaterialCount();
	if (Record.Mode == 0)
	{
		for (u32 i = 0; i < count; ++i)
			node->getMaterial(i)->setTexture(0, Texture);
	}
	else if (Record.Mode == 1 && Record.MaterialIndex >= 0 && static_cast<u32>(Record.MaterialIndex) < count)
		node->getMaterial(static_cast<u32>(Record.MaterialIndex))->setTexture(0, Texture);
}
} // namespace orv::kelv
