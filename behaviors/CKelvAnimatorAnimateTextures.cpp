/*
 * Shows one texture of a list at a time on a node's materials, picked by the time since a start.
 * Textures are held as references: setTextures grabs the new ones before dropping the old, and the
 * destructor drops them all.
 */
#include "behaviors/CKelvAnimatorAnimateTextures.h"

#include "document/KelvMeshRecords.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
CKelvAnimatorAnimateTextures::CKelvAnimatorAnimateTextures(ISceneManager* manager) : CKelvAnimatorBase(manager)
{
	setDebugName("CKelvAnimatorAnimateTextures");
}

CKelvAnimatorAnimateTextures::~CKelvAnimatorAnimateTextures()
{
	clearTextures();
}

void CKelvAnimatorAnimateTextures::clearTextures()
{
	for (u32 i = 0; i < Textures.size(); ++i)
		if (Textures[i])
			Textures[i]->drop();
	Textures.clear();
}

void CKelvAnimatorAnimateTextures::setTextures(const core::array<video::ITexture*>& textures)
{
	for (u32 i = 0; i < textures.size(); ++i)
		if (textures[i])
			textures[i]->grab();
	clearTextures();
	Textures = textures;
}

void CKelvAnimatorAnimateTextures::animate(ISceneNode* node, u32 timeMs)
{
	if (!node || Textures.empty())
		return;
	// A StartTime of 0 means not restarted, so the scene's start time is used instead.
	const u32 start = StartTime ? StartTime : (Manager ? Manager->getSceneStartTime() : 0);
	const s32 count = static_cast<s32>(Textures.size());
	u32 frame = static_cast<u32>(count - 1);
	// The signed comparison of the stored times, with the end computed
	// without overflow.
	const s64 end = static_cast<s64>(static_cast<s32>(start)) + static_cast<s64>(count) * TimePerFrame;
	// Example: start 1000 with 4 textures of 200 ms gives end 1800. At 1500 the frame is 500 / 200
	// % 4 = 2. At 1900 it is 0 when looping, and otherwise stays on the last frame, 3.
	if (Loop || static_cast<s64>(static_cast<s32>(timeMs)) < end)
		frame = TimePerFrame > 0 ? ((timeMs - start) / static_cast<u32>(TimePerFrame)) % static_cast<u32>(count) : 0;

	video::ITexture* texture = Textures[frame];
	const u32 materials = node->getMaterialCount();
	// Mode 1 sets one material, and only when the index is in range; mode 0 sets every material;
	// any other mode changes nothing.
	if (MaterialMode == 1)
	{
		if (MaterialIndex >= 0 && static_cast<u32>(MaterialIndex) < materials)
			node->getMaterial(static_cast<u32>(MaterialIndex))->setTexture(0, texture);
		return;
	}
	if (MaterialMode == 0)
		for (u32 i = 0; i < materials; ++i)
			node->getMaterial(i)->setTexture(0, texture);
}

void CKelvAnimatorAnimateTextures::restart()
{
	StartTime = now();
}

ISceneNodeAnimator* CKelvAnimatorAnimateTextures::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	auto* copy = new CKelvAnimatorAnimateTextures(newManager ? newManager : Manager);
	copy->Loop = Loop;
	copy->TimePerFrame = TimePerFrame;
	copy->MaterialMode = MaterialMode;
	copy->MaterialIndex = MaterialIndex;
	copy->setTextures(Textures);
	return copy;
}

void CKelvAnimatorAnimateTextures::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvAnimateTexturesRecord>();
	if (!r)
		return;
	MaterialMode = r->ChangeWhichMaterial;
	TimePerFrame = r->TimePerFrame;
	MaterialIndex = r->MaterialIndex;
	Loop = r->Loop;
	core::array<video::ITexture*> textures;
	// One entry is pushed per name, so frame numbers follow the record's order.
	for (const core::stringc& name : r->Textures)
		textures.push_back(kelv::getKelvTexture(context.Driver, name));
	setTextures(textures);
}
} // namespace orv::scene
