// The attribute kinds. Each class holds its value in the form the kind
// defines and converts to and from the other representations in its own way;
// what a kind does not convert is left to the IAttribute defaults.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/io/IAttribute.h"
#include "engine/io/ITextureAttributeResolver.h"

namespace orv::io
{
//! Kind 0: a signed 32-bit integer.
class CIntAttribute : public IAttribute
{
public:
	CIntAttribute(const c8* name, s32 value);

	s32 getInt() const override { return Value; }
	f32 getFloat() const override { return static_cast<f32>(Value); }
	bool getBool() const override { return Value != 0; }
	core::stringc getString() const override;
	core::stringw getStringW() const override;

	void setInt(s32 value) override { Value = value; }
	void setFloat(f32 value) override;
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setBool(bool value) override { Value = value ? 1 : 0; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_INT; }
	const c16* getTypeString() const override { return u"int"; }

	s32 Value;
};

//! Kind 1: a 32-bit float.
class CFloatAttribute : public IAttribute
{
public:
	CFloatAttribute(const c8* name, f32 value);

	s32 getInt() const override;
	f32 getFloat() const override { return Value; }
	bool getBool() const override { return Value != 0.f; }
	core::stringc getString() const override;
	core::stringw getStringW() const override;

	void setInt(s32 value) override { Value = static_cast<f32>(value); }
	void setFloat(f32 value) override { Value = value; }
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setBool(bool value) override { Value = value ? 1.f : 0.f; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_FLOAT; }
	const c16* getTypeString() const override { return u"float"; }

	f32 Value;
};

//! Kind 3: a bool.
class CBoolAttribute : public IAttribute
{
public:
	CBoolAttribute(const c8* name, bool value);

	s32 getInt() const override { return Value ? 1 : 0; }
	f32 getFloat() const override { return Value ? 1.f : 0.f; }
	bool getBool() const override { return Value; }
	core::stringc getString() const override;
	core::stringw getStringW() const override;

	void setInt(s32 value) override { Value = value != 0; }
	void setFloat(f32 value) override { Value = value != 0.f; }
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setBool(bool value) override { Value = value; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_BOOL; }
	const c16* getTypeString() const override { return u"bool"; }

	bool Value;
};

//! Kind 2: one text, 8-bit (UTF-8) or UTF-16 as chosen at creation. Also the
//! base of the binary kind, which keeps its bytes as hexadecimal text.
class CStringAttribute : public IAttribute
{
public:
	CStringAttribute(const c8* name, const c8* value);
	CStringAttribute(const c8* name, const c16* value);

	s32 getInt() const override;
	f32 getFloat() const override;
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	void getBinary(void* outData, s32 maxLength) const override;

	void setInt(s32 value) override;
	void setFloat(f32 value) override;
	void setBool(bool value) override;
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setBinary(const void* data, s32 byteCount) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_STRING; }
	const c16* getTypeString() const override { return u"string"; }

	bool IsStringW;
	core::stringc Value;
	core::stringw ValueW;
};

//! Kind 21: bytes held as two lower-case hexadecimal digits per byte.
class CBinaryAttribute : public CStringAttribute
{
public:
	CBinaryAttribute(const c8* name, const void* data, s32 byteCount);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_BINARY; }
	const c16* getTypeString() const override { return u"binary"; }
};

//! Kind 4: the selected literal and the list of literals.
class CEnumAttribute : public IAttribute
{
public:
	CEnumAttribute(const c8* name, const c8* value, const c8* const* literals);

	//! Position of `literal` in the list, -1 when it is not there.
	s32 findLiteral(const core::stringc& literal) const;
	//! True when the literals are exactly the null-terminated list (none for
	//! null).
	bool hasLiterals(const c8* const* literals) const;

	s32 getInt() const override { return findLiteral(Value); }
	f32 getFloat() const override { return static_cast<f32>(findLiteral(Value)); }
	bool getBool() const override { return findLiteral(Value) != 0; }
	core::stringc getString() const override { return Value; }
	core::stringw getStringW() const override;
	const c8* getEnum() const override { return Value.c_str(); }

	void setInt(s32 value) override;
	void setFloat(f32 value) override;
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setEnum(const c8* literal, const c8* const* literals) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_ENUM; }
	const c16* getTypeString() const override { return u"enum"; }

	core::stringc Value;
	core::array<core::stringc> Literals;
};

//! Kind 18: an array of UTF-16 texts.
class CStringWArrayAttribute : public IAttribute
{
public:
	CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value);

	core::array<core::stringw> getArray() const override { return Value; }
	void setArray(const core::array<core::stringw>& value) override { Value = value; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_STRINGWARRAY; }
	const c16* getTypeString() const override { return u"stringwarray"; }

	core::array<core::stringw> Value;
};

//! The number kinds (5 to 8, 10 to 20): a fixed count of values, all floats
//! or all integers. Every getter takes the first values in order (0 for those
//! the kind does not have); every setter zeroes all values and then stores the
//! given components as far as the count reaches.
class CNumbersAttribute : public IAttribute
{
public:
	//! Kinds 19 ("floatlist") and 20 ("intlist") with a free count.
	CNumbersAttribute(const c8* name, const core::array<f32>& values);
	CNumbersAttribute(const c8* name, const core::array<s32>& values);

	u32 getCount() const { return Count; }
	bool isFloatList() const { return IsFloat; }
	//! Value i as a float (0 beyond the count).
	f32 valueF(u32 i) const;
	//! Value i as an integer, floats truncated (0 beyond the count).
	s32 valueI(u32 i) const;

	s32 getInt() const override { return valueI(0); }
	f32 getFloat() const override { return valueF(0); }
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	video::SColorf getColorf() const override;
	video::SColor getColor() const override;
	core::vector3df getVector() const override;
	core::position2di getPosition() const override;
	core::recti getRect() const override;
	core::quaternion getQuaternion() const override;
	core::matrix4 getMatrix() const override;
	core::triangle3df getTriangle() const override;
	core::line2df getLine2d() const override;
	core::line3df getLine3d() const override;
	core::aabbox3df getBBox() const override;
	core::plane3df getPlane() const override;

	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setColor(video::SColor color) override;
	void setColorf(video::SColorf color) override;
	void setVector(const core::vector3df& v) override;
	void setPosition(const core::position2di& v) override;
	void setRect(const core::recti& v) override;
	void setQuaternion(const core::quaternion& v) override;
	void setMatrix(const core::matrix4& v) override;
	void setTriangle(const core::triangle3df& v) override;
	void setLine2d(const core::line2df& v) override;
	void setLine3d(const core::line3df& v) override;
	void setBBox(const core::aabbox3df& v) override;
	void setPlane(const core::plane3df& v) override;

	E_ATTRIBUTE_TYPE getType() const override { return Type; }
	const c16* getTypeString() const override { return TypeString; }

protected:
	CNumbersAttribute(const c8* name, u32 count, bool isFloat, E_ATTRIBUTE_TYPE type, const c16* typeString);

	//! Sets every value to 0.
	void reset();
	//! Stores value i when the count reaches it (truncated for integer lists).
	void store(u32 i, f64 value);
	//! reset(), then the given values in order.
	void storeAll(std::initializer_list<f64> values);

private:
	u32 Count;
	bool IsFloat;
	E_ATTRIBUTE_TYPE Type;
	const c16* TypeString;
	std::vector<f32> ValueF;
	std::vector<s32> ValueI;
};

//! Kind 5: a colour kept as four floats r, g, b, a from 0 to 1. Its integer
//! and float forms are the 32-bit ARGB colour, its text eight lower-case
//! hexadecimal digits.
class CColorAttribute : public CNumbersAttribute
{
public:
	CColorAttribute(const c8* name, video::SColor value);

	s32 getInt() const override;
	f32 getFloat() const override;
	core::stringc getString() const override;
	void setInt(s32 value) override;
	void setFloat(f32 value) override;
	void setString(const c8* text) override;
};

//! Kind 6: four floats r, g, b, a. Integer and float forms are the 32-bit
//! ARGB colour; the text form is the number list.
class CColorfAttribute : public CNumbersAttribute
{
public:
	CColorfAttribute(const c8* name, video::SColorf value);

	s32 getInt() const override;
	f32 getFloat() const override;
	void setInt(s32 value) override;
	void setFloat(f32 value) override;
};

//! Kind 7: x, y, z. As a matrix it is the translation by the vector.
class CVector3DAttribute : public CNumbersAttribute
{
public:
	CVector3DAttribute(const c8* name, const core::vector3df& value);
	core::matrix4 getMatrix() const override;
};

//! Kind 8: two integers x, y.
class CPosition2DAttribute : public CNumbersAttribute
{
public:
	CPosition2DAttribute(const c8* name, const core::position2di& value);
};

//! Kind 10: four integers, upper-left x, y and lower-right x, y.
class CRectAttribute : public CNumbersAttribute
{
public:
	CRectAttribute(const c8* name, const core::recti& value);
};

//! Kind 11: sixteen floats. As a quaternion it is the matrix's rotation.
class CMatrixAttribute : public CNumbersAttribute
{
public:
	CMatrixAttribute(const c8* name, const core::matrix4& value);
	core::quaternion getQuaternion() const override;
};

//! Kind 12: x, y, z, w. As a matrix it is the rotation matrix.
class CQuaternionAttribute : public CNumbersAttribute
{
public:
	CQuaternionAttribute(const c8* name, const core::quaternion& value);
	core::matrix4 getMatrix() const override;
};

//! Kind 13: minimum x, y, z and maximum x, y, z.
class CBBoxAttribute : public CNumbersAttribute
{
public:
	CBBoxAttribute(const c8* name, const core::aabbox3df& value);
};

//! Kind 14: normal x, y, z and distance.
class CPlaneAttribute : public CNumbersAttribute
{
public:
	CPlaneAttribute(const c8* name, const core::plane3df& value);
};

//! Kind 15: three corner points. As a plane it is the plane through them.
class CTriangleAttribute : public CNumbersAttribute
{
public:
	CTriangleAttribute(const c8* name, const core::triangle3df& value);
	core::plane3df getPlane() const override;
};

//! Kind 16: start x, y and end x, y.
class CLine2dAttribute : public CNumbersAttribute
{
public:
	CLine2dAttribute(const c8* name, const core::line2df& value);
};

//! Kind 17: start x, y, z and end x, y, z.
class CLine3dAttribute : public CNumbersAttribute
{
public:
	CLine3dAttribute(const c8* name, const core::line3df& value);
};

//! Kind 22: a texture (a reference is held) and the video driver that
//! resolves texture names (a reference is held, may be null).
class CTextureAttribute : public IAttribute
{
public:
	CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver);
	~CTextureAttribute() override;

	bool getBool() const override { return Texture != nullptr; }
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	video::ITexture* getTexture() const override { return Texture; }

	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setTexture(video::ITexture* texture) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_TEXTURE; }
	const c16* getTypeString() const override { return u"texture"; }

private:
	video::ITexture* Texture = nullptr;
	video::IVideoDriver* Driver = nullptr;
	//! The resolver the references were taken through.
	ITextureAttributeResolver* Resolver = nullptr;
};

//! Kind 23: an untyped pointer the attribute does not own.
class CUserPointerAttribute : public IAttribute
{
public:
	CUserPointerAttribute(const c8* name, void* value);

	s32 getInt() const override;
	bool getBool() const override { return Value != nullptr; }
	void* getUserPointer() const override { return Value; }
	void setString(const c8* text) override;
	void setStringW(const c16* text) override;
	void setUserPointer(void* pointer) override { Value = pointer; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_USER_POINTER; }
	const c16* getTypeString() const override { return u"userPointer"; }

	void* Value;
};

//! Kind 24: a reference-counted object (a reference is held).
class CRefCountedUserPointerAttribute : public IAttribute
{
public:
	CRefCountedUserPointerAttribute(const c8* name, IReferenceCounted* value);
	~CRefCountedUserPointerAttribute() override;

	s32 getInt() const override;
	bool getBool() const override { return Value != nullptr; }
	IReferenceCounted* getRefCounted() const override { return Value; }
	void setRefCounted(IReferenceCounted* object) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_REFCOUNTED_USER_POINTER; }
	const c16* getTypeString() const override { return u"userPointerRefCounted"; }

private:
	IReferenceCounted* Value = nullptr;
};

//! Makes `path` relative to the folder `base` ("../" for each folder of the
//! base it does not share). Both must be absolute or both relative; false
//! when they cannot be related.
bool makeRelativePath(const core::stringc& base, const core::stringc& path, core::stringc& out);
} // namespace orv::io
