#include "actions/CVNActionIf.h"


namespace orv::kelv
{
namespace
{
void replaceList(CVNActionHandler*& list, CVNActionHandler* with)
{
	if (list)
		list->drop();
	list = with;
}
} // namespace

CVNActionIf::CVNActionIf()
{
	setDebugName("CVNActionIf");
	Operand.set(0, core::stringc());
}

CVNActionIf::~CVNActionIf()
{
	replaceList(Then, nullptr);
	replaceList(Else, nullptr);
}

IVNAction* CVNActionIf::clone() const
{
	auto* copy = new CVNActionIf();
	copy->VariableName = VariableName;
	copy->Comparison = Comparison;
	copy->Operand = Operand;
	copy->Then = cloneVNActionList(Then);
	copy->Else = cloneVNActionList(Else);
	return copy;
}

void CVNActionIf::applyRecord(const SKelvActionRecord& record, const SVNActionContext& context)
{
	const auto* r = record.get<SKelvIfAction>();
	if (!r)
		return;
	VariableName = r->VariableName;
	Comparison = r->Comparison;
	Operand.set(r->ValueType, r->Value);
	replaceList(Then, CVNActionHandler::fromRecord(r->Then, context));
	replaceList(Else, (r->Flags & 1) ? CVNActionHandler::fromRecord(r->Else, context) : nullptr);
}

void CVNActionIf::replaceSceneNodeId(s32 oldId, s32 newId)
{
	if (Then)
		Then->replaceSceneNodeId(oldId, newId);
	if (Else)
		Else->replaceSceneNodeId(oldId, newId);
}

void CVNActionIf::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	Ref<IVNVariable> variable, operand;
	if (!Operand.acquireBoth(VariableName, variable, operand))
		return;
	// The lists run after the variables are released: they may change them.
	CVNActionHandler* list = compareVNVariables(*variable, Comparison, *operand) ? Then : Else;
	variable = Ref<IVNVariable>();
	operand = Ref<IVNVariable>();
	if (!list)
		return;
	// The list may run this action again (a list that leads back to itself)
	// or be replaced meanwhile; it stays alive for its own run.
	list->grab();
	list->execute(current, manager);
	list->drop();
}
} // namespace orv::kelv
