// The engine's mesh buffer and animation functions: reading and building the
// buffers of mesh nodes in all three vertex formats, the static-mesh rule for
// changing the buffer list, named animations, looping and speed of animated
// mesh nodes, the stock type names, and the messages for wrong counts,
// invalid nodes and nodes of the wrong kind.
#include <cmath>
#include <string>
#include <type_traits>

#include "ScriptEngineTestSupport.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace scripttest;

namespace
{
template <class Buffer>
Ref<Buffer> makeBuffer(u32 vertices, std::initializer_list<u16> indices)
{
	Ref<Buffer> buffer = Ref<Buffer>::adopt(new Buffer());
	for (u32 i = 0; i < vertices; ++i)
	{
		std::decay_t<decltype(buffer->Vertices[0])> vertex;
		vertex.Pos = core::vector3df(static_cast<f32>(i), 0, 0);
		vertex.Color = video::SColor(0xFFFFFFFF);
		buffer->Vertices.push_back(vertex);
	}
	for (u16 index : indices)
		buffer->Indices.push_back(index);
	return buffer;
}

//! Ids: 1 an engine mesh node whose mesh has a buffer of each vertex format
//! (10 vertices and 6 indices, then 2 and 2 vertices without indices); 2 an
//! empty node; 3 a document mesh node ("kmsh") with one empty buffer; 4 an
//! engine mesh node showing an animated mesh, which is not static; 5 an
//! engine mesh node without a mesh.
class ScriptMeshTest : public ScriptSceneTest
{
protected:
	void SetUp() override
	{
		ScriptSceneTest::SetUp();
		Standard = makeBuffer<scene::SMeshBuffer>(10, {0, 1, 2, 2, 3, 0});
		TwoCoords = makeBuffer<scene::SMeshBufferLightMap>(2, {});
		Tangents = makeBuffer<scene::SMeshBufferTangents>(2, {});
		Mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
		Mesh->addMeshBuffer(Standard.get());
		Mesh->addMeshBuffer(TwoCoords.get());
		Mesh->addMeshBuffer(Tangents.get());
		MeshNode = Manager->addMeshSceneNode(Mesh.get(), nullptr, 1);
		Manager->addEmptySceneNode(nullptr, 2);

		KelvMesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
		KelvMesh->addMeshBuffer(makeBuffer<scene::SMeshBuffer>(0, {}).get());
		KelvNode = new kelv::CKelvMeshSceneNode(Manager->getRoot(), Manager, 3, core::vector3df(0, 0, 0));
		KelvNode->drop();
		KelvNode->setMesh(KelvMesh.get());

		Ref<scene::SAnimatedMesh> animated = Ref<scene::SAnimatedMesh>::adopt(new scene::SAnimatedMesh(Mesh.get()));
		Manager->addMeshSceneNode(animated.get(), nullptr, 4);
		const core::vector3df zero(0, 0, 0);
		Manager->addMeshSceneNode(nullptr, nullptr, 5, zero, zero, core::vector3df(1, 1, 1), true);
	}

	//! Runs the code (which must not fail) and returns the log lines it left.
	std::string run(const std::string& code)
	{
		logs().Lines.clear();
		EXPECT_TRUE(Engine->executeCode(code.c_str())) << allLogs();
		return allLogs();
	}

	Ref<scene::SMeshBuffer> Standard;
	Ref<scene::SMeshBufferLightMap> TwoCoords;
	Ref<scene::SMeshBufferTangents> Tangents;
	Ref<scene::SMesh> Mesh;
	Ref<scene::SMesh> KelvMesh;
	scene::ISceneNode* MeshNode = nullptr;
	kelv::CKelvMeshSceneNode* KelvNode = nullptr;
};

//! The script expression for the node of that id.
std::string node(int id)
{
	return "vntGetSceneNodeFromId(" + std::to_string(id) + ")";
}

std::string invalid(const char* function)
{
	return std::string("[Could not call ") + function + ", invalid parameters.]";
}
} // namespace

TEST_F(ScriptMeshTest, CountsAndTheMessagesOfRefusedCalls)
{
	const std::string m1 = node(1);
	const std::string m3 = node(3);
	const std::string m4 = node(4);
	const std::string empty = node(2);
	const std::string noMesh = node(5);
	const std::string calls[][3] = {
		{"vntGetSceneNodeMeshBufferCount(" + m1 + ")", "r === 3", ""},
		{"vntGetSceneNodeMeshBufferCount(" + m3 + ")", "r === 1", ""},
		{"vntGetSceneNodeMeshBufferCount(" + m4 + ")", "r === 3", ""},
		// Only a wrong count is reported: other nodes simply have no buffers.
		{"vntGetSceneNodeMeshBufferCount(" + empty + ")", "r === 0", ""},
		{"vntGetSceneNodeMeshBufferCount(" + noMesh + ")", "r === 0", ""},
		{"vntGetSceneNodeMeshBufferCount('mesh')", "r === 0", ""},
		{"vntGetSceneNodeMeshBufferCount()", "r === undefined", invalid("vntGetSceneNodeMeshBufferCount")},
		{"vntGetSceneNodeMeshBufferCount(" + m1 + ", 0)", "r === undefined", invalid("vntGetSceneNodeMeshBufferCount")},
		{"vntGetMeshBufferVertexCount(" + m1 + ", 0)", "r === 10", ""},
		{"vntGetMeshBufferVertexCount(" + m1 + ", '2')", "r === 2", ""},
		{"vntGetMeshBufferVertexCount(" + m4 + ", 0)", "r === 10", ""},
		{"vntGetMeshBufferVertexCount(" + m1 + ", 3)", "r === 0", ""},
		{"vntGetMeshBufferVertexCount(" + m1 + ", -1)", "r === 0", ""},
		{"vntGetMeshBufferVertexCount(" + m1 + ", 1e12)", "r === 0", ""},
		{"vntGetMeshBufferVertexCount(" + m1 + ", NaN)", "r === 10", ""},
		{"vntGetMeshBufferVertexCount(" + empty + ", 0)", "r === undefined", invalid("vntGetMeshBufferVertexCount")},
		{"vntGetMeshBufferVertexCount(" + noMesh + ", 0)", "r === undefined", invalid("vntGetMeshBufferVertexCount")},
		{"vntGetMeshBufferVertexCount(" + m1 + ")", "r === undefined", invalid("vntGetMeshBufferVertexCount")},
		{"vntGetMeshBufferIndexCount(" + m1 + ", 0)", "r === 6", ""},
		{"vntGetMeshBufferIndexCount(" + m1 + ", 1)", "r === 0", ""},
		{"vntGetMeshBufferIndexCount(" + m1 + ", 9)", "r === 0", ""},
		{"vntGetMeshBufferIndexCount({x: 1}, 0)", "r === undefined", invalid("vntGetMeshBufferIndexCount")},
		{"vntGetMeshBufferIndexValue(" + m1 + ", 0, 3)", "r === 2", ""},
		{"vntGetMeshBufferIndexValue(" + m1 + ", 0, 6)", "r === undefined", ""},
		{"vntGetMeshBufferIndexValue(" + m1 + ", 0, -1)", "r === undefined", ""},
		{"vntGetMeshBufferIndexValue(" + m1 + ", 0)", "r === undefined", invalid("vntGetMeshBufferIndexValue")},
		// The buffer list of a mesh that is not static stays as it is.
		{"vntAddMeshBuffer(" + m4 + ")", "vntGetSceneNodeMeshBufferCount(" + m4 + ") === 3",
			invalid("vntAddMeshBuffer")},
		{"vntRemoveMeshBuffer(" + m4 + ", 0)", "vntGetSceneNodeMeshBufferCount(" + m4 + ") === 3",
			invalid("vntRemoveMeshBuffer")},
		{"vntAddMeshBuffer(" + empty + ")", "r === undefined", invalid("vntAddMeshBuffer")},
		{"vntAddMeshBuffer()", "r === undefined", invalid("vntAddMeshBuffer")},
		{"vntRemoveMeshBuffer(" + m1 + ")", "r === undefined", invalid("vntRemoveMeshBuffer")},
		{"vntRemoveMeshBuffer(" + m1 + ", 3)", "vntGetSceneNodeMeshBufferCount(" + m1 + ") === 3", ""},
		// The one function that reports under another name.
		{"vntAddMeshBufferVertex(" + m1 + ", 0)", "r === undefined", invalid("vntLibAddMeshBufferVertex")},
		{"vntAddMeshBufferVertex(" + empty + ", 0, new vector3d(1, 2, 3))", "r === undefined",
			invalid("vntLibAddMeshBufferVertex")},
		{"vntAddMeshBufferIndex(" + m1 + ", 0)", "r === undefined", invalid("vntAddMeshBufferIndex")},
		{"vntSetMeshBufferIndexValue(" + m1 + ", 0, 1)", "r === undefined", invalid("vntSetMeshBufferIndexValue")},
		{"vntGetMeshBufferVertexPosition(" + m1 + ", 0)", "r === undefined", invalid("vntGetMeshBufferVertexPosition")},
		{"vntSetMeshBufferVertexPosition(" + m1 + ", 0, 1)", "r === undefined",
			invalid("vntSetMeshBufferVertexPosition")},
		{"vntGetMeshBufferVertexTextureCoord(" + empty + ", 0, 0)", "r === undefined",
			invalid("vntGetMeshBufferVertexTextureCoord")},
		{"vntSetMeshBufferVertexTextureCoord(" + m1 + ", 0, 0)", "r === undefined",
			invalid("vntSetMeshBufferVertexTextureCoord")},
		{"vntGetMeshBufferVertexNormal(null, 0, 0)", "r === undefined", invalid("vntGetMeshBufferVertexNormal")},
		{"vntSetMeshBufferVertexNormal(" + m1 + ", 0, 0)", "r === undefined", invalid("vntSetMeshBufferVertexNormal")},
		{"vntGetMeshBufferVertexColor(" + m1 + ", 0, 0, 0)", "r === undefined", invalid("vntGetMeshBufferVertexColor")},
		{"vntSetMeshBufferVertexColor(" + m1 + ", 0, 0)", "r === undefined", invalid("vntSetMeshBufferVertexColor")},
		// Never a message, whatever is wrong.
		{"vntUpdateSceneNodeBoundingBox()", "r === undefined", ""},
		{"vntUpdateSceneNodeBoundingBox(" + empty + ")", "r === undefined", ""},
		{"vntUpdateSceneNodeBoundingBox(" + m4 + ")", "r === undefined", ""},
	};
	for (const auto& c : calls)
	{
		const SCallCase call{c[0].c_str(), c[1].c_str(), c[2].c_str()};
		const SCallCase one[] = {call};
		expectCalls(one);
	}
}

TEST_F(ScriptMeshTest, VertexFieldsInEveryFormat)
{
	// The same script on the buffer of each format: every field read back as
	// written, from its own place in the record.
	for (int buffer = 0; buffer < 3; ++buffer)
	{
		SCOPED_TRACE(buffer);
		const std::string at = node(1) + ", " + std::to_string(buffer) + ", 1";
		EXPECT_EQ(run("vntSetMeshBufferVertexPosition(" + at + ", new vector3d(1.5, -2, 3));"
					  "vntSetMeshBufferVertexNormal(" + at + ", {x: 0, y: 2, z: 0});"
					  "vntSetMeshBufferVertexTextureCoord(" + at + ", new vector3d(0.25, 0.75, 9));"
					  "vntSetMeshBufferVertexColor(" + at + ", -16711936);"
					  "var p = vntGetMeshBufferVertexPosition(" + at + ");"
					  "var n = vntGetMeshBufferVertexNormal(" + at + ");"
					  "var t = vntGetMeshBufferVertexTextureCoord(" + at + ");"
					  "testArgs(p instanceof vector3d && p.x === 1.5 && p.y === -2 && p.z === 3 &&"
					  " n.x === 0 && n.y === 2 && n.z === 0 && t.x === 0.25 && t.y === 0.75 && t.z === 0 &&"
					  " vntGetMeshBufferVertexColor(" + at + ") === -16711936 &&"
					  " vntGetMeshBufferVertexColor(" + node(1) + ", " + std::to_string(buffer) + ", 0) === -1);"),
			"");
		EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
	}
	EXPECT_EQ(Standard->Vertices[1].Pos, core::vector3df(1.5f, -2, 3));
	EXPECT_EQ(TwoCoords->Vertices[1].Normal, core::vector3df(0, 2, 0));
	EXPECT_EQ(TwoCoords->Vertices[1].TCoords2, core::vector2df(0, 0));
	EXPECT_EQ(Tangents->Vertices[1].TCoords, core::vector2df(0.25f, 0.75f));
	EXPECT_EQ(Tangents->Vertices[1].Color.color, 0xFF00FF00u);
	EXPECT_EQ(Tangents->Vertices[1].Tangent, core::vector3df(0, 0, 0));
	EXPECT_EQ(Tangents->Vertices[0].Pos, core::vector3df(0, 0, 0));
	// Each change reaches a hardware copy of the buffer.
	EXPECT_GT(Standard->getChangedID_Vertex(), 1u);

	// Positions outside the buffer's vertices change and answer nothing.
	const SCallCase outside[] = {
		{"vntGetMeshBufferVertexPosition(vntGetSceneNodeFromId(1), 1, 2)", "r === undefined", ""},
		{"vntGetMeshBufferVertexNormal(vntGetSceneNodeFromId(1), 2, -1)", "r === undefined", ""},
		{"vntGetMeshBufferVertexColor(vntGetSceneNodeFromId(1), 0, 10)", "r === undefined", ""},
		{"vntGetMeshBufferVertexTextureCoord(vntGetSceneNodeFromId(1), 0, 4294967296)", "r === undefined", ""},
		{"vntSetMeshBufferVertexPosition(vntGetSceneNodeFromId(1), 1, 2, new vector3d(7, 7, 7))", "r === undefined", ""},
		{"vntSetMeshBufferVertexColor(vntGetSceneNodeFromId(1), 3, 0, 0)", "r === undefined", ""},
	};
	expectCalls(outside);
	EXPECT_EQ(TwoCoords->Vertices.size(), 2u);
}

TEST_F(ScriptMeshTest, IndicesAreStoredAsGivenAndMustNameAVertex)
{
	const std::string m1 = node(1);
	EXPECT_EQ(run("vntAddMeshBufferIndex(" + m1 + ", 0, 5); vntAddMeshBufferIndex(" + m1 + ", 0, 65545);"
				  "vntSetMeshBufferIndexValue(" + m1 + ", 0, 0, 9); vntSetMeshBufferIndexValue(" + m1 +
				  ", 0, 1, 65539);"),
		"");
	// 5 is not moved by the vertex count; larger values keep their low 16
	// bits.
	ASSERT_EQ(Standard->Indices.size(), 8u);
	EXPECT_EQ(Standard->Indices[6], 5);
	EXPECT_EQ(Standard->Indices[7], 9);
	EXPECT_EQ(Standard->Indices[0], 9);
	EXPECT_EQ(Standard->Indices[1], 3);
	expectTrue("vntGetMeshBufferIndexValue(" + m1 + ", 0, 6) === 5 && vntGetMeshBufferIndexCount(" + m1 + ", 0) === 8");

	// An index naming no vertex would make drawing read past the vertices.
	EXPECT_EQ(run("vntAddMeshBufferIndex(" + m1 + ", 0, 10); vntAddMeshBufferIndex(" + m1 + ", 1, -1);"
				  "vntSetMeshBufferIndexValue(" + m1 + ", 0, 2, 10);"),
		invalid("vntAddMeshBufferIndex") + invalid("vntAddMeshBufferIndex") + invalid("vntSetMeshBufferIndexValue"));
	// Positions outside the index list and buffers the mesh lacks: nothing.
	EXPECT_EQ(run("vntSetMeshBufferIndexValue(" + m1 + ", 0, 8, 1); vntSetMeshBufferIndexValue(" + m1 +
				  ", 0, -1, 1); vntAddMeshBufferIndex(" + m1 + ", 7, 1);"),
		"");
	EXPECT_EQ(Standard->Indices.size(), 8u);
	EXPECT_EQ(Standard->Indices[2], 2);
	EXPECT_EQ(TwoCoords->Indices.size(), 0u);
}

TEST_F(ScriptMeshTest, BuildingATriangleInANewBufferOfADocumentMesh)
{
	const std::string k = node(3);
	EXPECT_EQ(run("var k = " + k + "; vntAddMeshBuffer(k);"
				  "var b = vntGetSceneNodeMeshBufferCount(k) - 1;"
				  "vntAddMeshBufferVertex(k, b, new vector3d(0, 0, 0));"
				  "vntAddMeshBufferVertex(k, b, {x: 4, y: 0, z: 0});"
				  "vntAddMeshBufferVertex(k, b, new vector3d(0, 3, -2));"
				  "vntAddMeshBufferIndex(k, b, 0); vntAddMeshBufferIndex(k, b, 1); vntAddMeshBufferIndex(k, b, 2);"
				  "vntUpdateSceneNodeBoundingBox(k);"
				  "testArgs(b === 1 && vntGetMeshBufferVertexCount(k, b) === 3 && vntGetMeshBufferIndexCount(k, b) === 3);"),
		"");
	EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
	ASSERT_EQ(KelvMesh->getMeshBufferCount(), 2u);
	scene::IMeshBuffer* added = KelvMesh->getMeshBuffer(1);
	EXPECT_EQ(added->getVertexType(), video::EVT_STANDARD);
	EXPECT_EQ(added->getReferenceCount(), 1);
	const video::S3DVertex& v = static_cast<const video::S3DVertex*>(added->getVertices())[2];
	EXPECT_EQ(v.Pos, core::vector3df(0, 3, -2));
	EXPECT_EQ(v.Normal, core::vector3df(0, 0, 0));
	EXPECT_EQ(v.TCoords, core::vector2df(0, 0));
	// The empty first buffer's box is the point (0,0,0); the mesh's and the
	// node's boxes hold the triangle.
	const core::aabbox3df expected(0, 0, -2, 4, 3, 0);
	EXPECT_EQ(added->getBoundingBox(), expected);
	EXPECT_EQ(KelvMesh->getBoundingBox(), expected);
	EXPECT_EQ(KelvNode->getBoundingBox(), expected);

	// Appended vertices keep the buffer's own format.
	EXPECT_EQ(run("vntAddMeshBufferVertex(" + node(1) + ", 2, new vector3d(1, 1, 1));"
				  "vntAddMeshBufferVertex(" + node(1) + ", 1, new vector3d(2, 2, 2));"
				  "vntAddMeshBufferVertex(" + node(1) + ", 3, new vector3d(2, 2, 2));"),
		"");
	ASSERT_EQ(Tangents->Vertices.size(), 3u);
	EXPECT_EQ(Tangents->Vertices[2].Pos, core::vector3df(1, 1, 1));
	EXPECT_EQ(Tangents->Vertices[2].Binormal, core::vector3df(0, 0, 0));
	ASSERT_EQ(TwoCoords->Vertices.size(), 3u);
	EXPECT_EQ(TwoCoords->Vertices[2].TCoords2, core::vector2df(0, 0));

	// Removing drops the mesh's reference; the others stay in order.
	EXPECT_EQ(run("vntRemoveMeshBuffer(" + node(1) + ", 1);"), "");
	ASSERT_EQ(Mesh->getMeshBufferCount(), 2u);
	EXPECT_EQ(Mesh->getMeshBuffer(1), Tangents.get());
	EXPECT_EQ(TwoCoords->getReferenceCount(), 1);
}

TEST_F(ScriptMeshTest, BadValuesAndGoneNodesChangeNothingUnsafe)
{
	const std::string m1 = node(1);
	// Not-a-number and infinite values are stored as the script gives them;
	// indices and positions that are not numbers count as 0.
	run("var m = " + m1 + ";"
				  "vntSetMeshBufferVertexPosition(m, 0, 0, new vector3d(NaN, Infinity, -Infinity));"
				  "vntSetMeshBufferVertexNormal(m, 0, 1, {x: NaN});"
				  "vntSetMeshBufferVertexTextureCoord(m, 0, 2, new vector3d(Infinity, NaN, 0));"
				  "vntSetMeshBufferVertexColor(m, 0, 3, NaN); vntSetMeshBufferVertexColor(m, 0, 4, 1e300);"
				  "vntSetMeshBufferVertexColor(m, 0, 5, -Infinity);"
				  "vntAddMeshBufferVertex(m, NaN, new vector3d(Infinity, 0, 0));"
				  "vntAddMeshBufferIndex(m, 0, Infinity); vntAddMeshBufferIndex(m, Infinity, 1);"
				  "vntGetMeshBufferVertexPosition(m, 0, NaN); vntGetMeshBufferIndexValue(m, 0, -1e300);"
				  "vntSetMeshBufferIndexValue(m, 0, 1e300, 1); vntRemoveMeshBuffer(m, -Infinity);"
				  "vntGetMeshBufferVertexColor(m, 'zero', undefined); vntSetMeshBufferVertexPosition(m, 0, 0, 5);"
				  "vntUpdateSceneNodeBoundingBox(m);");
	EXPECT_EQ(Mesh->getMeshBufferCount(), 3u);
	EXPECT_EQ(Standard->Vertices.size(), 11u);
	// The NaN box must not upset culling and drawing.
	Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10));
	Manager->drawScene();

	// A removed node, wrong kinds of objects and functions as arguments.
	run("var gone = " + m1 + "; vntRemoveSceneNode(gone);");
	Manager->processDeletionQueue(true);
	EXPECT_EQ(run("vntGetMeshBufferVertexCount(gone, 0); vntAddMeshBuffer(gone); vntUpdateSceneNodeBoundingBox(gone);"
				  "vntGetMeshBufferVertexCount(vntGetRootSceneNode(), 0); vntAddMeshBuffer(function() {});"
				  "testArgs(vntGetSceneNodeMeshBufferCount(gone));"),
		invalid("vntGetMeshBufferVertexCount") + invalid("vntAddMeshBuffer") + invalid("vntGetMeshBufferVertexCount") +
			invalid("vntAddMeshBuffer"));
	EXPECT_EQ(lastArgs()->getAttributeAsInt(0), 0);
	EXPECT_EQ(Mesh->getMeshBufferCount(), 3u);
}

namespace
{
//! A skinned mesh with one joint moving over frames 0 to 41 (so 41 frames),
//! the ranges "walk" (0 to 20 at 0.03 frames per millisecond) and "run" (20
//! to 30, no speed of its own) and the mesh speed 0.02.
scene::CSkinnedMesh* makeWalker()
{
	auto* mesh = new scene::CSkinnedMesh();
	auto* mb = static_cast<scene::SMeshBuffer*>(mesh->addMeshBuffer()->getBuffer());
	mb->Vertices.push_back(video::S3DVertex());
	scene::SJoint* joint = mesh->addJoint();
	for (f32 frame : {0.0f, 41.0f})
		mesh->addPositionKey(joint)->Frame = frame;
	mesh->addNamedAnimation("walk", 0, 20)->Speed = 0.03f;
	mesh->addNamedAnimation("run", 20, 30);
	mesh->setAnimationSpeed(0.02f);
	mesh->finalize();
	return mesh;
}

//! The document's animated mesh node passing for the engine's ("amsh").
class CEngineAnimatedMeshNode : public kelv::CKelvAnimatedMeshSceneNode
{
public:
	using CKelvAnimatedMeshSceneNode::CKelvAnimatedMeshSceneNode;
	u32 getType() const override { return scene::ESNT_ANIMATED_MESH; }
};

//! A node of a stock type the engine has no class for.
class CCubeLikeNode : public scene::ISceneNode
{
public:
	using ISceneNode::ISceneNode;
	void render() override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	u32 getType() const override { return scene::ESNT_CUBE; }
	core::aabbox3df Box;
};

//! Ids: 1 a document animated mesh node ("kanm") on the walker, 2 the same
//! as an engine node ("amsh"), 3 a "kanm" node on a static mesh, 4 an empty
//! node, 5 a node of type "cube".
class ScriptAnimationTest : public ScriptSceneTest
{
protected:
	void SetUp() override
	{
		ScriptSceneTest::SetUp();
		Walker = Ref<scene::CSkinnedMesh>::adopt(makeWalker());
		Character = add<kelv::CKelvAnimatedMeshSceneNode>(1);
		Character->setMesh(Walker.get());
		EngineNode = add<CEngineAnimatedMeshNode>(2);
		EngineNode->setMesh(Walker.get());
		Ref<scene::SMesh> still = Ref<scene::SMesh>::adopt(new scene::SMesh());
		Ref<scene::SAnimatedMesh> frames = Ref<scene::SAnimatedMesh>::adopt(new scene::SAnimatedMesh(still.get()));
		Statue = add<kelv::CKelvAnimatedMeshSceneNode>(3);
		Statue->setMesh(frames.get());
		Manager->addEmptySceneNode(nullptr, 4);
		auto* cube = new CCubeLikeNode(Manager->getRoot(), Manager, 5);
		cube->drop();
	}
	template <class Node>
	Node* add(s32 id)
	{
		Node* n = new Node(Manager->getRoot(), Manager, id);
		n->drop();
		return n;
	}
	std::string run(const std::string& code)
	{
		logs().Lines.clear();
		EXPECT_TRUE(Engine->executeCode(code.c_str())) << allLogs();
		return allLogs();
	}

	Ref<scene::CSkinnedMesh> Walker;
	kelv::CKelvAnimatedMeshSceneNode* Character = nullptr;
	CEngineAnimatedMeshNode* EngineNode = nullptr;
	kelv::CKelvAnimatedMeshSceneNode* Statue = nullptr;
};
} // namespace

TEST_F(ScriptAnimationTest, NamedAnimationsOnSkinnedNodes)
{
	struct SCase
	{
		const char* Name;
		s32 Start;
		s32 End;
		f32 Speed;
	};
	// Each from "walk" at speed 0.5 frames per millisecond.
	const SCase cases[] = {
		// A range without a speed of its own keeps the node's.
		{"run", 20, 30, 0.5f},
		{"walk", 0, 20, 0.03f},
		{"all", 0, 40, 0.02f},
		{"ALL", 0, 40, 0.02f},
		{"NONE", 0, 0, 0.5f},
		{"none", 0, 0, 0.5f},
		// Range names are exact; other names change nothing.
		{"Run", 0, 20, 0.5f},
		{"jump", 0, 20, 0.5f},
		{"", 0, 20, 0.5f},
	};
	for (scene::IAnimatedMeshSceneNode* n : {static_cast<scene::IAnimatedMeshSceneNode*>(Character),
			 static_cast<scene::IAnimatedMeshSceneNode*>(EngineNode)})
	{
		for (const SCase& c : cases)
		{
			SCOPED_TRACE(std::to_string(n->getId()) + " " + c.Name);
			const std::string target = "vntGetSceneNodeFromId(" + std::to_string(n->getId()) + ")";
			EXPECT_EQ(run("vntSetSceneNodeAnimation(" + target + ", 'walk'); vntSetSceneNodeAnimationSpeed(" + target +
						  ", 0.5); vntSetSceneNodeAnimation(" + target + ", '" + c.Name + "');"),
				"");
			EXPECT_EQ(n->getStartFrame(), c.Start);
			EXPECT_EQ(n->getEndFrame(), c.End);
			EXPECT_FLOAT_EQ(n->getAnimationSpeed(), c.Speed);
		}
	}
}

TEST_F(ScriptAnimationTest, LoopSpeedAndMessages)
{
	const SCallCase cases[] = {
		{"vntSetSceneNodeAnimationLoop(vntGetSceneNodeFromId(1), false)", "r === undefined", ""},
		{"vntSetSceneNodeAnimationSpeed(vntGetSceneNodeFromId(1), 0.125)", "r === undefined", ""},
		{"vntSetSceneNodeAnimationLoop(vntGetSceneNodeFromId(2), 0)", "r === undefined", ""},
		{"vntSetSceneNodeAnimationSpeed(vntGetSceneNodeFromId(2), '-3')", "r === undefined", ""},
		// A node whose mesh is not skinned has no named animations, but
		// loops and runs at the speed it is given.
		{"vntSetSceneNodeAnimation(vntGetSceneNodeFromId(3), 'all')", "r === undefined", ""},
		{"vntSetSceneNodeAnimationLoop(vntGetSceneNodeFromId(3), false)", "r === undefined", ""},
		{"vntSetSceneNodeAnimationSpeed(vntGetSceneNodeFromId(3), 2)", "r === undefined", ""},
		// Other nodes are left alone without a message.
		{"vntSetSceneNodeAnimation(vntGetSceneNodeFromId(4), 'all')", "r === undefined", ""},
		{"vntSetSceneNodeAnimationSpeed(vntGetSceneNodeFromId(5), 1)", "r === undefined", ""},
		{"vntSetSceneNodeAnimation(vntGetSceneNodeFromId(1))", "r === undefined",
			"[Could not set animation, wrong amount of parameters.]"},
		{"vntSetSceneNodeAnimationLoop(vntGetSceneNodeFromId(1), true, 1)", "r === undefined",
			"[Could not set animation, wrong amount of parameters.]"},
		{"vntSetSceneNodeAnimationSpeed()", "r === undefined", "[Could not set animation, wrong amount of parameters.]"},
		{"vntSetSceneNodeAnimation('walker', 'walk')", "r === undefined",
			"[Could not set animation, provided scene node is invalid.]"},
		{"vntSetSceneNodeAnimationLoop(undefined, true)", "r === undefined",
			"[Could not set animation, provided scene node is invalid.]"},
		{"vntSetSceneNodeAnimationSpeed({x: 1, y: 2, z: 3}, 1)", "r === undefined",
			"[Could not set animation, provided scene node is invalid.]"},
	};
	expectCalls(cases);
	EXPECT_FALSE(Character->getLoopMode());
	EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), 0.125f);
	EXPECT_FALSE(EngineNode->getLoopMode());
	EXPECT_FLOAT_EQ(EngineNode->getAnimationSpeed(), -3.0f);
	EXPECT_EQ(Statue->getEndFrame(), 0);
	EXPECT_FALSE(Statue->getLoopMode());
	EXPECT_FLOAT_EQ(Statue->getAnimationSpeed(), 2.0f);
}

TEST_F(ScriptAnimationTest, SpeedsThatAreNotNumbersOrHugeKeepTheNodeSound)
{
	for (const char* speed : {"NaN", "Infinity", "-Infinity", "1e38", "-1e-38", "'fast'", "undefined"})
	{
		SCOPED_TRACE(speed);
		EXPECT_EQ(run(std::string("var c = vntGetSceneNodeFromId(1); vntSetSceneNodeAnimation(c, 'all');"
								  "vntSetSceneNodeAnimationSpeed(c, ") +
					  speed + "); vntSetSceneNodeAnimation(c, 'run');"),
			"");
		for (u32 t : {0u, 16u, 5000u, 4000000000u})
			Manager->getRoot()->animateTree(t);
		const f32 frame = Character->getFrameNr();
		EXPECT_TRUE(std::isfinite(frame));
		EXPECT_GE(frame, 20.0f);
		EXPECT_LE(frame, 30.0f);
	}
	// The node removed, its script object is refused.
	run("var gone = vntGetSceneNodeFromId(1); vntRemoveSceneNode(gone);");
	Manager->processDeletionQueue(true);
	EXPECT_EQ(run("vntSetSceneNodeAnimation(gone, 'all');"), "[Could not set animation, provided scene node is invalid.]");
}

TEST_F(ScriptAnimationTest, StockTypeNames)
{
	const SCallCase cases[] = {
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(5))", "r === 'cube'", ""},
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(2))", "r === 'animatedMesh'", ""},
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(4))", "r === 'empty'", ""},
		// The document's node types have no name.
		{"vntGetSceneNodeType(vntGetSceneNodeFromId(1))", "r === ''", ""},
	};
	expectCalls(cases);
}
