// The engine's texture, material, type, sound, working-directory and platform
// functions: results, conversions and the messages for wrong counts, invalid
// nodes and bad material indices.
#include <string>

#include "ScriptEngineTestSupport.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace scripttest;

namespace
{
//! A mesh node (id 1) with two buffers, so two materials, and an empty node
//! (id 2) without any.
class ScriptMaterialTest : public ScriptSceneTest
{
protected:
	// Runs the base SetUp first, then adds two nodes: id 1 is a mesh node built from two empty
	// buffers, so it reports two materials, and id 2 is an empty node with none.
	void SetUp() override
	{
		ScriptSceneTest::SetUp();
		Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
		// Two buffers give material indices 0 and 1, so the table's index 2 and index -1 fall
		// outside the valid range.
		for (int i = 0; i < 2; ++i)
		{
			Ref<scene::SMeshBuffer> buffer = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
			mesh->addMeshBuffer(buffer.get());
		}
		// Id 1 is what vntGetSceneNodeFromId(1) finds in the scripts; the pointer is kept so tests
		// can read the node's materials directly, without going through the script functions.
		MeshNode = Manager->addMeshSceneNode(mesh.get(), nullptr, 1);
		// Id 2 has no materials: its count is 0, and setting material 0 on it logs the
		// invalid-index message.
		Manager->addEmptySceneNode(nullptr, 2);
	}
	// Set by SetUp; read by SetMaterialPropertiesChangeTheNodesOwnMaterial to check what the
	// scripts changed.
	scene::ISceneNode* MeshNode = nullptr;
};

} // namespace

// Each case is a call, a condition its result r must meet, and the message it must log, where an
// empty message means nothing is logged.
TEST_F(ScriptMaterialTest, FunctionTable)
{
	// Failed calls differ by function: material counts give 0, property reads give false, and
	// setters and type queries give undefined. An unknown property name logs a message on reading
	// but not on writing.
	const SCallCase cases[] = {
		{"vntGetSceneNodeMaterialCount(vntGetSceneNodeFromId(1))", "r === 2", ""},
		{"vntGetSceneNodeMaterialCount(vntGetSceneNodeFromId(2))", "r === 0", ""},
		{"vntGetSceneNodeMaterialCount()", "r === 0", "[Could not get material count, wrong amount of parameters.]"},
		{"vntGetSceneNodeMaterialCount('x')", "r === 0", "[Could not get material count, provided scene node is invalid.]"},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 1, 'Lighting')", "r === true", ""},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'Shininess')", "typeof r === 'number'", ""},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'Diffuse')", "r instanceof vector3d", ""},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'Type')", "typeof r === 'string'", ""},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'Nope')", "r === false",
			"[Property does not exist: Nope]"},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 2, 'Lighting')", "r === false",
			"[Could not get material property, invalid material index.]"},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), -1, 'Lighting')", "r === false",
			"[Could not get material property, invalid material index.]"},
		{"vntGetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0)", "r === false",
			"[Could not get material property, wrong amount of parameters.]"},
		{"vntGetSceneNodeMaterialProperty(null, 0, 'Lighting')", "r === false",
			"[Could not get material property, provided scene node is invalid.]"},
		{"vntSetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'Lighting')", "r === undefined",
			"[Could not set material property, wrong amount of parameters.]"},
		{"vntSetSceneNodeMaterialProperty(vntGetSceneNodeFromId(2), 0, 'Lighting', false)", "r === undefined",
			"[Could not set material property, invalid material index.]"},
		{"vntSetSceneNodeMaterialProperty(7, 0, 'Lighting', false)", "r === undefined",
			"[Could not set material property, provided scene node is invalid.]"},
		{"vntSetSceneNodeMaterialProperty(vntGetSceneNodeFromId(1), 0, 'NoSuchThing', 1)", "r === undefined", ""},
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(2))", "r === 'empty'", ""},
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(1))", "r === 'mesh'", ""},
		{"vntGetSceneNodeType()", "r === undefined", "[Could not get scene node type, wrong amount of parameters.]"},
		{"vntGetSceneNodeType(undefined)", "r === undefined",
			"[Could not get scene node type, provided scene node is invalid.]"},
		{"vntLoadTexture('no/such/texture.png')", "r === false", "*"},
		{"vntLoadTexture()", "r === undefined", "[Could not load texture, wrong amount of parameters.]"},
		{"vntPlaySound('a.wav')", "r === undefined", ""},
		{"vntPlaySound()", "r === undefined", "[Could not play sound, wrong amount of parameters]"},
		{"vntSetWorkingDirectory()", "r === undefined", "[Could not set working directory, wrong amount of parameters.]"},
		{"vntSetWorkingDirectory('no/such/folder')", "r === undefined",
			"[Could not set working directory to: no/such/folder]"},
		{"vntCleanMemory(1, 2)", "r === undefined", ""},
		{"vntGetPlatform()", "r === 'windows'", ""},
	};
	expectCalls(cases);
}

// Only material 1 has its lighting turned off, while material 0 keeps it on, so each buffer's
// material is set on its own. The Wireframe case passes the string 'true' and expects it to be
// read as true.
TEST_F(ScriptMaterialTest, SetMaterialPropertiesChangeTheNodesOwnMaterial)
{
	ASSERT_TRUE(Engine->executeCode("var m = vntGetSceneNodeFromId(1);"
									"vntSetSceneNodeMaterialProperty(m, 1, 'Lighting', false);"
									"vntSetSceneNodeMaterialProperty(m, 1, 'Wireframe', 'true');"
									"vntSetSceneNodeMaterialProperty(m, 0, 'Shininess', 12.5);"))
		<< allLogs();
	// Material 0 was never given Lighting in the script, so this expects its starting value to be
	// true.
	EXPECT_TRUE(MeshNode->getMaterial(0)->Lighting);
	EXPECT_FALSE(MeshNode->getMaterial(1)->Lighting);
	EXPECT_TRUE(MeshNode->getMaterial(1)->Wireframe);
	// 12.5 is exact in a float, so both the direct check and the script's read-back can use plain
	// equality.
	EXPECT_FLOAT_EQ(MeshNode->getMaterial(0)->Shininess, 12.5f);
	// m is a global from the earlier executeCode, so this later expression still sees the same
	// node.
	expectTrue("vntGetSceneNodeMaterialProperty(m, 0, 'Shininess') === 12.5");
}

TEST_F(ScriptMaterialTest, WorkingDirectoryChangesAreLogged)
{
	io::IFileSystem* files = device()->getFileSystem();
	// Saved so the working directory can be restored at the end, which keeps the change from
	// reaching later tests.
	const std::string before = files->getWorkingDirectory();
	ASSERT_TRUE(Engine->executeCode(("vntSetWorkingDirectory('" + std::string(ORV_TEST_BINARY_DIR) + "');").c_str()));
	EXPECT_TRUE(logged("Set working directory to: " + std::string(ORV_TEST_BINARY_DIR))) << allLogs();
	files->changeWorkingDirectoryTo(before.c_str());
}
