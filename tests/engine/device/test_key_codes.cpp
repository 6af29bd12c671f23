/*
 * Checks the conversion of SDL key events to Windows-style virtual key codes, and to the character
 * a key types when no text input event arrives. Each test walks a table of inputs and expected
 * results. A failure is reported under the SDL name of the key.
 */
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "engine/device/SDLKeyCodes.h"

using namespace orv;

TEST(KeyCodes, ScancodesMapToWindowsVirtualKeys)
{
	// Left and right modifiers share one code (16, 17, 18). Letters follow the keycode and not the
	// scancode. Keypad keys depend on numLock: KP_9 gives 105 with it, KP_8 without it gives 38
	// like Up, and KP_PERIOD gives 110 or 46. Unknown and unmapped keys give 0.
	const struct
	{
		SDL_Scancode scancode;
		SDL_Keycode sym;
		bool numLock;
		s32 code;
	} cases[] = {
		{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
		{SDL_SCANCODE_SPACE, SDLK_SPACE, false, 32},
		{SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13},
		{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, 8},
		{SDL_SCANCODE_TAB, SDLK_TAB, false, 9},
		{SDL_SCANCODE_LEFT, SDLK_LEFT, false, 37},
		{SDL_SCANCODE_UP, SDLK_UP, false, 38},
		{SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, 39},
		{SDL_SCANCODE_DOWN, SDLK_DOWN, false, 40},
		{SDL_SCANCODE_0, SDLK_0, false, 48},
		{SDL_SCANCODE_9, SDLK_9, false, 57},
		{SDL_SCANCODE_A, SDLK_a, false, 65},
		{SDL_SCANCODE_Z, SDLK_z, false, 90},
		// letters follow the layout: the key at the US "q" place typing "a"
		{SDL_SCANCODE_Q, SDLK_a, false, 65},
		{SDL_SCANCODE_F1, SDLK_F1, false, 112},
		{SDL_SCANCODE_F11, SDLK_F11, false, 122},
		{SDL_SCANCODE_F12, SDLK_F12, false, 123},
		{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, 16},
		{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, 16},
		{SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 17},
		{SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 17},
		{SDL_SCANCODE_LALT, SDLK_LALT, false, 18},
		{SDL_SCANCODE_DELETE, SDLK_DELETE, false, 46},
		{SDL_SCANCODE_HOME, SDLK_HOME, false, 36},
		{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false, 34},
		{SDL_SCANCODE_KP_0, SDLK_KP_0, true, 96},
		{SDL_SCANCODE_KP_9, SDLK_KP_9, true, 105},
		{SDL_SCANCODE_KP_8, SDLK_KP_8, false, 38},
		{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, 110},
		{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 46},
		{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, false, 107},
		{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false, 13},
		{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, false, 186},
		{SDL_SCANCODE_MINUS, SDLK_MINUS, false, 189},
		{SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false, 192},
		{SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, false, 222},
		{SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, false, 0},
		{SDL_SCANCODE_LANG1, SDLK_UNKNOWN, false, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(os::virtualKeyFromSDL(c.scancode, c.sym, c.numLock), c.code) << SDL_GetScancodeName(c.scancode);
}

TEST(KeyCodes, CharacterWithoutTextInput)
{
	// Shift and caps lock each flip a letter's case and cancel out together, so a with both gives
	// 'a'. Control with c gives control code 3. Keypad 5 types '5' only under numLock. Arrows and
	// function keys type nothing (0).
	const struct
	{
		SDL_Keycode sym;
		bool shift, control, caps, numLock;
		c16 character;
	} cases[] = {
		{SDLK_a, false, false, false, false, u'a'},
		{SDLK_a, true, false, false, false, u'A'},
		{SDLK_a, false, false, true, false, u'A'},
		{SDLK_a, true, false, true, false, u'a'},
		{SDLK_c, false, true, false, false, 3},
		{SDLK_ESCAPE, false, false, false, false, 27},
		{SDLK_RETURN, false, false, false, false, 13},
		{SDLK_BACKSPACE, false, false, false, false, 8},
		{SDLK_5, false, false, false, false, u'5'},
		{SDLK_KP_5, false, false, false, true, u'5'},
		{SDLK_KP_5, false, false, false, false, 0},
		{SDLK_LEFT, false, false, false, false, 0},
		{SDLK_F1, false, false, false, false, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(os::characterFromSDL(c.sym, c.shift, c.control, c.caps, c.numLock), c.character)
			<< SDL_GetKeyName(c.sym);
}
