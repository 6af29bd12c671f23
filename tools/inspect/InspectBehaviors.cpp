/*
 * Collects behaviour records per scene node while a document loads, and renders them as JSON or as
 * indented text. The node tree reader calls readBehavior for each behaviour chunk, and the records
 * pile up under their target node. Afterwards takeBehaviors hands a node's records over once and
 * forgets them. Both output forms walk each behaviour's action lists, and each action's own lists,
 * recursively.
 */
#include "tools/inspect/InspectBehaviors.h"

#include "tools/inspect/CKelvInspector.h"

namespace orv::tools
{
bool CInspectBehaviorReader::readBehavior(kelv::CKelvDeserializer& in, scene::ISceneNode* target,
	scene::ISceneManager* manager)
{
	(void)manager;
	kelv::SKelvBehaviorRecord record;
	// A record that fails to parse, or that has no target node, is dropped without making
	// readBehavior fail.
	if (Records.readBehavior(in, record) && target)
		Behaviors[target].push_back(std::move(record));
	// The reader stands at the end of the chunk either way.
	return true;
}

std::vector<kelv::SKelvBehaviorRecord> CInspectBehaviorReader::takeBehaviors(const scene::ISceneNode* node)
{
	auto it = Behaviors.find(node);
	if (it == Behaviors.end())
		return {};
	// Moving the records out and erasing the entry means a second call for the same node returns
	// an empty vector.
	std::vector<kelv::SKelvBehaviorRecord> records = std::move(it->second);
	Behaviors.erase(it);
	return records;
}

namespace
{
std::string typeName(const c8* name)
{
	return name ? name : "unknown";
}

using Json = nlohmann::ordered_json;

// Declared ahead because actionJson and listsJson call each other, one level per nested list.
Json listsJson(const std::vector<kelv::SKelvNamedActionList>& lists);

Json actionJson(kelv::SKelvActionRecord action)
{
	return {{"type", action.Type},
	        {"name", typeName(kelv::kelvActionTypeName(action.Type))},
	        {"lists", listsJson(kelv::collectKelvActionLists(action))}};
}

Json listsJson(const std::vector<kelv::SKelvNamedActionList>& lists)
{
	Json j = Json::array();
	for (const kelv::SKelvNamedActionList& l : lists)
	{
		// A list that is not present is left out, while a present list with no actions still
		// appears with an empty array.
		if (!l.List->Present)
			continue;
		Json actions = Json::array();
		for (const kelv::SKelvActionRecord& action : l.List->Actions)
			actions.push_back(actionJson(action));
		j.push_back({{"name", l.Name}, {"actions", std::move(actions)}});
	}
	return j;
}

void appendListsText(std::string& t, const std::vector<kelv::SKelvNamedActionList>& lists, size_t indent)
{
	for (const kelv::SKelvNamedActionList& l : lists)
	{
		if (!l.List->Present)
			continue;
		t += std::string(indent, ' ') + l.Name + ": " + std::to_string(l.List->Actions.size()) + " actions\n";
		for (kelv::SKelvActionRecord action : l.List->Actions)
		{
			t += std::string(indent + 2, ' ') + "action " + std::to_string(action.Type) + " " +
			     typeName(kelv::kelvActionTypeName(action.Type)) + "\n";
			// Nesting example: a list at indent 6 puts its actions at 8, and those actions' own
			// lists at 10.
			appendListsText(t, kelv::collectKelvActionLists(action), indent + 4);
		}
	}
}
} // namespace

nlohmann::ordered_json behaviorsJson(const std::vector<kelv::SKelvBehaviorRecord>& behaviors)
{
	Json j = Json::array();
	for (kelv::SKelvBehaviorRecord b : behaviors)
		j.push_back({{"type", b.Type},
		             {"name", typeName(kelv::kelvBehaviorTypeName(b.Type))},
		             {"lists", listsJson(kelv::collectKelvActionLists(b))}});
	return j;
}

void appendBehaviorsText(std::string& t, const std::vector<kelv::SKelvBehaviorRecord>& behaviors, size_t indent)
{
	for (kelv::SKelvBehaviorRecord b : behaviors)
	{
		t += std::string(indent, ' ') + "behaviour " + std::to_string(b.Type) + " " +
		     typeName(kelv::kelvBehaviorTypeName(b.Type)) + "\n";
		appendListsText(t, kelv::collectKelvActionLists(b), indent + 2);
	}
}
} // namespace orv::tools
