// Behaviour and action records written with the document writer and read
// back: every type id round trips field for field, the stored layouts of the
// worked examples come out byte for byte, and damaged records (unknown ids,
// records shorter or longer than their chunk, lists nested without end) are
// skipped with a log line while the records after them still read.
#include <gtest/gtest.h>

#include <functional>

#include "document/CKelvBehaviorRecordReader.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvTestDocuments.h"
#include "engine/scene/SceneTestSupport.h"
#include "tools/docwriter/KelvBehaviorWriters.h"

using namespace orv;
using namespace orv::kelv;
using tools::CKelvDocumentWriter;

namespace
{
std::vector<u8> bytesOf(const std::function<void(CKelvDocumentWriter&)>& write)
{
	CKelvDocumentWriter w;
	write(w);
	return w.takeData();
}

//! Reads the behaviour chunk at the start of `bytes`; `pos` receives the
//! position afterwards.
bool readBehaviorBytes(const std::vector<u8>& bytes, SKelvBehaviorRecord& out, s32* pos = nullptr,
	CKelvBehaviorRecordReader* reader = nullptr)
{
	Ref<io::IReadFile> file = test::memoryFile(bytes);
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	in.readChunkHeader();
	CKelvBehaviorRecordReader own;
	const bool ok = (reader ? *reader : own).readBehavior(in, out);
	if (pos)
		*pos = in.getPos();
	return ok;
}

SKelvActionRecord action(s32 type) { return makeKelvActionRecord(type); }

//! A record of every type with values off their defaults where it matters
//! for the layout (conditional fields present).
SKelvBehaviorRecord richBehavior(s32 type)
{
	SKelvBehaviorRecord b = makeKelvBehaviorRecord(type);
	SKelvActionListRecord list = tools::makeActionList({action(EKAT_QUIT), action(EKAT_SET_VARIABLE)});
	switch (type)
	{
	case EKBT_CAMERA_MODEL_VIEWER:
		b.as<SKelvCameraModelViewerRecord>().Flags = 7;
		break;
	case EKBT_FOLLOW_PATH:
		b.as<SKelvFollowPathRecord>().WhenEndReached = 4;
		b.as<SKelvFollowPathRecord>().TimeDisplacement = 250;
		b.as<SKelvFollowPathRecord>().Action = list;
		break;
	case EKBT_ON_CLICK:
		b.as<SKelvOnClickRecord>().Action = list;
		break;
	case EKBT_ANIMATE_TEXTURES:
		b.as<SKelvAnimateTexturesRecord>().Textures = {"a.png", "b.png"};
		break;
	case EKBT_MOUSE_OVER:
		b.as<SKelvMouseOverRecord>().Enter = list;
		break;
	case EKBT_GAME_ACTOR:
		b.as<SKelvGameActorRecord>().Mode = 3;
		b.as<SKelvGameActorRecord>().PathToFollow = 42;
		b.as<SKelvGameActorRecord>().OnDie = list;
		break;
	case EKBT_KEYBOARD_CONTROLLED:
		b.as<SKelvKeyboardControlledRecord>().Flags = 3;
		break;
	case EKBT_ON_FIRST_FRAME:
		b.as<SKelvOnFirstFrameRecord>().Action = list;
		break;
	case EKBT_EXTENSION_SCRIPT:
	{
		auto& s = b.as<SKelvExtensionScriptRecord>();
		s.ClassName = "Spinner";
		for (s32 kind = 0; kind <= KELV_SCRIPT_PROPERTY_KIND_MAX; ++kind)
		{
			SKelvScriptProperty p;
			p.Kind = kind;
			p.Name = "p" + std::to_string(kind);
			p.Text = kind == 7 ? "tex.png" : "text";
			p.List = list;
			s.Properties.push_back(p);
		}
		break;
	}
	default:
		break;
	}
	return b;
}
} // namespace

TEST(BehaviorRecords, EveryBehaviorTypeReadsBackExactlyWhatWasWritten)
{
	for (s32 type = EKBT_FIRST; type <= EKBT_LAST; ++type)
	{
		SCOPED_TRACE(kelvBehaviorTypeName(type));
		const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, richBehavior(type)); });
		SKelvBehaviorRecord read;
		s32 pos = 0;
		ASSERT_TRUE(readBehaviorBytes(bytes, read, &pos));
		EXPECT_EQ(read.Type, type);
		EXPECT_EQ(pos, static_cast<s32>(bytes.size()));
		// Writing what was read gives the same bytes: every field came back.
		EXPECT_EQ(bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, read); }), bytes);
	}
}

TEST(BehaviorRecords, EveryActionTypeReadsBackExactlyWhatWasWritten)
{
	for (s32 type = 0; type < EKAT_COUNT; ++type)
	{
		SCOPED_TRACE(kelvActionTypeName(type));
		SKelvActionRecord a = action(type);
		if (auto* p = std::get_if<SKelvPositionAction>(&a.Data))
		{
			p->PositionType = 4;
			p->MoveAnimated = true;
		}
		if (auto* s = std::get_if<SKelvShootAction>(&a.Data))
		{
			s->ShootFromId = 7;
			s->ImpactActions = tools::makeActionList({action(EKAT_QUIT)});
			s->Displacement = core::vector3df(1, 2, 3);
		}
		if (auto* i = std::get_if<SKelvIfAction>(&a.Data))
			i->Else = tools::makeActionList({action(EKAT_QUIT)});
		SKelvBehaviorRecord b = makeKelvBehaviorRecord(EKBT_ON_FIRST_FRAME);
		b.as<SKelvOnFirstFrameRecord>().Action = tools::makeActionList({a, action(EKAT_QUIT)});
		const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, b); });
		SKelvBehaviorRecord read;
		ASSERT_TRUE(readBehaviorBytes(bytes, read));
		const auto& list = read.as<SKelvOnFirstFrameRecord>().Action;
		ASSERT_EQ(list.Actions.size(), 2u);
		EXPECT_EQ(list.Actions[0].Type, type);
		EXPECT_EQ(list.Actions[1].Type, EKAT_QUIT);
		EXPECT_EQ(bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, read); }), bytes);
	}
}

TEST(BehaviorRecords, KeyPressWithAQuitActionTakesFortyOneBytes)
{
	SKelvBehaviorRecord b = makeKelvBehaviorRecord(EKBT_KEY_PRESS);
	auto& k = b.as<SKelvKeyPressRecord>();
	k.KeyEvent = 0;
	k.Key = 27;
	k.OnlyIfCameraActive = true;
	k.Action = tools::makeActionList({action(EKAT_QUIT)});
	const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, b); });
	// The chunk header, then 41 bytes of content.
	ASSERT_EQ(bytes.size(), 6u + 41u);
	const std::vector<u8> expected = {25, 0, 41, 0, 0, 0, // behaviour chunk
		112, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, // type, event, key, bool, reserved, has list
		29, 0, 14, 0, 0, 0, 30, 0, 8, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0}; // list: one quit action
	EXPECT_EQ(bytes, expected);
	SKelvBehaviorRecord read;
	ASSERT_TRUE(readBehaviorBytes(bytes, read));
	EXPECT_EQ(read.as<SKelvKeyPressRecord>().Key, 27);
	EXPECT_TRUE(read.as<SKelvKeyPressRecord>().OnlyIfCameraActive);
	ASSERT_EQ(read.as<SKelvKeyPressRecord>().Action.Actions.size(), 1u);
}

TEST(BehaviorRecords, GameActorWithoutPatrolWaitWaitsForItsPatrolRadius)
{
	// Written by hand: the document writer always stores the wait.
	auto actorBytes = [](s32 mode, f32 speed, f32 radius) {
		return bytesOf([&](CKelvDocumentWriter& w) {
			w.beginChunk(25);
			w.writeS32(EKBT_GAME_ACTOR);
			w.writeS32(mode);
			w.writeFloat(speed);
			w.writeFloat(300);
			w.writeBool(false);
			w.writeS32(100);
			w.writeString("enemy");
			w.writeString("player");
			w.writeFloat(radius);
			w.writeS32(500);
			w.writeVector3(0, 0, 0);
			for (int i = 0; i < 4; ++i)
				w.writeString("anim");
			if (mode == 3)
				w.writeS32(9);
			w.writeS32(0); // flags: no wait stored
			for (int i = 0; i < 4; ++i)
				w.writeS32(0);
			w.endChunk();
		});
	};
	struct Case
	{
		s32 Mode;
		f32 Speed;
		f32 Radius;
		s32 Wait;
		s32 Path;
	} cases[] = {{2, 10, 40, 4000, -1}, {1, 0, 40, 10000, -1}, {3, 10, 40, 4000, 9}};
	for (const Case& c : cases)
	{
		SKelvBehaviorRecord read;
		s32 pos = 0;
		const std::vector<u8> bytes = actorBytes(c.Mode, c.Speed, c.Radius);
		ASSERT_TRUE(readBehaviorBytes(bytes, read, &pos));
		EXPECT_EQ(pos, static_cast<s32>(bytes.size()));
		EXPECT_EQ(read.as<SKelvGameActorRecord>().PatrolWaitTimeMs, c.Wait);
		EXPECT_EQ(read.as<SKelvGameActorRecord>().PathToFollow, c.Path);
	}
}

TEST(BehaviorRecords, StoredOrderAndOptionalFields)
{
	// Mouse over: the leave list comes before the enter list.
	SKelvBehaviorRecord over = makeKelvBehaviorRecord(EKBT_MOUSE_OVER);
	over.as<SKelvMouseOverRecord>().Leave = tools::makeActionList({action(EKAT_QUIT)});
	over.as<SKelvMouseOverRecord>().Enter = tools::makeActionList({action(EKAT_STOP_SOUND), action(EKAT_QUIT)});
	const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) { tools::writeBehavior(w, over); });
	// After type, two bools and the reserved word: has list, then a list of one action.
	EXPECT_EQ(bytes[6 + 4 + 2 + 4], 1);
	EXPECT_EQ(bytes[6 + 4 + 2 + 4 + 4 + 2], 14); // the leave list holds one 14-byte action chunk
	SKelvBehaviorRecord read;
	ASSERT_TRUE(readBehaviorBytes(bytes, read));
	EXPECT_EQ(read.as<SKelvMouseOverRecord>().Leave.Actions.size(), 1u);
	EXPECT_EQ(read.as<SKelvMouseOverRecord>().Enter.Actions.size(), 2u);

	// An if record whose flags bit 0 is clear has no else field at all.
	const std::vector<u8> ifBytes = bytesOf([&](CKelvDocumentWriter& w) {
		w.beginChunk(EKAT_ACTION_LIST);
		w.beginChunk(EKAT_ACTION);
		w.writeS32(EKAT_IF);
		w.writeS32(0);
		w.writeString("score");
		w.writeS32(0);
		w.writeS32(0);
		w.writeString("5");
		w.writeS32(0); // no then list, and nothing after it
		w.endChunk();
		w.beginChunk(EKAT_ACTION);
		w.writeS32(EKAT_QUIT);
		w.writeS32(0);
		w.endChunk();
		w.endChunk();
	});
	Ref<io::IReadFile> file = test::memoryFile(ifBytes);
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	CKelvBehaviorRecordReader reader;
	SKelvActionListRecord list;
	scene::test::CapturingLogger log;
	ASSERT_TRUE(reader.readActionList(in, list));
	ASSERT_EQ(list.Actions.size(), 2u);
	EXPECT_EQ(list.Actions[0].as<SKelvIfAction>().VariableName, "score");
	EXPECT_FALSE(list.Actions[0].as<SKelvIfAction>().Else.Present);
	EXPECT_EQ(list.Actions[1].Type, EKAT_QUIT);
	EXPECT_FALSE(log.hasWarning());

	// A change-position record of type 4 carries two vectors, others one.
	for (s32 positionType : {0, 4})
	{
		SKelvActionRecord a = action(EKAT_POSITION);
		a.as<SKelvPositionAction>().PositionType = positionType;
		const size_t size = bytesOf([&](CKelvDocumentWriter& w) { tools::writeActionFields(w, a); }).size();
		EXPECT_EQ(size, positionType == 4 ? 4u + 5 + 12 + 12 + 5 + 4 : 4u + 5 + 12 + 5 + 4);
	}
}

TEST(BehaviorRecords, DamagedRecordsAreSkippedAndTheRestStillReads)
{
	scene::test::CapturingLogger log;
	CKelvBehaviorRecordReader reader;
	SKelvBehaviorRecord read;

	// Unknown behaviour ids are skipped by their size, logged once per id.
	const std::vector<u8> unknown = bytesOf([](CKelvDocumentWriter& w) {
		for (int i = 0; i < 2; ++i)
		{
			w.beginChunk(25);
			w.writeS32(999);
			w.writeS32(1234);
			w.endChunk();
		}
	});
	s32 pos = 0;
	EXPECT_FALSE(readBehaviorBytes(unknown, read, &pos, &reader));
	EXPECT_EQ(pos, static_cast<s32>(unknown.size() / 2));
	EXPECT_FALSE(readBehaviorBytes(unknown, read, &pos, &reader));
	EXPECT_EQ(log.Messages.size(), 1u);
	EXPECT_TRUE(log.has("Unknown behaviour type 999", ELL_WARNING));

	// A record with bytes left in its chunk is kept; the rest is skipped.
	const std::vector<u8> longer = bytesOf([](CKelvDocumentWriter& w) {
		w.beginChunk(25);
		w.writeS32(EKBT_ROTATION);
		w.writeVector3(1, 2, 3);
		w.writeS32(77);
		w.endChunk();
	});
	EXPECT_TRUE(readBehaviorBytes(longer, read, &pos));
	EXPECT_EQ(pos, static_cast<s32>(longer.size()));
	EXPECT_EQ(read.as<SKelvRotationRecord>().Rotation, core::vector3df(1, 2, 3));
	EXPECT_TRUE(log.has("ends 4 bytes before its chunk", ELL_WARNING));

	// A record whose fields run past its chunk is dropped; reading goes on
	// at the chunk's end.
	const std::vector<u8> shorter = bytesOf([](CKelvDocumentWriter& w) {
		w.beginChunk(25);
		w.writeS32(EKBT_FLY_STRAIGHT);
		w.writeVector3(1, 2, 3);
		w.endChunk();
		w.beginChunk(25);
		w.writeS32(EKBT_ROTATION);
		w.writeVector3(4, 5, 6);
		w.endChunk();
	});
	Ref<io::IReadFile> file = test::memoryFile(shorter);
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	in.readChunkHeader();
	EXPECT_FALSE(reader.readBehavior(in, read));
	EXPECT_TRUE(log.has("runs past the end of its chunk", ELL_ERROR));
	EXPECT_EQ(in.getPos(), 6 + 16);
	in.readChunkHeader();
	ASSERT_TRUE(reader.readBehavior(in, read));
	EXPECT_EQ(read.as<SKelvRotationRecord>().Rotation, core::vector3df(4, 5, 6));
}

TEST(BehaviorRecords, ListsNestedWithoutEndAndHugeNamesReadWithoutHarm)
{
	scene::test::CapturingLogger log;
	// Ten thousand if actions, each inside the then list of the one before.
	const s32 depth = 10000;
	const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) {
		w.beginChunk(25);
		w.writeS32(EKBT_ON_FIRST_FRAME);
		w.writeBool(false);
		w.writeS32(0);
		w.writeS32(1);
		for (s32 i = 0; i < depth; ++i)
		{
			w.beginChunk(EKAT_ACTION_LIST);
			w.beginChunk(EKAT_ACTION);
			w.writeS32(EKAT_IF);
			w.writeS32(0);
			w.writeString(std::string(i == 0 ? 100 * 1024 : 1, 'v'));
			w.writeS32(0);
			w.writeS32(0);
			w.writeString("1");
			w.writeS32(i + 1 < depth ? 1 : 0);
		}
		for (s32 i = 0; i < depth; ++i)
		{
			w.endChunk();
			w.endChunk();
		}
		w.endChunk();
	});
	SKelvBehaviorRecord read;
	s32 pos = 0;
	ASSERT_TRUE(readBehaviorBytes(bytes, read, &pos));
	EXPECT_EQ(pos, static_cast<s32>(bytes.size()));
	EXPECT_TRUE(log.has("nested deeper", ELL_ERROR));
	// The outer lists are there down to the limit.
	SKelvActionListRecord* list = &read.as<SKelvOnFirstFrameRecord>().Action;
	ASSERT_EQ(list->Actions[0].as<SKelvIfAction>().VariableName.size(), 100u * 1024u);
	u32 levels = 0;
	while (list->Present && !list->Actions.empty())
	{
		++levels;
		list = &list->Actions[0].as<SKelvIfAction>().Then;
	}
	EXPECT_EQ(levels, KELV_MAX_ACTION_LIST_DEPTH);
}
