#include "scripting/CScriptArgumentPool.h"

#include <cstring>

namespace orv::script
{
CScriptArgumentPool::~CScriptArgumentPool()
{
	clear();
}

void CScriptArgumentPool::clear()
{
	for (io::CAttributes* bag : Bags)
		if (bag)
			bag->drop();
	Bags.clear();
	for (std::vector<io::IAttribute*>& free : Free)
	{
		for (io::IAttribute* attribute : free)
			attribute->drop();
		free.clear();
	}
}

io::CAttributes* CScriptArgumentPool::takeBag(u32 depth)
{
	if (depth >= Bags.size())
		Bags.resize(depth + 1, nullptr);
	io::CAttributes*& bag = Bags[depth];
	if (!bag || bag->getReferenceCount() != 1)
	{
		// Still held by the native that had it (or never made): that native
		// keeps it as it is, this call gets a bag of its own.
		if (bag)
			bag->drop();
		bag = new io::CAttributes();
	}
	bag->grab();
	return bag;
}

io::IAttribute* CScriptArgumentPool::replace(io::CAttributes* bag, u32 index, EKind kind)
{
	io::IAttribute* attribute = nullptr;
	if (index < bag->getAttributeCount())
		release(bag, index);
	std::vector<io::IAttribute*>& free = Free[kind];
	if (!free.empty())
	{
		attribute = free.back();
		free.pop_back();
		if (!attribute->Name.empty())
			attribute->Name.clear();
	}
	else
	{
		switch (kind)
		{
		case EK_INT:
			attribute = new io::CIntAttribute("", 0);
			break;
		case EK_FLOAT:
			attribute = new io::CFloatAttribute("", 0.f);
			break;
		case EK_BOOL:
			attribute = new io::CBoolAttribute("", false);
			break;
		case EK_STRING:
			attribute = new io::CStringAttribute("", static_cast<const c8*>(""));
			break;
		case EK_VECTOR3D:
			attribute = new io::CVector3DAttribute("", core::vector3df(0.f, 0.f, 0.f));
			break;
		case EK_USER_POINTER:
		case EK_COUNT:
			attribute = new io::CUserPointerAttribute("", nullptr);
			break;
		}
	}
	// The bag takes its own reference; the pool's goes.
	bag->addAttribute(attribute);
	attribute->drop();
	return attribute;
}

void CScriptArgumentPool::release(io::CAttributes* bag, u32 index)
{
	const u32 count = bag->getAttributeCount();
	for (u32 i = index; i < count; ++i)
	{
		io::IAttribute* attribute = bag->getAttributeP(static_cast<s32>(i));
		if (attribute->getReferenceCount() != 1)
			continue;
		const EKind kind = kindOf(attribute);
		if (kind == EK_COUNT || Free[kind].size() >= MaxFreeAttributes)
			continue;
		attribute->grab();
		Free[kind].push_back(attribute);
	}
	bag->truncate(index);
}

void CScriptArgumentPool::setString(io::CAttributes* bag, u32 index, const c8* text, size_t length)
{
	// An 8-bit text attribute's value is the text itself. Resizing keeps the
	// storage of the text it replaces (and does nothing for a text of the
	// same length).
	core::stringc& value = static_cast<io::CStringAttribute*>(place(bag, index, EK_STRING))->Value;
	value.resize(length);
	if (length > 0)
		std::memcpy(value.data(), text, length);
}
} // namespace orv::script
