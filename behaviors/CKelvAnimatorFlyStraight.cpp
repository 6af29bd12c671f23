/*
 * Moves a node, or a camera's target, along the segment from Start to End. recalculate derives the
 * unit direction and the distance per millisecond; animate places the point from the time elapsed
 * since StartTime, wrapping when looping. When the flight ends, or when hit testing is on and the
 * node's box touches a living game actor, one shared finish step runs. It records the impact
 * position in the manager's parameters, runs the impact list within its time limit, and optionally
 * queues the node for deletion and removes this behaviour.
 */
#include "behaviors/CKelvAnimatorFlyStraight.h"

#include <cmath>

#include "behaviors/CKelvAnimatorGameAI.h"
#include "content/CKelvCameraSceneNode.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
//! Slot of the impact action list.
constexpr u32 ImpactList = 0;
} // namespace

CKelvAnimatorFlyStraight::CKelvAnimatorFlyStraight(ISceneManager* manager, const core::vector3df& start,
	const core::vector3df& end, u32 timeForWay, bool loop)
	: CKelvAnimatorBase(manager, 1), Start(start), End(end), StartTime(now()), TimeForWay(timeForWay), Loop(loop)
{
	setDebugName("CKelvAnimatorFlyStraight");
	recalculate();
}

void CKelvAnimatorFlyStraight::recalculate()
{
	Direction = End - Start;
	WayLength = Direction.getLength();
	Direction.normalize();
	// A way of no time is at its end at once; nothing divides by it.
	TimeFactor = TimeForWay ? WayLength / static_cast<f32>(TimeForWay) : 0.0f;
}

void CKelvAnimatorFlyStraight::animate(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	const u32 elapsed = timeMs - StartTime;
	core::vector3df position = End;
	bool finished = true;
	// Without Loop, once the elapsed time reaches TimeForWay the node stays at End and the flight
	// counts as finished. A TimeForWay of zero is finished at once.
	if (TimeForWay > 0 && (Loop || elapsed < TimeForWay))
	{
		// Example: Start (0,0,0), End (300,0,0) and TimeForWay 3000 give TimeFactor 0.1. Looping
		// at 4500 ms elapsed, fmod leaves 1500, so the point is (150,0,0).
		const f32 along = std::fmod(static_cast<f32>(elapsed), static_cast<f32>(TimeForWay)) * TimeFactor;
		position = Start + Direction * along;
		finished = false;
	}

	if (!MoveCameraTarget)
		node->setPosition(position);
	else if (node->getType() == ESNT_CAMERA || node->getType() == KELV_CAMERA_TYPE)
		static_cast<ICameraSceneNode*>(node)->setTarget(position);

	// There is no hit test on the frame that falls exactly at StartTime.
	const bool hit = HitTest && timeMs != StartTime && testHit(node);
	// A looping flight without a hit never gets past here, so its finish step does not run.
	if (!hit && !finished)
		return;

	// The node stays alive while its impact actions and its removal run.
	node->grab();
	if (Manager)
		Manager->getParameters()->setAttribute("BulletPositionImpact", node->getAbsolutePosition());
	// A limit below 1 always allows the impact list; otherwise the list runs only if the flight
	// lasted no longer than the limit.
	if (getActionList(ImpactList) && (ImpactTimeLimit < 1 || static_cast<u32>(ImpactTimeLimit) >= elapsed))
		runActionList(ImpactList, node);
	if (DeleteNodeWhenFinished && Manager)
		Manager->queueForDeletion(node, 0);
	if (RemoveWhenFinished)
		node->removeAnimator(this);
	node->drop();
}

void CKelvAnimatorFlyStraight::collectActors(ISceneNode* node, const ISceneNode* shooter,
	core::array<ISceneNode*>& out)
{
	// Walks the whole tree under the given node and collects every node with a game actor
	// behaviour except the shooter.
	if (node != shooter && node->findAnimatorOfType(kelv::EKBT_GAME_ACTOR))
		out.push_back(node);
	const core::array<ISceneNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		collectActors(children[i], shooter, out);
}

bool CKelvAnimatorFlyStraight::testHit(ISceneNode* node)
{
	if (!Manager)
		return false;
	node->updateAbsoluteTransformation();
	const core::aabbox3df bullet = node->getTransformedBoundingBox();
	// Empties the array but keeps its storage between tests.
	Actors.set_used(0);
	collectActors(Manager->getRoot(), Shooter, Actors);
	for (u32 i = 0; i < Actors.size(); ++i)
	{
		auto* actor = dynamic_cast<CKelvAnimatorGameAI*>(Actors[i]->findAnimatorOfType(kelv::EKBT_GAME_ACTOR));
		// Dead actors are skipped, so a bullet passes through bodies.
		if (!actor || actor->getHealth() <= 0)
			continue;
		if (Actors[i]->getTransformedBoundingBox().intersectsWithBox(bullet))
		{
			// Only the first touching actor in tree order is hit in each test.
			actor->hit(Damage, node);
			return true;
		}
	}
	return false;
}

ISceneNodeAnimator* CKelvAnimatorFlyStraight::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	(void)newManager;
	// The copy has no manager, hit test or impact list, and is always set to delete its node when
	// finished.
	auto* copy = new CKelvAnimatorFlyStraight(nullptr, Start, End, TimeForWay, Loop);
	copy->StartTime = StartTime;
	copy->RemoveWhenFinished = RemoveWhenFinished;
	copy->MoveCameraTarget = MoveCameraTarget;
	copy->DeleteNodeWhenFinished = true;
	return copy;
}

void CKelvAnimatorFlyStraight::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Start", Start);
	out->addVector3d("End", End);
	out->addInt("TimeForWay", static_cast<s32>(TimeForWay));
	out->addBool("Loop", Loop);
}

void CKelvAnimatorFlyStraight::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Start = in->getAttributeAsVector3d("Start");
	End = in->getAttributeAsVector3d("End");
	TimeForWay = static_cast<u32>(in->getAttributeAsInt("TimeForWay"));
	Loop = in->getAttributeAsBool("Loop");
	// Direction and TimeFactor depend on Start, End and TimeForWay, so every change to those is
	// followed by recalculate.
	recalculate();
}

void CKelvAnimatorFlyStraight::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvFlyStraightRecord>();
	if (!r)
		return;
	Start = r->Start;
	End = r->End;
	TimeForWay = static_cast<u32>(r->TimeForWay);
	Loop = r->Loop;
	recalculate();
}

void CKelvAnimatorFlyStraight::setHitTest(ISceneNode* shooter, s32 damage)
{
	HitTest = true;
	Shooter = shooter;
	Damage = damage;
}

void CKelvAnimatorFlyStraight::setImpactAction(kelv::CVNActionHandler* list, s32 timeLimitMs)
{
	if (list)
		list->grab();
	setActionList(ImpactList, list);
	ImpactTimeLimit = timeLimitMs;
}
} // namespace orv::scene
