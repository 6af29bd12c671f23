// Key maps of the behaviours that keys drive (first-person camera, keyboard
// controlled character): which key, or which of two keys, does what.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvTypes.h"

namespace orv::scene
{
//! A key, and optionally a second one, for an action.
struct SCamKeyMap
{
	s32 Action;
	s32 KeyCode;
	//! 0: none.
	s32 SecondKeyCode = 0;
};

//! Actions 0 to 3 on Up or W, Down or S, Left or A, Right or D, action 4
//! on Space.
void setKelvDefaultKeyMap(core::array<SCamKeyMap>& map);
//! Empties `map` and appends each (action, key) pair of `pairs`, with no
//! second key; with an `actionCount` other than 0, pairs whose action lies
//! outside 0 to actionCount - 1 are skipped.
void setKelvKeyMap(core::array<SCamKeyMap>& map, const SCamKeyMap* pairs, u32 count, s32 actionCount = 0);
//! The action of the first entry whose key or second key is `key`, or -1.
s32 findKelvKeyAction(const core::array<SCamKeyMap>& map, s32 key);
} // namespace orv::scene
