// An action: a small command that a behaviour runs from one of its action
// lists, on the node current when the list runs. Every action type reads its
// own record; the player only reads, the document writer writes.
#pragma once

#include "document/KelvActionRecords.h"
#include "engine/core/IReferenceCounted.h"

namespace orv
{
class OrvaneDevice;
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace video
{
class IVideoDriver;
}
} // namespace orv

namespace snd
{
class ISoundEngine;
}

namespace orv::kelv
{
class CKelvDeserializer;

//! What actions made from records are given: the sound engine (play and
//! stop sound), the device (quit) and the video driver that texture
//! references are looked up in. Any may be null.
struct SVNActionContext
{
	snd::ISoundEngine* SoundEngine = nullptr;
	OrvaneDevice* Device = nullptr;
	video::IVideoDriver* Driver = nullptr;
};

class IVNAction : public virtual IReferenceCounted
{
public:
	//! The action type id (0 to 24).
	virtual s32 typeId() const = 0;
	//! A new action with the same settings (one reference for the caller);
	//! the lists inside it are cloned too.
	virtual IVNAction* clone() const = 0;
	//! Performs the action. Either argument may be null; an action does
	//! nothing when one it needs is missing.
	virtual void execute(scene::ISceneNode* current, scene::ISceneManager* manager) = 0;
	//! Every stored node id equal to oldId becomes newId (after a node was
	//! cloned, so that copied actions name the copy).
	virtual void replaceSceneNodeId(s32 oldId, s32 newId)
	{
		(void)oldId;
		(void)newId;
	}
	//! Takes the settings of a record of this action's type.
	virtual void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) = 0;

	//! Reads the action's fields (its type id has been read) and takes them.
	//! The context comes from the reader's device and sound engine.
	void readRecord(CKelvDeserializer& in);
};
} // namespace orv::kelv
