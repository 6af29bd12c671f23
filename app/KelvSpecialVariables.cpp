/*
 * Maps "#node.property" names onto properties of a node's behaviours or of the sound engine.
 * parseKelvSpecialName splits the name and looks up the node in the active scene.
 * readKelvSpecialVariable then fills a variable from the property, and applyKelvSpecialVariable
 * writes a variable back; both look up the behaviour by type id on every call. The parse result
 * holds the node pointer found at parse time, and reading and applying use that pointer.
 */
#include "app/KelvSpecialVariables.h"

#include <algorithm>

#include "actions/CVNActionShoot.h"
#include "actions/IVNVariable.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/CKelvAnimatorKeyboardControlled.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "sound/ISoundEngine.h"

namespace orv::app
{
namespace
{
template <class T> T* findBehavior(scene::ISceneNode* node, s32 type)
{
	// The dynamic_cast gives null when the animator found for the type id is not of class T,
	// instead of a wrong cast.
	return node ? dynamic_cast<T*>(node->findAnimatorOfType(type)) : nullptr;
}

//! Calls `f` with each shoot action that the node's behaviours find, one
//! per behaviour, in behaviour order.
template <class F> void forEachShootAction(scene::ISceneNode* node, F&& f)
{
	const core::array<scene::ISceneNodeAnimator*>& behaviors = node->getAnimators();
	for (u32 i = 0; i < behaviors.size(); ++i)
	{
		// Each behaviour is asked for its shoot action; the dynamic_cast below skips null results
		// and actions of other classes.
		auto* action = static_cast<kelv::IVNAction*>(behaviors[i]->findActionOfType(kelv::EKAT_SHOOT));
		if (auto* shoot = dynamic_cast<kelv::CVNActionShoot*>(action))
			f(*shoot);
	}
}

} // namespace

bool parseKelvSpecialName(const c8* name, scene::ISceneManager* activeScene, SKelvSpecialName& out)
{
	if (!name || name[0] != '#' || !activeScene)
		return false;
	const core::stringc full(name);
	const size_t dot = full.find('.');
	// A name with no '.' or ending in '.' is treated as ordinary: "#door." has no property.
	if (dot == core::stringc::npos || dot + 1 >= full.size())
		return false;
	// The node name runs from after '#' to the first '.', so "#door.health" gives node "door" and
	// property "health"; any further dots stay in the property.
	const core::stringc nodeName = full.substr(1, dot - 1);
	out.Property = full.substr(dot + 1);
	out.Node = nullptr;
	// "system" succeeds with a null node; only soundvolume has an effect then, and node properties
	// read 0.
	if (nodeName == "system")
		return true;
	out.Node = activeScene->findNodeByName(nodeName.c_str());
	return out.Node != nullptr;
}

void readKelvSpecialVariable(const SKelvSpecialName& name, kelv::IVNVariable& variable, snd::ISoundEngine* sound)
{
	const core::stringc& p = name.Property;
	// Starting at integer 0 means that an unknown property, a missing node or a missing behaviour
	// reads as 0.
	variable.setInteger(0);
	if (p == "soundvolume")
	{
		if (sound)
			variable.setFloat(std::clamp(sound->getSoundVolume() * 100.0f, 0.0f, 100.0f));
		return;
	}
	scene::ISceneNode* node = name.Node;
	if (!node)
		return;
	if (p == "health")
	{
		if (auto* actor = findBehavior<scene::CKelvAnimatorGameAI>(node, kelv::EKBT_GAME_ACTOR))
			variable.setInteger(actor->getHealth());
	}
	else if (p == "movementspeed")
	{
		if (auto* camera = findBehavior<scene::CKelvAnimatorCameraFPS>(node, kelv::EKBT_CAMERA_FPS))
			variable.setFloat(camera->getMoveSpeed());
		else if (auto* keyboard =
		             findBehavior<scene::CKelvAnimatorKeyboardControlled>(node, kelv::EKBT_KEYBOARD_CONTROLLED))
			variable.setFloat(keyboard->getMoveSpeed());
		else if (auto* actor = findBehavior<scene::CKelvAnimatorGameAI>(node, kelv::EKBT_GAME_ACTOR))
			variable.setFloat(actor->getMovementSpeed());
	}
	else if (p == "damage")
	{
		// Each shoot action overwrites the value, so the last one in behaviour order is what gets
		// read.
		forEachShootAction(node, [&](kelv::CVNActionShoot& shoot) { variable.setInteger(shoot.getRecord().Damage); });
	}
	else if (p == "colsmalldistance")
	{
		if (auto* response =
		        findBehavior<scene::CKelvAnimatorCollisionResponse>(node, kelv::EKBT_COLLISION_RESPONSE))
			variable.setFloat(response->getSlidingSpeed());
	}
}

void applyKelvSpecialVariable(const SKelvSpecialName& name, kelv::IVNVariable& variable, snd::ISoundEngine* sound)
{
	const core::stringc& p = name.Property;
	if (p == "soundvolume")
	{
		if (sound)
			sound->setSoundVolume(std::clamp(variable.getFloat() / 100.0f, 0.0f, 1.0f));
		return;
	}
	scene::ISceneNode* node = name.Node;
	if (!node)
		return;
	if (p == "health")
	{
		auto* actor = findBehavior<scene::CKelvAnimatorGameAI>(node, kelv::EKBT_GAME_ACTOR);
		if (!actor)
			return;
		const s32 wanted = variable.getInteger();
		// The difference is computed in s64 so that a large negative wanted value cannot overflow.
		// A drop goes through hit, capped at the s32 maximum; any other change is set directly.
		// Example: health 80 and wanted 30 give hit(50); wanted 90 gives damage −10, so
		// setHealth(90).
		const s64 damage = static_cast<s64>(actor->getHealth()) - wanted;
		if (damage < 1)
			actor->setHealth(wanted);
		else
			actor->hit(damage > 2147483647 ? 2147483647 : static_cast<s32>(damage), node);
	}
	else if (p == "movementspeed")
	{
		const f32 speed = variable.getFloat();
		if (auto* camera = findBehavior<scene::CKelvAnimatorCameraFPS>(node, kelv::EKBT_CAMERA_FPS))
			camera->setMoveSpeed(speed);
		else if (auto* keyboard =
		             findBehavior<scene::CKelvAnimatorKeyboardControlled>(node, kelv::EKBT_KEYBOARD_CONTROLLED))
			keyboard->setMoveSpeed(speed);
		else if (auto* actor = findBehavior<scene::CKelvAnimatorGameAI>(node, kelv::EKBT_GAME_ACTOR))
			actor->setMovementSpeed(speed);
	}
	else if (p == "damage")
	{
		const s32 damage = variable.getInteger();
		// Every shoot action found receives the same damage.
		forEachShootAction(node, [&](kelv::CVNActionShoot& shoot) { shoot.getRecord().Damage = damage; });
	}
	else if (p == "colsmalldistance")
	{
		if (auto* response =
		        findBehavior<scene::CKelvAnimatorCollisionResponse>(node, kelv::EKBT_COLLISION_RESPONSE))
		{
			// The response is switched to a fixed sliding speed before the new speed is given to
			// it.
			response->useFixedSlidingSpeed();
			response->setSlidingSpeed(variable.getFloat());
		}
	}
}
} // namespace orv::app
