// An attribute bag: an ordered list of named, typed values, the engine's
// generic property exchange. Scene nodes, behaviours and actions write their
// settings into a bag and read them back; scripts get and set node properties
// through one; native script calls receive their arguments as one.
//
// Operations by name use the first attribute of that name (exact, case
// sensitive byte comparison; a null name finds nothing). Operations by index
// take a position in the list; an index outside it behaves like a missing
// name. Missing names and indexes give fixed "missing" results and never fail.
//
// add...() always appends, even when the name exists already.
// setAttribute(name, ...) changes the existing attribute through its own
// conversion, or appends a new attribute of the setter's kind when the name is
// missing; setting a text (8-bit or UTF-16) to null by name removes the
// attribute instead.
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
#include "engine/io/IXMLReader.h"

namespace orv::video
{
class ITexture;
} // namespace orv::video

namespace orv::io
{
class IXMLWriter;

class IAttributes : public virtual IReferenceCounted
{
public:
	virtual u32 getAttributeCount() const = 0;
	//! Null outside the list.
	virtual const c8* getAttributeName(s32 index) const = 0;
	//! EAT_UNKNOWN (26) when missing.
	virtual E_ATTRIBUTE_TYPE getAttributeType(s32 index) const = 0;
	virtual E_ATTRIBUTE_TYPE getAttributeType(const c8* attributeName) const = 0;
	//! "unknown" when missing.
	virtual const c16* getAttributeTypeString(s32 index) const = 0;
	virtual const c16* getAttributeTypeString(const c8* attributeName) const = 0;
	virtual bool existsAttribute(const c8* attributeName) const = 0;
	//! Position of the first attribute of that name, -1 when missing.
	virtual s32 findAttribute(const c8* attributeName) const = 0;
	//! Releases all attributes.
	virtual void clear() = 0;

	//! Replaces the contents with the attributes of the element `elementName`
	//! (null means "attributes"). With readCurrentElementOnly the reader must
	//! stand on that element. False, with a logged error, for malformed input.
	virtual bool read(IOrvXMLReader* reader, bool readCurrentElementOnly = false,
		const c16* elementName = nullptr) = 0;
	//! Writes the bag as the element `elementName` (null means "attributes").
	virtual bool write(IXMLWriter* writer, bool writeXMLHeader = false, const c16* elementName = nullptr) = 0;

	virtual void addInt(const c8* attributeName, s32 value) = 0;

	// Setters: by index, then by name, for each kind.
	virtual void setAttribute(s32 index, void* userPointer) = 0;
	virtual void setAttribute(const c8* attributeName, void* userPointer) = 0;
	virtual void setAttribute(s32 index, video::ITexture* texture) = 0;
	virtual void setAttribute(const c8* attributeName, video::ITexture* texture) = 0;
	virtual void setAttribute(s32 index, const core::line3df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::line3df& v) = 0;
	virtual void setAttribute(s32 index, const core::line2df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::line2df& v) = 0;
	virtual void setAttribute(s32 index, const core::triangle3df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::triangle3df& v) = 0;
	virtual void setAttribute(s32 index, const core::plane3df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::plane3df& v) = 0;
	virtual void setAttribute(s32 index, const core::aabbox3df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::aabbox3df& v) = 0;
	virtual void setAttribute(s32 index, const core::quaternion& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::quaternion& v) = 0;
	virtual void setAttribute(s32 index, const core::matrix4& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::matrix4& v) = 0;
	virtual void setAttribute(s32 index, const core::recti& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::recti& v) = 0;
	virtual void setAttribute(s32 index, const core::position2di& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::position2di& v) = 0;
	virtual void setAttribute(s32 index, const core::vector3df& v) = 0;
	virtual void setAttribute(const c8* attributeName, const core::vector3df& v) = 0;
	virtual void setAttribute(s32 index, video::SColorf color) = 0;
	virtual void setAttribute(const c8* attributeName, video::SColorf color) = 0;
	virtual void setAttribute(s32 index, video::SColor color) = 0;
	virtual void setAttribute(const c8* attributeName, video::SColor color) = 0;
	//! Enumeration: the selected literal and a null-terminated list of literals.
	virtual void setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals) = 0;
	virtual void setAttribute(const c8* attributeName, const c8* enumValue,
		const c8* const* enumerationLiterals) = 0;
	virtual void setAttribute(s32 index, bool value) = 0;
	virtual void setAttribute(const c8* attributeName, bool value) = 0;
	virtual void setAttribute(s32 index, const core::array<core::stringw>& value) = 0;
	virtual void setAttribute(const c8* attributeName, const core::array<core::stringw>& value) = 0;
	//! Binary data, stored as hexadecimal text.
	virtual void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) = 0;
	virtual void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) = 0;
	virtual void setAttribute(s32 index, const c16* value) = 0;
	virtual void setAttribute(const c8* attributeName, const c16* value) = 0;
	virtual void setAttribute(s32 index, const c8* value) = 0;
	virtual void setAttribute(const c8* attributeName, const c8* value) = 0;
	virtual void setAttribute(s32 index, f32 value) = 0;
	virtual void setAttribute(const c8* attributeName, f32 value) = 0;
	virtual void setAttribute(s32 index, s32 value) = 0;
	virtual void setAttribute(const c8* attributeName, s32 value) = 0;

	// Integer, float and texts.
	virtual s32 getAttributeAsInt(s32 index) const = 0;
	virtual s32 getAttributeAsInt(const c8* attributeName) const = 0;
	virtual void addFloat(const c8* attributeName, f32 value) = 0;
	virtual f32 getAttributeAsFloat(s32 index) const = 0;
	virtual f32 getAttributeAsFloat(const c8* attributeName) const = 0;
	virtual void addString(const c8* attributeName, const c16* value) = 0;
	virtual void addString(const c8* attributeName, const c8* value) = 0;
	virtual core::stringc getAttributeAsString(s32 index) const = 0;
	//! Copies the text into `target` (at most targetSize bytes including the
	//! terminating zero, cut at a byte boundary); the empty text when missing.
	virtual void getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) const = 0;
	virtual core::stringc getAttributeAsString(const c8* attributeName) const = 0;
	virtual core::stringw getAttributeAsStringW(s32 index) const = 0;
	//! As above, in 16-bit units.
	virtual void getAttributeAsStringW(const c8* attributeName, c16* target, u32 targetSize) const = 0;
	virtual core::stringw getAttributeAsStringW(const c8* attributeName) const = 0;

	// Binary data and text arrays.
	virtual void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes) = 0;
	//! Zero-fills maxSizeInBytes of outData, then copies the bytes.
	virtual void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const = 0;
	virtual void getAttributeAsBinaryData(const c8* attributeName, void* outData, s32 maxSizeInBytes) const = 0;
	virtual void addArray(const c8* attributeName, const core::array<core::stringw>& value) = 0;
	virtual core::array<core::stringw> getAttributeAsArray(s32 index) const = 0;
	virtual core::array<core::stringw> getAttributeAsArray(const c8* attributeName) const = 0;

	// Bool.
	virtual void addBool(const c8* attributeName, bool value) = 0;
	virtual bool getAttributeAsBool(s32 index) const = 0;
	virtual bool getAttributeAsBool(const c8* attributeName) const = 0;

	// Enumerations. Literal lists are null-terminated.
	virtual void addEnum(const c8* attributeName, s32 enumValue, const c8* const* enumerationLiterals) = 0;
	virtual void addEnum(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals) = 0;
	//! The selected literal; null when missing or not an enumeration. Valid
	//! until the attribute changes.
	virtual const c8* getAttributeAsEnumeration(s32 index) const = 0;
	//! Position of the attribute's literal in the given list, -1 when it is not
	//! there or the attribute is missing.
	virtual s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) const = 0;
	virtual s32 getAttributeAsEnumeration(
		const c8* attributeName, const c8* const* enumerationLiteralsToUse) const = 0;
	virtual const c8* getAttributeAsEnumeration(const c8* attributeName) const = 0;
	//! Copies the literals of an enumeration (kind 4 only) into outLiterals.
	virtual void getAttributeEnumerationLiteralsOfEnumeration(
		s32 index, core::array<core::stringc>& outLiterals) const = 0;
	virtual void getAttributeEnumerationLiteralsOfEnumeration(
		const c8* attributeName, core::array<core::stringc>& outLiterals) const = 0;

	// Colours.
	virtual void addColor(const c8* attributeName, video::SColor value) = 0;
	virtual video::SColor getAttributeAsColor(s32 index) const = 0;
	virtual video::SColor getAttributeAsColor(const c8* attributeName) const = 0;
	virtual void addColorf(const c8* attributeName, video::SColorf value) = 0;
	virtual video::SColorf getAttributeAsColorf(s32 index) const = 0;
	virtual video::SColorf getAttributeAsColorf(const c8* attributeName) const = 0;

	// Geometry.
	virtual void addVector3d(const c8* attributeName, const core::vector3df& value) = 0;
	virtual core::vector3df getAttributeAsVector3d(s32 index) const = 0;
	virtual core::vector3df getAttributeAsVector3d(const c8* attributeName) const = 0;
	virtual void addPosition2d(const c8* attributeName, const core::position2di& value) = 0;
	virtual core::position2di getAttributeAsPosition2d(s32 index) const = 0;
	virtual core::position2di getAttributeAsPosition2d(const c8* attributeName) const = 0;
	virtual void addRect(const c8* attributeName, const core::recti& value) = 0;
	virtual core::recti getAttributeAsRect(s32 index) const = 0;
	virtual core::recti getAttributeAsRect(const c8* attributeName) const = 0;
	virtual void addMatrix(const c8* attributeName, const core::matrix4& value) = 0;
	virtual core::matrix4 getAttributeAsMatrix(s32 index) const = 0;
	virtual core::matrix4 getAttributeAsMatrix(const c8* attributeName) const = 0;
	virtual void addQuaternion(const c8* attributeName, const core::quaternion& value) = 0;
	virtual core::quaternion getAttributeAsQuaternion(s32 index) const = 0;
	virtual core::quaternion getAttributeAsQuaternion(const c8* attributeName) const = 0;
	virtual void addBox3d(const c8* attributeName, const core::aabbox3df& value) = 0;
	virtual core::aabbox3df getAttributeAsBox3d(s32 index) const = 0;
	virtual core::aabbox3df getAttributeAsBox3d(const c8* attributeName) const = 0;
	virtual void addPlane3d(const c8* attributeName, const core::plane3df& value) = 0;
	virtual core::plane3df getAttributeAsPlane3d(s32 index) const = 0;
	virtual core::plane3df getAttributeAsPlane3d(const c8* attributeName) const = 0;
	virtual void addTriangle3d(const c8* attributeName, const core::triangle3df& value) = 0;
	virtual core::triangle3df getAttributeAsTriangle3d(s32 index) const = 0;
	virtual core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) const = 0;
	virtual void addLine2d(const c8* attributeName, const core::line2df& value) = 0;
	virtual core::line2df getAttributeAsLine2d(s32 index) const = 0;
	virtual core::line2df getAttributeAsLine2d(const c8* attributeName) const = 0;
	virtual void addLine3d(const c8* attributeName, const core::line3df& value) = 0;
	virtual core::line3df getAttributeAsLine3d(s32 index) const = 0;
	virtual core::line3df getAttributeAsLine3d(const c8* attributeName) const = 0;

	// Textures and pointers.
	virtual void addTexture(const c8* attributeName, video::ITexture* texture) = 0;
	virtual video::ITexture* getAttributeAsTexture(s32 index) const = 0;
	virtual video::ITexture* getAttributeAsTexture(const c8* attributeName) const = 0;
	virtual void addUserPointer(const c8* attributeName, void* userPointer) = 0;
	virtual void* getAttributeAsUserPointer(s32 index) const = 0;
	virtual void* getAttributeAsUserPointer(const c8* attributeName) const = 0;
	//! Reference-counted objects: the attribute holds a reference.
	virtual void addRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object) = 0;
	virtual void setRefCountedUserPointer(s32 index, IReferenceCounted* object) = 0;
	virtual void setRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object) = 0;
	virtual IReferenceCounted* getAttributeAsRefCountedUserPointer(s32 index) const = 0;
	virtual IReferenceCounted* getAttributeAsRefCountedUserPointer(const c8* attributeName) const = 0;
};
} // namespace orv::io
