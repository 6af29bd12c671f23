/*
 * Makes a node react to left-button releases. animate adopts the node, and setNode registers the
 * behaviour for events. OnEvent keeps only left releases while the node is live, shown and outside
 * the editor. It then runs the pick test in isUnder with the box-only and occlusion settings and
 * the collision world, and runs action list 0 on a hit. Settings come from attributes or a
 * behaviour record.
 */
#include "behaviors/CKelvAnimatorOnClick.h"

#include "behaviors/KelvPickTest.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
namespace
{
constexpr u32 ActionList = 0;
} // namespace

CKelvAnimatorOnClick::CKelvAnimatorOnClick(ISceneManager* manager) : CKelvAnimatorBase(manager, 1)
{
	setDebugName("CKelvAnimatorOnClick");
}

// Releases the reference that setWorld took on the world.
CKelvAnimatorOnClick::~CKelvAnimatorOnClick()
{
	if (World)
		World->drop();
}

void CKelvAnimatorOnClick::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	// The node arrives only through animate, so clicks are ignored until its node is first
	// animated; a changed node is stored and registered again.
	if (node != Node)
		setNode(node);
}

void CKelvAnimatorOnClick::setNode(ISceneNode* node)
{
	Node = node;
	setRegisteredForEvents(node != nullptr);
}

void CKelvAnimatorOnClick::setWorld(ITriangleSelector* world)
{
	// Grabbing before dropping keeps the world alive when the same selector is set a second time.
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

bool CKelvAnimatorOnClick::isUnder(const core::position2di& mouse)
{
	return pickKelvNode(Node, Manager, mouse, BoxOnly, Occlusion, World);
}

bool CKelvAnimatorOnClick::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP)
		return false;
	if (!Node || !Manager || isEditor() || !isKelvNodeLiveAndShown(Manager, Node, this))
		return false;
	if (isUnder(core::position2di(event.MouseInput.X, event.MouseInput.Y)))
		runActionList(ActionList, Node);
	// Returns false even after running the list, so other receivers still see the release.
	return false;
}

void CKelvAnimatorOnClick::copyInto(CKelvAnimatorOnClick& copy) const
{
	copy.BoxOnly = BoxOnly;
	copy.Occlusion = Occlusion;
	// Goes through setWorld so the copy holds its own reference to the same world.
	copy.setWorld(World);
	cloneListsInto(copy);
}

ISceneNodeAnimator* CKelvAnimatorOnClick::clone(ISceneNode* node, ISceneManager* newManager)
{
	auto* copy = new CKelvAnimatorOnClick(newManager ? newManager : Manager);
	copyInto(*copy);
	// The copy of a node's behaviour works at once: it registers now.
	copy->setNode(node);
	return copy;
}

void CKelvAnimatorOnClick::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addBool("BoundingBoxTestOnly", BoxOnly);
	out->addBool("NoClickWhenOccluded", Occlusion);
}

void CKelvAnimatorOnClick::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	BoxOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
	Occlusion = in->getAttributeAsBool("NoClickWhenOccluded");
}

void CKelvAnimatorOnClick::applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvOnClickRecord>();
	// A record of another kind leaves the settings and the action list unchanged.
	if (!r)
		return;
	BoxOnly = r->BoundingBoxTestOnly;
	Occlusion = r->NoClickWhenOccluded;
	setActionList(ActionList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
