// A modal message box: a text, a caption, a set of buttons and the answer the
// user gave. The player's failure dialogs and the headset detection use it.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv
{
enum EMESSAGE_BOX_BUTTONS : s32
{
	EMBB_OK = 0,
	EMBB_OK_CANCEL,
	EMBB_YES_NO,
	EMBB_YES_NO_CANCEL,
	EMBB_RETRY_CANCEL,
	//! Cancel, Try Again, Continue (Cancel is the default).
	EMBB_CANCEL_TRY_CONTINUE
};

enum EMESSAGE_BOX_ICON : s32
{
	EMBI_NONE = 0,
	EMBI_INFORMATION,
	EMBI_WARNING,
	EMBI_ERROR
};

enum EMESSAGE_BOX_ANSWER : s32
{
	EMBA_OK = 1,
	EMBA_CANCEL = 2,
	EMBA_RETRY = 4,
	EMBA_YES = 6,
	EMBA_NO = 7,
	EMBA_TRY_AGAIN = 10,
	EMBA_CONTINUE = 11
};

//! Name of the environment setting that answers every box without showing
//! it: "ok", "cancel", "yes", "no", "retry", "tryagain", "continue" or
//! "default". An answer the box does not offer gives its default button.
constexpr const c8* MESSAGE_BOX_ANSWER_VARIABLE = "VANTORIX_MESSAGEBOX_ANSWER";

class IMessageBox : public virtual IReferenceCounted
{
public:
	//! Shows the box and waits for the answer. Never fails: when the box
	//! cannot be shown the default button is the answer.
	virtual EMESSAGE_BOX_ANSWER show(const c8* text, const c8* caption,
		EMESSAGE_BOX_BUTTONS buttons = EMBB_OK, EMESSAGE_BOX_ICON icon = EMBI_NONE) = 0;
};

//! The button that answers a box of this kind when nobody chooses.
EMESSAGE_BOX_ANSWER getDefaultMessageBoxAnswer(EMESSAGE_BOX_BUTTONS buttons);

//! Lower-case name of an answer ("ok", "tryagain", ...).
const c8* getMessageBoxAnswerName(EMESSAGE_BOX_ANSWER answer);

//! The message box of this platform (SDL on Linux).
IMessageBox* createMessageBox();
} // namespace orv
