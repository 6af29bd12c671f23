// Variables (conversions, comparisons, operations, special names) and action
// lists (order, cloning, searching, re-pointing ids, target resolution, the
// variable actions and their persistence in a settings store).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "actions/CVNActionHandler.h"
#include "actions/CVNActionIf.h"
#include "actions/CVNActionMakeSceneNodeInvisible.h"
#include "actions/CVNRecordAction.h"
#include "actions/VNActionSupport.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "engine/io/CFileSettingsStore.h"
#include "engine/scene/SceneTestSupport.h"

using namespace orv;
using namespace orv::kelv;

namespace
{
// Every variable made here carries the name "v"; only its text matters to the tests that use it.
Ref<CKelvVariable> variable(const c8* text)
{
	auto v = Ref<CKelvVariable>::adopt(new CKelvVariable("v"));
	v->setText(text);
	return v;
}

// ValueType 0 uses Value as it stands; the list test passes 1 to take the value of the variable
// named by Value, so "copy" receives the value of "score".
SKelvActionRecord setVariable(const c8* name, s32 operation, const c8* value, s32 valueType = 0)
{
	SKelvActionRecord r = makeKelvActionRecord(EKAT_SET_VARIABLE);
	auto& f = r.as<SKelvSetVariableAction>();
	f.VariableName = name;
	f.Operation = operation;
	f.Value = value;
	f.ValueType = valueType;
	return r;
}

// Without an else branch, Else keeps a default-built list record whose Present flag stays unset,
// unlike the lists that listOf builds.
SKelvActionRecord ifVariable(const c8* name, s32 comparison, const c8* value, SKelvActionListRecord then,
	SKelvActionListRecord otherwise = SKelvActionListRecord())
{
	SKelvActionRecord r = makeKelvActionRecord(EKAT_IF);
	auto& f = r.as<SKelvIfAction>();
	f.VariableName = name;
	f.Comparison = comparison;
	f.Value = value;
	f.Then = std::move(then);
	f.Else = std::move(otherwise);
	return r;
}

// Present is set so the record counts as a list that exists, even with no actions.
SKelvActionListRecord listOf(std::vector<SKelvActionRecord> actions)
{
	SKelvActionListRecord list;
	list.Present = true;
	list.Actions = std::move(actions);
	return list;
}

Ref<CVNActionHandler> makeList(std::vector<SKelvActionRecord> actions)
{
	return Ref<CVNActionHandler>::adopt(CVNActionHandler::fromRecord(listOf(std::move(actions)), SVNActionContext()));
}

std::string text(IVNVariable* v) { return v ? v->getText() : std::string("<none>"); }

// Passing false only looks the name up, so reading a missing name neither creates it nor changes
// the variable count.
std::string valueOf(test::CTestControl& control, const c8* name)
{
	Ref<IVNVariable> v = Ref<IVNVariable>::adopt(control.getVariable(name, false));
	return text(v.get());
}
} // namespace

TEST(Variables, ConversionsBetweenTheThreeTypes)
{
	struct Case
	{
		const c8* Text;
		s32 Integer;
		f32 Float;
	} texts[] = {{"12abc", 12, 12.0f}, {" 7", 7, 0.0f}, {"-3.5e1x", -3, -35.0f}, {"+4", 4, 0.0f}, {"", 0, 0.0f},
		{"99999999999", 2147483647, 1e11f}};
	// Integer reading takes the leading digits, accepts a leading space or plus sign, and
	// saturates at 2147483647. Float reading expects 0 for " 7" and "+4", and "-3.5e1x" reads as
	// -35 because the exponent is honoured.
	for (const Case& c : texts)
	{
		SCOPED_TRACE(c.Text);
		Ref<CKelvVariable> v = variable(c.Text);
		EXPECT_TRUE(v->isText());
		EXPECT_EQ(v->getInteger(), c.Integer);
		EXPECT_FLOAT_EQ(v->getFloat(), c.Float);
	}

	struct FloatCase
	{
		f32 Value;
		const c8* Text;
		s32 Integer;
	} floats[] = {{3.0f, "3", 3}, {-3.0f, "-3", -3}, {3.25f, "3.250000", 3}, {-0.5f, "-0.500000", 0},
		{2.0000001f, "2", 2}};
	// Whole floats print without decimals and others print with six. The literal 2.0000001f is
	// already exactly 2.0f, since the next float above 2 is about 2.00000024. Integer reading of
	// -0.5 truncates toward zero.
	for (const FloatCase& c : floats)
	{
		CKelvVariable v;
		v.setFloat(c.Value);
		EXPECT_EQ(v.getText(), c.Text);
		EXPECT_TRUE(v.isFloat()) << "reading the text keeps the type";
		EXPECT_EQ(v.getInteger(), c.Integer);
	}

	// A new variable is an integer 0, and setting text turns it into a text variable.
	CKelvVariable fresh;
	EXPECT_TRUE(fresh.isInteger());
	EXPECT_EQ(fresh.getText(), "0");
	fresh.setText("5");
	EXPECT_TRUE(fresh.isText());
	EXPECT_FLOAT_EQ(fresh.getFloat(), 5.0f);
	CKelvVariable copy;
	copy.setName("kept");
	// copyFrom takes type and value but keeps the target's own name.
	copy.copyFrom(&fresh);
	EXPECT_STREQ(copy.getName(), "kept");
	EXPECT_TRUE(copy.isText());
	EXPECT_EQ(copy.getText(), "5");
}

TEST(Variables, ComparisonsAndOperations)
{
	struct Compare
	{
		const c8* A;
		s32 Comparison;
		const c8* B;
		bool Result;
	} compares[] = {{"abc", 0, "abc", true}, {"abc", 0, "ABC", false}, {"5", 0, "5.0000001", false},
		{"5", 1, "6", true}, {"10", 2, "9", true}, {"10", 3, "9", false}, {"1", 4, "1", false}};
	// Two text operands compare as strings, case sensitive and exact, so "5" is not equal to
	// "5.0000001".
	for (const Compare& c : compares)
		EXPECT_EQ(compareVNVariables(*variable(c.A), c.Comparison, *variable(c.B)), c.Result)
			<< c.A << " " << c.Comparison << " " << c.B;

	// Numbers compare within 0.000001 once one side is not text.
	CKelvVariable five;
	five.setInteger(5);
	EXPECT_TRUE(compareVNVariables(five, 0, *variable("5.0000001")));

	struct Operation
	{
		s32 Op;
		const c8* A;
		const c8* B;
		const c8* Result;
		IVNVariable::E_TYPE Type;
	} operations[] = {{0, "7", "abc", "abc", IVNVariable::EVT_TEXT}, {1, "7", "3", "10", IVNVariable::EVT_FLOAT},
		{2, "7", "3.5", "3.500000", IVNVariable::EVT_FLOAT}, {3, "7", "2", "3.500000", IVNVariable::EVT_FLOAT},
		{4, "7", "2", "3", IVNVariable::EVT_INTEGER}, {5, "7", "0.5", "3.500000", IVNVariable::EVT_FLOAT},
		{6, "7", "0.5", "3", IVNVariable::EVT_INTEGER}, {3, "7", "0", "0", IVNVariable::EVT_FLOAT},
		{4, "7", "0", "0", IVNVariable::EVT_INTEGER}, {9, "7", "3", "7", IVNVariable::EVT_TEXT}};
	// Each row applies operation Op to a text "7" and checks the resulting text and type.
	// Operations 3 and 4 with an operand of "0" expect 0 rather than a failure. The unknown
	// operation 9 leaves "7" and the text type untouched.
	for (const Operation& c : operations)
	{
		Ref<CKelvVariable> a = variable(c.A);
		applyVNVariableOperation(*a, c.Op, *variable(c.B));
		EXPECT_EQ(a->getText(), c.Result) << "operation " << c.Op;
		EXPECT_EQ(a->getType(), c.Type) << "operation " << c.Op;
	}
}

struct ActionFixture : scene::test::SceneFixture
{
	// Control is built on the fixture's scene manager, which lets special "#node.property" names
	// reach the scene's nodes.
	ActionFixture() : Control(Manager) {}
	test::CTestControl Control;
};

TEST_F(ActionFixture, VariablesAreFoundWithoutLetterCaseAndSpecialNamesReachNodes)
{
	// Passing true creates the variable when it is missing.
	Ref<IVNVariable> score = Ref<IVNVariable>::adopt(Control.getVariable("score", true));
	score->setInteger(3);
	EXPECT_EQ(valueOf(Control, "Score"), "3");
	EXPECT_EQ(valueOf(Control, "missing"), "<none>");
	EXPECT_EQ(Control.Variables.getCount(), 1u);

	scene::ISceneNode* enemy = addNode("enemy");
	enemy->setPosition(core::vector3df(1, 2, 3));
	auto* actor = new scene::CKelvAnimatorGameAI(Manager);
	enemy->addAnimator(actor);
	actor->drop();

	struct Read
	{
		const c8* Name;
		const c8* Value;
	} reads[] = {{"#enemy.health", "100"}, {"#enemy.movementspeed", "50"}, {"#enemy.damage", "0"},
		{"#enemy.colsmalldistance", "0"}, {"#enemy.Health", "0"}, {"#enemy.visible", "0"}, {"#enemy.position", "0"},
		{"#enemy.nothing", "0"}, {"#system.health", "0"}, {"#nobody.health", "<none>"}, {"#enemy.", "<none>"}};
	// The AI animator reports health 100 and speed 50, and other known lower-case properties read
	// 0. A node that does not exist, or an empty property name, yields no variable at all.
	for (const Read& r : reads)
		EXPECT_EQ(valueOf(Control, r.Name), r.Value) << r.Name;
	EXPECT_EQ(Control.Variables.getCount(), 1u) << "special variables are never stored";

	// A lower health is a hit; a higher one is set directly.
	auto apply = [&](const c8* name, const c8* value) {
		Ref<IVNVariable> v = Ref<IVNVariable>::adopt(Control.getVariable(name, true));
		v->setText(value);
		Control.applySpecialVariable(v.get());
	};
	// 70 is below 100 and so counts as a hit. 100 is then set directly, and -5 ends at 0.
	apply("#enemy.health", "70");
	EXPECT_EQ(actor->getHealth(), 70);
	apply("#enemy.health", "100");
	EXPECT_EQ(actor->getHealth(), 100);
	apply("#enemy.health", "-5");
	EXPECT_EQ(actor->getHealth(), 0);
	apply("#enemy.movementspeed", "12.5");
	EXPECT_FLOAT_EQ(actor->getMovementSpeed(), 12.5f);
	// Only the listed properties, spelt in lower case, reach the node.
	apply("#enemy.visible", "false");
	EXPECT_TRUE(enemy->isVisible());
	apply("#enemy.position", "4, 5, 6");
	EXPECT_EQ(enemy->getPosition(), core::vector3df(1, 2, 3));
	apply("#enemy.Health", "10");
	EXPECT_EQ(actor->getHealth(), 0);

	// The first-person camera's speed comes before the actor's.
	auto* camera = new scene::CKelvAnimatorCameraFPS(Manager);
	// Once a first-person camera animator is on the node, a speed of 2 reaches the camera and the
	// actor keeps 12.5.
	enemy->addAnimator(camera);
	camera->drop();
	apply("#enemy.movementspeed", "2");
	EXPECT_FLOAT_EQ(camera->getMoveSpeed(), 2.0f);
	EXPECT_FLOAT_EQ(actor->getMovementSpeed(), 12.5f);

	// A name of 100 KB is an ordinary name.
	const std::string huge(100 * 1024, 'x');
	Ref<IVNVariable> big = Ref<IVNVariable>::adopt(Control.getVariable(huge.c_str(), true));
	ASSERT_TRUE(big);
	EXPECT_EQ(big->getNameString().size(), huge.size());
}

TEST_F(ActionFixture, ListsRunSetAndCompareVariablesInOrder)
{
	// Traced: score is 5 and then 8. With ValueType 1, copy takes score's 8, and operation 5 with
	// 2 gives 16. score equals 8, so result becomes "then". Comparison 2 of 16 against 100 fails,
	// so "big" is never made. The empty name is skipped.
	Ref<CVNActionHandler> list = makeList({setVariable("score", 0, "5"), setVariable("score", 1, "3"),
		setVariable("copy", 0, "score", 1), setVariable("copy", 5, "2"),
		ifVariable("score", 0, "8", listOf({setVariable("result", 0, "then")}),
			listOf({setVariable("result", 0, "else")})),
		ifVariable("copy", 2, "100", listOf({setVariable("big", 0, "yes")})), setVariable("", 0, "ignored"),
		setVariable("never", 0, "missing", 1)});
	list->execute(nullptr, Manager);
	EXPECT_EQ(valueOf(Control, "score"), "8");
	EXPECT_EQ(valueOf(Control, "copy"), "16");
	EXPECT_EQ(valueOf(Control, "result"), "then");
	EXPECT_EQ(valueOf(Control, "big"), "<none>");
	// The action with a missing operand variable still made its own variable.
	EXPECT_EQ(valueOf(Control, "never"), "0");

	// Clones hold clones: changing the source list leaves the clone whole.
	Ref<CVNActionHandler> clone = Ref<CVNActionHandler>::adopt(list->clone());
	ASSERT_EQ(clone->getActionCount(), list->getActionCount());
	// The clone holds its own action objects, not the source list's pointers.
	EXPECT_NE(clone->getAction(0), list->getAction(0));
	list->removeActionAt(0);
	EXPECT_EQ(clone->getActionCount(), list->getActionCount() + 1);

	// Only the list's own actions are searched.
	Ref<CVNActionHandler> nested = makeList({ifVariable("a", 0, "1", listOf({makeKelvActionRecord(EKAT_SHOOT)}))});
	EXPECT_EQ(nested->findActionOfType(EKAT_SHOOT), nullptr);
	EXPECT_NE(nested->findActionOfType(EKAT_IF), nullptr);
	// No action is created for type 25, and index 5 lies past the single action.
	EXPECT_EQ(nested->createAction(25), nullptr);
	EXPECT_EQ(nested->getAction(5), nullptr);

	// Without control interface the variable actions do nothing.
	Ref<CVNActionHandler> empty = makeList({});
	// Executing an empty list with no manager must not crash.
	empty->execute(nullptr, nullptr);
}

TEST_F(ActionFixture, NodeIdsAreRepointedAndTargetsResolved)
{
	SKelvActionRecord byId = makeKelvActionRecord(EKAT_VISIBILITY);
	byId.as<SKelvVisibilityAction>().Target.Id = 5;
	SKelvActionRecord current = makeKelvActionRecord(EKAT_VISIBILITY);
	current.as<SKelvVisibilityAction>().Target = {5, true};
	SKelvActionRecord later = makeKelvActionRecord(EKAT_DO_IN_THE_FUTURE);
	later.as<SKelvVisibilityAction>().Target.Id = 5;
	Ref<CVNActionHandler> list = makeList({byId, current, later});
	// Only ids equal to 5 are changed. UseCurrent is kept, as the second action shows.
	list->replaceSceneNodeId(5, 7);
	auto targetOf = [&](s32 i) {
		return static_cast<CVNActionMakeSceneNodeInvisible*>(list->getAction(i))->getRecord().Target;
	};
	EXPECT_EQ(targetOf(0).Id, 7);
	EXPECT_EQ(targetOf(1).Id, 7);
	EXPECT_TRUE(targetOf(1).UseCurrent);
	EXPECT_EQ(targetOf(2).Id, 5) << "type 21 re-points nothing";

	scene::ISceneNode* node = addNode("n");
	node->setId(7);
	// An id finds the node through the manager. UseCurrent with no current node resolves to
	// nothing, and so does -1 even when a current node is given. A missing id (8) and a null
	// manager also give nullptr.
	EXPECT_EQ(resolveVNActionTarget({7, false}, nullptr, Manager), node);
	EXPECT_EQ(resolveVNActionTarget({7, true}, nullptr, Manager), nullptr);
	EXPECT_EQ(resolveVNActionTarget({-1, false}, node, Manager), nullptr);
	EXPECT_EQ(resolveVNActionTarget({8, false}, node, Manager), nullptr);
	EXPECT_EQ(resolveVNActionTarget({7, false}, node, nullptr), nullptr);
}

TEST(Persistence, VariablesSurviveInTheSettingsStore)
{
	char folder[] = "/tmp/vantorix-store-XXXXXX";
	// mkdtemp replaces the XXXXXX with a unique name and creates the folder.
	ASSERT_TRUE(::mkdtemp(folder));
	Ref<io::CFileSettingsStore> store = Ref<io::CFileSettingsStore>::adopt(new io::CFileSettingsStore(folder));
	{
		// The inner scope ends this control before a second one reads the same store, so the value
		// must come from the store files.
		test::CTestControl control(nullptr, store.get());
		Ref<CVNActionHandler> save = makeList({setVariable("Level", 0, "12"),
			[] {
				SKelvActionRecord r = makeKelvActionRecord(EKAT_STORE_LOAD_VARIABLE);
				r.as<SKelvStoreLoadVariableAction>().VariableName = "Level";
				return r;
			}()});
		save->execute(nullptr, nullptr);
	}
	test::CTestControl control(nullptr, store.get());
	SKelvActionRecord load = makeKelvActionRecord(EKAT_STORE_LOAD_VARIABLE);
	// The second field set to true makes the action load instead of store. The lower-case "level"
	// finds the value saved under "Level".
	load.as<SKelvStoreLoadVariableAction>() = {"level", true};
	makeList({load})->execute(nullptr, nullptr);
	EXPECT_EQ(valueOf(control, "level"), "12") << "names differ only in case: one stored value";

	// Values up to 4083 bytes load; longer ones leave the variable alone.
	const std::string folderPath = std::string(folder) + "/Quillmora/VantorixApp";
	for (size_t size : {4083u, 5000u})
	{
		// The file is rewritten with a single entry before each load.
		std::ofstream(folderPath + "/values.reg") << "\"big\"=\"" << std::string(size, 'z') << "\"\n";
		Ref<IVNVariable> big = Ref<IVNVariable>::adopt(control.getVariable("big", true));
		big->setInteger(1);
		control.persistVariable(big.get(), true);
		// A 5000-byte value is rejected, so the variable keeps its integer 1, whose text has one
		// byte.
		EXPECT_EQ(big->getText().size(), size == 4083u ? 4083u : 1u);
	}

	// Damaged store files and odd bytes read without harm.
	std::ofstream(folderPath + "/values.reg") << "\"a\"=\"\\x41\\xff\\\"q\"\n\"b\"=dword:zz\n\"c\n\xff\xfe\x00garbage\n";
	Ref<IVNVariable> a = Ref<IVNVariable>::adopt(control.getVariable("a", true));
	control.persistVariable(a.get(), true);
	// The escapes decode to the bytes A, 0xFF and a quote. The malformed entries for "b" and "c"
	// and the stray bytes are skipped.
	EXPECT_EQ(a->getText(), "A\xff\"q");

	// A store that cannot be written (its folder is a file) is logged.
	scene::test::CapturingLogger log;
	std::remove((folderPath + "/values.reg").c_str());
	::rmdir(folderPath.c_str());
	// A plain file now stands where the store's folder was, so storing cannot create values.reg.
	std::ofstream(folderPath) << "not a folder";
	control.persistVariable(a.get(), false);
	EXPECT_TRUE(log.has("Could not store the variable", ELL_ERROR));
	// Loading from the broken store leaves the variable's earlier text in place.
	control.persistVariable(a.get(), true);
	EXPECT_EQ(a->getText(), "A\xff\"q");
	// The removals run in reverse order of creation, so that each rmdir finds its folder empty.
	std::remove(folderPath.c_str());
	::rmdir((std::string(folder) + "/Quillmora").c_str());
	::rmdir(folder);
}
