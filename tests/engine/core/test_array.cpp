/*
 * Checks that binary_search sorts the array first (9 then sits at index 3), returns -1 on a miss,
 * and that erase tolerates oversized ranges.
 */
#include <gtest/gtest.h>

#include "engine/core/orvArray.h"

using orv::core::array;

TEST(Array, BinarySearchSortsOnlyWhenNeeded)
{
	array<int> a;
	for (int v : {5, 3, 9, 1})
		a.push_back(v);
	EXPECT_FALSE(a.is_sorted());
	EXPECT_EQ(a.binary_search(9), 3);
	EXPECT_TRUE(a.is_sorted());
	EXPECT_EQ(a[0], 1);
	EXPECT_EQ(a.binary_search(4), -1);
	a.erase(0, 100);
	EXPECT_TRUE(a.empty());
	a.erase(3); // out of range: nothing happens
}
