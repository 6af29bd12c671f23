// Damaged behaviour records: a document whose node carries a behaviour of
// every type, each with lists holding an action of every type, mutated by a
// seeded generator and then loaded and run for a few frames each time. Each
// mutant lives in a buffer of exactly its size, so the sanitizers catch any
// read outside it or any use of a freed behaviour or action.
#include <gtest/gtest.h>

#include "document/KelvRecordTags.h"
#include "fuzz/behavior_exercise.h"
#include "fuzz/document_mutation.h"
#include "tools/docwriter/KelvBehaviorWriters.h"
#include "tools/docwriter/KelvRecordWriters.h"

using namespace orv;
using namespace orv::kelv;

TEST(BehaviorMutation, MutantsOfEveryBehaviourAndActionLoadAndRunSafely)
{
	// Script-defined behaviours and actions carry a property of every kind,
	// a list among them.
	auto fillScript = [](SKelvExtensionScriptRecord& s, const SKelvActionListRecord& list) {
		s.ClassName = "Mutant";
		for (s32 kind = 0; kind <= KELV_SCRIPT_PROPERTY_KIND_MAX; ++kind)
		{
			SKelvScriptProperty p;
			p.Kind = kind;
			p.Name = "p" + std::to_string(kind);
			p.Text = "text";
			p.Integer = kind == 8 ? 5 : 1;
			p.List = list;
			s.Properties.push_back(p);
		}
	};
	SKelvActionListRecord everyAction;
	everyAction.Present = true;
	for (s32 type = 0; type < EKAT_COUNT; ++type)
		everyAction.Actions.push_back(makeKelvActionRecord(type));
	fillScript(everyAction.Actions[EKAT_EXTENSION_SCRIPT].as<SKelvExtensionScriptRecord>(), tools::makeActionList({}));

	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	tools::beginScene(w, EKSCENE_3D, "main", 0xFF000000);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, -1, "root"));
	tools::beginNode(w, tools::nodeHeader(EKNODE_DUMMY_TRANSFORMATION, 5, "box"));
	tools::writeDummyTransformationData(w, SKelvDummyTransformationRecord());
	for (s32 type = EKBT_FIRST; type <= EKBT_LAST; ++type)
	{
		SKelvBehaviorRecord b = makeKelvBehaviorRecord(type);
		for (const SKelvNamedActionList& list : collectKelvActionLists(b))
			*list.List = everyAction;
		if (auto* path = std::get_if<SKelvFollowPathRecord>(&b.Data))
			path->WhenEndReached = 3;
		if (auto* script = std::get_if<SKelvExtensionScriptRecord>(&b.Data))
			fillScript(*script, everyAction);
		tools::writeBehavior(w, b);
	}
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();
	const std::vector<size_t> offsets = w.getChunkOffsets();
	const std::vector<u8> original = w.getData();

	s32 result = -1;
	ASSERT_TRUE(orv::test::exerciseKelvBehaviors(original.data(), original.size(), &result));
	ASSERT_EQ(result, EKLR_SUCCESS);

	orv::test::CMutationRandom rnd(20261215);
	int loaded = 0;
	for (u32 n = 0; n < 800; ++n)
	{
		const std::vector<u8> bytes = orv::test::mutate(original, offsets, rnd);
		ASSERT_TRUE(orv::test::exerciseKelvBehaviors(bytes.data(), bytes.size(), &result)) << "mutant " << n;
		if (result == EKLR_SUCCESS)
			++loaded;
	}
	EXPECT_GT(loaded, 300);
}
