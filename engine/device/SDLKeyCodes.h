// Key codes of SDL keyboard events in the Windows virtual-key numbering that
// documents store (27 Escape, 37..40 arrows, 48..57 digits, 65..90 letters,
// 112..123 F1..F12, 16/17/18 Shift/Control/Alt, ...). The header takes plain
// integers so that it needs no SDL header.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace os
{
//! Virtual-key code of an SDL scancode, 0 for keys without one. Letters
//! follow the layout (the key symbol) when it names a letter A to Z; keypad
//! keys give the digit codes 96..105 and 110 with Num Lock on and the
//! navigation codes without it.
s32 virtualKeyFromSDL(s32 scancode, s32 keySymbol, bool numLock);

//! The 8-bit character a key gives without text input: printable ASCII of the
//! key symbol (upper case with Shift or Caps Lock for letters, 1..26 with
//! Control), 8, 9, 13, 27 for Backspace, Tab, Enter and Escape, keypad digits
//! with Num Lock; 0 otherwise.
c16 characterFromSDL(s32 keySymbol, bool shift, bool control, bool capsLock, bool numLock);
} // namespace os
} // namespace orv
