// Opens a web page in the user's browser (type 8): only http:// and https://
// addresses, through the process's URL opener. The target window name is
// kept for the authoring tool; a desktop browser picks its own window.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionOpenWebpage
	: public CVNRecordActionBase<CVNActionOpenWebpage, SKelvOpenWebpageAction, EKAT_OPEN_WEBPAGE>
{
public:
	CVNActionOpenWebpage() { setDebugName("CVNActionOpenWebpage"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
