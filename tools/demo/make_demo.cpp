// vantorix-make-demo: writes the bundled demo document. The document is built
// from code so it can always be regenerated and grows with the player.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/KelvRecordTags.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SMesh.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"

using namespace orv;

namespace
{
void putU16(std::vector<u8>& b, u16 v)
{
	b.push_back(static_cast<u8>(v));
	b.push_back(static_cast<u8>(v >> 8));
}

void putU32(std::vector<u8>& b, u32 v)
{
	putU16(b, static_cast<u16>(v));
	putU16(b, static_cast<u16>(v >> 16));
}

//! A 24-bit bottom-up BMP with a soft two-colour checker pattern.
std::vector<u8> makeCheckerBmp(u32 size)
{
	const u32 rowBytes = (size * 3 + 3) & ~3u;
	std::vector<u8> b;
	b.push_back('B');
	b.push_back('M');
	putU32(b, 54 + rowBytes * size);
	putU32(b, 0);
	putU32(b, 54);
	putU32(b, 40);
	putU32(b, size);
	putU32(b, size);
	putU16(b, 1);
	putU16(b, 24);
	putU32(b, 0);
	putU32(b, rowBytes * size);
	putU32(b, 2835);
	putU32(b, 2835);
	putU32(b, 0);
	putU32(b, 0);
	for (u32 y = 0; y < size; ++y)
	{
		for (u32 x = 0; x < size; ++x)
		{
			const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
			const f32 shade = 0.75f + 0.25f * std::sin(static_cast<f32>(x + y) * 0.1f);
			b.push_back(static_cast<u8>((dark ? 90 : 230) * shade));  // blue
			b.push_back(static_cast<u8>((dark ? 60 : 200) * shade));  // green
			b.push_back(static_cast<u8>((dark ? 40 : 120) * shade));  // red
		}
		for (u32 p = size * 3; p < rowBytes; ++p)
			b.push_back(0);
	}
	return b;
}

//! A box of the given half sizes, one buffer of 24 vertices (four per face,
//! each face with its own normal) in one colour.
Ref<scene::SMesh> makeBox(const core::vector3df& half, video::SColor color, f32 textureRepeat)
{
	Ref<scene::SMeshBuffer> b = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	const core::vector3df normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
	for (const core::vector3df& n : normals)
	{
		// Two axes spanning the face.
		const core::vector3df u = n.Y != 0 ? core::vector3df(1, 0, 0) : core::vector3df(n.Z != 0 ? -n.Z : 0, 0, n.X);
		const core::vector3df v = n.crossProduct(u) * -1.0f;
		const u16 first = static_cast<u16>(b->Vertices.size());
		const f32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
		for (const auto& c : corners)
		{
			const core::vector3df p = n + u * c[0] + v * c[1];
			b->Vertices.push_back(video::S3DVertex(core::vector3df(p.X * half.X, p.Y * half.Y, p.Z * half.Z), n, color,
				core::vector2df((c[0] + 1) * 0.5f * textureRepeat, (1 - c[1]) * 0.5f * textureRepeat)));
		}
		for (u16 i : {0, 1, 2, 0, 2, 3})
			b->Indices.push_back(static_cast<u16>(first + i));
	}
	b->recalculateBoundingBox();
	b->Material.Lighting = false;
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	mesh->addMeshBuffer(b.get());
	mesh->recalculateBoundingBox();
	return mesh;
}

void writeBoxNode(tools::CKelvDocumentWriter& w, s32 id, const char* name, const core::vector3df& position,
	const core::vector3df& half, video::SColor color, const char* texture, f32 textureRepeat)
{
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, id, name, position));
	Ref<scene::SMesh> mesh = makeBox(half, color, textureRepeat);
	tools::SKelvMaterialToWrite material;
	if (texture)
		material.TextureNames[0] = texture;
	kelv::SKelvStaticMeshNodeFlags flags;
	flags.Box = mesh->getBoundingBox();
	tools::writeMeshNodeData(w, flags, "", mesh.get(), &material);
	tools::endNode(w);
}

//! The start scene: a textured floor, a cube and a pillar seen from a
//! camera above the floor, on a blue background.
void writeDemoRoom(tools::CKelvDocumentWriter& w)
{
	tools::beginScene(w, kelv::EKSCENE_3D, "Demo room", 0xFF3A6EA5);
	tools::writeDefaultCamera(w, {0, 6, -14}, {0, 0, 0});
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(0.4f, 0.4f, 0.4f, 1.0f));

	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 100, "Camera", {0, 6, -14}));
	tools::SKelvCameraToWrite camera;
	camera.Target = {0, 0, 0};
	camera.Active = true;
	tools::writeCameraData(w, camera);
	tools::endNode(w);

	writeBoxNode(w, 101, "Floor", {0, -0.5f, 0}, {10, 0.5f, 10}, video::SColor(0xFFFFFFFF), "demo/checker.bmp", 4);
	writeBoxNode(w, 102, "Cube", {-2.5f, 1.5f, 0}, {1.5f, 1.5f, 1.5f}, video::SColor(0xFFD04030), nullptr, 1);
	writeBoxNode(w, 103, "Pillar", {3, 2.5f, 2}, {0.8f, 2.5f, 0.8f}, video::SColor(0xFFFFFFFF), "demo/checker.bmp", 1);

	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
}

const char* DemoScript = R"(// Vantorix demo: greets the player once the scene runs.
var demoFrames = 0;
function vntOnFrame()
{
	demoFrames = demoFrames + 1;
}
print("Welcome to the Vantorix demo");
)";
} // namespace

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		std::fputs("usage: vantorix-make-demo OUTPUT\n", stderr);
		return 2;
	}
	tools::CKelvDocumentWriter w;
	w.writeFileHeader("kelv", "0450", 0);
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = "Vantorix demo";
	tools::writeSettings(w, settings);
	writeDemoRoom(w);
	tools::writeDocumentScript(w, "// The demo's document script.\n");
	w.endChunk();

	w.beginArchive();
	const std::vector<u8> checker = makeCheckerBmp(64);
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "demo/checker.bmp", checker.data(),
	                    checker.size());
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "demo.js", DemoScript);
	w.endArchive();
	w.writeEndChunk();

	if (!w.saveToFile(argv[1]))
	{
		std::fprintf(stderr, "vantorix-make-demo: cannot write %s\n", argv[1]);
		return 1;
	}
	std::printf("wrote %s (%zu bytes)\n", argv[1], w.getSize());
	return 0;
}
