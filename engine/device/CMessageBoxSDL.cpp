/*
 * Shows message boxes through SDL, using a fixed button set for each box kind; the first button is
 * the default. show first checks the answer environment variable. When it is set, show matches the
 * text against AnswerNames and the box's buttons and returns without showing anything. Otherwise
 * the SDL button ids are the answer values themselves, so the id pressed converts straight back to
 * an answer. Every path, including a box SDL fails to show, logs the answer.
 */
#include "engine/device/CMessageBoxSDL.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/ILogger.h"
#include "engine/core/orvString.h"

namespace orv
{
namespace
{
struct SButton
{
	EMESSAGE_BOX_ANSWER Answer;
	const c8* Label;
};

struct SButtonSet
{
	SButton Buttons[3];
	u32 Count;
};

//! Buttons of each kind of box in display order; the first is the default.
SButtonSet buttonsOf(EMESSAGE_BOX_BUTTONS kind)
{
	// Unknown kinds fall through to the single OK button, so every set has at least one button and
	// Buttons[0] is always filled.
	switch (kind)
	{
	case EMBB_OK_CANCEL:
		return {{{EMBA_OK, "OK"}, {EMBA_CANCEL, "Cancel"}}, 2};
	case EMBB_YES_NO:
		return {{{EMBA_YES, "Yes"}, {EMBA_NO, "No"}}, 2};
	case EMBB_YES_NO_CANCEL:
		return {{{EMBA_YES, "Yes"}, {EMBA_NO, "No"}, {EMBA_CANCEL, "Cancel"}}, 3};
	case EMBB_RETRY_CANCEL:
		return {{{EMBA_RETRY, "Retry"}, {EMBA_CANCEL, "Cancel"}}, 2};
	case EMBB_CANCEL_TRY_CONTINUE:
		return {{{EMBA_CANCEL, "Cancel"}, {EMBA_TRY_AGAIN, "Try Again"}, {EMBA_CONTINUE, "Continue"}}, 3};
	case EMBB_OK:
	default:
		return {{{EMBA_OK, "OK"}}, 1};
	}
}

// These lowercase names are both the spellings the environment setting accepts and the names
// written to the log.
const struct
{
	EMESSAGE_BOX_ANSWER Answer;
	const c8* Name;
} AnswerNames[] = {
	{EMBA_OK, "ok"},
	{EMBA_CANCEL, "cancel"},
	{EMBA_RETRY, "retry"},
	{EMBA_YES, "yes"},
	{EMBA_NO, "no"},
	{EMBA_TRY_AGAIN, "tryagain"},
	{EMBA_CONTINUE, "continue"},
};

//! The answer named by the environment setting when the box offers it,
//! otherwise the box's default.
EMESSAGE_BOX_ANSWER automaticAnswer(const char* setting, const SButtonSet& set)
{
	// The setting is lowercased before comparing, so "YES" and "Yes" both select EMBA_YES when the
	// box offers it.
	const core::stringc wanted = core::toLowerAscii(setting);
	for (const auto& entry : AnswerNames)
	{
		if (wanted != entry.Name)
			continue;
		for (u32 i = 0; i < set.Count; ++i)
			if (set.Buttons[i].Answer == entry.Answer)
				return entry.Answer;
	}
	// A name the box doesn't offer, or no match at all, gives the default: "retry" on a Yes/No box
	// answers Yes.
	return set.Buttons[0].Answer;
}

void logAnswer(const c8* caption, const c8* text, EMESSAGE_BOX_ANSWER answer, bool automatic)
{
	core::stringc line = "Message box \"";
	line += caption ? caption : "";
	line += "\": \"";
	line += text ? text : "";
	line += "\" answered ";
	line += getMessageBoxAnswerName(answer);
	if (automatic)
		line += " (automatic)";
	os::Printer::log(line.c_str(), ELL_INFORMATION);
}
} // namespace

EMESSAGE_BOX_ANSWER getDefaultMessageBoxAnswer(EMESSAGE_BOX_BUTTONS buttons)
{
	return buttonsOf(buttons).Buttons[0].Answer;
}

const c8* getMessageBoxAnswerName(EMESSAGE_BOX_ANSWER answer)
{
	for (const auto& entry : AnswerNames)
		if (entry.Answer == answer)
			return entry.Name;
	return "unknown";
}

CMessageBoxSDL::CMessageBoxSDL()
{
	setDebugName("CMessageBoxSDL");
}

EMESSAGE_BOX_ANSWER CMessageBoxSDL::show(const c8* text, const c8* caption, EMESSAGE_BOX_BUTTONS buttons,
	EMESSAGE_BOX_ICON icon)
{
	const SButtonSet set = buttonsOf(buttons);

	// Any set value takes this path, so an unrecognised value still answers at once, with the
	// default.
	if (const char* setting = std::getenv(MESSAGE_BOX_ANSWER_VARIABLE))
	{
		const EMESSAGE_BOX_ANSWER answer = automaticAnswer(setting, set);
		logAnswer(caption, text, answer, true);
		return answer;
	}

	// Three entries cover the largest set; only the first Count are filled and handed to SDL.
	SDL_MessageBoxButtonData data[3];
	for (u32 i = 0; i < set.Count; ++i)
	{
		data[i].flags = 0;
		data[i].buttonid = static_cast<int>(set.Buttons[i].Answer);
		data[i].text = set.Buttons[i].Label;
	}
	// Enter picks the default button, Escape the cancelling one (or the default).
	data[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
	u32 escape = 0;
	// The last Cancel or No button wins. On Yes/No/Cancel, No at index 1 is replaced by Cancel at
	// 2; on an OK-only box escape stays 0, so Enter and Escape both mean OK.
	for (u32 i = 0; i < set.Count; ++i)
		if (set.Buttons[i].Answer == EMBA_CANCEL || set.Buttons[i].Answer == EMBA_NO)
			escape = i;
	data[escape].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

	SDL_MessageBoxData box;
	SDL_zero(box);
	// Icon values other than these three give flags 0, so no icon.
	box.flags = icon == EMBI_ERROR ? SDL_MESSAGEBOX_ERROR
		: icon == EMBI_WARNING     ? SDL_MESSAGEBOX_WARNING
		: icon == EMBI_INFORMATION ? SDL_MESSAGEBOX_INFORMATION
								   : 0;
	box.title = caption ? caption : "";
	box.message = text ? text : "";
	box.numbuttons = static_cast<int>(set.Count);
	box.buttons = data;

	int pressed = -1;
	EMESSAGE_BOX_ANSWER answer = set.Buttons[0].Answer;
	// When SDL cannot show the box, the default answer is returned and logged as automatic.
	if (SDL_ShowMessageBox(&box, &pressed) != 0)
	{
		os::Printer::log("Could not show message box", SDL_GetError(), ELL_WARNING);
		logAnswer(caption, text, answer, true);
		return answer;
	}
	// -1: the box was closed without a button.
	if (pressed >= 0)
		answer = static_cast<EMESSAGE_BOX_ANSWER>(pressed);
	else
		answer = set.Buttons[escape].Answer;
	logAnswer(caption, text, answer, false);
	return answer;
}

IMessageBox* createMessageBox()
{
	return new CMessageBoxSDL();
}
} // namespace orv
