// Base of every object of the sound engine: an intrusive reference count that
// starts at 1 for the creator. grab() takes another reference, drop() gives one
// back and deletes the object when none is left. The count is atomic because
// the engine's worker thread and the application both hold sounds.
#pragma once

#include <atomic>

#include "engine/core/orvTypes.h"

namespace snd
{
using namespace orv;

class IRefCounted
{
public:
	IRefCounted() = default;
	IRefCounted(const IRefCounted&) = delete;
	IRefCounted& operator=(const IRefCounted&) = delete;
	virtual ~IRefCounted() = default;

	void grab() const { ReferenceCounter.fetch_add(1, std::memory_order_relaxed); }

	//! Returns true when this call deleted the object.
	bool drop() const
	{
		if (ReferenceCounter.fetch_sub(1, std::memory_order_acq_rel) == 1)
		{
			delete this;
			return true;
		}
		return false;
	}

	s32 getReferenceCount() const { return ReferenceCounter.load(std::memory_order_relaxed); }

private:
	mutable std::atomic<s32> ReferenceCounter{1};
};

//! Owning holder for a sound engine object; drops its reference when it goes.
//! adopt() takes over a reference a factory returned, share() takes a new one.
template <class T>
class SRef
{
public:
	SRef() = default;
	static SRef adopt(T* p)
	{
		SRef r;
		r.Ptr = p;
		return r;
	}
	static SRef share(T* p)
	{
		if (p)
			p->grab();
		return adopt(p);
	}
	SRef(const SRef& o) : Ptr(o.Ptr)
	{
		if (Ptr)
			Ptr->grab();
	}
	SRef(SRef&& o) noexcept : Ptr(o.Ptr) { o.Ptr = nullptr; }
	SRef& operator=(SRef o) noexcept
	{
		T* t = Ptr;
		Ptr = o.Ptr;
		o.Ptr = t;
		return *this;
	}
	~SRef()
	{
		if (Ptr)
			Ptr->drop();
	}

	T* get() const { return Ptr; }
	T* operator->() const { return Ptr; }
	T& operator*() const { return *Ptr; }
	explicit operator bool() const { return Ptr != nullptr; }

private:
	T* Ptr = nullptr;
};
} // namespace snd
