// Message boxes through SDL. When the answer variable is set in the
// environment, every box is answered at once without being shown, so that
// automated runs never wait for a person. Every answer is logged.
#pragma once

#include "engine/device/IMessageBox.h"

namespace orv
{
class CMessageBoxSDL : public IMessageBox
{
public:
	CMessageBoxSDL();

	EMESSAGE_BOX_ANSWER show(const c8* text, const c8* caption, EMESSAGE_BOX_BUTTONS buttons = EMBB_OK,
		EMESSAGE_BOX_ICON icon = EMBI_NONE) override;
};
} // namespace orv
