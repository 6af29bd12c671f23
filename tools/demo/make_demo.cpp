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
#include "tools/docwriter/KelvSampleMeshes.h"

using namespace orv;

namespace
{
void putU16(std::vector<u8>& b, u16 v)
{
	// Low byte first: little-endian, as the BMP format requires.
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
	// Each row is padded to a multiple of four bytes: size 64 gives 192 bytes, already aligned,
	// while size 5 gives (15 + 3) & ~3 = 16.
	const u32 rowBytes = (size * 3 + 3) & ~3u;
	std::vector<u8> b;
	b.push_back('B');
	b.push_back('M');
	// The file size is the 54 header bytes (a 14-byte file header and a 40-byte info header) plus
	// the pixel rows.
	putU32(b, 54 + rowBytes * size);
	putU32(b, 0);
	// Pixel data starts right after the two headers, at byte 54.
	putU32(b, 54);
	putU32(b, 40);
	putU32(b, size);
	// A positive height means the rows are stored bottom-up.
	putU32(b, size);
	putU16(b, 1);
	putU16(b, 24);
	// Compression 0 stores the pixels uncompressed.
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
			// Squares of 8 by 8 pixels: x / 8 + y / 8 changes parity at each boundary.
			const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
			// sin gives -1 to 1, so the shade stays between 0.5 and 1.0 and the result always fits
			// a byte.
			const f32 shade = 0.75f + 0.25f * std::sin(static_cast<f32>(x + y) * 0.1f);
			b.push_back(static_cast<u8>((dark ? 90 : 230) * shade));  // blue
			b.push_back(static_cast<u8>((dark ? 60 : 200) * shade));  // green
			b.push_back(static_cast<u8>((dark ? 40 : 120) * shade));  // red
		}
		// Zero bytes from the end of the pixels up to rowBytes pad the row.
		for (u32 p = size * 3; p < rowBytes; ++p)
			b.push_back(0);
	}
	return b;
}

void writeDemoRoom(tools::CKelvDocumentWriter& w)
{
	// The scene names given here are the ones the demo script switches between, so a renamed scene
	// must also be renamed in DemoScript.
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

	// The texture name must match the name of the embedded file written in main.
	tools::writeBoxNode(w, 101, "Floor", {0, -0.5f, 0}, {10, 0.5f, 10}, video::SColor(0xFFFFFFFF), "demo/checker.bmp", 4);
	tools::writeBoxNode(w, 102, "Cube", {-2.5f, 1.5f, 0}, {1.5f, 1.5f, 1.5f}, video::SColor(0xFFD04030), nullptr, 1);
	tools::writeBoxNode(w, 103, "Pillar", {3, 2.5f, 2}, {0.8f, 2.5f, 0.8f}, video::SColor(0xFFFFFFFF), "demo/checker.bmp", 1);

	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
}

//! A second scene without a camera: the player looks at it from the scene's
//! default camera position.
void writeDemoGallery(tools::CKelvDocumentWriter& w)
{
	tools::beginScene(w, kelv::EKSCENE_3D, "Gallery", 0xFF2B2B33);
	tools::writeDefaultCamera(w, {0, 4, -12}, {0, 1.5f, 0});
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(0.4f, 0.4f, 0.4f, 1.0f));
	tools::writeBoxNode(w, 201, "Plinth", {0, -0.25f, 0}, {6, 0.25f, 3}, video::SColor(0xFFFFFFFF), "demo/checker.bmp", 2);
	const video::SColor colors[3] = {video::SColor(0xFFE0B030), video::SColor(0xFF30A0E0), video::SColor(0xFF50C060)};
	// The three blocks stand at x = -3.5, 0 and 3.5; for i = 2 the centre is y = 2.0 and the size
	// vector's y is 2.0.
	for (int i = 0; i < 3; ++i)
		tools::writeBoxNode(w, 202 + i, "Block", {-3.5f + 3.5f * static_cast<f32>(i), 1.0f + 0.5f * static_cast<f32>(i), 0},
			{1, 1 + 0.5f * static_cast<f32>(i), 1}, colors[i]);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
}

const char* DemoScript = R"(// Vantorix demo: Space switches between the two scenes; a bar at the bottom
// of the window says which one is on screen.
var demoSceneIndex = 0;
var demoSceneNames = ["Demo room", "Gallery"];
function demoOnKeyUp(key)
{
	if (key != 32)
		return;
	demoSceneIndex = 1 - demoSceneIndex;
	vntSwitchToScene(demoSceneNames[demoSceneIndex]);
	print("Now showing " + demoSceneNames[demoSceneIndex]);
}
vntRegisterKeyUpEvent("demoOnKeyUp");
vntRegisterOnFrameEvent(function () {
	var w = vntGetScreenWidth();
	var h = vntGetScreenHeight();
	var half = Math.floor(w / 2);
	vntDrawColoredRectangle(0xC0202020 | 0, 0, h - 8, w, h);
	vntDrawColoredRectangle(0xFFE0B030 | 0, demoSceneIndex * half, h - 8, demoSceneIndex * half + half, h);
});
print("Welcome to the Vantorix demo. Press Space to switch scenes.");
)";
} // namespace

int main(int argc, char** argv)
{
	// Exactly one argument, the output path; anything else prints usage and ends with code 2.
	if (argc != 2)
	{
		std::fputs("usage: vantorix-make-demo OUTPUT\n", stderr);
		return 2;
	}
	tools::CKelvDocumentWriter w;
	w.writeFileHeader("kelv", "0450", 0);
	// The document chunk holds the start scene, the settings, both scenes and the document script;
	// its size is filled in by endChunk.
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = "Vantorix demo";
	tools::writeSettings(w, settings);
	writeDemoRoom(w);
	writeDemoGallery(w);
	tools::writeDocumentScript(w, "// The demo's document script.\n");
	w.endChunk();

	// The archive follows the document chunk and holds the texture the scenes name and the demo
	// script.
	w.beginArchive();
	const std::vector<u8> checker = makeCheckerBmp(64);
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "demo/checker.bmp", checker.data(),
	                    checker.size());
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "demo.js", DemoScript);
	w.endArchive();
	w.writeEndChunk();

	// The document is built fully in memory and written only at the end, so a failed write gives
	// code 1.
	if (!w.saveToFile(argv[1]))
	{
		std::fprintf(stderr, "vantorix-make-demo: cannot write %s\n", argv[1]);
		return 1;
	}
	std::printf("wrote %s (%zu bytes)\n", argv[1], w.getSize());
	return 0;
}
