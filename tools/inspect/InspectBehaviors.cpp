#include "tools/inspect/InspectBehaviors.h"

#include "tools/inspect/CKelvInspector.h"

namespace orv::tools
{
bool CInspectBehaviorReader::readBehavior(kelv::CKelvDeserializer& in, scene::ISceneNode* target,
	scene::ISceneManager* manager)
{
	(void)manager;
	kelv::SKelvBehaviorRecord record;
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

void appendListsJson(std::string& j, const std::vector<kelv::SKelvNamedActionList>& lists);

void appendActionJson(std::string& j, kelv::SKelvActionRecord action)
{
	j += "{\"type\":" + std::to_string(action.Type) +
	     ",\"name\":" + jsonString(typeName(kelv::kelvActionTypeName(action.Type))) + ",\"lists\":";
	appendListsJson(j, kelv::collectKelvActionLists(action));
	j += "}";
}

void appendListsJson(std::string& j, const std::vector<kelv::SKelvNamedActionList>& lists)
{
	j += "[";
	bool first = true;
	for (const kelv::SKelvNamedActionList& l : lists)
	{
		if (!l.List->Present)
			continue;
		j += first ? "{" : ",{";
		first = false;
		j += "\"name\":" + jsonString(l.Name) + ",\"actions\":[";
		for (size_t i = 0; i < l.List->Actions.size(); ++i)
		{
			if (i)
				j += ",";
			appendActionJson(j, l.List->Actions[i]);
		}
		j += "]}";
	}
	j += "]";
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
			appendListsText(t, kelv::collectKelvActionLists(action), indent + 4);
		}
	}
}
} // namespace

void appendBehaviorsJson(std::string& j, const std::vector<kelv::SKelvBehaviorRecord>& behaviors)
{
	j += "\"behaviors\":[";
	for (size_t i = 0; i < behaviors.size(); ++i)
	{
		kelv::SKelvBehaviorRecord b = behaviors[i];
		j += i ? ",{" : "{";
		j += "\"type\":" + std::to_string(b.Type) +
		     ",\"name\":" + jsonString(typeName(kelv::kelvBehaviorTypeName(b.Type))) + ",\"lists\":";
		appendListsJson(j, kelv::collectKelvActionLists(b));
		j += "}";
	}
	j += "]";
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
