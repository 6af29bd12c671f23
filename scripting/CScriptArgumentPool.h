// Recycled argument bags for native calls. Every native call hands its
// arguments over as a new attribute bag that the native drops again; making
// and freeing a bag and its attributes would cost several heap allocations
// per call. The pool keeps one bag per native call depth and refills it in
// place: an attribute that already has the kind the argument needs just takes
// the new value; attributes that do not fit go to free lists, one per kind,
// from which later arguments of that kind are served.
//
// A bag or attribute is reused only while nobody but the pool holds it, so
// whatever a native does stays safe: a bag it keeps (grabbed, or not dropped)
// is never refilled, the next call at that depth gets a fresh one; whatever
// it changed in a bag it dropped (values, names, added attributes) is
// overwritten or removed when the bag is refilled, so that the refilled bag
// reads exactly like a new one. A native that runs further scripts reaches
// the nested natives at a deeper level, so their bags never touch its own.
#pragma once

#include <vector>

#include "engine/core/orvTypes.h"
#include "engine/core/vector3d.h"
#include "engine/io/CAttributeImpl.h"
#include "engine/io/CAttributes.h"

namespace orv::script
{
class CScriptArgumentPool
{
public:
	CScriptArgumentPool() = default;
	~CScriptArgumentPool();
	CScriptArgumentPool(const CScriptArgumentPool&) = delete;
	CScriptArgumentPool& operator=(const CScriptArgumentPool&) = delete;

	//! The bag for the call at that depth (0 for the outermost native call);
	//! the caller receives a reference. The caller then sets the arguments
	//! in order, index 0 first, and ends with finish().
	io::CAttributes* takeBag(u32 depth);

	// Make attribute `index` of the bag an unnamed attribute of that kind
	// and value, as the bag's addInt, addFloat, ... with the name "" would.
	void setInt(io::CAttributes* bag, u32 index, s32 value) { place(bag, index, EK_INT)->setInt(value); }
	void setFloat(io::CAttributes* bag, u32 index, f32 value) { place(bag, index, EK_FLOAT)->setFloat(value); }
	void setBool(io::CAttributes* bag, u32 index, bool value) { place(bag, index, EK_BOOL)->setBool(value); }
	//! The text holds no zero byte.
	void setString(io::CAttributes* bag, u32 index, const c8* text, size_t length);
	void setVector3d(io::CAttributes* bag, u32 index, const core::vector3df& value)
	{
		place(bag, index, EK_VECTOR3D)->setVector(value);
	}
	void setUserPointer(io::CAttributes* bag, u32 index, void* pointer)
	{
		place(bag, index, EK_USER_POINTER)->setUserPointer(pointer);
	}

	//! Removes what the bag held beyond its first `count` attributes.
	void finish(io::CAttributes* bag, u32 count)
	{
		if (bag->getAttributeCount() > count)
			release(bag, count);
	}

	//! Drops every bag and attribute the pool holds.
	void clear();

private:
	enum EKind
	{
		EK_INT,
		EK_FLOAT,
		EK_BOOL,
		EK_STRING,
		EK_VECTOR3D,
		EK_USER_POINTER,
		EK_COUNT
	};

	//! Most free attributes of one kind the pool keeps.
	static constexpr size_t MaxFreeAttributes = 32;

	//! The unnamed attribute of that kind at `index` of the bag, with
	//! whatever value it holds (the caller sets it): the one there when it
	//! fits and nobody else holds it, else a free or new one that replaces it
	//! and everything after it.
	io::IAttribute* place(io::CAttributes* bag, u32 index, EKind kind)
	{
		io::IAttribute* attribute = bag->getAttributeP(static_cast<s32>(index));
		if (attribute && attribute->getReferenceCount() == 1 && kindOf(attribute) == kind)
		{
			if (!attribute->Name.empty())
				attribute->Name.clear();
			return attribute;
		}
		return replace(bag, index, kind);
	}
	//! place() for an attribute that does not fit.
	io::IAttribute* replace(io::CAttributes* bag, u32 index, EKind kind);
	//! Removes the attributes from `index` on from the bag, keeping those
	//! nobody else holds in the free lists.
	void release(io::CAttributes* bag, u32 index);
	//! The kind of an attribute the pool may take over, EK_COUNT for others.
	static EKind kindOf(const io::IAttribute* attribute)
	{
		switch (attribute->getType())
		{
		case io::EAT_INT:
			return EK_INT;
		case io::EAT_FLOAT:
			return EK_FLOAT;
		case io::EAT_BOOL:
			return EK_BOOL;
		case io::EAT_STRING:
			// A UTF-16 text keeps another form of its value: not reused.
			return static_cast<const io::CStringAttribute*>(attribute)->IsStringW ? EK_COUNT : EK_STRING;
		case io::EAT_VECTOR3D:
			return EK_VECTOR3D;
		case io::EAT_USER_POINTER:
			return EK_USER_POINTER;
		default:
			return EK_COUNT;
		}
	}

	std::vector<io::CAttributes*> Bags;
	//! Attributes in no bag, one reference each held by the pool.
	std::vector<io::IAttribute*> Free[EK_COUNT];
};
} // namespace orv::script
