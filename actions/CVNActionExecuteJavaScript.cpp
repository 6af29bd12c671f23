/*
 * Keeps the script text from a script-action record and, on execute, passes it to the script
 * engine of the player's control interface; the node and scene manager are unused.
 */
#include "actions/CVNActionExecuteJavaScript.h"

#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"
#include "scripting/IScriptEngine.h"

namespace orv::kelv
{
IVNAction* CVNActionExecuteJavaScript::clone() const
{
	auto* copy = new CVNActionExecuteJavaScript();
	copy->Script = Script;
	return copy;
}

void CVNActionExecuteJavaScript::applyRecord(const SKelvActionRecord& record, const SVNActionContext& context)
{
	(void)context;
	// A record of another kind leaves the script as it was.
	if (const auto* r = record.get<SKelvScriptAction>())
		Script = r->JavaScript;
}

void CVNActionExecuteJavaScript::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	(void)current;
	(void)manager;
	IVNControlInterface* control = getVNControlInterface();
	script::IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
	if (!Script.empty() && engine)
		engine->executeCode(Script.c_str());
}
} // namespace orv::kelv
