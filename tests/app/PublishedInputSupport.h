// Input from outside for the tests of published executables: xdotool finds
// the player's window, focuses it and moves, clicks and types as a person
// would (XTest); and the box and camera nodes those documents are built of.
#pragma once

#include "PublishedPlayerSupport.h"

#include "tools/docwriter/KelvSampleMeshes.h"

namespace orv::apptest
{
//! Runs xdotool with the arguments; true when it succeeded.
inline bool xdotool(const std::string& logName, const std::vector<std::string>& args, std::string* output = nullptr)
{
	std::string out;
	const bool ok = runToEnd("xdotool", args, outPath(logName + ".xdotool.log"), out);
	if (output)
		*output = out;
	return ok;
}

//! Waits for the player's window to show the loaded document (it has a
//! title that no longer says it is loading), focuses it and runs `act` with its id;
//! repeated until `act` succeeds or the player ends.
inline void actOnWindow(CChild& player, const std::string& logName, const std::function<bool(const std::string&)>& act)
{
	const auto deadline = std::chrono::steady_clock::now() + ChildTimeout;
	while (!player.poll() && std::chrono::steady_clock::now() < deadline)
	{
		std::string windows;
		if (xdotool(logName, {"search", "--pid", std::to_string(player.pid())}, &windows))
		{
			std::istringstream ids(windows);
			std::string id;
			while (ids >> id)
			{
				std::string title;
				if (xdotool(logName, {"getwindowname", id}, &title) && !title.empty() && title.find("Loading") == std::string::npos &&
					xdotool(logName, {"windowfocus", "--sync", id}) && act(id))
					return;
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	ADD_FAILURE() << "the player's window could not be reached";
}

inline void pause(int ms)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

//! The screen position of the window's top left corner; false when xdotool
//! cannot tell.
inline bool windowOrigin(const std::string& logName, const std::string& id, int& left, int& top)
{
	std::string geometry;
	if (!xdotool(logName, {"getwindowgeometry", "--shell", id}, &geometry))
		return false;
	std::istringstream lines(geometry);
	for (std::string line; std::getline(lines, line);)
	{
		if (line.rfind("X=", 0) == 0)
			left = std::stoi(line.substr(2));
		else if (line.rfind("Y=", 0) == 0)
			top = std::stoi(line.substr(2));
	}
	return true;
}

//! Moves the pointer of the X display in the coordinates of one window, as
//! a mouse moves it (XTest).
class CWindowPointer
{
public:
	CWindowPointer(const std::string& logName, const std::string& window)
		: LogName(logName), Found(windowOrigin(logName, window, Left, Top))
	{
	}
	//! Whether the window's place is known.
	bool found() const { return Found; }
	bool moveTo(int x, int y) const
	{
		return xdotool(LogName, {"mousemove", std::to_string(Left + x), std::to_string(Top + y)});
	}

private:
	std::string LogName;
	int Left = 0;
	int Top = 0;
	bool Found = false;
};

//! A box node with behaviours, drawn in one colour; `collision` puts it
//! into the scene's collision world.
inline void writeBox(tools::CKelvDocumentWriter& w, s32 id, const char* name, const core::vector3df& position,
	const core::vector3df& half, u32 color, const std::vector<kelv::SKelvBehaviorRecord>& behaviours = {},
	bool visible = true, bool collision = true)
{
	kelv::SKelvNodeHeader header = tools::nodeHeader(kelv::EKNODE_MESH, id, name, position);
	header.Visible = visible;
	tools::beginNode(w, header);
	Ref<scene::SMesh> mesh = tools::makeBox(half, video::SColor(color));
	kelv::SKelvStaticMeshNodeFlags flags;
	flags.Box = mesh->getBoundingBox();
	flags.Collision = collision;
	tools::writeMeshNodeData(w, flags, "", mesh.get());
	for (const auto& b : behaviours)
		tools::writeBehavior(w, b);
	tools::endNode(w);
}

//! The active camera (id 5) with behaviours.
inline void writeCamera(tools::CKelvDocumentWriter& w, const core::vector3df& position, const core::vector3df& target,
	const std::vector<kelv::SKelvBehaviorRecord>& behaviours = {})
{
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 5, "Camera", position));
	tools::SKelvCameraToWrite camera;
	camera.Target = target;
	camera.Active = true;
	tools::writeCameraData(w, camera);
	for (const auto& b : behaviours)
		tools::writeBehavior(w, b);
	tools::endNode(w);
}

//! A scene of a document: its name and what writes its nodes.
struct SSceneToWrite
{
	const char* Name;
	std::function<void(tools::CKelvDocumentWriter&)> Nodes;
};

//! A file embedded in a document: its kind (CKelvDocumentWriter's
//! E_EMBEDDED_KIND), name and bytes.
struct SEmbeddedFileToWrite
{
	u32 Kind;
	std::string Name;
	std::string Data;
};

//! A document of 3D scenes on one background colour, the first the start
//! scene, each with the default camera position (0, 0, -10) looking at the
//! origin; with a document script and embedded files when given. With a
//! script folder, the classes of the script-defined behaviours and actions
//! written come from it as embedded scripts.
inline std::vector<u8> makeSceneDocument(const char* title, u32 background, const std::vector<SSceneToWrite>& scenes,
	const std::string& script = "", const std::vector<SEmbeddedFileToWrite>& files = {},
	const std::string& scriptFolder = "")
{
	tools::CKelvDocumentWriter w;
	w.setScriptFolder(scriptFolder);
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = title;
	tools::writeSettings(w, settings);
	for (const SSceneToWrite& s : scenes)
	{
		tools::beginScene(w, kelv::EKSCENE_3D, s.Name, background);
		tools::writeDefaultCamera(w, {0, 0, -10}, {0, 0, 0});
		tools::beginNodeTree(w);
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
		tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
		s.Nodes(w);
		tools::endNode(w);
		tools::endNodeTree(w);
		tools::endScene(w);
	}
	if (!script.empty())
		tools::writeDocumentScript(w, script);
	w.endChunk();
	if (!files.empty() || !w.getScriptClassFiles().empty())
	{
		w.beginArchive();
		for (const SEmbeddedFileToWrite& f : files)
			w.writeEmbeddedFile(f.Kind, f.Name, f.Data);
		EXPECT_TRUE(w.writeScriptClassFiles()) << "a script class file is missing in " << scriptFolder;
		w.endArchive();
	}
	w.writeEndChunk();
	return w.takeData();
}

//! A one-scene document whose nodes `nodes` writes.
inline std::vector<u8> makeDocument(const char* title, const std::function<void(tools::CKelvDocumentWriter&)>& nodes,
	u32 background = 0xFF203060)
{
	return makeSceneDocument(title, background, {{"A", nodes}});
}
} // namespace orv::apptest
