// Sets the text of a 2D overlay (type 15); $name$ pairs in the text are
// replaced by the texts of the variables they name.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class IVNControlInterface;

class CVNActionSetOverlayText
	: public CVNRecordActionBase<CVNActionSetOverlayText, SKelvOverlayTextAction, EKAT_SET_OVERLAY_TEXT>
{
public:
	CVNActionSetOverlayText() { setDebugName("CVNActionSetOverlayText"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;

	//! The text with every $name$ whose variable exists replaced by the
	//! variable's text; a '$' without a known name stays and may open the
	//! next pair. Without control interface the text is returned unchanged.
	static core::stringc substituteVariables(const core::stringc& text, IVNControlInterface* control);
};
} // namespace orv::kelv
