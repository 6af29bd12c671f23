// Base of every engine object: an intrusive reference count starting at 1 for
// the creator. Whoever keeps a pointer takes its own reference with grab() and
// gives it back with drop(); the object deletes itself when the count reaches 0.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
class IReferenceCounted
{
public:
	IReferenceCounted() = default;
	IReferenceCounted(const IReferenceCounted&) = delete;
	IReferenceCounted& operator=(const IReferenceCounted&) = delete;
	virtual ~IReferenceCounted() = default;

	void grab() const { ++ReferenceCounter; }

	//! Returns true when this call deleted the object.
	bool drop() const
	{
		if (--ReferenceCounter == 0)
		{
			delete this;
			return true;
		}
		return false;
	}

	s32 getReferenceCount() const { return ReferenceCounter; }
	const c8* getDebugName() const { return DebugName; }

protected:
	void setDebugName(const c8* name) { DebugName = name; }

private:
	mutable s32 ReferenceCounter = 1;
	const c8* DebugName = nullptr;
};

//! Owning handle for a reference-counted object: drops its reference when it
//! goes out of scope. adopt() takes over an existing reference (what a factory
//! returned); share() takes a new one.
template <class T>
class Ref
{
public:
	Ref() = default;
	static Ref adopt(T* p)
	{
		Ref r;
		r.Ptr = p;
		return r;
	}
	static Ref share(T* p)
	{
		if (p)
			p->grab();
		return adopt(p);
	}
	Ref(const Ref& o) : Ptr(o.Ptr)
	{
		if (Ptr)
			Ptr->grab();
	}
	Ref(Ref&& o) noexcept : Ptr(o.Ptr) { o.Ptr = nullptr; }
	Ref& operator=(Ref o) noexcept
	{
		T* t = Ptr;
		Ptr = o.Ptr;
		o.Ptr = t;
		return *this;
	}
	~Ref()
	{
		if (Ptr)
			Ptr->drop();
	}

	T* get() const { return Ptr; }
	T* operator->() const { return Ptr; }
	T& operator*() const { return *Ptr; }
	explicit operator bool() const { return Ptr != nullptr; }

	//! Gives up ownership without dropping.
	T* release()
	{
		T* p = Ptr;
		Ptr = nullptr;
		return p;
	}

private:
	T* Ptr = nullptr;
};
} // namespace orv
