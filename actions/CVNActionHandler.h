// The action list of documents. Its factory (createAction) makes the action
// class of each type id and hands play-sound and stop-sound actions the
// list's sound engine and quit actions its device.
#pragma once

#include "actions/IVNAction.h"
#include "actions/IVNActionHandler.h"
#include "engine/core/orvArray.h"

namespace orv::kelv
{
class CVNActionHandler : public IVNActionHandler
{
public:
	//! Grabs the sound engine; the device is not owned. Either may be null.
	CVNActionHandler(snd::ISoundEngine* soundEngine = nullptr, OrvaneDevice* device = nullptr);
	~CVNActionHandler() override;

	CVNActionHandler* clone() const override;
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	u32 getActionCount() const override { return Actions.size(); }
	IVNAction* getAction(s32 index) const override;
	void addAction(IVNAction* action) override;
	void removeAction(IVNAction* action) override;
	void removeActionAt(s32 index) override;
	IVNAction* findActionOfType(s32 type) const override;
	IVNAction* createAction(s32 type) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override;

	//! Appends an action for every record the factory knows.
	void applyRecord(const SKelvActionListRecord& record, const SVNActionContext& context);
	//! Reads an action list record (chunk 29) and appends its actions. A list
	//! without sound engine or device takes the reader's.
	void readRecord(CKelvDeserializer& in);

	//! A new list holding the record's actions (one reference for the
	//! caller), or null when the record says the owner has no list.
	static CVNActionHandler* fromRecord(const SKelvActionListRecord& record, const SVNActionContext& context);

private:
	//! Takes the sound engine and device of the context where the list has none.
	void adoptContext(const SVNActionContext& context);

	core::array<IVNAction*> Actions;
	snd::ISoundEngine* SoundEngine;
	OrvaneDevice* Device;
};

//! A new action of the type with its defaults (one reference for the
//! caller), or null outside 0 to 24.
IVNAction* createVNAction(s32 type, snd::ISoundEngine* soundEngine, OrvaneDevice* device);

//! Clones a list that may be null; the clone has one reference for the caller.
CVNActionHandler* cloneVNActionList(const CVNActionHandler* list);
} // namespace orv::kelv
