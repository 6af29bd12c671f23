// The action records of documents: action lists (chunk 29 holding one chunk
// 30 per action) and the fields of every action type, in stored order.
//
// Each record type comes with a visit function that names its fields in the
// order they are stored. The reader of the document, the document writer and
// the inspector all walk a record through it, so the three can never disagree
// about the layout. A visitor provides:
//   static constexpr bool Reading;            true while a record is read
//   field(name, s32&) / (f32&) / (bool&) / (u8&) / (stringc&) / (vector3df&)
//   nodeId(name, s32&)                         a node id, -1 for none
//   path(name, stringc&)                       a file name or texture reference
//   reserved()                                 a 4-byte word written as 0
//   flags(name, s32& flags, s32 written)       a flags word; writers store `written`
//   list(name, SKelvActionListRecord&)         a has-list field and the list
//   textures(name, array of stringc&)          a count and that many texture references
//   scriptProperties(array of SKelvScriptProperty&)   the property block of script classes
#pragma once

#include <variant>
#include <vector>

#include "engine/core/orvString.h"
#include "engine/core/vector3d.h"

namespace orv::kelv
{
//! Chunk tags of action lists.
enum E_KELV_ACTION_TAG : u16
{
	EKAT_ACTION_LIST = 29,
	EKAT_ACTION = 30
};

//! Action type ids as stored in front of each action record.
enum E_KELV_ACTION_TYPE : s32
{
	EKAT_VISIBILITY = 0,
	EKAT_POSITION = 1,
	EKAT_ROTATION = 2,
	EKAT_SCALE = 3,
	EKAT_TEXTURE = 4,
	EKAT_PLAY_SOUND = 5,
	EKAT_STOP_SOUND = 6,
	EKAT_EXECUTE_JAVASCRIPT = 7,
	EKAT_OPEN_WEBPAGE = 8,
	EKAT_SET_ANIMATION = 9,
	EKAT_SWITCH_TO_SCENE = 10,
	EKAT_SET_ACTIVE_CAMERA = 11,
	EKAT_SET_CAMERA_TARGET = 12,
	EKAT_SHOOT = 13,
	EKAT_QUIT = 14,
	EKAT_SET_OVERLAY_TEXT = 15,
	EKAT_SET_VARIABLE = 16,
	EKAT_IF = 17,
	EKAT_RESTART_BEHAVIORS = 18,
	EKAT_STORE_LOAD_VARIABLE = 19,
	EKAT_RELOAD_SCENE = 20,
	EKAT_DO_IN_THE_FUTURE = 21,
	EKAT_CLONE = 22,
	EKAT_DELETE = 23,
	EKAT_EXTENSION_SCRIPT = 24,
	EKAT_COUNT = 25
};

//! A short name for each action type ("set or change a variable"), or null
//! outside 0 to 24.
const c8* kelvActionTypeName(s32 type);

struct SKelvActionRecord;

//! An action list as stored after a has-list field.
struct SKelvActionListRecord
{
	//! False when the owner stores no list (its has-list field is 0, or the
	//! chunk after it is not a list).
	bool Present = false;
	std::vector<SKelvActionRecord> Actions;
};

//! A node an action acts on: an id, or the node current when the list runs.
struct SKelvActionTarget
{
	s32 Id = -1;
	bool UseCurrent = false;
};

//! One configured property of a script-defined behaviour or action.
struct SKelvScriptProperty
{
	//! 0 integer, 1 float, 2 text, 3 bool, 4 integer, 5 colour, 6 vector,
	//! 7 texture, 8 node id, 9 action list.
	s32 Kind = 0;
	core::stringc Name;
	//! Kind 2, and the texture name of kind 7.
	core::stringc Text;
	core::vector3df Vector = core::vector3df(0, 0, 0);
	f32 Float = 0.0f;
	//! Kinds 0, 3, 4, 5 and 8.
	s32 Integer = 0;
	//! Kind 9.
	SKelvActionListRecord List;
};

//! The highest property kind.
constexpr s32 KELV_SCRIPT_PROPERTY_KIND_MAX = 9;

// --- the records, one per action type -------------------------------------------

//! Types 0 and 21: 0 make invisible, 1 make visible, 2 toggle.
struct SKelvVisibilityAction
{
	s32 Mode = 2;
	SKelvActionTarget Target;
};

struct SKelvPositionAction
{
	//! 0 fixed, 1 move by vector, 2 relative to a node, 3 along facing
	//! direction, 4 random in area, 5 relative to the last bullet impact.
	s32 PositionType = 0;
	SKelvActionTarget Target;
	core::vector3df Vector = core::vector3df(0, 0, 0);
	//! Stored for type 4 only.
	core::vector3df MaxPosition = core::vector3df(0, 0, 0);
	SKelvActionTarget Relative;
	bool MoveAnimated = false;
	s32 TimeMs = 0;
};

struct SKelvRotationAction
{
	//! 0 absolute, 1 rotate by.
	s32 RotationType = 0;
	SKelvActionTarget Target;
	core::vector3df Vector = core::vector3df(0, 0, 0);
	bool RotateAnimated = false;
	s32 TimeMs = 0;
};

struct SKelvScaleAction
{
	//! 0 absolute, 1 scale by.
	s32 ScaleType = 0;
	SKelvActionTarget Target;
	core::vector3df Vector = core::vector3df(1, 1, 1);
};

struct SKelvTextureAction
{
	//! 0 all textures, 1 the material with the index.
	s32 Mode = 0;
	SKelvActionTarget Target;
	core::stringc Texture;
	//! Stored for mode 1 only.
	s32 MaterialIndex = 0;
};

struct SKelvPlaySoundAction
{
	bool Looped = false;
	core::stringc SoundFileName;
	f32 Radius3D = 100.0f;
	//! 0 or below: unset.
	f32 MaxDistance = -1.0f;
	f32 Volume = 1.0f;
	bool PlayAs2D = true;
	SKelvActionTarget Relative;
	core::vector3df Position3D = core::vector3df(0, 0, 0);
};

struct SKelvStopSoundAction
{
	s32 StopMode = 0;
};

struct SKelvScriptAction
{
	core::stringc JavaScript;
};

struct SKelvOpenWebpageAction
{
	core::stringc URL = "http://";
	core::stringc Target = "_blank";
};

struct SKelvSetAnimationAction
{
	SKelvActionTarget Target;
	bool Loop = true;
	core::stringc AnimationName;
};

//! Types 10 and 20.
struct SKelvSceneAction
{
	core::stringc Scene;
};

struct SKelvSetActiveCameraAction
{
	s32 CameraId = -1;
};

struct SKelvCameraTargetAction
{
	//! 0 fixed, 1 move by vector, 2 relative to a node.
	s32 PositionType = 0;
	SKelvActionTarget Target;
	core::vector3df Vector = core::vector3df(0, 0, 0);
	SKelvActionTarget Relative;
	bool MoveAnimated = false;
	s32 TimeMs = 0;
};

struct SKelvShootAction
{
	//! 0 direct hit, 1 a clone of a node as bullet.
	s32 Bullet = 0;
	s32 Damage = 1;
	f32 BulletSpeed = 1.0f;
	s32 BulletNodeId = -1;
	f32 WeaponRange = 1000.0f;
	//! -1: the current actor or camera.
	s32 ShootFromId = -1;
	bool ShootToCameraTarget = false;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	SKelvActionListRecord ImpactActions;
	core::vector3df Displacement = core::vector3df(0, 0, 0);
};

struct SKelvQuitAction
{
};

struct SKelvOverlayTextAction
{
	SKelvActionTarget Target;
	core::stringc Text;
};

struct SKelvSetVariableAction
{
	core::stringc VariableName;
	//! 0 set, 1 add, 2 subtract, 3 divide, 4 integer divide, 5 multiply,
	//! 6 integer multiply.
	s32 Operation = 0;
	//! 0 the value text, 1 the variable the value text names.
	s32 ValueType = 0;
	core::stringc Value;
};

struct SKelvIfAction
{
	//! Bit 0: an else list may follow.
	s32 Flags = 1;
	core::stringc VariableName;
	//! 0 equal, 1 not equal, 2 bigger, 3 smaller.
	s32 Comparison = 0;
	s32 ValueType = 0;
	core::stringc Value;
	SKelvActionListRecord Then;
	SKelvActionListRecord Else;
};

struct SKelvRestartBehaviorsAction
{
	SKelvActionTarget Target;
};

struct SKelvStoreLoadVariableAction
{
	core::stringc VariableName;
	bool Load = false;
};

struct SKelvCloneAction
{
	SKelvActionTarget Target;
	SKelvActionListRecord WithClone;
};

struct SKelvDeleteAction
{
	SKelvActionTarget Target;
	s32 TimeMs = 0;
};

struct SKelvExtensionScriptRecord
{
	core::stringc ClassName;
	std::vector<SKelvScriptProperty> Properties;
};

//! A record of one of several types: its type id and the fields of that type.
template <class TFields> struct SKelvTypedRecord
{
	s32 Type = -1;
	TFields Data;

	//! The fields as T; they are made (with T's defaults) when the record
	//! holds another kind.
	template <class T> T& as()
	{
		if (T* fields = std::get_if<T>(&Data))
			return *fields;
		return Data.template emplace<T>();
	}
	//! Null when the record holds another kind.
	template <class T> const T* get() const { return std::get_if<T>(&Data); }
};

//! One action: its type id and the fields of that type.
struct SKelvActionRecord
	: SKelvTypedRecord<std::variant<std::monostate, SKelvVisibilityAction, SKelvPositionAction, SKelvRotationAction,
		SKelvScaleAction, SKelvTextureAction, SKelvPlaySoundAction, SKelvStopSoundAction, SKelvScriptAction,
		SKelvOpenWebpageAction, SKelvSetAnimationAction, SKelvSceneAction, SKelvSetActiveCameraAction,
		SKelvCameraTargetAction, SKelvShootAction, SKelvQuitAction, SKelvOverlayTextAction, SKelvSetVariableAction,
		SKelvIfAction, SKelvRestartBehaviorsAction, SKelvStoreLoadVariableAction, SKelvCloneAction,
		SKelvDeleteAction, SKelvExtensionScriptRecord>>
{
};

//! A record of the type with its defaults.
SKelvActionRecord makeKelvActionRecord(s32 type);

// --- field order ------------------------------------------------------------------

template <class V> void visitTarget(V& v, SKelvActionTarget& t)
{
	v.nodeId("Target", t.Id);
	v.field("UseCurrentSceneNode", t.UseCurrent);
}

//! A flags word whose bit 0 switches an option on, and the time that follows
//! it only when it is on (the animated moves and turns).
template <class V> void visitSwitchAndTime(V& v, bool& on, s32* timeMs)
{
	s32 flags = on ? 1 : 0;
	v.flags("Flags", flags, flags);
	on = (flags & 1) != 0;
	if (on && timeMs)
		v.field("TimeMs", *timeMs);
}

//! The second node of an action: the current-node switch, then the id.
template <class V> void visitRelative(V& v, SKelvActionTarget& t)
{
	v.field("RelativeIsCurrentSceneNode", t.UseCurrent);
	v.nodeId("RelativeTo", t.Id);
}

//! The property block of script-defined behaviours and actions, after the
//! class name.
template <class V> void visitExtensionScript(V& v, SKelvExtensionScriptRecord& r)
{
	v.field("ClassName", r.ClassName);
	v.reserved();
	v.scriptProperties(r.Properties);
}

//! Visits the fields of an action record of `r.Type` (after the type id).
//! False for a type outside 0 to 24; nothing is visited then.
template <class V> bool visitActionFields(V& v, SKelvActionRecord& r)
{
	switch (r.Type)
	{
	case EKAT_VISIBILITY:
	case EKAT_DO_IN_THE_FUTURE:
	{
		auto& f = r.as<SKelvVisibilityAction>();
		v.field("Mode", f.Mode);
		visitTarget(v, f.Target);
		v.reserved();
		return true;
	}
	case EKAT_POSITION:
	{
		auto& f = r.as<SKelvPositionAction>();
		v.field("PositionType", f.PositionType);
		visitTarget(v, f.Target);
		v.field("Vector", f.Vector);
		if (f.PositionType == 4)
			v.field("MaxPosition", f.MaxPosition);
		visitRelative(v, f.Relative);
		visitSwitchAndTime(v, f.MoveAnimated, &f.TimeMs);
		return true;
	}
	case EKAT_ROTATION:
	{
		auto& f = r.as<SKelvRotationAction>();
		v.field("RotationType", f.RotationType);
		visitTarget(v, f.Target);
		v.field("Vector", f.Vector);
		visitSwitchAndTime(v, f.RotateAnimated, &f.TimeMs);
		return true;
	}
	case EKAT_SCALE:
	{
		auto& f = r.as<SKelvScaleAction>();
		v.field("ScaleType", f.ScaleType);
		visitTarget(v, f.Target);
		v.field("Vector", f.Vector);
		v.reserved();
		return true;
	}
	case EKAT_TEXTURE:
	{
		auto& f = r.as<SKelvTextureAction>();
		v.field("Mode", f.Mode);
		visitTarget(v, f.Target);
		v.path("Texture", f.Texture);
		if (f.Mode == 1)
			v.field("MaterialIndex", f.MaterialIndex);
		v.reserved();
		return true;
	}
	case EKAT_PLAY_SOUND:
	{
		auto& f = r.as<SKelvPlaySoundAction>();
		visitSwitchAndTime(v, f.Looped, nullptr);
		v.path("SoundFileName", f.SoundFileName);
		v.field("3DRadius", f.Radius3D);
		v.field("MaxDistance", f.MaxDistance);
		v.field("Volume", f.Volume);
		v.field("PlayAs2D", f.PlayAs2D);
		v.nodeId("RelativeTo", f.Relative.Id);
		v.field("RelativeIsCurrentSceneNode", f.Relative.UseCurrent);
		v.field("3DPosition", f.Position3D);
		return true;
	}
	case EKAT_STOP_SOUND:
		v.field("StopMode", r.as<SKelvStopSoundAction>().StopMode);
		return true;
	case EKAT_EXECUTE_JAVASCRIPT:
		v.reserved();
		v.field("JavaScript", r.as<SKelvScriptAction>().JavaScript);
		return true;
	case EKAT_OPEN_WEBPAGE:
	{
		auto& f = r.as<SKelvOpenWebpageAction>();
		v.reserved();
		v.field("URL", f.URL);
		v.field("Target", f.Target);
		return true;
	}
	case EKAT_SET_ANIMATION:
	{
		auto& f = r.as<SKelvSetAnimationAction>();
		visitTarget(v, f.Target);
		v.field("Loop", f.Loop);
		v.field("AnimationName", f.AnimationName);
		v.reserved();
		return true;
	}
	case EKAT_SWITCH_TO_SCENE:
		v.field("Scene", r.as<SKelvSceneAction>().Scene);
		v.reserved();
		return true;
	case EKAT_SET_ACTIVE_CAMERA:
		v.nodeId("Camera", r.as<SKelvSetActiveCameraAction>().CameraId);
		v.reserved();
		return true;
	case EKAT_SET_CAMERA_TARGET:
	{
		auto& f = r.as<SKelvCameraTargetAction>();
		v.field("PositionType", f.PositionType);
		visitTarget(v, f.Target);
		v.field("Vector", f.Vector);
		visitRelative(v, f.Relative);
		visitSwitchAndTime(v, f.MoveAnimated, &f.TimeMs);
		return true;
	}
	case EKAT_SHOOT:
	{
		auto& f = r.as<SKelvShootAction>();
		v.field("Bullet", f.Bullet);
		v.field("Damage", f.Damage);
		v.field("BulletSpeed", f.BulletSpeed);
		v.nodeId("BulletNode", f.BulletNodeId);
		v.field("WeaponRange", f.WeaponRange);
		const bool displaced = !f.Displacement.equals(core::vector3df(0, 0, 0), 0.000001f);
		s32 flags = 0;
		v.flags("Flags", flags,
			(f.ShootFromId != -1 ? 1 : 0) | (f.ImpactActions.Present ? 2 : 0) | (displaced ? 4 : 0));
		if (flags & 1)
		{
			v.nodeId("ShootFrom", f.ShootFromId);
			v.field("ShootToCameraTarget", f.ShootToCameraTarget);
			v.field("AdditionalShootRotation", f.AdditionalRotation);
		}
		if (flags & 2)
			v.list("ActionOnImpact", f.ImpactActions);
		if (flags & 4)
			v.field("ShootPositionDisplacement", f.Displacement);
		return true;
	}
	case EKAT_QUIT:
		r.as<SKelvQuitAction>();
		v.reserved();
		return true;
	case EKAT_SET_OVERLAY_TEXT:
	{
		auto& f = r.as<SKelvOverlayTextAction>();
		v.reserved();
		visitTarget(v, f.Target);
		v.field("Text", f.Text);
		return true;
	}
	case EKAT_SET_VARIABLE:
	{
		auto& f = r.as<SKelvSetVariableAction>();
		v.reserved();
		v.field("VariableName", f.VariableName);
		v.field("Operation", f.Operation);
		v.field("ValueType", f.ValueType);
		v.field("Value", f.Value);
		return true;
	}
	case EKAT_IF:
	{
		auto& f = r.as<SKelvIfAction>();
		v.flags("Flags", f.Flags, 1);
		v.field("VariableName", f.VariableName);
		v.field("If", f.Comparison);
		v.field("ValueType", f.ValueType);
		v.field("Value", f.Value);
		v.list("Action", f.Then);
		if (f.Flags & 1)
			v.list("Else", f.Else);
		return true;
	}
	case EKAT_RESTART_BEHAVIORS:
		visitTarget(v, r.as<SKelvRestartBehaviorsAction>().Target);
		v.reserved();
		return true;
	case EKAT_STORE_LOAD_VARIABLE:
	{
		auto& f = r.as<SKelvStoreLoadVariableAction>();
		v.reserved();
		v.field("VariableName", f.VariableName);
		v.field("Load", f.Load);
		return true;
	}
	case EKAT_RELOAD_SCENE:
		v.reserved();
		v.field("Scene", r.as<SKelvSceneAction>().Scene);
		return true;
	case EKAT_CLONE:
	{
		auto& f = r.as<SKelvCloneAction>();
		visitTarget(v, f.Target);
		v.reserved();
		v.list("ActionToDoWithClone", f.WithClone);
		return true;
	}
	case EKAT_DELETE:
	{
		auto& f = r.as<SKelvDeleteAction>();
		visitTarget(v, f.Target);
		v.field("TimeUntilDeletionMs", f.TimeMs);
		v.reserved();
		return true;
	}
	case EKAT_EXTENSION_SCRIPT:
		visitExtensionScript(v, r.as<SKelvExtensionScriptRecord>());
		return true;
	default:
		return false;
	}
}

//! Visits the stored value of a script property after its kind and name.
//! False for a kind outside 0 to 9 (nothing is visited then).
template <class V> bool visitScriptPropertyValue(V& v, SKelvScriptProperty& p)
{
	switch (p.Kind)
	{
	case 0:
	case 3:
	case 4:
	case 5:
	case 8:
		v.field("Value", p.Integer);
		return true;
	case 1:
		v.field("Value", p.Float);
		return true;
	case 2:
		v.field("Value", p.Text);
		return true;
	case 6:
		v.field("Value", p.Vector);
		return true;
	case 7:
		v.path("Value", p.Text);
		return true;
	case 9:
		v.list("Value", p.List);
		return true;
	default:
		return false;
	}
}
} // namespace orv::kelv
