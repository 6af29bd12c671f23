// The behaviours and action lists that vantorix-inspect lists with each node:
// a behaviour reader that keeps the records it reads per node, and their
// text and JSON forms (type ids, type names and the lists with their actions,
// nested as stored).
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "content/CKelvNodeTreeReader.h"
#include "document/CKelvBehaviorRecordReader.h"

namespace orv::tools
{
class CInspectBehaviorReader : public kelv::IKelvBehaviorReader
{
public:
	bool readBehavior(kelv::CKelvDeserializer& in, scene::ISceneNode* target, scene::ISceneManager* manager) override;

	//! The records read for the node, in document order.
	std::vector<kelv::SKelvBehaviorRecord> takeBehaviors(const scene::ISceneNode* node);

private:
	kelv::CKelvBehaviorRecordReader Records;
	std::map<const scene::ISceneNode*, std::vector<kelv::SKelvBehaviorRecord>> Behaviors;
};

//! The JSON form: an array of {type, name, lists}, each list {name, actions}
//! and each action {type, name, lists}.
nlohmann::ordered_json behaviorsJson(const std::vector<kelv::SKelvBehaviorRecord>& behaviors);
//! One line per behaviour, list and action, indented by `indent` spaces.
void appendBehaviorsText(std::string& t, const std::vector<kelv::SKelvBehaviorRecord>& behaviors, size_t indent);
} // namespace orv::tools
