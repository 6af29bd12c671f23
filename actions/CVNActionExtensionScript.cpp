/*
 * Runs an action class written in script. clone copies the class name and properties, and
 * applyRecord takes them from an extension-script record. execute builds three script statements:
 * one constructs the instance, one assigns its properties and one calls its execute with the
 * current node's id.
 */
#include "actions/CVNActionExtensionScript.h"

#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"
#include "engine/scene/ISceneNode.h"
#include "scripting/IScriptEngine.h"

namespace orv::kelv
{
IVNAction* CVNActionExtensionScript::clone() const
{
	auto* copy = new CVNActionExtensionScript();
	copy->ClassName = ClassName;
	copy->Properties.copyFrom(Properties);
	return copy;
}

void CVNActionExtensionScript::applyRecord(const SKelvActionRecord& record, const SVNActionContext& context)
{
	const auto* r = record.get<SKelvExtensionScriptRecord>();
	// A record of another kind changes nothing.
	if (!r)
		return;
	ClassName = r->ClassName;
	Properties.applyRecord(r->Properties, context);
}

void CVNActionExtensionScript::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	if (!current || !manager || ClassName.empty())
		return;
	IVNControlInterface* control = getVNControlInterface();
	script::IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
	if (!engine)
		return;
	// None of the three steps is guarded: their errors reach the engine's
	// error report, the last one under the class's name.
	engine->executeCode(("_vntScriptTmp = new " + ClassName + "();").c_str());
	engine->executeCode(Properties.makeAssignments("_vntScriptTmp.").c_str());
	// Example: a node with id 7 gives "_vntScriptTmp.execute(vntGetSceneNodeFromId(7));".
	const core::stringc call = "_vntScriptTmp.execute(vntGetSceneNodeFromId(" + std::to_string(current->getId()) + "));";
	engine->executeCode(call.c_str(), ClassName.c_str());
}
} // namespace orv::kelv
