/*
 * Implements the attribute value classes: each stores one value and converts it to and from
 * integers, floats, booleans, UTF-8 and UTF-16 text, and most UTF-16 setters convert and forward
 * to setString. CNumbersAttribute keeps a fixed count of floats or integers and serves every
 * colour and geometric kind. Those kinds only fix the count, storage type and type name, and
 * override a few conversions. Texture attributes take and release references through a
 * process-wide resolver set with setTextureAttributeResolver, and print texture names relative to
 * the driver's base folder using makeRelativePath.
 */
#include "engine/io/CAttributeImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/ILogger.h"
#include "engine/io/orvAttributeText.h"

namespace orv::io
{
namespace
{
const c8* nameOrEmpty(const c8* name)
{
	// Null names and texts become empty, so callers may pass null wherever a name or an 8-bit text
	// is taken.
	return name ? name : "";
}

core::stringc utf8Of(const c16* text)
{
	// A null UTF-16 text becomes empty, so the setStringW methods that forward to setString parse
	// the same text as their 8-bit form.
	return text ? core::utf16ToUtf8(text) : core::stringc();
}

//! Converts a float to an unsigned 32-bit value, saturating; NaN gives 0.
u32 floatToU32(f32 value)
{
	// The negated test catches NaN as well as zero and negatives, so -3 gives 0. As a float,
	// 4294967295.f rounds up to 2^32, so every value the cast cannot hold saturates: 5e9 gives
	// 0xFFFFFFFF.
	if (!(value > 0.f))
		return 0;
	if (value >= 4294967295.f)
		return 0xFFFFFFFFu;
	return static_cast<u32>(value);
}

//! One colour channel from 0..1 to 0..255, truncated and clamped.
u32 channelToByte(f32 value)
{
	// For example, 0.5 scales to 127.5 and truncates to 127, 1.2 gives 255, and NaN and negatives
	// give 0.
	const f32 scaled = value * 255.f;
	if (!(scaled > 0.f))
		return 0;
	if (scaled >= 255.f)
		return 255;
	return static_cast<u32>(scaled);
}
} // namespace

// IAttribute defaults that need more than one line.

void IAttribute::getBinary(void* outData, s32 maxLength) const
{
	// The default has no bytes to give, so it zero-fills the caller's buffer. A null buffer or a
	// non-positive length writes nothing.
	if (outData && maxLength > 0)
		std::memset(outData, 0, static_cast<size_t>(maxLength));
}

core::triangle3df IAttribute::getTriangle() const
{
	return core::triangle3df(core::vector3df(0.f, 0.f, 0.f), core::vector3df(0.f, 0.f, 0.f),
		core::vector3df(0.f, 0.f, 0.f));
}

// Integer.

CIntAttribute::CIntAttribute(const c8* name, s32 value) : Value(value)
{
	Name = nameOrEmpty(name);
}

core::stringc CIntAttribute::getString() const
{
	return std::to_string(Value);
}

core::stringw CIntAttribute::getStringW() const
{
	return core::utf8ToUtf16(getString());
}

void CIntAttribute::setFloat(f32 value)
{
	Value = truncateToS32(value);
}

void CIntAttribute::setString(const c8* text)
{
	Value = parseInt(text);
}

void CIntAttribute::setStringW(const c16* text)
{
	setString(utf8Of(text).c_str());
}

// Float.

CFloatAttribute::CFloatAttribute(const c8* name, f32 value) : Value(value)
{
	Name = nameOrEmpty(name);
}

s32 CFloatAttribute::getInt() const
{
	return truncateToS32(Value);
}

core::stringc CFloatAttribute::getString() const
{
	return formatFloatFixed(Value);
}

core::stringw CFloatAttribute::getStringW() const
{
	return core::utf8ToUtf16(getString());
}

void CFloatAttribute::setString(const c8* text)
{
	Value = parseFloat(text);
}

void CFloatAttribute::setStringW(const c16* text)
{
	setString(utf8Of(text).c_str());
}

// Bool.

CBoolAttribute::CBoolAttribute(const c8* name, bool value) : Value(value)
{
	Name = nameOrEmpty(name);
}

core::stringc CBoolAttribute::getString() const
{
	return Value ? "true" : "false";
}

core::stringw CBoolAttribute::getStringW() const
{
	return Value ? u"true" : u"false";
}

void CBoolAttribute::setString(const c8* text)
{
	// Exactly "true"; "True", "1" or "true " are false.
	Value = text && std::strcmp(text, "true") == 0;
}

void CBoolAttribute::setStringW(const c16* text)
{
	setString(utf8Of(text).c_str());
}

// Text.

CStringAttribute::CStringAttribute(const c8* name, const c8* value) : IsStringW(false)
{
	Name = nameOrEmpty(name);
	// IsStringW is set in the initializer list, so setString already stores into the chosen form.
	setString(value);
}

CStringAttribute::CStringAttribute(const c8* name, const c16* value) : IsStringW(true)
{
	Name = nameOrEmpty(name);
	setStringW(value);
}

s32 CStringAttribute::getInt() const
{
	return parseInt(getString().c_str());
}

f32 CStringAttribute::getFloat() const
{
	return parseFloat(getString().c_str());
}

bool CStringAttribute::getBool() const
{
	// Only the exact text true counts, the same rule as CBoolAttribute::setString.
	return IsStringW ? ValueW == u"true" : Value == "true";
}

core::stringc CStringAttribute::getString() const
{
	return IsStringW ? core::utf16ToUtf8(ValueW) : Value;
}

core::stringw CStringAttribute::getStringW() const
{
	return IsStringW ? ValueW : core::utf8ToUtf16(Value);
}

void CStringAttribute::getBinary(void* outData, s32 maxLength) const
{
	// The text is read as hexadecimal, the form setBinary writes.
	hexToBytes(getString(), outData, maxLength);
}

void CStringAttribute::setInt(s32 value)
{
	setString(std::to_string(value).c_str());
}

void CStringAttribute::setFloat(f32 value)
{
	setString(formatFloatFixed(value).c_str());
}

void CStringAttribute::setBool(bool value)
{
	setString(value ? "true" : "false");
}

void CStringAttribute::setString(const c8* text)
{
	// 8-bit texts are UTF-8; a UTF-16 attribute keeps their decoded form so
	// that a text read with getString() and set again comes back unchanged.
	if (IsStringW)
		ValueW = text ? core::utf8ToUtf16(text) : core::stringw();
	else
		Value = nameOrEmpty(text);
}

void CStringAttribute::setStringW(const c16* text)
{
	// UTF-16 storage copies the text as it is; 8-bit storage keeps it as UTF-8.
	if (IsStringW)
		ValueW = text ? core::stringw(text) : core::stringw();
	else
		Value = utf8Of(text);
}

void CStringAttribute::setBinary(const void* data, s32 byteCount)
{
	setString(bytesToHex(data, byteCount).c_str());
}

// The cast picks the 8-bit constructor, so the attribute holds 8-bit hexadecimal text, empty until
// setBinary fills it. A bare nullptr would fit both the c8 and the c16 constructor.
CBinaryAttribute::CBinaryAttribute(const c8* name, const void* data, s32 byteCount)
	: CStringAttribute(name, static_cast<const c8*>(nullptr))
{
	setBinary(data, byteCount);
}

// Enumeration.

CEnumAttribute::CEnumAttribute(const c8* name, const c8* value, const c8* const* literals)
{
	Name = nameOrEmpty(name);
	// setEnum stores the literal list before the value.
	setEnum(value, literals);
}

s32 CEnumAttribute::findLiteral(const core::stringc& literal) const
{
	// For duplicate literals the first match wins; the result is -1 when the literal is absent.
	for (u32 i = 0; i < Literals.size(); ++i)
		if (Literals[i] == literal)
			return static_cast<s32>(i);
	return -1;
}

core::stringw CEnumAttribute::getStringW() const
{
	// Each byte is widened to one unit rather than decoded as UTF-8, and setStringW narrows it
	// back.
	return core::widenBytes(Value);
}

void CEnumAttribute::setInt(s32 value)
{
	// The integer is an index into the literal list, and any index outside it clears the value.
	// With literals a and b, 1 gives b and 2 gives an empty value.
	if (value >= 0 && static_cast<u32>(value) < Literals.size())
		Value = Literals[static_cast<u32>(value)];
	else
		Value.clear();
}

void CEnumAttribute::setFloat(f32 value)
{
	setInt(truncateToS32(value));
}

void CEnumAttribute::setString(const c8* text)
{
	// Any text is accepted, whether or not it is among the literals.
	Value = nameOrEmpty(text);
}

void CEnumAttribute::setStringW(const c16* text)
{
	// The UTF-16 form widens each byte, so narrowing each unit gives the
	// literal back unchanged.
	Value = text ? core::narrowLowByte(text) : core::stringc();
}

bool CEnumAttribute::hasLiterals(const c8* const* literals) const
{
	// True only for the same literals in the same order and count, and a null list matches an
	// empty one because i stays 0. For example, held {a, b} against given {a}: the loop ends at i
	// = 1, which differs from 2, so the result is false.
	u32 i = 0;
	if (literals)
		for (; literals[i]; ++i)
			if (i >= Literals.size() || !equalsText(Literals[i], literals[i]))
				return false;
	return i == Literals.size();
}

void CEnumAttribute::setEnum(const c8* literal, const c8* const* literals)
{
	// An attribute refilled by its owner usually gets the list it holds.
	if (!hasLiterals(literals))
	{
		Literals.clear();
		if (literals)
			for (const c8* const* l = literals; *l; ++l)
				Literals.push_back(*l);
	}
	setString(literal);
}

// Text array.

CStringWArrayAttribute::CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value)
	: Value(value)
{
	Name = nameOrEmpty(name);
}

// Numbers.

CNumbersAttribute::CNumbersAttribute(
	const c8* name, u32 count, bool isFloat, E_ATTRIBUTE_TYPE type, const c16* typeString)
	: Count(count), IsFloat(isFloat), Type(type), TypeString(typeString)
{
	// Only the storage chosen by IsFloat is sized to Count; the other stays empty. Every accessor
	// below picks the storage by IsFloat and bounds indices by Count.
	Name = nameOrEmpty(name);
	if (IsFloat)
		ValueF.assign(Count, 0.f);
	else
		ValueI.assign(Count, 0);
}

CNumbersAttribute::CNumbersAttribute(const c8* name, const core::array<f32>& values)
	: CNumbersAttribute(name, values.size(), true, EAT_FLOATARRAY, u"floatlist")
{
	// Count comes from values.size() through the delegating constructor, so every element is
	// copied.
	for (u32 i = 0; i < Count; ++i)
		ValueF[i] = values[i];
}

CNumbersAttribute::CNumbersAttribute(const c8* name, const core::array<s32>& values)
	: CNumbersAttribute(name, values.size(), false, EAT_INTARRAY, u"intlist")
{
	for (u32 i = 0; i < Count; ++i)
		ValueI[i] = values[i];
}

f32 CNumbersAttribute::valueF(u32 i) const
{
	// Components past Count read as 0. For example, getTriangle on a three-element vector gets
	// zeros for its second and third corners.
	if (i >= Count)
		return 0.f;
	return IsFloat ? ValueF[i] : static_cast<f32>(ValueI[i]);
}

s32 CNumbersAttribute::valueI(u32 i) const
{
	if (i >= Count)
		return 0;
	return IsFloat ? truncateToS32(ValueF[i]) : ValueI[i];
}

void CNumbersAttribute::reset()
{
	if (IsFloat)
		ValueF.assign(Count, 0.f);
	else
		ValueI.assign(Count, 0);
}

void CNumbersAttribute::store(u32 i, f64 value)
{
	// Values past Count are dropped, and integer storage converts through truncateToS32.
	if (i >= Count)
		return;
	if (IsFloat)
		ValueF[i] = static_cast<f32>(value);
	else
		ValueI[i] = truncateToS32(value);
}

void CNumbersAttribute::storeAll(std::initializer_list<f64> values)
{
	// Resetting first zeroes the slots the list does not reach, so setPosition(3, 5) on four slots
	// leaves {3, 5, 0, 0}.
	reset();
	u32 i = 0;
	for (f64 v : values)
		store(i++, v);
}

bool CNumbersAttribute::getBool() const
{
	// True when any component is nonzero.
	for (u32 i = 0; i < Count; ++i)
		if (IsFloat ? ValueF[i] != 0.f : ValueI[i] != 0)
			return true;
	return false;
}

core::stringc CNumbersAttribute::getString() const
{
	core::stringc text;
	for (u32 i = 0; i < Count; ++i)
	{
		if (i)
			text += ", ";
		text += IsFloat ? formatFloatShort(ValueF[i]) : std::to_string(ValueI[i]);
	}
	return text;
}

core::stringw CNumbersAttribute::getStringW() const
{
	return core::utf8ToUtf16(getString());
}

void CNumbersAttribute::setString(const c8* text)
{
	// Null text leaves every slot zero. Missing numbers leave zeros, and extra numbers are
	// ignored.
	reset();
	if (!text)
		return;
	const c8* p = text;
	for (u32 i = 0; i < Count; ++i)
	{
		// Skips to the next digit or minus sign, so any separators work: (1; -2 3) fills 1, -2, 3.
		// A plus sign or a leading decimal point is skipped as well, so .5 reads as 5.
		while (*p && *p != '-' && !(*p >= '0' && *p <= '9'))
			++p;
		if (!*p)
			break;
		const c8* end = p;
		// Integer lists parse in double precision so that large values keep
		// every digit before they are truncated.
		const f64 value = IsFloat ? static_cast<f64>(parseFloat(p, &end)) : parseDouble(p, &end);
		store(i, value);
		// A lone "-" parses as 0 without moving; step over it.
		p = end == p ? p + 1 : end;
	}
}

void CNumbersAttribute::setStringW(const c16* text)
{
	setString(utf8Of(text).c_str());
}

video::SColorf CNumbersAttribute::getColorf() const
{
	// Float storage holds channels in 0..1 and integer storage in 0..255, both in the red, green,
	// blue, alpha order that setColor writes.
	if (IsFloat)
		return video::SColorf(valueF(0), valueF(1), valueF(2), valueF(3));
	return video::SColorf(valueF(0) / 255.f, valueF(1) / 255.f, valueF(2) / 255.f, valueF(3) / 255.f);
}

video::SColor CNumbersAttribute::getColor() const
{
	const video::SColorf c = getColorf();
	// channelToByte truncates and clamps each channel, so values outside 0..1 saturate.
	return video::SColor(channelToByte(c.a), channelToByte(c.r), channelToByte(c.g), channelToByte(c.b));
}

core::vector3df CNumbersAttribute::getVector() const
{
	return core::vector3df(valueF(0), valueF(1), valueF(2));
}

core::position2di CNumbersAttribute::getPosition() const
{
	return core::position2di(valueI(0), valueI(1));
}

core::recti CNumbersAttribute::getRect() const
{
	return core::recti(valueI(0), valueI(1), valueI(2), valueI(3));
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
	return core::quaternion(valueF(0), valueF(1), valueF(2), valueF(3));
}

core::matrix4 CNumbersAttribute::getMatrix() const
{
	core::matrix4 m;
	// Only the first 16 components, or Count when smaller, are copied; the other elements keep the
	// values of the default-constructed matrix.
	for (u32 i = 0; i < 16 && i < Count; ++i)
		m[i] = valueF(i);
	return m;
}

core::triangle3df CNumbersAttribute::getTriangle() const
{
	return core::triangle3df(core::vector3df(valueF(0), valueF(1), valueF(2)),
		core::vector3df(valueF(3), valueF(4), valueF(5)), core::vector3df(valueF(6), valueF(7), valueF(8)));
}

core::line2df CNumbersAttribute::getLine2d() const
{
	return core::line2df(valueF(0), valueF(1), valueF(2), valueF(3));
}

core::line3df CNumbersAttribute::getLine3d() const
{
	return core::line3df(valueF(0), valueF(1), valueF(2), valueF(3), valueF(4), valueF(5));
}

core::aabbox3df CNumbersAttribute::getBBox() const
{
	return core::aabbox3df(valueF(0), valueF(1), valueF(2), valueF(3), valueF(4), valueF(5));
}

core::plane3df CNumbersAttribute::getPlane() const
{
	return core::plane3df(core::vector3df(valueF(0), valueF(1), valueF(2)), valueF(3));
}

void CNumbersAttribute::setColor(video::SColor color)
{
	// For example, a red channel of 255 is stored as 1.0 in float storage and as 255 in integer
	// storage.
	if (IsFloat)
		storeAll({color.getRed() / 255.0, color.getGreen() / 255.0, color.getBlue() / 255.0,
			color.getAlpha() / 255.0});
	else
		storeAll({f64(color.getRed()), f64(color.getGreen()), f64(color.getBlue()), f64(color.getAlpha())});
}

void CNumbersAttribute::setColorf(video::SColorf color)
{
	// Integer storage scales 0..1 up to 0..255 before store converts it.
	const f64 scale = IsFloat ? 1.0 : 255.0;
	storeAll({color.r * scale, color.g * scale, color.b * scale, color.a * scale});
}

void CNumbersAttribute::setVector(const core::vector3df& v)
{
	// The size test also sends float storage with fewer than three slots through storeAll, which
	// drops the extra values.
	if (IsFloat && ValueF.size() >= 3)
	{
		// The frequent case (3D vectors, also every vector argument of a
		// script call): the floats go in as they are, the rest is zeroed.
		ValueF[0] = v.X;
		ValueF[1] = v.Y;
		ValueF[2] = v.Z;
		std::fill(ValueF.begin() + 3, ValueF.end(), 0.f);
		return;
	}
	storeAll({v.X, v.Y, v.Z});
}

void CNumbersAttribute::setPosition(const core::position2di& v)
{
	storeAll({f64(v.X), f64(v.Y)});
}

void CNumbersAttribute::setRect(const core::recti& v)
{
	storeAll({f64(v.UpperLeftCorner.X), f64(v.UpperLeftCorner.Y), f64(v.LowerRightCorner.X),
		f64(v.LowerRightCorner.Y)});
}

void CNumbersAttribute::setQuaternion(const core::quaternion& v)
{
	storeAll({v.X, v.Y, v.Z, v.W});
}

void CNumbersAttribute::setMatrix(const core::matrix4& v)
{
	// store drops elements past Count.
	reset();
	for (u32 i = 0; i < 16; ++i)
		store(i, v[i]);
}

void CNumbersAttribute::setTriangle(const core::triangle3df& v)
{
	storeAll({v.pointA.X, v.pointA.Y, v.pointA.Z, v.pointB.X, v.pointB.Y, v.pointB.Z, v.pointC.X, v.pointC.Y,
		v.pointC.Z});
}

void CNumbersAttribute::setLine2d(const core::line2df& v)
{
	storeAll({v.start.X, v.start.Y, v.end.X, v.end.Y});
}

void CNumbersAttribute::setLine3d(const core::line3df& v)
{
	storeAll({v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z});
}

void CNumbersAttribute::setBBox(const core::aabbox3df& v)
{
	storeAll({v.MinEdge.X, v.MinEdge.Y, v.MinEdge.Z, v.MaxEdge.X, v.MaxEdge.Y, v.MaxEdge.Z});
}

void CNumbersAttribute::setPlane(const core::plane3df& v)
{
	storeAll({v.Normal.X, v.Normal.Y, v.Normal.Z, v.D});
}

// Colour kinds.

CColorAttribute::CColorAttribute(const c8* name, video::SColor value)
	: CNumbersAttribute(name, 4, true, EAT_COLOR, u"color")
{
	// Colour attributes keep four floats in 0..1, so getColor converts them back through
	// channelToByte's truncation.
	setColor(value);
}

s32 CColorAttribute::getInt() const
{
	// The packed 32-bit colour is reinterpreted as a signed integer, so a value with the top bit
	// set reads negative.
	return static_cast<s32>(getColor().color);
}

f32 CColorAttribute::getFloat() const
{
	// A float keeps only 24 bits of precision, so the packed value can come out rounded.
	return static_cast<f32>(getColor().color);
}

core::stringc CColorAttribute::getString() const
{
	c8 buffer[16];
	// Eight lowercase hexadecimal digits of the packed value, such as ff00ff00; the 16-byte buffer
	// holds them and the terminator.
	std::snprintf(buffer, sizeof(buffer), "%08x", getColor().color);
	return buffer;
}

void CColorAttribute::setInt(s32 value)
{
	setColor(video::SColor(static_cast<u32>(value)));
}

void CColorAttribute::setFloat(f32 value)
{
	setColor(video::SColor(floatToU32(value)));
}

void CColorAttribute::setString(const c8* text)
{
	setColor(video::SColor(parseHex32(text)));
}

CColorfAttribute::CColorfAttribute(const c8* name, video::SColorf value)
	: CNumbersAttribute(name, 4, true, EAT_COLORF, u"colorf")
{
	setColorf(value);
}

s32 CColorfAttribute::getInt() const
{
	return static_cast<s32>(getColor().color);
}

f32 CColorfAttribute::getFloat() const
{
	return static_cast<f32>(getColor().color);
}

void CColorfAttribute::setInt(s32 value)
{
	setColor(video::SColor(static_cast<u32>(value)));
}

void CColorfAttribute::setFloat(f32 value)
{
	setColor(video::SColor(floatToU32(value)));
}

// Geometry kinds.

CVector3DAttribute::CVector3DAttribute(const c8* name, const core::vector3df& value)
	: CNumbersAttribute(name, 3, true, EAT_VECTOR3D, u"vector3d")
{
	setVector(value);
}

core::matrix4 CVector3DAttribute::getMatrix() const
{
	core::matrix4 m;
	// The stored position becomes a translation matrix.
	m.setTranslation(getVector());
	return m;
}

CPosition2DAttribute::CPosition2DAttribute(const c8* name, const core::position2di& value)
	: CNumbersAttribute(name, 2, false, EAT_POSITION2D, u"position")
{
	setPosition(value);
}

CRectAttribute::CRectAttribute(const c8* name, const core::recti& value)
	: CNumbersAttribute(name, 4, false, EAT_RECT, u"rect")
{
	setRect(value);
}

CMatrixAttribute::CMatrixAttribute(const c8* name, const core::matrix4& value)
	: CNumbersAttribute(name, 16, true, EAT_MATRIX, u"matrix")
{
	setMatrix(value);
}

core::quaternion CMatrixAttribute::getQuaternion() const
{
	// The rotation is derived from the stored matrix, not from its first four numbers.
	return core::quaternion(getMatrix());
}

CQuaternionAttribute::CQuaternionAttribute(const c8* name, const core::quaternion& value)
	: CNumbersAttribute(name, 4, true, EAT_QUATERNION, u"quaternion")
{
	setQuaternion(value);
}

core::matrix4 CQuaternionAttribute::getMatrix() const
{
	return getQuaternion().getMatrix();
}

CBBoxAttribute::CBBoxAttribute(const c8* name, const core::aabbox3df& value)
	: CNumbersAttribute(name, 6, true, EAT_BBOX, u"box3d")
{
	setBBox(value);
}

CPlaneAttribute::CPlaneAttribute(const c8* name, const core::plane3df& value)
	: CNumbersAttribute(name, 4, true, EAT_PLANE, u"plane")
{
	setPlane(value);
}

CTriangleAttribute::CTriangleAttribute(const c8* name, const core::triangle3df& value)
	: CNumbersAttribute(name, 9, true, EAT_TRIANGLE3D, u"triangle")
{
	setTriangle(value);
}

core::plane3df CTriangleAttribute::getPlane() const
{
	const core::triangle3df t = getTriangle();
	// The plane passes through the triangle's three corners.
	return core::plane3df(t.pointA, t.pointB, t.pointC);
}

CLine2dAttribute::CLine2dAttribute(const c8* name, const core::line2df& value)
	: CNumbersAttribute(name, 4, true, EAT_LINE2D, u"line2d")
{
	setLine2d(value);
}

CLine3dAttribute::CLine3dAttribute(const c8* name, const core::line3df& value)
	: CNumbersAttribute(name, 6, true, EAT_LINE3D, u"line3d")
{
	setLine3d(value);
}

// Texture.

CTextureAttribute::CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver)
	: Resolver(getTextureAttributeResolver())
{
	Name = nameOrEmpty(name);
	// The driver is kept, with a reference taken, only when a resolver is installed, because every
	// reference goes through the resolver. setString needs the driver to look names up.
	if (driver)
	{
		if (Resolver)
		{
			Driver = driver;
			Resolver->grabDriver(Driver);
		}
		else
		{
			os::Printer::log("Texture attribute: no texture resolver installed, the video driver is not used",
				Name.c_str(), ELL_WARNING);
		}
	}
	setTexture(texture);
}

CTextureAttribute::~CTextureAttribute()
{
	// Both references were taken through Resolver, which cannot change while either one is held.
	if (Texture)
		Resolver->dropTexture(Texture);
	if (Driver)
		Resolver->dropDriver(Driver);
}

void CTextureAttribute::setTexture(video::ITexture* texture)
{
	// Setting the held texture again changes nothing and skips a needless drop and grab.
	if (texture == Texture)
		return;
	// The resolver is fetched again only when nothing is held through the old one, so each grab
	// and its matching drop go through the same resolver.
	if (!Texture && !Driver)
		Resolver = getTextureAttributeResolver();
	if (texture && !Resolver)
	{
		// Without a resolver no reference can be taken, and keeping the
		// pointer unowned could leave it dangling.
		os::Printer::log("Texture attribute: no texture resolver installed, the texture is not kept",
			Name.c_str(), ELL_WARNING);
		texture = nullptr;
	}
	if (texture)
		Resolver->grabTexture(texture);
	if (Texture)
		Resolver->dropTexture(Texture);
	Texture = texture;
}

void CTextureAttribute::setString(const c8* text)
{
	if (!text || !*text)
	{
		setTexture(nullptr);
		return;
	}
	// Without a driver the name cannot be looked up, so the current texture is kept.
	if (!Driver)
		return;
	setTexture(Resolver->getTexture(Driver, text));
}

void CTextureAttribute::setStringW(const c16* text)
{
	setString(text ? core::utf16ToUtf8(text).c_str() : nullptr);
}

core::stringc CTextureAttribute::getString() const
{
	// For example, base folder media and texture media/tex/a.png give tex/a.png. If the two cannot
	// be related, the full name is returned.
	if (!Texture)
		return core::stringc();
	const core::stringc name = Resolver->getTextureName(Texture);
	if (!Driver)
		return name;
	const core::stringc base = Resolver->getTextureBaseFolder(Driver);
	if (base.empty())
		return name;

	core::stringc relative;
	if (!makeRelativePath(base, name, relative))
		return name;
	if (relative.size() >= 2 && relative[0] == '.' && (relative[1] == '/' || relative[1] == '\\'))
		relative.erase(0, 2);
	core::replaceAll(relative, '\\', '/');
	return relative.empty() ? name : relative;
}

core::stringw CTextureAttribute::getStringW() const
{
	return core::utf8ToUtf16(getString());
}

// User pointers.

CUserPointerAttribute::CUserPointerAttribute(const c8* name, void* value) : Value(value)
{
	Name = nameOrEmpty(name);
}

s32 CUserPointerAttribute::getInt() const
{
	// The pointer's bits are narrowed to 32, so on 64-bit builds only the low half survives.
	return static_cast<s32>(reinterpret_cast<uintptr_t>(Value));
}

void CUserPointerAttribute::setString(const c8* text)
{
	// "0x" followed by hexadecimal digits, read to the full pointer width.
	uintptr_t value = 0;
	if (text && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
	{
		// At most 2 × sizeof(void*) digits are read, which is 16 with 8-byte pointers. Reading
		// stops at the first other character, including the terminator. For example, 0x1A gives
		// 0x1a, and text without the 0x prefix gives null.
		for (const c8* p = text + 2; p < text + 2 + 2 * sizeof(void*); ++p)
		{
			u32 digit;
			if (*p >= '0' && *p <= '9')
				digit = static_cast<u32>(*p - '0');
			else if (*p >= 'a' && *p <= 'f')
				digit = static_cast<u32>(*p - 'a' + 10);
			else if (*p >= 'A' && *p <= 'F')
				digit = static_cast<u32>(*p - 'A' + 10);
			else
				break;
			value = (value << 4) | digit;
		}
	}
	Value = reinterpret_cast<void*>(value);
}

void CUserPointerAttribute::setStringW(const c16* text)
{
	setString(utf8Of(text).c_str());
}

CRefCountedUserPointerAttribute::CRefCountedUserPointerAttribute(const c8* name, IReferenceCounted* value)
{
	Name = nameOrEmpty(name);
	setRefCounted(value);
}

CRefCountedUserPointerAttribute::~CRefCountedUserPointerAttribute()
{
	if (Value)
		Value->drop();
}

s32 CRefCountedUserPointerAttribute::getInt() const
{
	return static_cast<s32>(reinterpret_cast<uintptr_t>(Value));
}

void CRefCountedUserPointerAttribute::setRefCounted(IReferenceCounted* object)
{
	// Grabbing before dropping keeps the object alive when it is set again while holding its only
	// reference.
	if (object)
		object->grab();
	if (Value)
		Value->drop();
	Value = object;
}

// Relative paths.

namespace
{
bool isAbsolutePath(const core::stringc& p)
{
	// A path is absolute when it starts with a slash or backslash, or with a drive letter and
	// colon such as C:.
	return !p.empty() && (p[0] == '/' || p[0] == '\\' || (p.size() > 1 && p[1] == ':'));
}

//! Splits at "/" and "\", dropping empty parts and ".".
core::array<core::stringc> splitPath(const core::stringc& p)
{
	// For example, a//./b\c gives a, b, c; .. parts are kept.
	core::array<core::stringc> parts;
	core::stringc part;
	for (size_t i = 0; i <= p.size(); ++i)
	{
		if (i == p.size() || p[i] == '/' || p[i] == '\\')
		{
			if (!part.empty() && part != ".")
				parts.push_back(part);
			part.clear();
		}
		else
		{
			part.push_back(p[i]);
		}
	}
	return parts;
}
} // namespace

bool makeRelativePath(const core::stringc& base, const core::stringc& path, core::stringc& out)
{
	// Both paths must be relative, or both absolute. Empty input, a path with no parts or a base
	// containing .. gives false, and parts compare case-sensitively. For example, base
	// media/textures and path media/models/x.png share one part, which gives ../models/x.png.
	out.clear();
	if (base.empty() || path.empty() || isAbsolutePath(base) != isAbsolutePath(path))
		return false;
	const core::array<core::stringc> from = splitPath(base);
	const core::array<core::stringc> to = splitPath(path);
	if (to.empty())
		return false;
	// A ".." in the base cannot be walked back without the file system.
	for (const core::stringc& part : from)
		if (part == "..")
			return false;
	// The last part of `path` is the file and never matches a folder.
	u32 common = 0;
	while (common < from.size() && common + 1 < to.size() && from[common] == to[common])
		++common;
	for (u32 i = common; i < from.size(); ++i)
		out += "../";
	for (u32 i = common; i < to.size(); ++i)
	{
		out += to[i];
		if (i + 1 < to.size())
			out += "/";
	}
	return true;
}

// The process-wide texture resolver.

namespace
{
// Set and read without locking, and never deleted here. Attributes read it when created, and again
// in setTexture while they hold nothing. Replacing it therefore does not affect attributes that
// hold references through the old one.
ITextureAttributeResolver* gTextureResolver = nullptr;
}

void setTextureAttributeResolver(ITextureAttributeResolver* resolver)
{
	gTextureResolver = resolver;
}

ITextureAttributeResolver* getTextureAttributeResolver()
{
	return gTextureResolver;
}
} // namespace orv::io
