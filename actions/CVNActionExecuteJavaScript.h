// Hands its script text to the player's script engine.
#pragma once

#include "actions/IVNAction.h"

namespace orv::kelv
{
// Its only state is the script text: clone copies it, and applyRecord replaces it from a
// script-action record.
class CVNActionExecuteJavaScript : public IVNAction
{
public:
	CVNActionExecuteJavaScript() { setDebugName("CVNActionExecuteJavaScript"); }

	s32 typeId() const override { return EKAT_EXECUTE_JAVASCRIPT; }
	IVNAction* clone() const override;
	// Does nothing for an empty script, or without a control interface or script engine.
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override;

	const core::stringc& getScript() const { return Script; }

private:
	core::stringc Script;
};
} // namespace orv::kelv
