// The attribute bag: attributes in insertion order (one reference held on
// each) and the video driver that texture attributes resolve names through
// (a reference held, may be null).
#pragma once

#include <vector>

#include "engine/io/IAttribute.h"
#include "engine/io/IAttributes.h"
#include "engine/io/ITextureAttributeResolver.h"

namespace orv::io
{
class CAttributes : public IAttributes
{
public:
	explicit CAttributes(video::IVideoDriver* driver = nullptr);
	~CAttributes() override;

	u32 getAttributeCount() const override { return Attributes.size(); }
	const c8* getAttributeName(s32 index) const override;
	E_ATTRIBUTE_TYPE getAttributeType(s32 index) const override;
	E_ATTRIBUTE_TYPE getAttributeType(const c8* attributeName) const override;
	const c16* getAttributeTypeString(s32 index) const override;
	const c16* getAttributeTypeString(const c8* attributeName) const override;
	bool existsAttribute(const c8* attributeName) const override { return findAttribute(attributeName) >= 0; }
	s32 findAttribute(const c8* attributeName) const override;
	void clear() override;

	bool read(IOrvXMLReader* reader, bool readCurrentElementOnly = false,
		const c16* elementName = nullptr) override;
	bool write(IXMLWriter* writer, bool writeXMLHeader = false, const c16* elementName = nullptr) override;

	void addInt(const c8* attributeName, s32 value) override;

	void setAttribute(s32 index, void* userPointer) override;
	void setAttribute(const c8* attributeName, void* userPointer) override;
	void setAttribute(s32 index, video::ITexture* texture) override;
	void setAttribute(const c8* attributeName, video::ITexture* texture) override;
	void setAttribute(s32 index, const core::line3df& v) override;
	void setAttribute(const c8* attributeName, const core::line3df& v) override;
	void setAttribute(s32 index, const core::line2df& v) override;
	void setAttribute(const c8* attributeName, const core::line2df& v) override;
	void setAttribute(s32 index, const core::triangle3df& v) override;
	void setAttribute(const c8* attributeName, const core::triangle3df& v) override;
	void setAttribute(s32 index, const core::plane3df& v) override;
	void setAttribute(const c8* attributeName, const core::plane3df& v) override;
	void setAttribute(s32 index, const core::aabbox3df& v) override;
	void setAttribute(const c8* attributeName, const core::aabbox3df& v) override;
	void setAttribute(s32 index, const core::quaternion& v) override;
	void setAttribute(const c8* attributeName, const core::quaternion& v) override;
	void setAttribute(s32 index, const core::matrix4& v) override;
	void setAttribute(const c8* attributeName, const core::matrix4& v) override;
	void setAttribute(s32 index, const core::recti& v) override;
	void setAttribute(const c8* attributeName, const core::recti& v) override;
	void setAttribute(s32 index, const core::position2di& v) override;
	void setAttribute(const c8* attributeName, const core::position2di& v) override;
	void setAttribute(s32 index, const core::vector3df& v) override;
	void setAttribute(const c8* attributeName, const core::vector3df& v) override;
	void setAttribute(s32 index, video::SColorf color) override;
	void setAttribute(const c8* attributeName, video::SColorf color) override;
	void setAttribute(s32 index, video::SColor color) override;
	void setAttribute(const c8* attributeName, video::SColor color) override;
	void setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals) override;
	void setAttribute(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals) override;
	void setAttribute(s32 index, bool value) override;
	void setAttribute(const c8* attributeName, bool value) override;
	void setAttribute(s32 index, const core::array<core::stringw>& value) override;
	void setAttribute(const c8* attributeName, const core::array<core::stringw>& value) override;
	void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) override;
	void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) override;
	void setAttribute(s32 index, const c16* value) override;
	void setAttribute(const c8* attributeName, const c16* value) override;
	void setAttribute(s32 index, const c8* value) override;
	void setAttribute(const c8* attributeName, const c8* value) override;
	void setAttribute(s32 index, f32 value) override;
	void setAttribute(const c8* attributeName, f32 value) override;
	void setAttribute(s32 index, s32 value) override;
	void setAttribute(const c8* attributeName, s32 value) override;

	s32 getAttributeAsInt(s32 index) const override;
	s32 getAttributeAsInt(const c8* attributeName) const override;
	void addFloat(const c8* attributeName, f32 value) override;
	f32 getAttributeAsFloat(s32 index) const override;
	f32 getAttributeAsFloat(const c8* attributeName) const override;
	void addString(const c8* attributeName, const c16* value) override;
	void addString(const c8* attributeName, const c8* value) override;
	core::stringc getAttributeAsString(s32 index) const override;
	void getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) const override;
	core::stringc getAttributeAsString(const c8* attributeName) const override;
	core::stringw getAttributeAsStringW(s32 index) const override;
	void getAttributeAsStringW(const c8* attributeName, c16* target, u32 targetSize) const override;
	core::stringw getAttributeAsStringW(const c8* attributeName) const override;

	void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes) override;
	void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const override;
	void getAttributeAsBinaryData(const c8* attributeName, void* outData, s32 maxSizeInBytes) const override;
	void addArray(const c8* attributeName, const core::array<core::stringw>& value) override;
	core::array<core::stringw> getAttributeAsArray(s32 index) const override;
	core::array<core::stringw> getAttributeAsArray(const c8* attributeName) const override;

	void addBool(const c8* attributeName, bool value) override;
	bool getAttributeAsBool(s32 index) const override;
	bool getAttributeAsBool(const c8* attributeName) const override;

	void addEnum(const c8* attributeName, s32 enumValue, const c8* const* enumerationLiterals) override;
	void addEnum(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals) override;
	const c8* getAttributeAsEnumeration(s32 index) const override;
	s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) const override;
	s32 getAttributeAsEnumeration(
		const c8* attributeName, const c8* const* enumerationLiteralsToUse) const override;
	const c8* getAttributeAsEnumeration(const c8* attributeName) const override;
	void getAttributeEnumerationLiteralsOfEnumeration(
		s32 index, core::array<core::stringc>& outLiterals) const override;
	void getAttributeEnumerationLiteralsOfEnumeration(
		const c8* attributeName, core::array<core::stringc>& outLiterals) const override;

	void addColor(const c8* attributeName, video::SColor value) override;
	video::SColor getAttributeAsColor(s32 index) const override;
	video::SColor getAttributeAsColor(const c8* attributeName) const override;
	void addColorf(const c8* attributeName, video::SColorf value) override;
	video::SColorf getAttributeAsColorf(s32 index) const override;
	video::SColorf getAttributeAsColorf(const c8* attributeName) const override;

	void addVector3d(const c8* attributeName, const core::vector3df& value) override;
	core::vector3df getAttributeAsVector3d(s32 index) const override;
	core::vector3df getAttributeAsVector3d(const c8* attributeName) const override;
	void addPosition2d(const c8* attributeName, const core::position2di& value) override;
	core::position2di getAttributeAsPosition2d(s32 index) const override;
	core::position2di getAttributeAsPosition2d(const c8* attributeName) const override;
	void addRect(const c8* attributeName, const core::recti& value) override;
	core::recti getAttributeAsRect(s32 index) const override;
	core::recti getAttributeAsRect(const c8* attributeName) const override;
	void addMatrix(const c8* attributeName, const core::matrix4& value) override;
	core::matrix4 getAttributeAsMatrix(s32 index) const override;
	core::matrix4 getAttributeAsMatrix(const c8* attributeName) const override;
	void addQuaternion(const c8* attributeName, const core::quaternion& value) override;
	core::quaternion getAttributeAsQuaternion(s32 index) const override;
	core::quaternion getAttributeAsQuaternion(const c8* attributeName) const override;
	void addBox3d(const c8* attributeName, const core::aabbox3df& value) override;
	core::aabbox3df getAttributeAsBox3d(s32 index) const override;
	core::aabbox3df getAttributeAsBox3d(const c8* attributeName) const override;
	void addPlane3d(const c8* attributeName, const core::plane3df& value) override;
	core::plane3df getAttributeAsPlane3d(s32 index) const override;
	core::plane3df getAttributeAsPlane3d(const c8* attributeName) const override;
	void addTriangle3d(const c8* attributeName, const core::triangle3df& value) override;
	core::triangle3df getAttributeAsTriangle3d(s32 index) const override;
	core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) const override;
	void addLine2d(const c8* attributeName, const core::line2df& value) override;
	core::line2df getAttributeAsLine2d(s32 index) const override;
	core::line2df getAttributeAsLine2d(const c8* attributeName) const override;
	void addLine3d(const c8* attributeName, const core::line3df& value) override;
	core::line3df getAttributeAsLine3d(s32 index) const override;
	core::line3df getAttributeAsLine3d(const c8* attributeName) const override;

	void addTexture(const c8* attributeName, video::ITexture* texture) override;
	video::ITexture* getAttributeAsTexture(s32 index) const override;
	video::ITexture* getAttributeAsTexture(const c8* attributeName) const override;
	void addUserPointer(const c8* attributeName, void* userPointer) override;
	void* getAttributeAsUserPointer(s32 index) const override;
	void* getAttributeAsUserPointer(const c8* attributeName) const override;
	void addRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object) override;
	void setRefCountedUserPointer(s32 index, IReferenceCounted* object) override;
	void setRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object) override;
	IReferenceCounted* getAttributeAsRefCountedUserPointer(s32 index) const override;
	IReferenceCounted* getAttributeAsRefCountedUserPointer(const c8* attributeName) const override;

	//! The attribute at that position or of that name; null when missing. The
	//! bag keeps its reference.
	IAttribute* getAttributeP(s32 index) const
	{
		if (index < 0 || static_cast<u32>(index) >= Attributes.size())
			return nullptr;
		return Attributes[static_cast<u32>(index)];
	}
	IAttribute* getAttributeP(const c8* attributeName) const;
	//! Appends an existing attribute; the bag takes its own reference, the
	//! caller keeps its. Lets a caller that fills bags over and over reuse the
	//! same attribute objects. Null is ignored.
	void addAttribute(IAttribute* attribute);
	//! Drops the attributes from position `count` on; nothing when the bag
	//! holds no more than that.
	void truncate(u32 count);
	//! Empties the bag like clear(), but keeps the attributes of the plain
	//! value kinds (int, float, text, bool, enumeration, colours, 3D vector)
	//! that nobody else holds, so that filling it again allocates nothing
	//! where the same attributes come back: an add of the kind (and, for a
	//! text, the form) that stood at the same position takes the kept
	//! attribute, renames it if its name differs and sets the value, which
	//! leaves it as a new one would be. Kept attributes that are not taken
	//! go at the next recycle() or clear().
	void recycle();

private:
	//! Appends an attribute, taking over the caller's reference.
	void append(IAttribute* attribute);
	//! Removes and releases the first attribute of that name.
	void remove(const c8* attributeName);
	//! Reads the element the reader stands on into the bag; false when it is
	//! malformed, or of an unknown kind while unknownIsError is set.
	bool readAttribute(IOrvXMLReader* reader, bool unknownIsError);
	//! The kept attribute for the position the next add fills, appended to
	//! the bag, when it is of that kind (and text form); null otherwise.
	IAttribute* reuse(const c8* attributeName, E_ATTRIBUTE_TYPE type, bool isStringW = false);
	//! True for the kinds recycle() keeps: their add refills them wholly
	//! and they hold no references.
	static bool isRefilledInPlace(E_ATTRIBUTE_TYPE type);
	//! Releases the attributes recycle() kept.
	void dropKept();

	core::array<IAttribute*> Attributes;
	//! An attribute recycle() kept, with its kind.
	struct SKept
	{
		IAttribute* Attribute;
		E_ATTRIBUTE_TYPE Type;
	};
	//! What recycle() kept, by the position each attribute had; null (of
	//! kind EAT_UNKNOWN) where nothing was kept or the attribute was taken
	//! again.
	std::vector<SKept> Kept;
	video::IVideoDriver* Driver = nullptr;
	//! The resolver the driver reference was taken through.
	ITextureAttributeResolver* Resolver = nullptr;
};
} // namespace orv::io
