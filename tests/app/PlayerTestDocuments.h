// Documents for the player tests, built with the document writer: two scenes
// that differ in background colour and camera, an optional document script,
// and the bytes of a published executable around a document.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"
#include "engine/core/IEventReceiver.h"
#include "document/KelvRecordTags.h"
#include "document/SKelvDocumentSettings.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/docwriter/KelvSampleMeshes.h"

namespace orv::apptest
{
constexpr u32 SceneABackground = 0xFF204080;
constexpr u32 SceneBBackground = 0xFF30A050;
constexpr u32 CubeColor = 0xFFE03020;
const core::vector3df SceneBCameraPosition(1, 2, -30);
const core::vector3df SceneBCameraTarget(1, 2, 0);

//! Scene "A": an active camera at (0, 0, -10) looking at the origin, where a
//! red unlit cube of side 4 stands (id 7, "Cube"). Scene "B": no camera, a
//! default camera position, one cube. `title` and `flags` go to the
//! settings; `script` (may be empty) is the document script; `moreNodesOfA`
//! (may be empty) writes further nodes under A's root; `headsetScale` is the
//! head-mounted display scale of the settings.
inline std::vector<u8> makeTwoSceneDocument(const std::string& script = "", const std::string& title = "Two scenes",
	u32 flags = kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN,
	const std::function<void(tools::CKelvDocumentWriter&)>& moreNodesOfA = {}, f32 headsetScale = 1.0f)
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = title;
	settings.Flags = flags;
	settings.HeadMountedDisplay.Scale = headsetScale;
	tools::writeSettings(w, settings);

	tools::beginScene(w, kelv::EKSCENE_3D, "A", SceneABackground);
	tools::writeDefaultCamera(w, {0, 50, 0}, {0, 0, 0});
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 5, "Camera", {0, 0, -10}));
	tools::SKelvCameraToWrite camera;
	camera.Target = {0, 0, 0};
	camera.Active = true;
	tools::writeCameraData(w, camera);
	tools::endNode(w);
	tools::writeBoxNode(w, 7, "Cube", {0, 0, 0}, {2, 2, 2}, video::SColor(CubeColor));
	if (moreNodesOfA)
		moreNodesOfA(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);

	tools::beginScene(w, kelv::EKSCENE_3D, "B", SceneBBackground);
	tools::writeDefaultCamera(w, SceneBCameraPosition, SceneBCameraTarget);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
	tools::writeBoxNode(w, 8, "Other cube", {1, 2, 0}, {1, 1, 1}, video::SColor(0xFFFFFFFF));
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);

	if (!script.empty())
		tools::writeDocumentScript(w, script);
	w.endChunk();
	w.writeEndChunk();
	return w.takeData();
}

//! One 3D scene "A" on the background colour, with the default camera
//! position (0, 0, -10) looking at the origin; `underRoot` writes the nodes
//! and behaviours under its root.
inline std::vector<u8> makeOneSceneDocument(const std::string& title, u32 background,
	const std::function<void(tools::CKelvDocumentWriter&)>& underRoot)
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = title;
	tools::writeSettings(w, settings);
	tools::beginScene(w, kelv::EKSCENE_3D, "A", background);
	tools::writeDefaultCamera(w, {0, 0, -10}, {0, 0, 0});
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
	underRoot(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();
	return w.takeData();
}

constexpr u32 BadMeshColor = 0xFF20C040;

//! The two-scene document whose scene A also holds "Bad mesh" (id 9): a
//! green square of side 2 at (5, 0, 0), to the right of the cube, made of two
//! good triangles and one whose third index (65535) lies past its four
//! vertices.
inline std::vector<u8> makeBadIndexDocument(const std::string& script = "")
{
	return makeTwoSceneDocument(script, "Bad indices", kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN,
		[](tools::CKelvDocumentWriter& w) {
			tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, 9, "Bad mesh", {5, 0, 0}));
			Ref<scene::SMesh> mesh = tools::makeSquareWithIndices(video::EVT_2TCOORDS, video::SColor(BadMeshColor),
				{0, 1, 2, 0, 1, 65535, 2, 3, 0});
			kelv::SKelvStaticMeshNodeFlags flags;
			flags.Box = mesh->getBoundingBox();
			tools::writeMeshNodeData(w, flags, "", mesh.get());
			tools::endNode(w);
		});
}

//! "Player" bytes, the document and a trailer: what publishing produces.
inline std::vector<u8> makeExecutableBytes(const std::vector<u8>& document, app::SPlayerTrailer trailer)
{
	constexpr size_t playerBytes = 1000;
	std::vector<u8> exe;
	exe.reserve(playerBytes + document.size() + app::PLAYER_TRAILER_SIZE);
	exe.assign(playerBytes, 0xCC);
	trailer.documentStart = static_cast<u32>(exe.size());
	trailer.documentSize = static_cast<u32>(document.size());
	exe.insert(exe.end(), document.begin(), document.end());
	u8 bytes[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(trailer, bytes);
	exe.insert(exe.end(), bytes, bytes + app::PLAYER_TRAILER_SIZE);
	return exe;
}

inline void writeBytes(const std::string& path, const std::vector<u8>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
//! A key event with the Windows key code, pressed or released, without
//! character or modifiers.
inline SEvent makeKeyEvent(s32 key, bool down)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput.Char = 0;
	e.KeyInput.Key = key;
	e.KeyInput.PressedDown = down;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}
} // namespace orv::apptest
