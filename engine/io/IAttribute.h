// One named, typed value of an attribute bag. Every value can be read and
// written in every representation the engine knows; each kind converts in its
// own fixed way, and what a kind does not convert falls back to the defaults
// of this base class (getters) or is ignored (setters).
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/line2d.h"
#include "engine/core/line3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/quaternion.h"
#include "engine/core/rect.h"
#include "engine/core/triangle3d.h"
#include "engine/core/vector3d.h"
#include "engine/io/EAttributes.h"

namespace orv::video
{
class ITexture;
} // namespace orv::video

namespace orv::io
{
class IAttribute : public IReferenceCounted
{
public:
	//! The attribute's name; lookups compare it byte by byte.
	core::stringc Name;

	// Getters.
	virtual s32 getInt() const { return 0; }
	virtual f32 getFloat() const { return 0.f; }
	virtual video::SColorf getColorf() const { return video::SColorf(1.f, 1.f, 1.f, 1.f); }
	virtual video::SColor getColor() const { return video::SColor(0xFFFFFFFF); }
	virtual core::stringc getString() const { return core::stringc(); }
	virtual core::stringw getStringW() const { return core::stringw(); }
	virtual core::array<core::stringw> getArray() const { return core::array<core::stringw>(); }
	virtual bool getBool() const { return false; }
	//! Copies the value as bytes into `outData`, at most maxLength of them.
	virtual void getBinary(void* outData, s32 maxLength) const;
	virtual core::vector3df getVector() const { return core::vector3df(0.f, 0.f, 0.f); }
	virtual core::position2di getPosition() const { return core::position2di(0, 0); }
	virtual core::recti getRect() const { return core::recti(0, 0, 0, 0); }
	virtual core::quaternion getQuaternion() const { return core::quaternion(0.f, 0.f, 0.f, 1.f); }
	virtual core::matrix4 getMatrix() const { return core::matrix4(); }
	virtual core::triangle3df getTriangle() const;
	virtual core::line2df getLine2d() const { return core::line2df(0.f, 0.f, 1.f, 1.f); }
	virtual core::line3df getLine3d() const { return core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f); }
	virtual core::aabbox3df getBBox() const { return core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f); }
	virtual core::plane3df getPlane() const { return core::plane3df(); }
	virtual video::ITexture* getTexture() const { return nullptr; }
	//! The selected literal of an enumeration; null for other kinds.
	virtual const c8* getEnum() const { return nullptr; }
	virtual void* getUserPointer() const { return nullptr; }
	virtual IReferenceCounted* getRefCounted() const { return nullptr; }

	// Setters. A null text counts as the empty text.
	virtual void setInt(s32 value) {}
	virtual void setFloat(f32 value) {}
	virtual void setStringW(const c16* text) {}
	virtual void setString(const c8* text) {}
	virtual void setArray(const core::array<core::stringw>& value) {}
	virtual void setColor(video::SColor color) {}
	virtual void setColorf(video::SColorf color) {}
	virtual void setBool(bool value) {}
	virtual void setBinary(const void* data, s32 byteCount) {}
	virtual void setVector(const core::vector3df& v) {}
	virtual void setPosition(const core::position2di& v) {}
	virtual void setRect(const core::recti& v) {}
	virtual void setQuaternion(const core::quaternion& v) {}
	virtual void setMatrix(const core::matrix4& v) {}
	virtual void setTriangle(const core::triangle3df& v) {}
	virtual void setLine2d(const core::line2df& v) {}
	virtual void setLine3d(const core::line3df& v) {}
	virtual void setBBox(const core::aabbox3df& v) {}
	virtual void setPlane(const core::plane3df& v) {}
	virtual void setUserPointer(void* pointer) {}
	virtual void setRefCounted(IReferenceCounted* object) {}
	//! Replaces the literals (a null-terminated list, null for none) and
	//! selects `literal`.
	virtual void setEnum(const c8* literal, const c8* const* literals) {}
	virtual void setTexture(video::ITexture* texture) {}

	virtual E_ATTRIBUTE_TYPE getType() const = 0;
	//! The kind's type text, as used for element names in XML.
	virtual const c16* getTypeString() const = 0;
};
} // namespace orv::io
