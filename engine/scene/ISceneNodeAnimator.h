// Animators are attached to scene nodes and called once per frame during the
// animation traversal; every behaviour of a document is one. An animator that
// wants input events says so with isEventReceiver and registers itself with
// its scene manager.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/scene/IAttributeExchangingObject.h"

namespace orv::scene
{
class ISceneManager;
class ISceneNode;

//! typeId of an animator without a specific type.
constexpr s32 ANIMATOR_TYPE_UNKNOWN = 10;

class ISceneNodeAnimator : public io::IAttributeExchangingObject, public IEventReceiver
{
public:
	//! Moves, turns or otherwise changes the node for the given engine time.
	virtual void animate(ISceneNode* node, u32 timeMs) = 0;

	//! A copy working on node in newManager (one reference for the caller),
	//! or null when the animator cannot be copied.
	virtual ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) = 0;

	virtual bool isEventReceiver() const { return false; }
	virtual s32 typeId() const { return ANIMATOR_TYPE_UNKNOWN; }

	//! Animators that keep start times start again from now.
	virtual void restart() {}

	//! Behaviours forward this to their action lists; null otherwise.
	virtual void* findActionOfType(s32 type)
	{
		(void)type;
		return nullptr;
	}

	//! Behaviours that store node ids replace oldId by newId (after cloning).
	virtual void replaceSceneNodeId(s32 oldId, s32 newId)
	{
		(void)oldId;
		(void)newId;
	}

	bool OnEvent(const SEvent& event) override
	{
		(void)event;
		return false;
	}
};
} // namespace orv::scene
