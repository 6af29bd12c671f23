// Special variables: names of the form "#" node "." property that stand for
// a property of a node's behaviours (or of the sound engine, for the node
// "system") instead of a stored value. A lookup builds a variable holding the
// property's value; writing it back sets the property.
//
// Properties (exact, lower case): "health" (the game actor's health),
// "movementspeed" (the first-person camera's, else the keyboard-controlled
// character's, else the game actor's speed), "damage" (of the shoot actions
// in the node's behaviours), "colsmalldistance" (the collision response's
// sliding speed), "soundvolume" (the master volume, 0 to 100). Any other
// property reads as integer 0 and writes nothing.
#pragma once

#include "engine/core/orvString.h"

namespace orv
{
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace kelv
{
class IVNVariable;
}
} // namespace orv

namespace snd
{
class ISoundEngine;
}

namespace orv::app
{
struct SKelvSpecialName
{
	//! Null for "system".
	scene::ISceneNode* Node = nullptr;
	core::stringc Property;
};

//! Splits a special name. False for ordinary names: no active scene, no '#'
//! first, no '.', an empty property, or a node name (other than "system")
//! that names no node of the scene.
bool parseKelvSpecialName(const c8* name, scene::ISceneManager* activeScene, SKelvSpecialName& out);

//! Sets `variable` to the value the special name stands for.
void readKelvSpecialVariable(const SKelvSpecialName& name, kelv::IVNVariable& variable, snd::ISoundEngine* sound);

//! Writes the variable's value into the property the special name stands for.
void applyKelvSpecialVariable(const SKelvSpecialName& name, kelv::IVNVariable& variable, snd::ISoundEngine* sound);
} // namespace orv::app
