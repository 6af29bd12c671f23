// The game actor (type 113): a participant of a simple shooter game. It has
// health and tags, stands, patrols around its start or walks along a path,
// finds enemies by tag within its activation radius, walks towards them,
// attacks them when they are in weapon range and in sight (its attack list
// holds the shoot action), plays named stand, walk, attack and die
// animations, and runs action lists when it is activated, attacks, is hit
// and dies. The player character is an actor in mode 0: it can be hit, but
// other behaviours move it. The special variables "health" and
// "movementspeed" reach its health and movement speed.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "engine/core/line3d.h"

namespace orv::scene
{
class CKelvAnimatorGameAI : public CKelvAnimatorBase
{
public:
	enum E_MODE
	{
		EGM_PLAYER = 0,
		EGM_STAND_STILL = 1,
		EGM_PATROL = 2,
		EGM_PATH = 3
	};
	enum E_STATE
	{
		EGS_IDLE = 0,
		EGS_WALKING = 1,
		EGS_ATTACKING = 2,
		EGS_DEAD = 3
	};
	//! Action list slots.
	enum E_LIST
	{
		EGL_ATTACK = 0,
		EGL_ACTIVATE,
		EGL_HIT,
		EGL_DIE,
		EGL_COUNT
	};

	explicit CKelvAnimatorGameAI(ISceneManager* manager);
	~CKelvAnimatorGameAI() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_GAME_ACTOR; }
	//! The node is looked at again on the next frame.
	void restart() override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;
	//! The world that blocks the actor's sight and its shots (a reference).
	void setWorld(ITriangleSelector* world) override;
	ITriangleSelector* getWorld() const { return World; }

	//! Takes `damage` from the health (not below 0; negative damage heals).
	//! Nothing when `node` is null or the actor is dead already. The die list
	//! (then the actor dies) or the hit list runs with `node` as current node.
	void hit(s32 damage, ISceneNode* node);

	s32 getMode() const { return Mode; }
	void setMode(s32 mode) { Mode = mode; }
	s32 getHealth() const { return Health; }
	void setHealth(s32 health) { Health = health; }
	f32 getMovementSpeed() const { return MovementSpeed; }
	void setMovementSpeed(f32 speed) { MovementSpeed = speed; }
	void setActivationRadius(f32 radius) { ActivationRadius = radius; }
	void setCanFly(bool on) { CanFly = on; }
	void setTags(const c8* tags) { Tags = tags ? tags : ""; }
	const core::stringc& getTags() const { return Tags; }
	void setAttacksActorsWithTags(const c8* tags) { AttackTags = tags ? tags : ""; }
	void setPatrol(f32 radius, s32 waitMs)
	{
		PatrolRadius = radius;
		PatrolWaitTime = waitMs;
	}
	void setTurnTime(s32 ms) { TurnTime = ms; }
	void setPathNodeId(s32 id) { PathNodeId = id; }
	void setAdditionalRotation(const core::vector3df& degrees) { AdditionalRotation = degrees; }
	//! Stand, walk, attack and die.
	void setAnimationNames(const c8* stand, const c8* walk, const c8* attack, const c8* die);
	const core::stringc& getAnimationName(u32 index) const { return Animations[index < 4 ? index : 0]; }

	s32 getState() const { return State; }
	//! True only while the attack list runs (a shoot action then shoots
	//! along the attack line).
	bool isAttackingNow() const { return AttackingNow; }
	//! The centres of the actor's and the target's boxes when the attack
	//! started.
	const core::line3df& getAttackLine() const { return AttackLine; }
	const core::vector3df& getWalkTarget() const { return WalkTarget; }
	bool isActivated() const { return Activated; }

	//! The weapon range of the first shoot action in the attack list, 1000
	//! without one.
	f32 getAttackRange();

private:
	//! Attaches to a new node: its start position and the clock.
	void attach(ISceneNode* node, u32 now);
	void animateWalking(const core::vector3df& p, u32 dt, u32 now);
	void animateAttacking(const core::vector3df& p, u32 dt, u32 now);
	void animateIdle(const core::vector3df& p, u32 now);
	ISceneNode* findEnemy(u32 now);
	void searchEnemies(ISceneNode* node, const core::vector3df& from, ISceneNode*& best, f32& bestDistance);
	bool lineOfSight(ISceneNode* other) const;
	void startWalking(const core::vector3df& target, const core::vector3df& p, u32 now);
	void startAttack(ISceneNode* enemy, u32 now);
	void turnTowards(core::vector3df direction, s32 turnTime, u32 elapsed);
	//! Plays animation 0 stand, 1 walk, 2 attack, 3 die; returns its
	//! duration (0 without one).
	s32 play(u32 index);
	//! In the authoring tool: picks names for the animations left empty.
	void fillEmptyAnimationNames(ISceneNode* node);
	//! The distance at which a walk target counts as reached.
	f32 reachDistance() const;

	s32 Mode = EGM_PATROL;
	f32 MovementSpeed = 50.0f;
	f32 ActivationRadius = 200.0f;
	bool CanFly = false;
	s32 Health = 100;
	core::stringc Tags = "anyactor";
	core::stringc AttackTags = "anyactor";
	f32 PatrolRadius = 150.0f;
	s32 PatrolWaitTime = 4000;
	s32 TurnTime = 500;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	s32 PathNodeId = -1;
	//! Stand, walk, attack, die.
	core::stringc Animations[4];

	s32 State = EGS_IDLE;
	u32 NextSearchTime = 0;
	u32 LastPatrolTime = 0;
	core::vector3df WalkTarget;
	core::vector3df WalkStart;
	u32 StateStartTime = 0;
	u32 StateTime = 0;
	s32 StateDuration = 0;
	bool AttackDone = false;
	bool Activated = false;
	bool AttackingNow = false;
	core::line3df AttackLine;
	s32 PathIndex = 0;
	ITriangleSelector* World = nullptr;
	ISceneNode* Node = nullptr;
	u32 LastTime = 0;
	core::vector3df StartPosition;
	core::vector3df DeathPosition;
};
} // namespace orv::scene
