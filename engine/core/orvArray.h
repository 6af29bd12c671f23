// Growable array with a sorted flag: binary_search sorts the contents first
// when they may be out of order, so lookups after a run of appends are cheap.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/orvTypes.h"

namespace orv::core
{
template <class T>
class array
{
public:
	array() = default;
	explicit array(u32 reserve) { Data.reserve(reserve); }

	void push_back(const T& e)
	{
		Data.push_back(e);
		Sorted = false;
	}
	void push_back(T&& e)
	{
		Data.push_back(std::move(e));
		Sorted = false;
	}
	void push_front(const T& e) { insert(e, 0); }
	void insert(const T& e, u32 index)
	{
		Data.insert(Data.begin() + std::min<size_t>(index, Data.size()), e);
		Sorted = false;
	}

	void clear()
	{
		Data.clear();
		Sorted = true;
	}
	//! Empties the array but keeps its storage for reuse.
	void set_used(u32 n)
	{
		Data.resize(n);
		if (n < 2)
			Sorted = true;
	}
	void reallocate(u32 n) { Data.reserve(n); }

	u32 size() const { return static_cast<u32>(Data.size()); }
	bool empty() const { return Data.empty(); }
	u32 allocated_size() const { return static_cast<u32>(Data.capacity()); }

	T& operator[](u32 i) { return Data[i]; }
	const T& operator[](u32 i) const { return Data[i]; }
	T& getLast() { return Data.back(); }
	const T& getLast() const { return Data.back(); }
	T* pointer() { return Data.data(); }
	const T* const_pointer() const { return Data.data(); }

	void erase(u32 index) { erase(index, 1); }
	void erase(u32 index, u32 count)
	{
		if (index >= Data.size())
			return;
		count = std::min<u32>(count, size() - index);
		Data.erase(Data.begin() + index, Data.begin() + index + count);
	}

	void set_sorted(bool s) { Sorted = s; }
	bool is_sorted() const { return Sorted; }
	void sort()
	{
		if (!Sorted)
			std::stable_sort(Data.begin(), Data.end());
		Sorted = true;
	}

	//! Index of an element equal to e (neither e < x nor x < e), or -1.
	s32 binary_search(const T& e)
	{
		sort();
		return binary_search_const(e);
	}
	s32 binary_search_const(const T& e) const
	{
		auto it = std::lower_bound(Data.begin(), Data.end(), e);
		if (it == Data.end() || e < *it)
			return -1;
		return static_cast<s32>(it - Data.begin());
	}
	s32 linear_search(const T& e) const
	{
		for (size_t i = 0; i < Data.size(); ++i)
			if (Data[i] == e)
				return static_cast<s32>(i);
		return -1;
	}

	typename std::vector<T>::iterator begin() { return Data.begin(); }
	typename std::vector<T>::iterator end() { return Data.end(); }
	typename std::vector<T>::const_iterator begin() const { return Data.begin(); }
	typename std::vector<T>::const_iterator end() const { return Data.end(); }

private:
	std::vector<T> Data;
	bool Sorted = true;
};
} // namespace orv::core
