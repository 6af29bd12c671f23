/*
 * Finds the target overlay node and sets its text after replacing $name$ pairs with the texts of
 * the variables they name, looked up through the control interface.
 */
#include "actions/CVNActionSetOverlayText.h"

#include "actions/IVNVariable.h"
#include "actions/VNActionSupport.h"
#include "content/CKelv2DOverlayNode.h"
#include "content/IVNControlInterface.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
core::stringc CVNActionSetOverlayText::substituteVariables(const core::stringc& text, IVNControlInterface* control)
{
	if (!control || text.find('$') == core::stringc::npos)
		return text;
	core::stringc result = text;
	size_t at = 0;
	for (;;)
	{
		const size_t open = result.find('$', at);
		if (open == std::string::npos)
			break;
		const size_t close = result.find('$', open + 1);
		if (close == std::string::npos)
			break;
		const core::stringc name = result.substr(open + 1, close - open - 1);
		// Looked up with false, as opposed to StoreLoadVariable's load, so an unknown name creates
		// no variable.
		Ref<IVNVariable> variable = Ref<IVNVariable>::adopt(control->getVariable(name.c_str(), false));
		if (!variable)
		{
			// Restarting just after the opening '$' lets the closing one open the next pair; e.g.
			// "1$x$2$y$" with only y known tries x, then "2", then y, and gives "1$x$2" followed
			// by y's text.
			at = open + 1;
			continue;
		}
		const core::stringc value = variable->getText();
		result.replace(open, close - open + 1, value);
		// Scanning resumes after the inserted value, so a '$' inside a variable's text is never
		// expanded.
		at = open + value.size();
	}
	return result;
}

void CVNActionSetOverlayText::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node || node->getType() != EKNODE_OVERLAY)
		return;
	static_cast<CKelv2DOverlayNode*>(node)->setText(substituteVariables(Record.Text, getVNControlInterface()));
}
} // namespace orv::kelv
