// The behaviour records of documents: a chunk 25 inside a node record holding
// the behaviour type id and the fields of that type, in stored order. The
// visit functions follow the convention of KelvActionRecords.h.
#pragma once

#include "document/KelvActionRecords.h"
#include "engine/io/orvAttributeText.h"

namespace orv::kelv
{
//! Behaviour type ids as stored in front of each behaviour record.
enum E_KELV_BEHAVIOR_TYPE : s32
{
	// Ids 100 to 117 run without gaps, and visitBehaviorFields has a case for each of them. Any
	// other id makes it return false, so a new type past 117 needs a case there and EKBT_LAST
	// moved with it.
	EKBT_ROTATION = 100,
	EKBT_FLY_STRAIGHT = 101,
	EKBT_FLY_CIRCLE = 102,
	EKBT_COLLISION_RESPONSE = 103,
	EKBT_CAMERA_FPS = 104,
	EKBT_CAMERA_MODEL_VIEWER = 105,
	EKBT_FOLLOW_PATH = 106,
	EKBT_ON_CLICK = 107,
	// The switch below reads this id into SKelvProximityRecord, whose fields describe a distance
	// trigger (enter or leave a radius around the camera or a node).
	EKBT_ON_COLLIDE = 108,
	EKBT_ANIMATE_TEXTURES = 109,
	EKBT_MOUSE_OVER = 110,
	EKBT_TIMER = 111,
	EKBT_KEY_PRESS = 112,
	EKBT_GAME_ACTOR = 113,
	EKBT_CAMERA_THIRD_PERSON = 114,
	EKBT_KEYBOARD_CONTROLLED = 115,
	EKBT_ON_FIRST_FRAME = 116,
	// Shares SKelvExtensionScriptRecord and visitExtensionScript with action type 24, so script
	// classes lay out their class name and properties alike in both places.
	EKBT_EXTENSION_SCRIPT = 117,
	EKBT_FIRST = EKBT_ROTATION,
	EKBT_LAST = EKBT_EXTENSION_SCRIPT
};

//! A short name for each behaviour type ("fly straight"), or null outside
//! 100 to 117.
const c8* kelvBehaviorTypeName(s32 type);

// Its whole record is this one vector; no reserved word follows it, unlike most other behaviour
// records.
struct SKelvRotationRecord
{
	//! Degrees per 10 ms around X, Y and Z.
	core::vector3df Rotation = core::vector3df(0, 0, 0);
};

struct SKelvFlyStraightRecord
{
	core::vector3df Start = core::vector3df(0, 0, 0);
	core::vector3df End = core::vector3df(0, 0, 0);
	s32 TimeForWay = 3000;
	bool Loop = true;
};

struct SKelvFlyCircleRecord
{
	core::vector3df Center = core::vector3df(0, 0, 0);
	core::vector3df Direction = core::vector3df(0, 1, 0);
	f32 Radius = 100.0f;
	//! Radians per millisecond.
	f32 Speed = 0.001f;
};

struct SKelvCollisionResponseRecord
{
	core::vector3df Size = core::vector3df(30, 60, 30);
	core::vector3df Gravity = core::vector3df(0, -1, 0);
	core::vector3df RelativePosition = core::vector3df(0, 0, 0);
	//! Bit 0 "EnableInclination".
	s32 Flags = 0;
	// Stored after the flags word and two reserved 4-byte words, so it is the last field of the
	// record.
	f32 SlidingSpeed = 0.0005f;
};

struct SKelvCameraFPSRecord
{
	f32 MaxVerticalAngle = 88.0f;
	f32 MoveSpeed = 0.1f;
	f32 RotateSpeed = 100.0f;
	f32 JumpSpeed = 0.0f;
	//! The inverse of "CanFly".
	bool CannotFly = true;
	//! Bit 0 "LookOnlyWhenMouseDown".
	s32 Flags = 0;
};

struct SKelvCameraModelViewerRecord
{
	f32 Radius = 100.0f;
	f32 RotateSpeed = 300.0f;
	//! The inverse of "VerticalMovementAllowed".
	bool VerticalLocked = false;
	//! Bit 0 "LookOnlyWhenMouseDown", bit 1 "SlideAfterMovementEnd", bit 2
	//! "AllowZooming".
	s32 Flags = 2;
	// Stored only when Flags bit 1 is set. Otherwise a read leaves the current value (500 in a
	// fresh record). The default Flags of 2 means a newly made record does write it.
	f32 SlidingSpeed = 500.0f;
	// MinZoom, MaxZoom and ZoomSpeed are stored together only under Flags bit 2, which the default
	// Flags of 2 leaves off.
	f32 MinZoom = 20.0f;
	f32 MaxZoom = 100.0f;
	f32 ZoomSpeed = 1.6f;
};

struct SKelvFollowPathRecord
{
	s32 TimeNeeded = 5000;
	bool LookIntoMovementDirection = false;
	// A plain text field here, unlike the game actor's PathToFollow, which is stored as a node id.
	core::stringc PathToFollow;
	bool OnlyMoveWhenCameraActive = true;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	//! 0 start again, 1 stop, 2 switch to camera, 3 start again and do
	//! action, 4 stop and do action.
	u8 WhenEndReached = 0;
	// Stored for every WhenEndReached value, not only for value 2.
	core::stringc Camera;
	// Has no flag of its own in the record. The writer derives the flags word from it: bit 0 is
	// set only when it is non-zero, and only then is the value stored.
	s32 TimeDisplacement = 0;
	//! Stored for "WhenEndReached" 3 and 4 only.
	SKelvActionListRecord Action;
};

struct SKelvOnClickRecord
{
	bool BoundingBoxTestOnly = false;
	bool NoClickWhenOccluded = false;
	// Follows a reserved word. v.list handles the has-list field and, when that is set, the list
	// chunk after it.
	SKelvActionListRecord Action;
};

struct SKelvProximityRecord
{
	//! 0 enters the radius, 1 leaves it.
	s32 TriggeredWhen = 0;
	//! 0 the active camera, 1 a scene node.
	s32 NearToWhat = 0;
	f32 Distance = 100.0f;
	// Stored whatever NearToWhat says, as a node id with -1 for none.
	s32 NearNodeId = -1;
	SKelvActionListRecord Action;
};

struct SKelvAnimateTexturesRecord
{
	//! 0 all materials, 1 the material with the index.
	s32 ChangeWhichMaterial = 1;
	s32 TimePerFrame = 200;
	// Stored even when ChangeWhichMaterial is 0, unlike the texture action's MaterialIndex, which
	// is stored for mode 1 only.
	s32 MaterialIndex = 0;
	bool Loop = true;
	// Stored last, through v.textures, as a count followed by that many texture references.
	std::vector<core::stringc> Textures;
};

struct SKelvMouseOverRecord
{
	bool BoundingBoxTestOnly = false;
	bool NoActionWhenOccluded = false;
	// The leave list is stored before the enter list. Swapping the two list calls in the visit
	// would misread every stored record.
	SKelvActionListRecord Leave;
	SKelvActionListRecord Enter;
};

struct SKelvTimerRecord
{
	s32 IntervalMs = 1000;
	SKelvActionListRecord Action;
};

struct SKelvKeyPressRecord
{
	//! 0 pressed down, 1 left up.
	s32 KeyEvent = 0;
	s32 Key = 0;
	bool OnlyIfCameraActive = false;
	SKelvActionListRecord Action;
};

struct SKelvGameActorRecord
{
	//! 0 the player, 1 stand still, 2 patrol randomly, 3 walk along a path.
	s32 Mode = 1;
	// kelvDefaultPatrolWait divides this by 1000 and treats exactly zero as an actor that does not
	// move.
	f32 MovementSpeed = 50.0f;
	f32 ActivationRadius = 300.0f;
	bool CanFly = false;
	s32 Health = 100;
	core::stringc Tags;
	core::stringc AttacksActorsWithTags;
	f32 PatrolRadius = 100.0f;
	s32 TurnTimeMs = 500;
	core::vector3df AdditionalRotationForLooking = core::vector3df(0, 0, 0);
	core::stringc StandAnimation;
	core::stringc WalkAnimation;
	core::stringc DieAnimation;
	core::stringc AttackAnimation;
	//! Stored for mode 3 only.
	s32 PathToFollow = -1;
	// Writers always set flags bit 0 and so always store it. Reading a record whose bit 0 is clear
	// fills it from kelvDefaultPatrolWait instead.
	s32 PatrolWaitTimeMs = 10000;
	// The four action lists are always stored, in this order: attack, activate, hit, die.
	SKelvActionListRecord OnAttack;
	SKelvActionListRecord OnActivate;
	SKelvActionListRecord OnHit;
	SKelvActionListRecord OnDie;
};

struct SKelvThirdPersonCameraRecord
{
	s32 FollowNodeId = -1;
	core::vector3df AdditionalRotationForLooking = core::vector3df(0, 0, 0);
	//! 0 fixed, 1 follow from behind, 2 follow from behind with fixed rotation.
	s32 FollowMode = 1;
	f32 FollowSmoothingSpeed = 1.0f;
	f32 TargetHeight = 0.0f;
	//! Bit 0 "CollideWithWorld".
	s32 Flags = 0;
};

struct SKelvKeyboardControlledRecord
{
	f32 RunSpeed = 0.2f;
	f32 MoveSpeed = 0.1f;
	f32 RotateSpeed = 0.1f;
	f32 JumpSpeed = 0.0f;
	core::vector3df AdditionalRotationForLooking = core::vector3df(0, 0, 0);
	core::stringc StandAnimation;
	core::stringc WalkAnimation;
	core::stringc JumpAnimation;
	core::stringc RunAnimation;
	//! Bit 0 "DisableWithoutActiveCamera", bit 1 "UseAcceleration".
	s32 Flags = 0;
	// Stored together with DecelerationSpeed only under Flags bit 1.
	f32 AccelerationSpeed = 0.1f;
	f32 DecelerationSpeed = 0.1f;
};

struct SKelvOnFirstFrameRecord
{
	bool AlsoOnReload = false;
	SKelvActionListRecord Action;
};

//! One behaviour: its type id and the fields of that type.
struct SKelvBehaviorRecord
	: SKelvTypedRecord<std::variant<std::monostate, SKelvRotationRecord, SKelvFlyStraightRecord, SKelvFlyCircleRecord,
		SKelvCollisionResponseRecord, SKelvCameraFPSRecord, SKelvCameraModelViewerRecord, SKelvFollowPathRecord,
		SKelvOnClickRecord, SKelvProximityRecord, SKelvAnimateTexturesRecord, SKelvMouseOverRecord,
		SKelvTimerRecord, SKelvKeyPressRecord, SKelvGameActorRecord, SKelvThirdPersonCameraRecord,
		SKelvKeyboardControlledRecord, SKelvOnFirstFrameRecord, SKelvExtensionScriptRecord>>
{
};

//! A record of the type with its defaults.
SKelvBehaviorRecord makeKelvBehaviorRecord(s32 type);

//! The patrol wait a game actor record without one gets: 10000 ms, or the
//! time to walk the patrol radius when the actor moves.
inline s32 kelvDefaultPatrolWait(const SKelvGameActorRecord& r)
{
	// Zero speed is caught before the division, which would otherwise divide by zero. With the
	// defaults, radius 100 and speed 50 give 100 / (50 / 1000) = 100 / 0.05 = 2000 ms.
	if (r.MovementSpeed == 0.0f)
		return 10000;
	// Truncated toward zero; values beyond the integer range are clamped
	// instead of being undefined.
	return io::truncateToS32(r.PatrolRadius / (r.MovementSpeed / 1000.0f));
}

//! Visits the fields of a behaviour record of `r.Type` (after the type id).
//! False for a type outside 100 to 117.
template <class V> bool visitBehaviorFields(V& v, SKelvBehaviorRecord& r)
{
	// Each case first calls r.as<T>(), which keeps fields of the right kind already in the record
	// and otherwise replaces them with T's defaults. A fresh record and one from
	// makeKelvBehaviorRecord are therefore read alike.
	switch (r.Type)
	{
	case EKBT_ROTATION:
		v.field("Rotation", r.as<SKelvRotationRecord>().Rotation);
		return true;
	case EKBT_FLY_STRAIGHT:
	{
		auto& f = r.as<SKelvFlyStraightRecord>();
		v.field("Start", f.Start);
		v.field("End", f.End);
		v.field("TimeForWay", f.TimeForWay);
		v.field("Loop", f.Loop);
		return true;
	}
	case EKBT_FLY_CIRCLE:
	{
		auto& f = r.as<SKelvFlyCircleRecord>();
		v.field("Center", f.Center);
		v.field("Direction", f.Direction);
		v.field("Radius", f.Radius);
		v.field("Speed", f.Speed);
		return true;
	}
	case EKBT_COLLISION_RESPONSE:
	{
		auto& f = r.as<SKelvCollisionResponseRecord>();
		v.field("Size", f.Size);
		v.field("Gravity", f.Gravity);
		v.field("RelativePosition", f.RelativePosition);
		// Writers store f.Flags as it stands, so every bit round-trips, not only bit 0.
		v.flags("Flags", f.Flags, f.Flags);
		// Two reserved words follow the flags: writers store 0 in each.
		v.reserved();
		v.reserved();
		v.field("SlidingSpeed", f.SlidingSpeed);
		return true;
	}
	case EKBT_CAMERA_FPS:
	{
		auto& f = r.as<SKelvCameraFPSRecord>();
		v.field("MaxVerticalAngle", f.MaxVerticalAngle);
		v.field("MoveSpeed", f.MoveSpeed);
		v.field("RotateSpeed", f.RotateSpeed);
		v.field("JumpSpeed", f.JumpSpeed);
		// Stored as the inverse of CanFly, so true here means the camera cannot fly.
		v.field("CannotFly", f.CannotFly);
		v.flags("Flags", f.Flags, f.Flags);
		return true;
	}
	case EKBT_CAMERA_MODEL_VIEWER:
	{
		auto& f = r.as<SKelvCameraModelViewerRecord>();
		v.field("Radius", f.Radius);
		v.field("RotateSpeed", f.RotateSpeed);
		v.field("VerticalMovementLocked", f.VerticalLocked);
		v.flags("Flags", f.Flags, f.Flags);
		// While reading, this tests the flags just read from the file, so which fields follow
		// depends on the file and not on the record's earlier value.
		if (f.Flags & 2)
			v.field("SlidingSpeed", f.SlidingSpeed);
		if (f.Flags & 4)
		{
			v.field("MinZoom", f.MinZoom);
			v.field("MaxZoom", f.MaxZoom);
			v.field("ZoomSpeed", f.ZoomSpeed);
		}
		return true;
	}
	case EKBT_FOLLOW_PATH:
	{
		auto& f = r.as<SKelvFollowPathRecord>();
		v.field("TimeNeeded(ms)", f.TimeNeeded);
		v.field("LookIntoMovementDirection", f.LookIntoMovementDirection);
		v.field("PathToFollow", f.PathToFollow);
		v.field("OnlyMoveWhenCameraActive", f.OnlyMoveWhenCameraActive);
		v.field("AdditionalRotation", f.AdditionalRotation);
		v.field("WhenEndReached", f.WhenEndReached);
		v.field("Camera", f.Camera);
		// A local flags word whose only bit says whether TimeDisplacement follows. A displacement
		// of 250 writes flags 1 and then 250; a displacement of 0 writes flags 0 and nothing more.
		s32 flags = 0;
		v.flags("Flags", flags, f.TimeDisplacement != 0 ? 1 : 0);
		if (flags & 1)
			v.field("TimeDisplacement", f.TimeDisplacement);
		// Only values 3 and 4 carry an action list. For the others nothing is visited, and a read
		// leaves Action as it was (not present in a fresh record).
		if (f.WhenEndReached == 3 || f.WhenEndReached == 4)
			v.list("Action", f.Action);
		return true;
	}
	case EKBT_ON_CLICK:
	{
		auto& f = r.as<SKelvOnClickRecord>();
		v.field("BoundingBoxTestOnly", f.BoundingBoxTestOnly);
		v.field("NoClickWhenOccluded", f.NoClickWhenOccluded);
		// A reserved word separates the switches from the action list, as it does in the
		// proximity, mouse over, timer, key press and first frame records.
		v.reserved();
		v.list("Action", f.Action);
		return true;
	}
	case EKBT_ON_COLLIDE:
	{
		auto& f = r.as<SKelvProximityRecord>();
		v.field("Triggered when", f.TriggeredWhen);
		v.field("Near to what", f.NearToWhat);
		v.field("Distance", f.Distance);
		// Stored for both NearToWhat values, not only when a scene node is chosen.
		v.nodeId("Near to which SceneNode", f.NearNodeId);
		v.reserved();
		v.list("Action", f.Action);
		return true;
	}
	case EKBT_ANIMATE_TEXTURES:
	{
		auto& f = r.as<SKelvAnimateTexturesRecord>();
		v.field("Change which material", f.ChangeWhichMaterial);
		v.field("TimePerFrame", f.TimePerFrame);
		v.field("Material Index to change", f.MaterialIndex);
		v.field("Loop", f.Loop);
		// The texture references end the record; nothing is visited after them.
		v.textures("Textures", f.Textures);
		return true;
	}
	case EKBT_MOUSE_OVER:
	{
		auto& f = r.as<SKelvMouseOverRecord>();
		v.field("BoundingBoxTestOnly", f.BoundingBoxTestOnly);
		v.field("NoActionWhenOccluded", f.NoActionWhenOccluded);
		v.reserved();
		v.list("ActionOnLeaveMouse", f.Leave);
		v.list("ActionOnEnterMouse", f.Enter);
		return true;
	}
	case EKBT_TIMER:
	{
		auto& f = r.as<SKelvTimerRecord>();
		v.field("IntervalMS", f.IntervalMs);
		v.reserved();
		v.list("Action", f.Action);
		return true;
	}
	case EKBT_KEY_PRESS:
	{
		auto& f = r.as<SKelvKeyPressRecord>();
		v.field("KeyEvent", f.KeyEvent);
		v.field("Key", f.Key);
		v.field("OnlyIfCameraActive", f.OnlyIfCameraActive);
		v.reserved();
		v.list("Action", f.Action);
		return true;
	}
	case EKBT_GAME_ACTOR:
	{
		auto& f = r.as<SKelvGameActorRecord>();
		v.field("Mode", f.Mode);
		v.field("MovementSpeed", f.MovementSpeed);
		v.field("ActivationRadius", f.ActivationRadius);
		v.field("CanFly", f.CanFly);
		v.field("Health", f.Health);
		v.field("Tags", f.Tags);
		v.field("AttacksActorsWithTags", f.AttacksActorsWithTags);
		v.field("PatrolRadius", f.PatrolRadius);
		v.field("TurnTimeMs", f.TurnTimeMs);
		v.field("AdditionalRotationForLooking", f.AdditionalRotationForLooking);
		v.field("StandAnimation", f.StandAnimation);
		v.field("WalkAnimation", f.WalkAnimation);
		v.field("DieAnimation", f.DieAnimation);
		v.field("AttackAnimation", f.AttackAnimation);
		// Only mode 3 stores the path node. For other modes PathToFollow keeps its value (-1 in a
		// fresh record).
		if (f.Mode == 3)
			v.nodeId("PathToFollow", f.PathToFollow);
		s32 flags = 0;
		// Writers always store 1, so written records always carry the wait time. The else branch
		// runs only while reading a record whose bit 0 is clear.
		v.flags("Flags", flags, 1);
		if (flags & 1)
			v.field("PatrolWaitTimeMs", f.PatrolWaitTimeMs);
		else if (V::Reading)
			f.PatrolWaitTimeMs = kelvDefaultPatrolWait(f);
		v.list("ActionOnAttack", f.OnAttack);
		v.list("ActionOnActivate", f.OnActivate);
		v.list("ActionOnHit", f.OnHit);
		v.list("ActionOnDie", f.OnDie);
		return true;
	}
	case EKBT_CAMERA_THIRD_PERSON:
	{
		auto& f = r.as<SKelvThirdPersonCameraRecord>();
		v.nodeId("Object to Follow", f.FollowNodeId);
		v.field("AdditionalRotationForLooking", f.AdditionalRotationForLooking);
		v.field("FollowMode", f.FollowMode);
		v.field("FollowSmoothingSpeed", f.FollowSmoothingSpeed);
		v.field("TargetHeight", f.TargetHeight);
		// The flags round-trip whole; the record gives a meaning only to bit 0.
		v.flags("Flags", f.Flags, f.Flags);
		return true;
	}
	case EKBT_KEYBOARD_CONTROLLED:
	{
		auto& f = r.as<SKelvKeyboardControlledRecord>();
		// This record starts with a reserved word, ahead of the first speed.
		v.reserved();
		v.field("RunSpeed", f.RunSpeed);
		v.field("MoveSpeed", f.MoveSpeed);
		v.field("RotateSpeed", f.RotateSpeed);
		v.field("JumpSpeed", f.JumpSpeed);
		v.field("AdditionalRotationForLooking", f.AdditionalRotationForLooking);
		v.field("StandAnimation", f.StandAnimation);
		v.field("WalkAnimation", f.WalkAnimation);
		v.field("JumpAnimation", f.JumpAnimation);
		v.field("RunAnimation", f.RunAnimation);
		v.flags("Flags", f.Flags, f.Flags);
		if (f.Flags & 2)
		{
			v.field("AccelerationSpeed", f.AccelerationSpeed);
			v.field("DecelerationSpeed", f.DecelerationSpeed);
		}
		return true;
	}
	case EKBT_ON_FIRST_FRAME:
	{
		auto& f = r.as<SKelvOnFirstFrameRecord>();
		v.field("AlsoOnReload", f.AlsoOnReload);
		v.reserved();
		v.list("Action", f.Action);
		return true;
	}
	case EKBT_EXTENSION_SCRIPT:
		// The class name, a reserved word, then the property block, laid out exactly as for action
		// type 24.
		visitExtensionScript(v, r.as<SKelvExtensionScriptRecord>());
		return true;
	// Unknown types visit nothing. The caller gets false with no field read or written, and the
	// record is left as it was.
	default:
		return false;
	}
}
} // namespace orv::kelv
