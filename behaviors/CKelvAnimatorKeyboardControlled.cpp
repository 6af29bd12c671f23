/*
 * Drives a node from the keyboard. OnEvent records which mapped actions are held and whether Shift
 * is down. Once per frame, animate turns the node, moves it along its forward direction
 * (optionally with acceleration and gliding) and plays the named animations, handing jumps to the
 * node's collision response behaviour. On each node change it registers or unregisters itself as
 * an event receiver. In the authoring tool it only fills empty animation names from the mesh.
 * Attributes and behaviour records load and store the same settings.
 */
#include "behaviors/CKelvAnimatorKeyboardControlled.h"

#include <algorithm>
#include <vector>

#include "behaviors/CKelvAnimator3rdPersonCamera.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/KelvCharacterAnimation.h"
#include "document/KelvRecordTags.h"
#include "engine/device/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISkinnedMesh.h"

namespace orv::scene
{
namespace
{
// Indexed by EAnimation (stand, walk, jump, run), so readAttributes can loop 0 to 3 while
// writeAttributes writes in its own order.
const c8* const AnimationAttributes[4] = {"StandAnimation", "WalkAnimation", "JumpAnimation", "RunAnimation"};

//! Whether `node` is `root` or below it, comparing pointers only (a node
//! that was deleted is never looked at).
bool isInTree(ISceneNode* root, const ISceneNode* node)
{
	if (root == node)
		return true;
	for (ISceneNode* child : root->getChildren())
		if (isInTree(child, node))
			return true;
	return false;
}
} // namespace

CKelvAnimatorKeyboardControlled::CKelvAnimatorKeyboardControlled(ISceneManager* manager, f32 rotateSpeed,
	f32 moveSpeed, f32 jumpSpeed, const SCamKeyMap* keyMap, u32 keyMapSize)
	: CKelvAnimatorBase(manager), CursorControl(manager ? manager->getCursorControl() : nullptr),
	  MoveSpeed(moveSpeed), RunSpeed(moveSpeed * 2.0f), RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed)
{
	setDebugName("CKelvAnimatorKeyboardControlled");
	// The grab here is matched by the drop in the destructor.
	if (CursorControl)
		CursorControl->grab();
	// A null map or a zero size falls back to the default map.
	if (keyMap && keyMapSize)
		setKeyMap(keyMap, keyMapSize);
	else
		setKelvDefaultKeyMap(KeyMap);
}

CKelvAnimatorKeyboardControlled::~CKelvAnimatorKeyboardControlled()
{
	if (CursorControl)
		CursorControl->drop();
}

void CKelvAnimatorKeyboardControlled::setKeyMap(const SCamKeyMap* map, u32 count)
{
	setKelvKeyMap(KeyMap, map, count, EKKA_COUNT);
}

void CKelvAnimatorKeyboardControlled::setAcceleration(bool on, f32 acceleration, f32 deceleration)
{
	UseAcceleration = on;
	AccelerationSpeed = acceleration;
	DecelerationSpeed = deceleration;
}

void CKelvAnimatorKeyboardControlled::setAnimationNames(
	const c8* stand, const c8* walk, const c8* jump, const c8* run)
{
	Animations[EA_STAND] = stand ? stand : "";
	Animations[EA_WALK] = walk ? walk : "";
	Animations[EA_JUMP] = jump ? jump : "";
	Animations[EA_RUN] = run ? run : "";
}

bool CKelvAnimatorKeyboardControlled::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_KEY_INPUT_EVENT)
		return false;
	// Run follows the Shift flag of every key event, including keys that are not in the map.
	Run = event.KeyInput.Shift;
	const s32 action = findKelvKeyAction(KeyMap, event.KeyInput.Key);
	// Only results from 0 to EKKA_COUNT-1 index KeysDown; any other result leaves the held keys
	// unchanged. Returning false passes the event on to other receivers.
	if (action >= 0 && action < EKKA_COUNT)
		KeysDown[action] = event.KeyInput.PressedDown;
	return false;
}

bool CKelvAnimatorKeyboardControlled::followedByActiveCamera(ISceneNode* node) const
{
	ICameraSceneNode* camera = Manager->getActiveCamera();
	if (!camera)
		return true;
	auto* follow =
		dynamic_cast<CKelvAnimator3rdPersonCamera*>(camera->findAnimatorOfType(kelv::EKBT_CAMERA_THIRD_PERSON));
	return follow && follow->getFollowedNode() == node;
}

void CKelvAnimatorKeyboardControlled::play(ISceneNode* node, EAnimation animation, bool reverse)
{
	// Only the jump plays once; stand, walk and run loop. Reverse is used when walking backwards.
	const bool loop = animation != EA_JUMP;
	playKelvNamedAnimation(node, Animations[animation], loop, reverse, true);
}

void CKelvAnimatorKeyboardControlled::animate(ISceneNode* node, u32 timeMs)
{
	// The branches are exclusive, so in the authoring tool registration never changes. Node is
	// updated in every case, so this block runs once per node change.
	if (node != Node && Manager)
	{
		if (isEditor())
			fillEmptyAnimationNames(node);
		else if (node && !Registered)
			Registered = Manager->registerEventReceiver(this) >= 0;
		else if (!node && Registered)
		{
			Registered = false;
			Manager->unregisterEventReceiver(this);
		}
		Node = node;
	}
	// Starting LastTime at the first frame's time makes the first dt 0 instead of timeMs.
	if (FirstUpdate)
	{
		LastTime = timeMs;
		FirstUpdate = false;
	}
	if (!node || !Manager || isEditor())
		return;
	if (DisableWithoutActiveCamera && !followedByActiveCamera(node))
		return;

	// Milliseconds; the u32 subtraction also gives the right gap after the clock wraps.
	const f32 dt = static_cast<f32>(timeMs - LastTime);
	LastTime = timeMs;

	// Turning; both keys held cancel.
	core::vector3df rotation = node->getRotation();
	// RotateSpeed is in degrees per second: at 300 and dt 16 the node turns 4.8 degrees.
	if (KeysDown[EKKA_TURN_LEFT])
		rotation.Y -= dt * RotateSpeed * 0.001f;
	if (KeysDown[EKKA_TURN_RIGHT])
		rotation.Y += dt * RotateSpeed * 0.001f;
	node->setRotation(rotation);

	// Forward: +z turned by the look correction, then by the node.
	core::matrix4 look;
	// AdditionalRotation is applied to +z before the node's rotation.
	look.setRotationDegrees(AdditionalRotation);
	core::matrix4 turn;
	turn.setRotationDegrees(rotation);
	core::vector3df forward(0, 0, 1);
	look.rotateVect(forward);
	turn.rotateVect(forward);
	forward.normalize();

	const bool forwardHeld = KeysDown[EKKA_MOVE_FORWARD];
	const bool backwardHeld = KeysDown[EKKA_MOVE_BACKWARD];
	const f32 speed = Run ? RunSpeed : MoveSpeed;
	// Speeds are units per millisecond: 0.1 with dt 16 steps 1.6 units.
	f32 step = speed * dt;
	// Velocity gains AccelerationSpeed times the speed each second. With acceleration 0.1 it
	// reaches full speed after 10 seconds.
	if (UseAcceleration && dt != 0.0f)
	{
		if (forwardHeld || backwardHeld)
		{
			// A change of direction restarts from 0 when deceleration is used; otherwise the
			// velocity is negated. DirectionForward starts false, so the first forward press
			// resets Velocity.
			if (forwardHeld != DirectionForward)
				Velocity = DecelerationSpeed != 0.0f ? 0.0f : -Velocity;
			// Both keys held count as backwards.
			DirectionForward = !backwardHeld;
			Velocity = std::min(Velocity + speed * AccelerationSpeed * dt / 1000.0f, speed);
			step = dt * Velocity;
		}
		else if (DecelerationSpeed == 0.0f)
			Velocity = 0.0f;
		else
		{
			// Velocity loses DecelerationSpeed times the speed each second; dropping below 0 stops
			// the node in this frame.
			Velocity -= speed * DecelerationSpeed * dt / 1000.0f;
			if (Velocity < 0.0f)
			{
				Velocity = 0.0f;
				step = 0.0f;
			}
			else
				step = dt * Velocity;
		}
	}

	// While gliding with no key held, the node keeps moving in the last direction given by
	// DirectionForward.
	const bool gliding = UseAcceleration && Velocity != 0.0f;
	if (forwardHeld || backwardHeld || gliding)
	{
		core::vector3df move = forward * step;
		// Both keys held move the node backwards, with or without acceleration.
		if (backwardHeld || (!forwardHeld && !DirectionForward))
			move = -move;
		node->setPosition(node->getPosition() + move);
	}

	// Null when the node has no collision response; then jumps are ignored and stand plays as soon
	// as movement stops.
	auto* response = static_cast<CKelvAnimatorCollisionResponse*>(node->findAnimatorOfType(kelv::EKBT_COLLISION_RESPONSE));
	if (forwardHeld || backwardHeld)
	{
		play(node, Run ? EA_RUN : EA_WALK, backwardHeld);
		MovingAnimation = true;
	}
	else if (MovingAnimation)
	{
		if (!response || !response->isFalling())
			play(node, EA_STAND, false);
		MovingAnimation = false;
	}

	// A held jump key jumps again each time the node stands on ground.
	if (KeysDown[EKKA_JUMP] && response && !response->isFalling())
	{
		response->jump(JumpSpeed);
		play(node, EA_JUMP, false);
	}
}

void CKelvAnimatorKeyboardControlled::fillEmptyAnimationNames(ISceneNode* node)
{
	ISkinnedMesh* mesh = nullptr;
	if (!kelvCharacterNode(node, &mesh))
		return;
	struct SRule
	{
		const c8* Equal;
		const c8* Contains;
		const c8* Otherwise;
	};
	// Stand, walk, jump, run: an equal name ranks 100, a containing one 10,
	// the fall-back 5; jump takes only "attack_walk".
	const SRule rules[4] = {{"stand", "stand", nullptr}, {"walk", "walk", "run"}, {"attack_walk", nullptr, nullptr},
		{"run", "run", "walk"}};
	// Only a strictly higher rank replaces the pick, so the first name of the best rank wins. For
	// "Idle", "Walk_fast" and "run", walk takes "Walk_fast" (10, above "run" at 5). The picked
	// name keeps its original case.
	for (u32 a = 0; a < 4; ++a)
	{
		// Names that are already set are kept.
		if (!Animations[a].empty())
			continue;
		s32 bestRank = 0;
		for (u32 i = 0; i < mesh->getNamedAnimationCount(); ++i)
		{
			const core::stringc& name = mesh->getNamedAnimation(i)->Name;
			const core::stringc lower = core::toLowerAscii(name);
			s32 rank = 0;
			if (lower == rules[a].Equal)
				rank = 100;
			else if (rules[a].Contains && lower.find(rules[a].Contains) != core::stringc::npos)
				rank = 10;
			else if (rules[a].Otherwise && lower.find(rules[a].Otherwise) != core::stringc::npos)
				rank = 5;
			if (rank > bestRank)
			{
				bestRank = rank;
				Animations[a] = name;
			}
		}
	}
}

ISceneNodeAnimator* CKelvAnimatorKeyboardControlled::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// RunSpeed is copied afterwards because the constructor sets it to twice the move speed. Held
	// keys, velocity, node and registration are not copied, so the copy registers itself on its
	// first animate.
	auto* copy = new CKelvAnimatorKeyboardControlled(newManager ? newManager : Manager, RotateSpeed, MoveSpeed,
		JumpSpeed);
	copy->KeyMap = KeyMap;
	copy->RunSpeed = RunSpeed;
	for (u32 i = 0; i < 4; ++i)
		copy->Animations[i] = Animations[i];
	copy->UseAcceleration = UseAcceleration;
	copy->AccelerationSpeed = AccelerationSpeed;
	copy->DecelerationSpeed = DecelerationSpeed;
	copy->AdditionalRotation = AdditionalRotation;
	copy->DisableWithoutActiveCamera = DisableWithoutActiveCamera;
	return copy;
}

void CKelvAnimatorKeyboardControlled::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addFloat("MoveSpeed", MoveSpeed);
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("JumpSpeed", JumpSpeed);
	out->addFloat("RunSpeed", RunSpeed);
	// The choices are the animation names of the character's mesh while
	// its node is still in the scene.
	std::vector<const c8*> choices;
	ISkinnedMesh* mesh = nullptr;
	if (Node && Manager && isInTree(Manager->getRoot(), Node) && Node->getType() == kelv::EKNODE_ANIMATED_MESH &&
		kelvCharacterNode(Node, &mesh))
		for (u32 i = 0; i < mesh->getNamedAnimationCount(); ++i)
			choices.push_back(mesh->getNamedAnimation(i)->Name.c_str());
	// The null entry ends the list of choices.
	choices.push_back(nullptr);
	// Written as stand, walk, run, jump.
	const u32 order[4] = {EA_STAND, EA_WALK, EA_RUN, EA_JUMP};
	for (u32 a : order)
		out->addEnum(AnimationAttributes[a], Animations[a].c_str(), choices.data());
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	out->addBool("DisableWithoutActiveCamera", DisableWithoutActiveCamera);
	out->addBool("UseAcceleration", UseAcceleration);
	// When absent, readAttributes keeps the current acceleration values.
	if (UseAcceleration)
	{
		out->addFloat("AccelerationSpeed", AccelerationSpeed);
		out->addFloat("DecelerationSpeed", DecelerationSpeed);
	}
}

void CKelvAnimatorKeyboardControlled::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	MoveSpeed = in->getAttributeAsFloat("MoveSpeed");
	RotateSpeed = in->getAttributeAsFloat("RotateSpeed");
	JumpSpeed = in->getAttributeAsFloat("JumpSpeed");
	RunSpeed = in->getAttributeAsFloat("RunSpeed");
	for (u32 a = 0; a < 4; ++a)
		Animations[a] = in->getAttributeAsString(AnimationAttributes[a]);
	AdditionalRotation = in->getAttributeAsVector3d("AdditionalRotationForLooking");
	DisableWithoutActiveCamera = in->getAttributeAsBool("DisableWithoutActiveCamera");
	UseAcceleration = in->getAttributeAsBool("UseAcceleration");
	if (in->existsAttribute("AccelerationSpeed"))
		AccelerationSpeed = std::clamp(in->getAttributeAsFloat("AccelerationSpeed"), 0.0f, 1.0f);
	if (in->existsAttribute("DecelerationSpeed"))
		DecelerationSpeed = std::clamp(in->getAttributeAsFloat("DecelerationSpeed"), 0.0f, 1.0f);
}

void CKelvAnimatorKeyboardControlled::applyRecord(
	const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvKeyboardControlledRecord>();
	if (!r)
		return;
	RunSpeed = r->RunSpeed;
	MoveSpeed = r->MoveSpeed;
	RotateSpeed = r->RotateSpeed;
	JumpSpeed = r->JumpSpeed;
	AdditionalRotation = r->AdditionalRotationForLooking;
	setAnimationNames(r->StandAnimation.c_str(), r->WalkAnimation.c_str(), r->JumpAnimation.c_str(),
		r->RunAnimation.c_str());
	// Bit 0 is the camera condition and bit 1 turns acceleration on.
	DisableWithoutActiveCamera = (r->Flags & 1) != 0;
	UseAcceleration = (r->Flags & 2) != 0;
	AccelerationSpeed = r->AccelerationSpeed;
	DecelerationSpeed = r->DecelerationSpeed;
}
} // namespace orv::scene
