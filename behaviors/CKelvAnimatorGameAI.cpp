/*
 * Runs a game actor as a small state machine: animate attaches to its node, limits the frame step
 * and hands off to walking, attacking or idle handling. An idle actor searches the scene tree for
 * living actors whose tags contain its attack tags. It attacks them when within weapon range and
 * in clear sight through the world selector, and otherwise walks toward them. Without an enemy it
 * patrols at random around its start or walks from point to point along a path. hit lowers health
 * and runs the hit or die actions. Animation names, either given or guessed from a skinned mesh in
 * the editor, drive playback.
 */
#include "behaviors/CKelvAnimatorGameAI.h"

#include <algorithm>
#include <cmath>

#include "actions/CVNActionShoot.h"
#include "behaviors/KelvCharacterAnimation.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvPathSceneNode.h"
#include "document/CKelvBehaviorRecordReader.h"
#include "document/KelvRecordTags.h"
#include "engine/core/orvRandom.h"
#include "engine/core/quaternion.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISkinnedMesh.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
namespace
{
// Labels for the mode values in order; the null ends the list for the enum attribute calls.
const c8* const ModeNames[] = {"This is the Player", "Stand Still", "Randomly Patrol", "Walk along a Path", nullptr};
const c8* const AnimationAttributes[4] = {"StandAnimation", "WalkAnimation", "AttackAnimation", "DieAnimation"};
//! Frame gaps longer than this count as this long.
constexpr u32 MaxStepMs = 500;
} // namespace

CKelvAnimatorGameAI::CKelvAnimatorGameAI(ISceneManager* manager) : CKelvAnimatorBase(manager, EGL_COUNT)
{
	setDebugName("CKelvAnimatorGameAI");
}

CKelvAnimatorGameAI::~CKelvAnimatorGameAI()
{
	// Releases the reference taken in setWorld.
	if (World)
		World->drop();
}

void CKelvAnimatorGameAI::setWorld(ITriangleSelector* world)
{
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
	// Restarts step timing from the current engine time.
	LastTime = now();
}

void CKelvAnimatorGameAI::setAnimationNames(const c8* stand, const c8* walk, const c8* attack, const c8* die)
{
	Animations[0] = stand ? stand : "";
	Animations[1] = walk ? walk : "";
	Animations[2] = attack ? attack : "";
	Animations[3] = die ? die : "";
}

void CKelvAnimatorGameAI::restart()
{
	// Clearing Node makes the next animate attach again, which records a new start position.
	Node = nullptr;
	LastTime = now();
}

f32 CKelvAnimatorGameAI::getAttackRange()
{
	// The range comes from the first shoot action in the attack list.
	const auto* shoot = static_cast<kelv::IVNAction*>(
		getActionList(EGL_ATTACK) ? getActionList(EGL_ATTACK)->findActionOfType(kelv::EKAT_SHOOT) : nullptr);
	if (const auto* s = dynamic_cast<const kelv::CVNActionShoot*>(shoot))
		return s->getRecord().WeaponRange;
	// Without a shoot action the range is 1000 units.
	return 1000.0f;
}

f32 CKelvAnimatorGameAI::reachDistance() const
{
	if (!Node)
		return 10.0f;
	// This is the horizontal diagonal of the node's box, ignoring height: a box 6 wide and 8 deep
	// gives 10.
	const core::vector3df extent = Node->transformedBox().getExtent();
	return std::sqrt(extent.X * extent.X + extent.Z * extent.Z);
}

// Returns the animation's length in milliseconds as playback reports it; startAttack uses it as
// the attack duration.
s32 CKelvAnimatorGameAI::play(u32 index)
{
	// Stand and walk loop; attack and die play once.
	return playKelvNamedAnimation(Node, Animations[index], index < 2).DurationMs;
}

void CKelvAnimatorGameAI::attach(ISceneNode* node, u32 now)
{
	Node = node;
	if (!node)
		return;
	node->updateAbsoluteTransformation();
	// The patrol area is centred on the position at attach time.
	StartPosition = node->getAbsolutePosition();
	LastTime = now;
	// Names are guessed only in the editor, where the actor otherwise does not act.
	if (isEditor())
		fillEmptyAnimationNames(node);
}

void CKelvAnimatorGameAI::animate(ISceneNode* node, u32 timeMs)
{
	if (node != Node)
		attach(node, timeMs);
	if (!Manager || isEditor() || !Node)
		return;
	// Example: a 2000 ms pause counts as a 500 ms step, so a walker does not jump.
	const u32 dt = std::min(timeMs - LastTime, MaxStepMs);
	LastTime = timeMs;
	const core::vector3df p = Node->getAbsolutePosition();
	// Action lists run below may drop the last other reference on this
	// behaviour (by removing it from its node).
	grab();
	switch (State)
	{
	case EGS_WALKING:
		animateWalking(p, dt, timeMs);
		break;
	case EGS_ATTACKING:
		animateAttacking(p, dt, timeMs);
		break;
	case EGS_IDLE:
		// The player actor never searches or patrols on its own.
		if (Mode != EGM_PLAYER)
			animateIdle(p, timeMs);
		break;
	default:
		break;
	}
	drop();
}

void CKelvAnimatorGameAI::animateWalking(const core::vector3df& p, u32 dt, u32 now)
{
	// Arrival means being within the node's horizontal box diagonal of the target.
	if ((WalkTarget - p).getLength() < reachDistance())
	{
		State = EGS_IDLE;
		play(0);
		return;
	}
	// Example: a speed of 100 units per second and 600 ms in the state expect 60 units; having
	// moved less than 50 (60 / 1.2) counts as stuck.
	const f32 expected = MovementSpeed / 1000.0f * static_cast<f32>(StateTime);
	// Requiring StateTime above 2 gives the first frames of a walk a grace period.
	if (StateTime > 2 && (WalkStart - p).getLength() * 1.2f < expected)
	{
		// Stuck: it moved much less than it should have.
		State = EGS_IDLE;
		play(0);
	}
	else
	{
		StateTime += dt;
		core::vector3df step = WalkTarget - p;
		// The step is dt times speed per millisecond long, even if that carries the node past the
		// target.
		step.setLength(static_cast<f32>(dt) * MovementSpeed / 1000.0f);
		Node->setPosition(Node->getPosition() + step);
	}
	// Turning is measured from the start of the walk, so the blend reaches the goal after
	// TurnTime.
	turnTowards(WalkTarget - p, TurnTime, now - StateStartTime);
}

void CKelvAnimatorGameAI::animateAttacking(const core::vector3df& p, u32 dt, u32 now)
{
	StateTime += dt;
	// The attack actions run once, halfway through the attack's duration, with AttackingNow true
	// only while they run.
	if (!AttackDone && static_cast<f32>(StateTime) > static_cast<f32>(StateDuration) / 2.0f)
	{
		AttackingNow = true;
		runActionList(EGL_ATTACK, Node);
		AttackingNow = false;
		AttackDone = true;
	}
	// After the duration the actor goes back to idle without starting the stand animation.
	if (static_cast<s64>(StateTime) > StateDuration)
	{
		State = EGS_IDLE;
		return;
	}
	// The turn is limited to the attack's duration.
	if (Node)
		turnTowards(WalkTarget - p, std::min(TurnTime, StateDuration), now - StateStartTime);
}

void CKelvAnimatorGameAI::animateIdle(const core::vector3df& p, u32 now)
{
	if (ISceneNode* enemy = findEnemy(now))
	{
		// The activate list runs once per actor, on the first enemy found.
		if (!Activated)
		{
			Activated = true;
			runActionList(EGL_ACTIVATE, Node);
			// The activate actions may leave the actor without a node, which ends this frame.
			if (!Node)
				return;
		}
		// It attacks only when within weapon range and nothing in the world selector lies between
		// the box centres; otherwise it walks toward the enemy.
		if (enemy->getAbsolutePosition().getDistanceFrom(p) < getAttackRange() && lineOfSight(enemy))
			startAttack(enemy, now);
		else
			startWalking(enemy->getAbsolutePosition(), p, now);
		return;
	}
	if (Mode != EGM_PATROL && Mode != EGM_PATH)
		return;
	// Only random patrol sets LastPatrolTime, so path mode never waits here.
	if (LastPatrolTime != 0 && now <= LastPatrolTime + static_cast<u32>(PatrolWaitTime))
		return;

	core::vector3df goal(0, 0, 0);
	if (Mode == EGM_PATH)
	{
		ISceneNode* found = PathNodeId != -1 ? Manager->findNodeById(PathNodeId) : nullptr;
		if (found && found->getType() == kelv::EKNODE_PATH)
		{
			auto* path = static_cast<kelv::CKelvPathSceneNode*>(found);
			const core::array<core::vector3df>& points = path->getPoints();
			if (PathIndex < 0 || static_cast<u32>(PathIndex) >= points.size())
				PathIndex = 0;
			// An empty path leaves the goal at the origin, as a missing one.
			if (!points.empty())
				path->getAbsoluteTransformation().transformVect(goal, points[static_cast<u32>(PathIndex)]);
		}
		// The index advances even when the goal turns out to be within reach, and wraps to 0 once
		// past the last point.
		++PathIndex;
	}
	else
	{
		LastPatrolTime = now;
		core::vector3df offset;
		// Each axis gets an offset in [-PatrolRadius/2, PatrolRadius/2), drawn in the order Z, Y,
		// X.
		offset.Z = (static_cast<f32>(os::Randomizer::rand() % 1000) / 1000.0f - 0.5f) * PatrolRadius;
		offset.Y = (static_cast<f32>(os::Randomizer::rand() % 1000) / 1000.0f - 0.5f) * PatrolRadius;
		offset.X = (static_cast<f32>(os::Randomizer::rand() % 1000) / 1000.0f - 0.5f) * PatrolRadius;
		goal = StartPosition + offset;
		// Ground actors keep their start height.
		if (!CanFly)
			goal.Y = StartPosition.Y;
	}
	// A goal already within reach starts no walk; the actor tries again on a later idle frame.
	if ((goal - p).getLength() < reachDistance())
		return;
	startWalking(goal, p, now);
}

ISceneNode* CKelvAnimatorGameAI::findEnemy(u32 now)
{
	if (ActivationRadius <= 0.0f || !Node || AttackTags.empty() || !Manager)
		return nullptr;
	// Searches are spaced 500 to 1499 ms apart at random, and the next one runs only once now is
	// past NextSearchTime.
	if (NextSearchTime != 0 && now <= NextSearchTime)
		return nullptr;
	ISceneNode* best = nullptr;
	// Only actors nearer than ActivationRadius can be chosen, and the nearest one wins.
	f32 bestDistance = ActivationRadius;
	searchEnemies(Manager->getRoot(), Node->getAbsolutePosition(), best, bestDistance);
	NextSearchTime = now + 500 + static_cast<u32>(os::Randomizer::rand() % 1000);
	return best;
}

void CKelvAnimatorGameAI::searchEnemies(
	ISceneNode* node, const core::vector3df& from, ISceneNode*& best, f32& bestDistance)
{
	// An invisible node hides its whole subtree from the search.
	if (!node->isVisible())
		return;
	const auto* actor = dynamic_cast<const CKelvAnimatorGameAI*>(node->findAnimatorOfType(kelv::EKBT_GAME_ACTOR));
	// AttackTags must occur as a substring of the other actor's Tags: attack tags "enemy" match
	// tags "enemy,orc".
	if (actor && actor != this && actor->Health > 0 && actor->Tags.find(AttackTags) != core::stringc::npos)
	{
		const f32 distance = node->getAbsolutePosition().getDistanceFrom(from);
		if (distance < bestDistance)
		{
			best = node;
			bestDistance = distance;
		}
	}
	for (ISceneNode* child : node->getChildren())
		searchEnemies(child, from, best, bestDistance);
}

bool CKelvAnimatorGameAI::lineOfSight(ISceneNode* other) const
{
	ISceneCollisionManager* collision = Manager ? Manager->getCollisionManager() : nullptr;
	// Without a world selector or a collision manager, every enemy counts as visible.
	if (!World || !collision)
		return true;
	const core::line3df sight(Node->transformedBox().getCenter(), other->transformedBox().getCenter());
	core::vector3df point;
	core::triangle3df triangle;
	return !collision->getCollisionPoint(sight, World, point, triangle);
}

void CKelvAnimatorGameAI::startWalking(const core::vector3df& target, const core::vector3df& p, u32 now)
{
	State = EGS_WALKING;
	WalkTarget = target;
	WalkStart = p;
	StateStartTime = now;
	// Resetting StateTime restarts the stuck test and the turning for the new walk.
	StateTime = 0;
	play(1);
}

void CKelvAnimatorGameAI::startAttack(ISceneNode* enemy, u32 now)
{
	AttackLine.setLine(Node->transformedBox().getCenter(), enemy->transformedBox().getCenter());
	State = EGS_ATTACKING;
	WalkTarget = enemy->getAbsolutePosition();
	StateStartTime = now;
	StateTime = 0;
	AttackDone = false;
	// The duration is 500 ms unless the attack animation reports a non-zero length.
	StateDuration = 500;
	if (const s32 duration = play(2))
		StateDuration = duration;
}

void CKelvAnimatorGameAI::turnTowards(core::vector3df direction, s32 turnTime, u32 elapsed)
{
	if (!Node || Node->getType() == KELV_CAMERA_TYPE)
		return;
	// Ground actors turn only about the vertical axis.
	if (!CanFly)
		direction.Y = 0;
	// No direction to face: the node keeps its rotation.
	if (direction.equals(core::vector3df(0, 0, 0)))
		return;
	core::matrix4 face;
	face.setRotationDegrees(direction.getHorizontalAngle());
	core::matrix4 look;
	look.setRotationDegrees(AdditionalRotation);
	const core::vector3df goal = (face * look).getRotationDegrees();
	f32 f = 1.0f;
	// Example: TurnTime 400 and 100 ms since the state began give f 0.25, a blend 25% of the way
	// from the current rotation toward the goal; a TurnTime of 0 or less turns at once.
	if (turnTime > 0)
		f = std::clamp(static_cast<f32>(std::min<u64>(elapsed, static_cast<u64>(turnTime))) /
				static_cast<f32>(turnTime),
			0.0f, 1.0f);
	// The blend runs through quaternions rather than interpolating the Euler angles directly.
	const core::quaternion from(Node->getRotation() * core::DEGTORAD);
	const core::quaternion to(goal * core::DEGTORAD);
	core::quaternion between;
	between.slerp(from, to, f);
	core::vector3df euler;
	between.toEuler(euler);
	Node->setRotation(euler * core::RADTODEG);
}

void CKelvAnimatorGameAI::hit(s32 damage, ISceneNode* node)
{
	if (!node || Health <= 0)
		return;
	const s64 left = static_cast<s64>(Health) - damage;
	// Computed in 64 bits and clamped to 0..2147483647: damage 30 on health 20 gives 0.
	Health = left < 0 ? 0 : (left > 2147483647 ? 2147483647 : static_cast<s32>(left));
	// The die or hit actions may remove this behaviour from its node; the reference keeps it alive
	// until the drop.
	grab();
	if (Health == 0)
	{
		runActionList(EGL_DIE, node);
		// Before any node is attached, the hit node stands in for the actor's node while the die
		// animation starts; Node is then restored.
		ISceneNode* body = Node ? Node : node;
		// animate has no case for the dead state, so the actor stops acting.
		State = EGS_DEAD;
		DeathPosition = body->getAbsolutePosition();
		StateTime = 0;
		StateDuration = 500;
		ISceneNode* attached = Node;
		Node = body;
		play(3);
		Node = attached;
	}
	else
		runActionList(EGL_HIT, node);
	drop();
}

void CKelvAnimatorGameAI::fillEmptyAnimationNames(ISceneNode* node)
{
	ISkinnedMesh* mesh = nullptr;
	// Only character nodes with a skinned mesh get guessed names.
	if (!kelvCharacterNode(node, &mesh))
		return;
	// For each animation, candidates in order of preference: (name, whole
	// name or part of it).
	struct SCandidate
	{
		const c8* Name;
		bool Whole;
	};
	const SCandidate candidates[4][4] = {{{"stand", true}, {"stand", false}, {nullptr, false}, {nullptr, false}},
		{{"walk", true}, {"walk", false}, {"run", false}, {nullptr, false}},
		{{"attack", true}, {"pistol_shot", true}, {"shoot", false}, {"attack", false}},
		{{"die", false}, {nullptr, false}, {nullptr, false}, {nullptr, false}}};
	for (u32 a = 0; a < 4; ++a)
	{
		// Candidates are tried in order until one fills the name, and names already given are
		// never replaced. Example: for walk, an animation named "Run_Fast" matches the third
		// candidate when no name equals or contains "walk".
		for (u32 c = 0; c < 4 && Animations[a].empty() && candidates[a][c].Name; ++c)
			for (u32 i = 0; i < mesh->getNamedAnimationCount(); ++i)
			{
				const core::stringc& name = mesh->getNamedAnimation(i)->Name;
				// Matching ignores case, but the name is stored with its own spelling.
				const core::stringc lower = core::toLowerAscii(name);
				const bool match = candidates[a][c].Whole ? lower == candidates[a][c].Name
														  : lower.find(candidates[a][c].Name) != core::stringc::npos;
				if (match)
				{
					Animations[a] = name;
					break;
				}
			}
	}
}

ISceneNodeAnimator* CKelvAnimatorGameAI::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// TurnTime, the world selector and all runtime state are not copied; the copy attaches afresh
	// on its first frame.
	auto* copy = new CKelvAnimatorGameAI(newManager ? newManager : Manager);
	copy->Mode = Mode;
	copy->MovementSpeed = MovementSpeed;
	copy->ActivationRadius = ActivationRadius;
	copy->CanFly = CanFly;
	copy->Health = Health;
	copy->Tags = Tags;
	copy->AttackTags = AttackTags;
	copy->PatrolRadius = PatrolRadius;
	copy->PatrolWaitTime = PatrolWaitTime;
	copy->AdditionalRotation = AdditionalRotation;
	for (u32 i = 0; i < 4; ++i)
		copy->Animations[i] = Animations[i];
	copy->PathNodeId = PathNodeId;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorGameAI::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	// A mode outside 0..3 is written as the first label.
	out->addEnum("Mode", Mode >= 0 && Mode <= 3 ? Mode : 0, ModeNames);
	out->addFloat("MovementSpeed", MovementSpeed);
	out->addFloat("ActivationRadius", ActivationRadius);
	out->addBool("CanFly", CanFly);
	out->addInt("Health", Health);
	out->addString("Tags", Tags.c_str());
	out->addString("AttacksActorsWithTags", AttackTags.c_str());
	out->addFloat("PatrolRadius", PatrolRadius);
	out->addInt("PatrolWaitTimeMs", PatrolWaitTime);
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	// The path id is written only in path mode, and readAttributes keeps the current id when the
	// attribute is absent.
	if (Mode == EGM_PATH)
		out->addInt("PathToFollow", PathNodeId);
	for (u32 a = 0; a < 4; ++a)
		out->addString(AnimationAttributes[a], Animations[a].c_str());
}

void CKelvAnimatorGameAI::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	const s32 mode = in->getAttributeAsEnumeration("Mode", ModeNames);
	// An unknown label gives a negative result and leaves the mode unchanged.
	if (mode >= 0)
		Mode = mode;
	MovementSpeed = in->getAttributeAsFloat("MovementSpeed");
	ActivationRadius = in->getAttributeAsFloat("ActivationRadius");
	CanFly = in->getAttributeAsBool("CanFly");
	Health = in->getAttributeAsInt("Health");
	Tags = in->getAttributeAsString("Tags");
	AttackTags = in->getAttributeAsString("AttacksActorsWithTags");
	PatrolRadius = in->getAttributeAsFloat("PatrolRadius");
	PatrolWaitTime = in->getAttributeAsInt("PatrolWaitTimeMs");
	AdditionalRotation = in->getAttributeAsVector3d("AdditionalRotationForLooking");
	if (in->existsAttribute("PathToFollow"))
		PathNodeId = in->getAttributeAsInt("PathToFollow");
	for (u32 a = 0; a < 4; ++a)
		Animations[a] = in->getAttributeAsString(AnimationAttributes[a]);
}

void CKelvAnimatorGameAI::applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvGameActorRecord>();
	if (!r)
		return;
	Mode = r->Mode;
	MovementSpeed = r->MovementSpeed;
	ActivationRadius = r->ActivationRadius;
	CanFly = r->CanFly;
	Health = r->Health;
	Tags = r->Tags;
	AttackTags = r->AttacksActorsWithTags;
	PatrolRadius = r->PatrolRadius;
	// TurnTime comes only from records; the attributes neither write nor read it.
	TurnTime = r->TurnTimeMs;
	AdditionalRotation = r->AdditionalRotationForLooking;
	setAnimationNames(r->StandAnimation.c_str(), r->WalkAnimation.c_str(), r->AttackAnimation.c_str(),
		r->DieAnimation.c_str());
	PathNodeId = r->PathToFollow;
	PatrolWaitTime = r->PatrolWaitTimeMs;
	// Each of the four action lists is rebuilt from the record on every apply.
	setActionList(EGL_ATTACK, kelv::CVNActionHandler::fromRecord(r->OnAttack, context));
	setActionList(EGL_ACTIVATE, kelv::CVNActionHandler::fromRecord(r->OnActivate, context));
	setActionList(EGL_HIT, kelv::CVNActionHandler::fromRecord(r->OnHit, context));
	setActionList(EGL_DIE, kelv::CVNActionHandler::fromRecord(r->OnDie, context));
}
} // namespace orv::scene
