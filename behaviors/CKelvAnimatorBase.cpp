/*
 * Holds the scene manager that the behaviour reads time, parameters and events from, and the
 * action lists it owns as references in numbered slots. readRecord fills a behaviour record and an
 * action context from the deserializer, then hands both to the subclass's applyRecord.
 */
#include "behaviors/CKelvAnimatorBase.h"

#include "document/CKelvBehaviorRecordReader.h"
#include "document/CKelvDeserializer.h"
#include "engine/device/ITimer.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
CKelvAnimatorBase::CKelvAnimatorBase(ISceneManager* manager, u32 listCount) : Manager(manager)
{
	// Empty slots are null, which getActionList and runActionList treat as no list.
	for (u32 i = 0; i < listCount; ++i)
		Lists.push_back(nullptr);
}

CKelvAnimatorBase::~CKelvAnimatorBase()
{
	for (u32 i = 0; i < Lists.size(); ++i)
		if (Lists[i])
			Lists[i]->drop();
}

void* CKelvAnimatorBase::findActionOfType(s32 type)
{
	// Lists are searched in slot order, so a lower slot wins.
	for (u32 i = 0; i < Lists.size(); ++i)
		if (Lists[i])
			if (kelv::IVNAction* action = Lists[i]->findActionOfType(type))
				return action;
	return nullptr;
}

void CKelvAnimatorBase::replaceSceneNodeId(s32 oldId, s32 newId)
{
	for (u32 i = 0; i < Lists.size(); ++i)
		if (Lists[i])
			Lists[i]->replaceSceneNodeId(oldId, newId);
}

void CKelvAnimatorBase::setActionList(u32 slot, kelv::CVNActionHandler* list)
{
	// Setting slot 3 on a behaviour with one slot adds slots 1 and 2 as null.
	while (slot >= Lists.size())
		Lists.push_back(nullptr);
	if (Lists[slot])
		Lists[slot]->drop();
	Lists[slot] = list;
}

void CKelvAnimatorBase::readRecord(kelv::CKelvDeserializer& in)
{
	kelv::SKelvBehaviorRecord record;
	record.Type = typeId();
	kelv::CKelvBehaviorRecordReader reader;
	reader.readBehaviorFields(in, record, in.getSize());
	kelv::SVNActionContext context;
	context.SoundEngine = in.getSoundEngine();
	context.Device = in.getDevice();
	// The device's driver is preferred, and the scene manager's is the fallback.
	context.Driver = context.Device ? context.Device->getVideoDriver() : (Manager ? Manager->getVideoDriver() : nullptr);
	applyRecord(record, context);
}

u32 CKelvAnimatorBase::now() const
{
	ITimer* timer = Manager ? Manager->getTimer() : nullptr;
	return timer ? timer->getTime() : 0;
}

u32 CKelvAnimatorBase::realNow() const
{
	ITimer* timer = Manager ? Manager->getTimer() : nullptr;
	return timer ? timer->getRealTime() : 0;
}

bool CKelvAnimatorBase::isEditor() const
{
	return Manager && Manager->getParameters()->getAttributeAsBool("ORV_Editor");
}

void CKelvAnimatorBase::setRegisteredForEvents(bool on)
{
	// Requests that change nothing return early, so the manager never gets the behaviour
	// registered twice.
	if (!Manager || on == RegisteredForEvents)
		return;
	RegisteredForEvents = on;
	if (on)
		Manager->registerEventReceiver(this);
	else
		Manager->unregisterEventReceiver(this);
}

void CKelvAnimatorBase::runActionList(u32 slot, ISceneNode* node)
{
	kelv::CVNActionHandler* list = getActionList(slot);
	if (!list)
		return;
	// The list may replace this behaviour's lists or remove the behaviour
	// while it runs; it stays alive for its own run.
	list->grab();
	list->execute(node, Manager);
	list->drop();
}

void CKelvAnimatorBase::cloneListsInto(CKelvAnimatorBase& copy) const
{
	// Each slot index is kept, so slot numbers in the copy match.
	for (u32 i = 0; i < Lists.size(); ++i)
		copy.setActionList(i, kelv::cloneVNActionList(Lists[i]));
}
} // namespace orv::scene
