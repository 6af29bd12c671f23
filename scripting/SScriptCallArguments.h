// The arguments of the native call that is running, read by position with the
// argument bag's own conversions. The bag is dropped when the reader goes.
#pragma once

#include "engine/core/orvMath.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/orvScreenProjection.h"
#include "scripting/IScriptEngine.h"

namespace orv::script
{
struct SScriptCallArguments
{
	explicit SScriptCallArguments(IScriptEngine* engine) : Bag(engine->getCallArguments()) {}
	~SScriptCallArguments()
	{
		if (Bag)
			Bag->drop();
	}
	SScriptCallArguments(const SScriptCallArguments&) = delete;
	SScriptCallArguments& operator=(const SScriptCallArguments&) = delete;

	u32 count() const { return Bag ? Bag->getAttributeCount() : 0; }
	s32 integer(s32 i) const { return Bag->getAttributeAsInt(i); }
	//! A screen position or size: any number the script gives, kept where
	//! rectangle arithmetic cannot overflow.
	s32 screen(s32 i) const
	{
		return core::clamp(Bag->getAttributeAsInt(i), -scene::SCREEN_COORDINATE_LIMIT, scene::SCREEN_COORDINATE_LIMIT);
	}
	f32 number(s32 i) const { return Bag->getAttributeAsFloat(i); }
	bool boolean(s32 i) const { return Bag->getAttributeAsBool(i); }
	core::stringc text(s32 i) const { return Bag->getAttributeAsString(i); }
	core::vector3df vector(s32 i) const { return Bag->getAttributeAsVector3d(i); }
	//! The node a scene node argument refers to; null for any other value.
	scene::ISceneNode* node(s32 i) const
	{
		if (Bag->getAttributeType(i) != io::EAT_USER_POINTER)
			return nullptr;
		return static_cast<scene::ISceneNode*>(Bag->getAttributeAsUserPointer(i));
	}

	io::IAttributes* Bag;
};
} // namespace orv::script
