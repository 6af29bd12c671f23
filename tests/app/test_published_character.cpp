// A skinned character as a user sees it: a document with an embedded
// skinned mesh and an animated mesh node posed at a known frame is published
// over the real player and played under the X display; the captured frame is
// probed where the bent limb lies only when the skinning is right. A damaged
// character beside it still draws.
#include "PublishedPlayerSupport.h"

#include <cmath>

#include "engine/scene/CMeshBuffer.h"

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF202020;
constexpr u32 Red = 0xFFFF0000;
constexpr u32 Green = 0xFF00FF00;

//! Adds a quad from (x0, y0) to (x1, y1) at z 0 to the buffer.
void addQuad(scene::SMeshBuffer& mb, f32 x0, f32 y0, f32 x1, f32 y1, u32 argb)
{
	const u16 first = static_cast<u16>(mb.Vertices.size());
	for (const core::vector2df& p : {core::vector2df(x0, y0), core::vector2df(x0, y1), core::vector2df(x1, y1),
			 core::vector2df(x1, y0)})
		mb.Vertices.push_back(
			video::S3DVertex(p.X, p.Y, 0, 0, 0, -1, video::SColor(argb), 0, 0));
	for (u16 i : {0, 1, 2, 0, 2, 3})
		mb.Indices.push_back(static_cast<u16>(first + i));
}

//! An unlit, two-sided buffer.
Ref<scene::SMeshBuffer> makeBuffer()
{
	Ref<scene::SMeshBuffer> mb = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	mb->Material.Lighting = false;
	mb->Material.BackfaceCulling = false;
	return mb;
}

//! A limb four units tall and half a unit wide standing on the origin: the
//! lower half follows the root joint, the upper half the elbow joint two
//! units up, which turns from 0 degrees at frame 0 to 90 degrees (towards
//! +x) at frame 10 and stays there.
std::vector<u8> makeArmFile()
{
	Ref<kelv::CKelvSkinnedMeshData> arm = Ref<kelv::CKelvSkinnedMeshData>::adopt(new kelv::CKelvSkinnedMeshData());
	arm->DefaultAnimationSpeed = 0.03f;
	Ref<scene::SMeshBuffer> mb = makeBuffer();
	addQuad(*mb, -0.25f, 0, 0.25f, 2, Red);
	addQuad(*mb, -0.25f, 2, 0.25f, 4, Red);
	arm->getSkinMesh()->addMeshBuffer(mb.get());

	kelv::SKelvJoint root;
	root.Name = "root";
	for (u32 v = 0; v < 4; ++v)
		root.Weights.push_back({0, v, 1.0f});
	kelv::SKelvJoint elbow;
	elbow.Name = "elbow";
	elbow.Parent = 0;
	elbow.LocalMatrix.setTranslation(core::vector3df(0, 2, 0));
	for (u32 v = 4; v < 8; ++v)
		elbow.Weights.push_back({0, v, 1.0f});
	// Turning by a about z is the quaternion (0, 0, sin a/2, cos a/2).
	elbow.RotationKeys.push_back({0.0f, core::quaternion(0, 0, 0, 1)});
	const f32 half = 45.0f * core::DEGTORAD;
	elbow.RotationKeys.push_back({10.0f, core::quaternion(0, 0, std::sin(half), std::cos(half))});
	// The last key frame is the mesh's frame count, one past the last frame
	// a node plays: the pose holds until then.
	elbow.RotationKeys.push_back({20.0f, core::quaternion(0, 0, std::sin(half), std::cos(half))});
	arm->Joints.push_back(root);
	arm->Joints.push_back(elbow);
	arm->Animations.push_back({"bend", 0, 10, 0.03f});
	return tools::makeSkinnedMeshFile(*arm);
}

//! A quad two units tall whose file is damaged: a joint names a parent that
//! does not exist, weights point past the buffers and past the vertices,
//! keys come out of order and with a frame that is not a number.
std::vector<u8> makeDamagedFile()
{
	Ref<kelv::CKelvSkinnedMeshData> damaged =
		Ref<kelv::CKelvSkinnedMeshData>::adopt(new kelv::CKelvSkinnedMeshData());
	Ref<scene::SMeshBuffer> mb = makeBuffer();
	addQuad(*mb, -0.5f, 0, 0.5f, 2, Green);
	damaged->getSkinMesh()->addMeshBuffer(mb.get());
	kelv::SKelvJoint joint;
	joint.Name = "lost";
	joint.Parent = 99;
	for (u32 v = 0; v < 4; ++v)
		joint.Weights.push_back({0, v, 1.0f});
	joint.Weights.push_back({3, 0, 1.0f});
	joint.Weights.push_back({0, 999, 0.5f});
	joint.PositionKeys.push_back({10.0f, {0, 0, 0}});
	joint.PositionKeys.push_back({5.0f, {0, 0, 0}});
	joint.PositionKeys.push_back({std::nanf(""), {0, 0, 0}});
	damaged->Joints.push_back(joint);
	return tools::makeSkinnedMeshFile(*damaged);
}

void writeCharacter(tools::CKelvDocumentWriter& w, s32 id, const std::string& name, const core::vector3df& at,
	const std::string& mesh, s32 start, s32 end)
{
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ANIMATED_MESH, id, name, at));
	kelv::SKelvAnimatedMeshRecord r;
	r.MeshName = mesh;
	r.StartFrame = start;
	r.EndFrame = end;
	r.FramesPerMillisecond = 0.03f;
	tools::writeAnimatedMeshData(w, r);
	tools::endNode(w);
}

std::vector<u8> makeCharacterDocument()
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = "Character";
	tools::writeSettings(w, settings);
	tools::beginScene(w, kelv::EKSCENE_3D, "Character", Background);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(0, 0, 0, 1));
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 2, "Camera", core::vector3df(0, 0, -10)));
	tools::SKelvCameraToWrite camera;
	camera.Target = core::vector3df(0, 0, 0);
	camera.Active = true;
	tools::writeCameraData(w, camera);
	tools::endNode(w);
	// Posed at frame 10: the range from 10 to 10 stands there.
	writeCharacter(w, 3, "Hero", core::vector3df(0, 0, 0), "#arm", 10, 10);
	// A range past the last frame is clamped to the mesh.
	writeCharacter(w, 4, "Damaged", core::vector3df(-5, 0, 0), "#damaged", 0, 500);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.beginArchive();
	const std::vector<u8> arm = makeArmFile();
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_MESH, "#arm", arm.data(), arm.size());
	const std::vector<u8> damaged = makeDamagedFile();
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_MESH, "#damaged", damaged.data(), damaged.size());
	w.endArchive();
	w.writeEndChunk();
	return w.takeData();
}

//! The pixel showing the point (x, y, 0) to the camera ten units in front
//! of the origin with its 72 degree vertical field of view on an 800 x 600
//! window.
std::pair<u32, u32> pixelOf(f32 x, f32 y)
{
	const f64 perUnit = 300.0 / (10.0 * std::tan(1.2566371 / 2.0));
	return {static_cast<u32>(std::lround(400.0 + x * perUnit)), static_cast<u32>(std::lround(300.0 - y * perUnit))};
}
} // namespace

TEST(PublishedCharacter, TheBentLimbIsDrawnWhereSkinningPutsIt)
{
	REQUIRE_DISPLAY();
	const CPublished exe("character", makeCharacterDocument(), {"--width", "800", "--height", "600"});
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3);
	ASSERT_TRUE(c.image);
	ASSERT_EQ(c.width(), 800u);
	auto at = [&](f32 x, f32 y) {
		const std::pair<u32, u32> p = pixelOf(x, y);
		return c.pixel(p.first, p.second);
	};
	// The lower half stands; the upper half, turned by 90 degrees about the
	// elbow at (0, 2), lies along +x from 0 to 2 at heights 1.75 to 2.25.
	EXPECT_TRUE(colorNear(at(0, 1), Red));
	EXPECT_TRUE(colorNear(at(1.0f, 2), Red));
	EXPECT_TRUE(colorNear(at(1.8f, 2), Red));
	// Where the unbent limb would be, and around the bent one.
	EXPECT_TRUE(colorNear(at(0, 3.5f), Background));
	EXPECT_TRUE(colorNear(at(1.0f, 2.6f), Background));
	EXPECT_TRUE(colorNear(at(2.5f, 2), Background));
	// The damaged character still draws.
	EXPECT_TRUE(colorNear(at(-5, 1), Green));
	EXPECT_TRUE(colorNear(at(-5, 2.5f), Background));
}
