/*
 * SDL keyboard data is translated into the virtual-key numbers and 8-bit characters the header
 * describes. On the first call of virtualKeyFromSDL, two tables of fixed keys are folded into
 * per-scancode arrays, one for Num Lock off and one for Num Lock on, while letters follow the key
 * symbol instead. characterFromSDL works only from the key symbol and the modifier flags and uses
 * no table.
 */
#include "engine/device/SDLKeyCodes.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace orv
{
namespace os
{
namespace
{
struct SKeyEntry
{
	SDL_Scancode Scancode;
	s32 VirtualKey;
};

//! Keys that are the same in every layout.
const SKeyEntry KeyTable[] = {
	{SDL_SCANCODE_BACKSPACE, 8},
	{SDL_SCANCODE_TAB, 9},
	{SDL_SCANCODE_CLEAR, 12},
	{SDL_SCANCODE_RETURN, 13},
	{SDL_SCANCODE_KP_ENTER, 13},
	{SDL_SCANCODE_LSHIFT, 16},
	{SDL_SCANCODE_RSHIFT, 16},
	{SDL_SCANCODE_LCTRL, 17},
	{SDL_SCANCODE_RCTRL, 17},
	{SDL_SCANCODE_LALT, 18},
	{SDL_SCANCODE_RALT, 18},
	{SDL_SCANCODE_PAUSE, 19},
	{SDL_SCANCODE_CAPSLOCK, 20},
	{SDL_SCANCODE_ESCAPE, 27},
	{SDL_SCANCODE_SPACE, 32},
	{SDL_SCANCODE_PAGEUP, 33},
	{SDL_SCANCODE_PAGEDOWN, 34},
	{SDL_SCANCODE_END, 35},
	{SDL_SCANCODE_HOME, 36},
	{SDL_SCANCODE_LEFT, 37},
	{SDL_SCANCODE_UP, 38},
	{SDL_SCANCODE_RIGHT, 39},
	{SDL_SCANCODE_DOWN, 40},
	{SDL_SCANCODE_SELECT, 41},
	{SDL_SCANCODE_EXECUTE, 43},
	{SDL_SCANCODE_PRINTSCREEN, 44},
	{SDL_SCANCODE_INSERT, 45},
	{SDL_SCANCODE_DELETE, 46},
	{SDL_SCANCODE_HELP, 47},
	{SDL_SCANCODE_0, 48},
	{SDL_SCANCODE_1, 49},
	{SDL_SCANCODE_2, 50},
	{SDL_SCANCODE_3, 51},
	{SDL_SCANCODE_4, 52},
	{SDL_SCANCODE_5, 53},
	{SDL_SCANCODE_6, 54},
	{SDL_SCANCODE_7, 55},
	{SDL_SCANCODE_8, 56},
	{SDL_SCANCODE_9, 57},
	{SDL_SCANCODE_LGUI, 91},
	{SDL_SCANCODE_RGUI, 92},
	{SDL_SCANCODE_APPLICATION, 93},
	{SDL_SCANCODE_SLEEP, 95},
	{SDL_SCANCODE_KP_MULTIPLY, 106},
	{SDL_SCANCODE_KP_PLUS, 107},
	{SDL_SCANCODE_KP_MINUS, 109},
	{SDL_SCANCODE_KP_DIVIDE, 111},
	{SDL_SCANCODE_F1, 112},
	{SDL_SCANCODE_F2, 113},
	{SDL_SCANCODE_F3, 114},
	{SDL_SCANCODE_F4, 115},
	{SDL_SCANCODE_F5, 116},
	{SDL_SCANCODE_F6, 117},
	{SDL_SCANCODE_F7, 118},
	{SDL_SCANCODE_F8, 119},
	{SDL_SCANCODE_F9, 120},
	{SDL_SCANCODE_F10, 121},
	{SDL_SCANCODE_F11, 122},
	{SDL_SCANCODE_F12, 123},
	{SDL_SCANCODE_F13, 124},
	{SDL_SCANCODE_F14, 125},
	{SDL_SCANCODE_F15, 126},
	{SDL_SCANCODE_F16, 127},
	{SDL_SCANCODE_F17, 128},
	{SDL_SCANCODE_F18, 129},
	{SDL_SCANCODE_F19, 130},
	{SDL_SCANCODE_F20, 131},
	{SDL_SCANCODE_F21, 132},
	{SDL_SCANCODE_F22, 133},
	{SDL_SCANCODE_F23, 134},
	{SDL_SCANCODE_F24, 135},
	{SDL_SCANCODE_NUMLOCKCLEAR, 144},
	{SDL_SCANCODE_SCROLLLOCK, 145},
	{SDL_SCANCODE_AC_BACK, 166},
	{SDL_SCANCODE_AC_FORWARD, 167},
	{SDL_SCANCODE_AC_REFRESH, 168},
	{SDL_SCANCODE_AC_STOP, 169},
	{SDL_SCANCODE_AC_SEARCH, 170},
	{SDL_SCANCODE_AC_BOOKMARKS, 171},
	{SDL_SCANCODE_AC_HOME, 172},
	{SDL_SCANCODE_MUTE, 173},
	{SDL_SCANCODE_VOLUMEDOWN, 174},
	{SDL_SCANCODE_VOLUMEUP, 175},
	{SDL_SCANCODE_AUDIONEXT, 176},
	{SDL_SCANCODE_AUDIOPREV, 177},
	{SDL_SCANCODE_AUDIOSTOP, 178},
	{SDL_SCANCODE_AUDIOPLAY, 179},
	{SDL_SCANCODE_MAIL, 180},
	{SDL_SCANCODE_MEDIASELECT, 181},
	{SDL_SCANCODE_SEMICOLON, 186},
	{SDL_SCANCODE_EQUALS, 187},
	{SDL_SCANCODE_COMMA, 188},
	{SDL_SCANCODE_MINUS, 189},
	{SDL_SCANCODE_PERIOD, 190},
	{SDL_SCANCODE_SLASH, 191},
	{SDL_SCANCODE_GRAVE, 192},
	{SDL_SCANCODE_LEFTBRACKET, 219},
	{SDL_SCANCODE_BACKSLASH, 220},
	{SDL_SCANCODE_RIGHTBRACKET, 221},
	{SDL_SCANCODE_APOSTROPHE, 222},
	{SDL_SCANCODE_NONUSBACKSLASH, 226},
	{SDL_SCANCODE_NONUSHASH, 220},
};

//! Keypad keys: with Num Lock, without Num Lock.
struct SKeypadEntry
{
	SDL_Scancode Scancode;
	s32 WithNumLock;
	s32 WithoutNumLock;
};

const SKeypadEntry KeypadTable[] = {
	{SDL_SCANCODE_KP_0, 96, 45},
	{SDL_SCANCODE_KP_1, 97, 35},
	{SDL_SCANCODE_KP_2, 98, 40},
	{SDL_SCANCODE_KP_3, 99, 34},
	{SDL_SCANCODE_KP_4, 100, 37},
	{SDL_SCANCODE_KP_5, 101, 12},
	{SDL_SCANCODE_KP_6, 102, 39},
	{SDL_SCANCODE_KP_7, 103, 36},
	{SDL_SCANCODE_KP_8, 104, 38},
	{SDL_SCANCODE_KP_9, 105, 33},
	{SDL_SCANCODE_KP_PERIOD, 110, 46},
};

//! Index by scancode, built once from the tables above.
struct SKeyIndex
{
	// Scancodes listed in no table keep 0, which callers receive as "no virtual key".
	s32 Plain[SDL_NUM_SCANCODES] = {};
	s32 NumLock[SDL_NUM_SCANCODES] = {};

	SKeyIndex()
	{
		// Fixed keys get the same code in both arrays, because Num Lock does not change them.
		for (const SKeyEntry& e : KeyTable)
			Plain[e.Scancode] = NumLock[e.Scancode] = e.VirtualKey;
		// SDL's letter scancodes run contiguously from A to Z, so each one gets 'A' plus its
		// offset, giving 65..90.
		for (s32 i = 0; i < 26; ++i)
			Plain[SDL_SCANCODE_A + i] = NumLock[SDL_SCANCODE_A + i] = 'A' + i;
		// Keypad keys run last and give each array its own code. For example, the keypad 4
		// scancode gets 100 with Num Lock and 37 without.
		for (const SKeypadEntry& e : KeypadTable)
		{
			Plain[e.Scancode] = e.WithoutNumLock;
			NumLock[e.Scancode] = e.WithNumLock;
		}
	}
};
} // namespace

s32 virtualKeyFromSDL(s32 scancode, s32 keySymbol, bool numLock)
{
	// The index is built once, on first use, as a function-local static.
	static const SKeyIndex index;
	// An out-of-range scancode returns 0 before any indexing, so the arrays are never read past
	// SDL_NUM_SCANCODES.
	if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
		return 0;
	// Letters follow the keyboard layout, as the Windows codes do.
	if (keySymbol >= SDLK_a && keySymbol <= SDLK_z)
		return 'A' + (keySymbol - SDLK_a);
	// Every other key, including unmapped ones, reads the array that Num Lock selects.
	return numLock ? index.NumLock[scancode] : index.Plain[scancode];
}

c16 characterFromSDL(s32 keySymbol, bool shift, bool control, bool capsLock, bool numLock)
{
	if (keySymbol >= SDLK_a && keySymbol <= SDLK_z)
	{
		// Control turns a letter into 1..26; for example, Ctrl+C gives 'c' - 'a' + 1 = 3.
		if (control)
			return static_cast<c16>(keySymbol - SDLK_a + 1);
		// Shift and Caps Lock cancel each other: either one alone gives upper case, and both
		// together give lower case.
		const bool upper = shift != capsLock;
		return static_cast<c16>(upper ? keySymbol - SDLK_a + 'A' : keySymbol);
	}
	// These keys give the same character whatever the modifiers are, Control included.
	switch (keySymbol)
	{
	case SDLK_BACKSPACE:
		return 8;
	case SDLK_TAB:
		return 9;
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		return 13;
	case SDLK_ESCAPE:
		return 27;
	case SDLK_KP_DIVIDE:
		return u'/';
	case SDLK_KP_MULTIPLY:
		return u'*';
	case SDLK_KP_MINUS:
		return u'-';
	case SDLK_KP_PLUS:
		return u'+';
	default:
		break;
	}
	if (numLock)
	{
		// SDL's keypad 1..9 symbols are consecutive, so KP_4 gives '1' + 3 = '4'.
		if (keySymbol >= SDLK_KP_1 && keySymbol <= SDLK_KP_9)
			return static_cast<c16>(u'1' + (keySymbol - SDLK_KP_1));
		if (keySymbol == SDLK_KP_0)
			return u'0';
		if (keySymbol == SDLK_KP_PERIOD)
			return u'.';
	}
	// With Control held, non-letter keys give 0. Keypad digits without Num Lock have symbols
	// outside 32..126, so they also give 0.
	if (!control && keySymbol >= 32 && keySymbol < 127)
		return static_cast<c16>(keySymbol);
	return 0;
}
} // namespace os
} // namespace orv
