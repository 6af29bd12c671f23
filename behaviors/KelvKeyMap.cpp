/*
 * Builds and searches the key maps; lookups scan in order, so the first entry with a key wins when
 * it appears twice.
 */
#include "behaviors/KelvKeyMap.h"

namespace orv::scene
{
void setKelvDefaultKeyMap(core::array<SCamKeyMap>& map)
{
	map.clear();
	map.push_back({0, 38, 87}); // Up, W
	map.push_back({1, 40, 83}); // Down, S
	map.push_back({2, 37, 65}); // Left, A
	map.push_back({3, 39, 68}); // Right, D
	map.push_back({4, 32, 0});  // Space
}

void setKelvKeyMap(core::array<SCamKeyMap>& map, const SCamKeyMap* pairs, u32 count, s32 actionCount)
{
	map.clear();
	// A null pairs pointer gives an empty map whatever count says; actionCount 0 keeps every
	// action, negative ones too.
	for (u32 i = 0; pairs && i < count; ++i)
		if (actionCount == 0 || (pairs[i].Action >= 0 && pairs[i].Action < actionCount))
			map.push_back({pairs[i].Action, pairs[i].KeyCode, 0});
}

s32 findKelvKeyAction(const core::array<SCamKeyMap>& map, s32 key)
{
	for (u32 i = 0; i < map.size(); ++i)
		if (map[i].KeyCode == key || (map[i].SecondKeyCode != 0 && map[i].SecondKeyCode == key))
			return map[i].Action;
	return -1;
}
} // namespace orv::scene
