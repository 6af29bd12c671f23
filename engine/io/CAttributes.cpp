/*
 * Implements a bag of named, typed attributes, kept as a list of reference-counted IAttribute
 * objects in insertion order and found by position or by name (the first match wins). Typed add*
 * calls always put the attribute at the end of the list. setAttribute by name changes the first
 * attribute of that name or appends a new one. Getters return a fixed default value when nothing
 * is found. recycle parks attributes that only this bag holds, and that are of simple kinds, in
 * Kept, so that a refill in the same order and kinds reuses them through reuse instead of
 * allocating; write and read turn the list into an enclosing XML element and back again, with
 * readAttribute building one attribute per child element.
 */
#include "engine/io/CAttributes.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/ILogger.h"
#include "engine/io/CAttributeImpl.h"
#include "engine/io/IXMLWriter.h"
#include "engine/io/orvAttributeText.h"

namespace orv::io
{
namespace
{
// Element name used by both write and read when the caller passes no elementName.
const c16* const kDefaultElementName = u"attributes";

// True only when both pointers are non-null and the texts are equal unit for unit; two nulls
// compare unequal, so a node without a name never matches the element name.
bool equalsW(const c16* a, const c16* b)
{
	return a && b && std::u16string_view(a) == std::u16string_view(b);
}

//! Copies `text` into a caller buffer of `size` units, cut to fit and always
//! zero-terminated.
template <class C>
void copyToBuffer(const std::basic_string<C>& text, C* target, u32 size)
{
	// A null buffer or a zero size writes nothing; the size check also keeps size - 1 from
	// wrapping around below zero.
	if (!target || size == 0)
		return;
	// Keeps one unit for the terminator: "hello" into size 4 gives n = 3, so the buffer holds
	// "hel" and a zero; size 1 gives an empty string.
	const size_t n = text.size() < size - 1 ? text.size() : size - 1;
	std::char_traits<C>::copy(target, text.data(), n);
	target[n] = 0;
}
} // namespace

// Driver is set and grabbed only when a texture resolver is installed, so a non-null Driver always
// comes with a valid Resolver.
CAttributes::CAttributes(video::IVideoDriver* driver)
{
	if (!driver)
		return;
	Resolver = getTextureAttributeResolver();
	if (Resolver)
	{
		Driver = driver;
		// Each grab made here is matched by dropDriver in the destructor, through the same
		// resolver.
		Resolver->grabDriver(Driver);
	}
	else
	{
		os::Printer::log("Attributes: no texture resolver installed, the video driver is not used", ELL_WARNING);
	}
}

// Attributes and parked spares are dropped first, so texture attributes built with Driver are
// released before the bag gives up its own hold on the driver; Driver is only set when Resolver
// was found, so the call below has a resolver.
CAttributes::~CAttributes()
{
	clear();
	if (Driver)
		Resolver->dropDriver(Driver);
}

// Lookup.

IAttribute* CAttributes::getAttributeP(const c8* attributeName) const
{
	// The first attribute with the name, or null when none matches or the name is null.
	const s32 index = findAttribute(attributeName);
	return index < 0 ? nullptr : Attributes[static_cast<u32>(index)];
}

// Linear scan in list order; with duplicate names the lowest index wins, and -1 stands for a null
// name or no match. An empty name matches an attribute whose name is empty.
s32 CAttributes::findAttribute(const c8* attributeName) const
{
	if (!attributeName)
		return -1;
	// Comparing lengths first makes most mismatches cost one comparison.
	const size_t length = std::strlen(attributeName);
	for (u32 i = 0; i < Attributes.size(); ++i)
	{
		const core::stringc& name = Attributes[i]->Name;
		if (name.size() == length && std::memcmp(name.data(), attributeName, length) == 0)
			return static_cast<s32>(i);
	}
	return -1;
}

const c8* CAttributes::getAttributeName(s32 index) const
{
	// Index-based getters all go through getAttributeP(index) and fall back to null, EAT_UNKNOWN
	// or "unknown" when it yields nothing.
	const IAttribute* a = getAttributeP(index);
	return a ? a->Name.c_str() : nullptr;
}

E_ATTRIBUTE_TYPE CAttributes::getAttributeType(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getType() : EAT_UNKNOWN;
}

E_ATTRIBUTE_TYPE CAttributes::getAttributeType(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getType() : EAT_UNKNOWN;
}

const c16* CAttributes::getAttributeTypeString(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getTypeString() : u"unknown";
}

const c16* CAttributes::getAttributeTypeString(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getTypeString() : u"unknown";
}

// Contents.

void CAttributes::clear()
{
	// Each held attribute loses the bag's reference, and objects still held elsewhere survive;
	// parked spares are released too, so nothing from an earlier recycle outlives a clear.
	for (IAttribute* a : Attributes)
		a->drop();
	Attributes.clear();
	dropKept();
}

// Empties the bag but parks reusable attributes in Kept at their old positions. Example: [int "a",
// texture "t", float "b"] becomes Kept [int, unknown, float]; then addInt("a") refills slot 0,
// addTexture appends a new object at position 1, and addFloat("b") lands at position 2 and refills
// the float.
void CAttributes::recycle()
{
	// What the last refill left is released; the list keeps its storage.
	for (SKept& k : Kept)
		if (k.Attribute)
			k.Attribute->drop();
	// Every slot below Attributes.size() is overwritten by the loop below, so none of the pointers
	// just dropped above survive in Kept.
	Kept.resize(Attributes.size());
	for (u32 i = 0; i < Attributes.size(); ++i)
	{
		IAttribute* a = Attributes[i];
		const E_ATTRIBUTE_TYPE type = a->getType();
		SKept& kept = Kept[i];
		// A count of one means only this bag holds the attribute, so changing it in place later
		// cannot be seen by any other holder.
		if (a->getReferenceCount() == 1 && isRefilledInPlace(type))
		{
			kept.Attribute = a;
			kept.Type = type;
		}
		else
		{
			// Held elsewhere, or of a kind that may hold references (a
			// texture, a counted pointer): released now.
			kept.Attribute = nullptr;
			kept.Type = EAT_UNKNOWN;
			a->drop();
		}
	}
	// Only the used count is reset; the parked attributes now belong to Kept and must not be
	// dropped along with the list.
	Attributes.set_used(0);
}

// Releases every parked spare; slots emptied by reuse or by recycle hold null and are passed over.
void CAttributes::dropKept()
{
	for (const SKept& k : Kept)
		if (k.Attribute)
			k.Attribute->drop();
	Kept.clear();
}

// The kinds whose add* methods call reuse; an attribute of any other kind is always dropped by
// recycle.
bool CAttributes::isRefilledInPlace(E_ATTRIBUTE_TYPE type)
{
	switch (type)
	{
	case EAT_INT:
	case EAT_FLOAT:
	case EAT_STRING:
	case EAT_BOOL:
	case EAT_ENUM:
	case EAT_COLOR:
	case EAT_COLORF:
	case EAT_VECTOR3D:
		return true;
	default:
		return false;
	}
}

// Hands back the spare parked at the position the next push will fill, or null so that the caller
// builds a new attribute; spares therefore match only when the refill repeats the earlier order of
// kinds.
IAttribute* CAttributes::reuse(const c8* attributeName, E_ATTRIBUTE_TYPE type, bool isStringW)
{
	const size_t position = Attributes.size();
	if (position >= Kept.size())
		return nullptr;
	SKept& kept = Kept[position];
	// Empty slots carry EAT_UNKNOWN, which no caller asks for, so they never match.
	if (kept.Type != type)
		return nullptr;
	IAttribute* a = kept.Attribute;
	// A text keeps the form (8-bit or UTF-16) it was made with.
	if (type == EAT_STRING && static_cast<CStringAttribute*>(a)->IsStringW != isStringW)
		return nullptr;
	// A null name becomes an empty name; the name is rewritten only when it differs, so a refill
	// with the same names skips the copy.
	const c8* name = attributeName ? attributeName : "";
	if (!equalsText(a->Name, name))
		a->Name = name;
	// The slot is cleared before the attribute rejoins the list, so neither dropKept nor the next
	// recycle drops it a second time.
	kept.Attribute = nullptr;
	kept.Type = EAT_UNKNOWN;
	Attributes.push_back(a);
	return a;
}

// Stores the pointer without a grab: the bag takes over the reference of the newly created
// attributes passed here and drops it in clear, truncate, remove or recycle.
void CAttributes::append(IAttribute* attribute)
{
	Attributes.push_back(attribute);
}

// Unlike append, grabs first, because the caller keeps its own reference to the attribute; null is
// ignored.
void CAttributes::addAttribute(IAttribute* attribute)
{
	if (!attribute)
		return;
	attribute->grab();
	Attributes.push_back(attribute);
}

// Drops and removes every attribute from position count on; a count at or beyond the size changes
// nothing.
void CAttributes::truncate(u32 count)
{
	const u32 size = Attributes.size();
	if (count >= size)
		return;
	for (u32 i = count; i < size; ++i)
		Attributes[i]->drop();
	Attributes.set_used(count);
}

// Only the first attribute of the name is removed; later duplicates stay in the list.
void CAttributes::remove(const c8* attributeName)
{
	const s32 index = findAttribute(attributeName);
	if (index < 0)
		return;
	Attributes[static_cast<u32>(index)]->drop();
	Attributes.erase(static_cast<u32>(index));
}

// Setters. By index they change an existing attribute only; by name they
// change the first attribute of that name or append one of the setter's kind.

void CAttributes::setAttribute(s32 index, void* userPointer)
{
	if (IAttribute* a = getAttributeP(index))
		a->setUserPointer(userPointer);
}

void CAttributes::setAttribute(const c8* attributeName, void* userPointer)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setUserPointer(userPointer);
	else
		append(new CUserPointerAttribute(attributeName, userPointer));
}

void CAttributes::setAttribute(s32 index, video::ITexture* texture)
{
	if (IAttribute* a = getAttributeP(index))
		a->setTexture(texture);
}

void CAttributes::setAttribute(const c8* attributeName, video::ITexture* texture)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setTexture(texture);
	else
		append(new CTextureAttribute(attributeName, texture, Driver));
}

void CAttributes::setAttribute(s32 index, const core::line3df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setLine3d(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::line3df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setLine3d(v);
	else
		append(new CLine3dAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::line2df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setLine2d(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::line2df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setLine2d(v);
	else
		append(new CLine2dAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::triangle3df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setTriangle(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::triangle3df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setTriangle(v);
	else
		append(new CTriangleAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::plane3df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setPlane(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::plane3df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setPlane(v);
	else
		append(new CPlaneAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::aabbox3df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setBBox(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::aabbox3df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setBBox(v);
	else
		append(new CBBoxAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::quaternion& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setQuaternion(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::quaternion& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setQuaternion(v);
	else
		append(new CQuaternionAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::matrix4& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setMatrix(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::matrix4& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setMatrix(v);
	else
		append(new CMatrixAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::recti& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setRect(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::recti& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setRect(v);
	else
		append(new CRectAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::position2di& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setPosition(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::position2di& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setPosition(v);
	else
		append(new CPosition2DAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, const core::vector3df& v)
{
	if (IAttribute* a = getAttributeP(index))
		a->setVector(v);
}

void CAttributes::setAttribute(const c8* attributeName, const core::vector3df& v)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setVector(v);
	else
		append(new CVector3DAttribute(attributeName, v));
}

void CAttributes::setAttribute(s32 index, video::SColorf color)
{
	if (IAttribute* a = getAttributeP(index))
		a->setColorf(color);
}

void CAttributes::setAttribute(const c8* attributeName, video::SColorf color)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setColorf(color);
	else
		append(new CColorfAttribute(attributeName, color));
}

void CAttributes::setAttribute(s32 index, video::SColor color)
{
	if (IAttribute* a = getAttributeP(index))
		a->setColor(color);
}

void CAttributes::setAttribute(const c8* attributeName, video::SColor color)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setColor(color);
	else
		append(new CColorAttribute(attributeName, color));
}

void CAttributes::setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals)
{
	if (IAttribute* a = getAttributeP(index))
		a->setEnum(enumValue, enumerationLiterals);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setEnum(enumValue, enumerationLiterals);
	else
		append(new CEnumAttribute(attributeName, enumValue, enumerationLiterals));
}

void CAttributes::setAttribute(s32 index, bool value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setBool(value);
}

void CAttributes::setAttribute(const c8* attributeName, bool value)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setBool(value);
	else
		append(new CBoolAttribute(attributeName, value));
}

void CAttributes::setAttribute(s32 index, const core::array<core::stringw>& value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setArray(value);
}

void CAttributes::setAttribute(const c8* attributeName, const core::array<core::stringw>& value)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setArray(value);
	else
		append(new CStringWArrayAttribute(attributeName, value));
}

void CAttributes::setAttribute(s32 index, const void* data, s32 dataSizeInBytes)
{
	if (IAttribute* a = getAttributeP(index))
		a->setBinary(data, dataSizeInBytes);
}

void CAttributes::setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setBinary(data, dataSizeInBytes);
	else
		append(new CBinaryAttribute(attributeName, data, dataSizeInBytes));
}

void CAttributes::setAttribute(s32 index, const c16* value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setStringW(value);
}

void CAttributes::setAttribute(const c8* attributeName, const c16* value)
{
	IAttribute* a = getAttributeP(attributeName);
	// A null text removes the first attribute of that name instead of storing anything; when there
	// is no such attribute the call does nothing.
	if (!value)
		remove(attributeName);
	else if (a)
		a->setStringW(value);
	else
		append(new CStringAttribute(attributeName, value));
}

void CAttributes::setAttribute(s32 index, const c8* value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setString(value);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* value)
{
	IAttribute* a = getAttributeP(attributeName);
	// Same rule as the UTF-16 form: null removes, otherwise the first match is changed or a new
	// 8-bit text attribute is appended.
	if (!value)
		remove(attributeName);
	else if (a)
		a->setString(value);
	else
		append(new CStringAttribute(attributeName, value));
}

void CAttributes::setAttribute(s32 index, f32 value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setFloat(value);
}

void CAttributes::setAttribute(const c8* attributeName, f32 value)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setFloat(value);
	else
		append(new CFloatAttribute(attributeName, value));
}

void CAttributes::setAttribute(s32 index, s32 value)
{
	if (IAttribute* a = getAttributeP(index))
		a->setInt(value);
}

void CAttributes::setAttribute(const c8* attributeName, s32 value)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setInt(value);
	else
		append(new CIntAttribute(attributeName, value));
}

// Integer, float, texts.

void CAttributes::addInt(const c8* attributeName, s32 value)
{
	// Unlike setAttribute, never looks for an existing name: either a recycled spare at this
	// position is refilled or a new attribute is appended, so names can repeat.
	if (IAttribute* a = reuse(attributeName, EAT_INT))
		a->setInt(value);
	else
		append(new CIntAttribute(attributeName, value));
}

s32 CAttributes::getAttributeAsInt(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getInt() : 0;
}

s32 CAttributes::getAttributeAsInt(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getInt() : 0;
}

void CAttributes::addFloat(const c8* attributeName, f32 value)
{
	if (IAttribute* a = reuse(attributeName, EAT_FLOAT))
		a->setFloat(value);
	else
		append(new CFloatAttribute(attributeName, value));
}

f32 CAttributes::getAttributeAsFloat(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getFloat() : 0.f;
}

f32 CAttributes::getAttributeAsFloat(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getFloat() : 0.f;
}

void CAttributes::addString(const c8* attributeName, const c16* value)
{
	// The last argument asks for a spare made as UTF-16 text; a spare made as 8-bit text is not
	// reused here and a new attribute is built instead.
	if (IAttribute* a = reuse(attributeName, EAT_STRING, true))
		a->setStringW(value);
	else
		append(new CStringAttribute(attributeName, value));
}

void CAttributes::addString(const c8* attributeName, const c8* value)
{
	if (IAttribute* a = reuse(attributeName, EAT_STRING, false))
		a->setString(value);
	else
		append(new CStringAttribute(attributeName, value));
}

core::stringc CAttributes::getAttributeAsString(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getString() : core::stringc();
}

void CAttributes::getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) const
{
	// The text is fetched by name and copied into the caller's buffer, cut to targetSize - 1 units
	// and zero-terminated.
	copyToBuffer(getAttributeAsString(attributeName), target, targetSize);
}

core::stringc CAttributes::getAttributeAsString(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getString() : core::stringc();
}

core::stringw CAttributes::getAttributeAsStringW(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getStringW() : core::stringw();
}

void CAttributes::getAttributeAsStringW(const c8* attributeName, c16* target, u32 targetSize) const
{
	copyToBuffer(getAttributeAsStringW(attributeName), target, targetSize);
}

core::stringw CAttributes::getAttributeAsStringW(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getStringW() : core::stringw();
}

// Binary data and text arrays.

void CAttributes::addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes)
{
	// Binary data and text arrays have no reuse path and allocate a new attribute on every call,
	// even right after recycle.
	append(new CBinaryAttribute(attributeName, data, dataSizeInBytes));
}

void CAttributes::getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const
{
	if (const IAttribute* a = getAttributeP(index))
		a->getBinary(outData, maxSizeInBytes);
}

void CAttributes::getAttributeAsBinaryData(const c8* attributeName, void* outData, s32 maxSizeInBytes) const
{
	if (const IAttribute* a = getAttributeP(attributeName))
		a->getBinary(outData, maxSizeInBytes);
}

void CAttributes::addArray(const c8* attributeName, const core::array<core::stringw>& value)
{
	append(new CStringWArrayAttribute(attributeName, value));
}

core::array<core::stringw> CAttributes::getAttributeAsArray(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getArray() : core::array<core::stringw>();
}

core::array<core::stringw> CAttributes::getAttributeAsArray(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getArray() : core::array<core::stringw>();
}

// Bool.

void CAttributes::addBool(const c8* attributeName, bool value)
{
	if (IAttribute* a = reuse(attributeName, EAT_BOOL))
		a->setBool(value);
	else
		append(new CBoolAttribute(attributeName, value));
}

bool CAttributes::getAttributeAsBool(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getBool() : false;
}

bool CAttributes::getAttributeAsBool(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getBool() : false;
}

// Enumerations.

void CAttributes::addEnum(const c8* attributeName, s32 enumValue, const c8* const* enumerationLiterals)
{
	// The literals are installed first with an empty value and the number is then applied with
	// setInt; a is non-null on both branches because the new attribute is assigned inside the
	// append call.
	IAttribute* a = reuse(attributeName, EAT_ENUM);
	if (a)
		a->setEnum("", enumerationLiterals);
	else
		append(a = new CEnumAttribute(attributeName, "", enumerationLiterals));
	a->setInt(enumValue);
}

void CAttributes::addEnum(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals)
{
	if (IAttribute* a = reuse(attributeName, EAT_ENUM))
		a->setEnum(enumValue, enumerationLiterals);
	else
		append(new CEnumAttribute(attributeName, enumValue, enumerationLiterals));
}

const c8* CAttributes::getAttributeAsEnumeration(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getEnum() : nullptr;
}

namespace
{
// Position of the attribute's text in a null-terminated literal list, or -1 when the attribute,
// the list or a match is missing. Example: literals {"low", "high", null} and the text "high" give
// 1.
s32 findInLiterals(const IAttribute* a, const c8* const* literals)
{
	if (!a || !literals)
		return -1;
	const core::stringc value = a->getString();
	for (s32 i = 0; literals[i]; ++i)
		if (equalsText(value, literals[i]))
			return i;
	return -1;
}
} // namespace

s32 CAttributes::getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) const
{
	return findInLiterals(getAttributeP(index), enumerationLiteralsToUse);
}

s32 CAttributes::getAttributeAsEnumeration(const c8* attributeName, const c8* const* enumerationLiteralsToUse) const
{
	return findInLiterals(getAttributeP(attributeName), enumerationLiteralsToUse);
}

const c8* CAttributes::getAttributeAsEnumeration(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getEnum() : nullptr;
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
	s32 index, core::array<core::stringc>& outLiterals) const
{
	// outLiterals is left unchanged when the attribute is missing or is not an enumeration.
	const IAttribute* a = getAttributeP(index);
	if (a && a->getType() == EAT_ENUM)
		outLiterals = static_cast<const CEnumAttribute*>(a)->Literals;
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
	const c8* attributeName, core::array<core::stringc>& outLiterals) const
{
	const IAttribute* a = getAttributeP(attributeName);
	if (a && a->getType() == EAT_ENUM)
		outLiterals = static_cast<const CEnumAttribute*>(a)->Literals;
}

// Colours.

void CAttributes::addColor(const c8* attributeName, video::SColor value)
{
	if (IAttribute* a = reuse(attributeName, EAT_COLOR))
		a->setColor(value);
	else
		append(new CColorAttribute(attributeName, value));
}

video::SColor CAttributes::getAttributeAsColor(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getColor() : video::SColor(0);
}

video::SColor CAttributes::getAttributeAsColor(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getColor() : video::SColor(0);
}

void CAttributes::addColorf(const c8* attributeName, video::SColorf value)
{
	if (IAttribute* a = reuse(attributeName, EAT_COLORF))
		a->setColorf(value);
	else
		append(new CColorfAttribute(attributeName, value));
}

video::SColorf CAttributes::getAttributeAsColorf(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getColorf() : video::SColorf(0.f, 0.f, 0.f, 1.f);
}

video::SColorf CAttributes::getAttributeAsColorf(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getColorf() : video::SColorf(0.f, 0.f, 0.f, 1.f);
}

// Geometry. The "missing" results are all zero except the matrix (identity),
// the quaternion (0, 1, 0, 0) and the plane (normal 0, 1, 0, distance -0).

namespace
{
// Shared zero vector for the getter fallbacks and for the box and triangle defaults used when
// reading XML.
const core::vector3df kZero3(0.f, 0.f, 0.f);
} // namespace

void CAttributes::addVector3d(const c8* attributeName, const core::vector3df& value)
{
	if (IAttribute* a = reuse(attributeName, EAT_VECTOR3D))
		a->setVector(value);
	else
		append(new CVector3DAttribute(attributeName, value));
}

core::vector3df CAttributes::getAttributeAsVector3d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getVector() : kZero3;
}

core::vector3df CAttributes::getAttributeAsVector3d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getVector() : kZero3;
}

void CAttributes::addPosition2d(const c8* attributeName, const core::position2di& value)
{
	// From here on every geometry kind appends a new attribute; of the geometry kinds only
	// addVector3d can refill a recycled spare.
	append(new CPosition2DAttribute(attributeName, value));
}

core::position2di CAttributes::getAttributeAsPosition2d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getPosition() : core::position2di(0, 0);
}

core::position2di CAttributes::getAttributeAsPosition2d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getPosition() : core::position2di(0, 0);
}

void CAttributes::addRect(const c8* attributeName, const core::recti& value)
{
	append(new CRectAttribute(attributeName, value));
}

core::recti CAttributes::getAttributeAsRect(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getRect() : core::recti(0, 0, 0, 0);
}

core::recti CAttributes::getAttributeAsRect(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getRect() : core::recti(0, 0, 0, 0);
}

void CAttributes::addMatrix(const c8* attributeName, const core::matrix4& value)
{
	append(new CMatrixAttribute(attributeName, value));
}

core::matrix4 CAttributes::getAttributeAsMatrix(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getMatrix() : core::matrix4();
}

core::matrix4 CAttributes::getAttributeAsMatrix(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getMatrix() : core::matrix4();
}

void CAttributes::addQuaternion(const c8* attributeName, const core::quaternion& value)
{
	append(new CQuaternionAttribute(attributeName, value));
}

core::quaternion CAttributes::getAttributeAsQuaternion(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getQuaternion() : core::quaternion(0.f, 1.f, 0.f, 0.f);
}

core::quaternion CAttributes::getAttributeAsQuaternion(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getQuaternion() : core::quaternion(0.f, 1.f, 0.f, 0.f);
}

void CAttributes::addBox3d(const c8* attributeName, const core::aabbox3df& value)
{
	append(new CBBoxAttribute(attributeName, value));
}

core::aabbox3df CAttributes::getAttributeAsBox3d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getBBox() : core::aabbox3df(kZero3, kZero3);
}

core::aabbox3df CAttributes::getAttributeAsBox3d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getBBox() : core::aabbox3df(kZero3, kZero3);
}

void CAttributes::addPlane3d(const c8* attributeName, const core::plane3df& value)
{
	append(new CPlaneAttribute(attributeName, value));
}

core::plane3df CAttributes::getAttributeAsPlane3d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getPlane() : core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f);
}

core::plane3df CAttributes::getAttributeAsPlane3d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getPlane() : core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f);
}

void CAttributes::addTriangle3d(const c8* attributeName, const core::triangle3df& value)
{
	append(new CTriangleAttribute(attributeName, value));
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getTriangle() : core::triangle3df(kZero3, kZero3, kZero3);
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getTriangle() : core::triangle3df(kZero3, kZero3, kZero3);
}

void CAttributes::addLine2d(const c8* attributeName, const core::line2df& value)
{
	append(new CLine2dAttribute(attributeName, value));
}

core::line2df CAttributes::getAttributeAsLine2d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getLine2d() : core::line2df(0.f, 0.f, 0.f, 0.f);
}

core::line2df CAttributes::getAttributeAsLine2d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getLine2d() : core::line2df(0.f, 0.f, 0.f, 0.f);
}

void CAttributes::addLine3d(const c8* attributeName, const core::line3df& value)
{
	append(new CLine3dAttribute(attributeName, value));
}

core::line3df CAttributes::getAttributeAsLine3d(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getLine3d() : core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
}

core::line3df CAttributes::getAttributeAsLine3d(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getLine3d() : core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
}

// Textures and pointers.

void CAttributes::addTexture(const c8* attributeName, video::ITexture* texture)
{
	append(new CTextureAttribute(attributeName, texture, Driver));
}

video::ITexture* CAttributes::getAttributeAsTexture(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getTexture() : nullptr;
}

video::ITexture* CAttributes::getAttributeAsTexture(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getTexture() : nullptr;
}

void CAttributes::addUserPointer(const c8* attributeName, void* userPointer)
{
	append(new CUserPointerAttribute(attributeName, userPointer));
}

void* CAttributes::getAttributeAsUserPointer(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getUserPointer() : nullptr;
}

void* CAttributes::getAttributeAsUserPointer(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getUserPointer() : nullptr;
}

void CAttributes::addRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object)
{
	append(new CRefCountedUserPointerAttribute(attributeName, object));
}

void CAttributes::setRefCountedUserPointer(s32 index, IReferenceCounted* object)
{
	if (IAttribute* a = getAttributeP(index))
		a->setRefCounted(object);
}

void CAttributes::setRefCountedUserPointer(const c8* attributeName, IReferenceCounted* object)
{
	if (IAttribute* a = getAttributeP(attributeName))
		a->setRefCounted(object);
	else
		append(new CRefCountedUserPointerAttribute(attributeName, object));
}

IReferenceCounted* CAttributes::getAttributeAsRefCountedUserPointer(s32 index) const
{
	const IAttribute* a = getAttributeP(index);
	return a ? a->getRefCounted() : nullptr;
}

IReferenceCounted* CAttributes::getAttributeAsRefCountedUserPointer(const c8* attributeName) const
{
	const IAttribute* a = getAttributeP(attributeName);
	return a ? a->getRefCounted() : nullptr;
}

// XML.

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const c16* elementName)
{
	if (!writer)
	{
		os::Printer::log("Attributes: cannot write without an XML writer", ELL_ERROR);
		return false;
	}
	// A null elementName falls back to the same default that read uses, so both sides agree unless
	// told otherwise.
	const c16* element = elementName ? elementName : kDefaultElementName;

	if (writeXMLHeader)
		writer->writeXMLHeader();
	// Opening tag of the enclosing element; each attribute becomes one self-closing element
	// between it and the closing tag.
	writer->writeElement(element, false);
	writer->writeLineBreak();

	for (const IAttribute* a : Attributes)
	{
		// Names are written byte for byte so that any name reads back unchanged.
		const core::stringw name = core::widenBytes(a->Name);
		// A text array is written with a count and numbered values, for example name="l" count="2"
		// value0="x" value1="y"; readAttribute checks the count and the values against each other.
		if (a->getType() == EAT_STRINGWARRAY)
		{
			const core::array<core::stringw> texts = a->getArray();
			core::array<core::stringw> names;
			core::array<core::stringw> values;
			names.push_back(u"name");
			values.push_back(name);
			names.push_back(u"count");
			values.push_back(core::utf8ToUtf16(std::to_string(texts.size())));
			for (u32 i = 0; i < texts.size(); ++i)
			{
				names.push_back(u"value" + core::utf8ToUtf16(std::to_string(i)));
				values.push_back(texts[i]);
			}
			writer->writeElement(a->getTypeString(), true, names, values);
		}
		else
		{
			// Any other kind is written under its type string with its text form as the value;
			// read turns the known type strings back into attributes through createForXML.
			const core::stringw value = a->getStringW();
			writer->writeElement(a->getTypeString(), true, u"name", name.c_str(), u"value", value.c_str());
		}
		writer->writeLineBreak();
	}

	writer->writeClosingTag(element);
	writer->writeLineBreak();
	// No result of the writer calls is checked, so true only means that a writer was given.
	return true;
}

bool CAttributes::read(IOrvXMLReader* reader, bool readCurrentElementOnly, const c16* elementName)
{
	if (!reader)
	{
		os::Printer::log("Attributes: cannot read without an XML reader", ELL_ERROR);
		return false;
	}
	// The bag is cleared before anything is read, so after a failed read it holds only the
	// attributes parsed up to that point.
	clear();
	const c16* element = elementName ? elementName : kDefaultElementName;
	const core::stringc elementText = core::utf16ToUtf8(element);

	bool inside = false;
	// When the reader is already on the element, an empty element yields an empty bag at once.
	if (reader->getNodeType() == EXN_ELEMENT && equalsW(reader->getNodeName(), element))
	{
		inside = true;
		if (reader->isEmptyElement())
			return true;
	}
	else if (readCurrentElementOnly)
	{
		os::Printer::log("Attributes: the XML reader is not on the element", elementText.c_str(), ELL_ERROR);
		return false;
	}

	// A bad attribute makes the result false, but reading goes on so that the remaining attributes
	// are still collected.
	bool ok = true;
	while (reader->read())
	{
		const EXML_NODE type = reader->getNodeType();
		// The closing tag of the element ends the read; text and all other non-element nodes are
		// skipped.
		if (type == EXN_ELEMENT_END && equalsW(reader->getNodeName(), element))
			return ok;
		if (type != EXN_ELEMENT)
			continue;
		// The first element of the wanted name met while outside opens it; a self-closing one ends
		// the read with an empty bag.
		if (!inside && equalsW(reader->getNodeName(), element))
		{
			inside = true;
			if (reader->isEmptyElement())
				return ok;
			continue;
		}
		// Outside the element, elements of other names are the surrounding
		// document and are passed over; inside it they are errors.
		if (!readAttribute(reader, inside))
			ok = false;
	}

	// Input ran out before the closing tag, which is a failure even when every attribute read
	// well; running out without ever finding the element returns ok instead.
	if (inside)
	{
		os::Printer::log("Attributes: the XML ended before the closing tag of", elementText.c_str(), ELL_ERROR);
		return false;
	}
	return ok;
}

namespace
{
//! A new attribute of the kind named by an XML element, with its default
//! value; null for kinds that are not read from XML.
IAttribute* createForXML(const c16* type, const c8* name, video::IVideoDriver* driver)
{
	// Exact, case-sensitive comparison with the element name; a null type becomes empty text and
	// matches nothing.
	const core::stringw t = type ? type : u"";
	if (t == u"int")
		return new CIntAttribute(name, 0);
	if (t == u"float")
		return new CFloatAttribute(name, 0.f);
	if (t == u"string")
		return new CStringAttribute(name, u"");
	if (t == u"bool")
		return new CBoolAttribute(name, false);
	if (t == u"enum")
		return new CEnumAttribute(name, "", nullptr);
	if (t == u"color")
		return new CColorAttribute(name, video::SColor(0));
	if (t == u"colorf")
		return new CColorfAttribute(name, video::SColorf(0.f, 0.f, 0.f, 0.f));
	if (t == u"texture")
		return new CTextureAttribute(name, nullptr, driver);
	if (t == u"vector3d")
		return new CVector3DAttribute(name, core::vector3df(0.f, 0.f, 0.f));
	if (t == u"position")
		return new CPosition2DAttribute(name, core::position2di(0, 0));
	if (t == u"rect")
		return new CRectAttribute(name, core::recti(0, 0, 0, 0));
	if (t == u"matrix")
		return new CMatrixAttribute(name, core::matrix4());
	if (t == u"quaternion")
		return new CQuaternionAttribute(name, core::quaternion(0.f, 0.f, 0.f, 1.f));
	if (t == u"box3d")
		return new CBBoxAttribute(name, core::aabbox3df(kZero3, kZero3));
	if (t == u"plane")
		return new CPlaneAttribute(name, core::plane3df());
	if (t == u"triangle")
		return new CTriangleAttribute(name, core::triangle3df(kZero3, kZero3, kZero3));
	if (t == u"line2d")
		return new CLine2dAttribute(name, core::line2df(0.f, 0.f, 0.f, 0.f));
	if (t == u"line3d")
		return new CLine3dAttribute(name, core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
	// Binary data is hexadecimal text and reads back like a text.
	if (t == u"binary")
		return new CBinaryAttribute(name, nullptr, 0);
	// Null for any other name; text arrays never reach here because readAttribute handles them
	// first.
	return nullptr;
}

//! Kinds that are written but deliberately not read back: pointers mean
//! nothing outside the running process, and free number lists are never
//! created by a bag.
bool isWriteOnlyKind(const core::stringw& type)
{
	// readAttribute skips these kinds silently even inside the element, so they never make read
	// return false.
	return type == u"userPointer" || type == u"userPointerRefCounted" || type == u"floatlist" ||
		type == u"intlist";
}
} // namespace

// Reads the element the reader is on as one attribute and appends it; it returns false only for a
// text array whose count disagrees with its values, or for an unknown kind when unknownIsError is
// set.
bool CAttributes::readAttribute(IOrvXMLReader* reader, bool unknownIsError)
{
	const c16* type = reader->getNodeName();
	const core::stringw typeText = type ? type : u"";
	// narrowLowByte pairs with the widenBytes call that write uses for names.
	const core::stringc name = core::narrowLowByte(reader->getAttributeValueSafe(u"name"));

	if (typeText == u"stringwarray")
	{
		const c16* countText = reader->getAttributeValue(u"count");
		// A missing count becomes -1, which fails the check below.
		const s32 count = countText ? parseInt(core::narrowLowByte(countText).c_str()) : -1;
		// Every value0 .. value<count-1> must be there, and no value<count>:
		// a count that disagrees with the texts would lose or invent entries.
		bool countMatches = count >= 0 && count <= reader->getAttributeCount();
		// Example: count="2" needs value0 and value1 and rejects a value2; bounding the count by
		// the number of XML attributes keeps a huge count from driving a long loop.
		core::array<core::stringw> texts;
		for (s32 i = 0; countMatches && i < count; ++i)
		{
			const core::stringw valueName = u"value" + core::utf8ToUtf16(std::to_string(i));
			const c16* value = reader->getAttributeValue(valueName.c_str());
			if (!value)
				countMatches = false;
			else
				texts.push_back(value);
		}
		if (countMatches && count >= 0)
		{
			const core::stringw extra = u"value" + core::utf8ToUtf16(std::to_string(count));
			countMatches = reader->getAttributeValue(extra.c_str()) == nullptr;
		}
		if (!countMatches)
		{
			os::Printer::log("Attributes: text array with a wrong count in XML, skipped", name.c_str(), ELL_ERROR);
			return false;
		}
		// Built directly rather than through reuse, so a text array read from XML always
		// allocates.
		append(new CStringWArrayAttribute(name.c_str(), texts));
		return true;
	}

	// Other kinds are created with default values and then take their value from its text form
	// below.
	IAttribute* a = createForXML(type, name.c_str(), Driver);
	if (!a)
	{
		// With unknownIsError false, which read passes while outside the element, or for a
		// write-only kind, an unknown element is passed over and counts as success.
		if (!unknownIsError || isWriteOnlyKind(typeText))
			return true;
		const core::stringc message = "Attributes: unknown attribute kind \"" + core::utf16ToUtf8(typeText) +
			"\" in XML, skipped";
		os::Printer::log(message.c_str(), name.c_str(), ELL_ERROR);
		return false;
	}
	// The value text is parsed by the attribute's own setStringW and its outcome is not checked,
	// so a malformed value still leaves an attribute in the bag.
	a->setStringW(reader->getAttributeValueSafe(u"value"));
	append(a);
	return true;
}
} // namespace orv::io
