// Reads a block of bytes as a whole document into the in-memory document:
// every record reader runs (settings, scenes, node trees with every node
// type, materials, meshes, embedded textures and skinned meshes) over a null
// video driver and a scene manager of its own, and each scene draws a frame;
// animated mesh nodes then play their meshes at several frames, with bone
// nodes and transitions; the bytes are also read as an overlay's font
// descriptor. Returns false when a result is out of range.
#pragma once

#include <cstring>

#include "content/CKelvAnimatedMeshSceneNode.h"
#include "content/CKelvDocument.h"
#include "content/CKelvWin32FontManager.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"

namespace orv::test
{
//! Plays every animated mesh node of the scene through its ranges: frames
//! before, inside and past the mesh's, bone nodes and a transition.
inline void exerciseAnimatedMeshNodes(scene::ISceneManager* manager)
{
	core::array<scene::ISceneNode*> nodes;
	manager->findNodesByType(kelv::EKNODE_ANIMATED_MESH, nodes);
	for (u32 i = 0; i < nodes.size(); ++i)
	{
		auto* node = dynamic_cast<kelv::CKelvAnimatedMeshSceneNode*>(nodes[i]);
		if (!node)
			continue;
		node->getJointNode(0u);
		node->setAnimationByName("All");
		node->setTransitionTime(0.05f);
		node->setLoopMode(false);
		for (const f32 frame : {-1.0f, 0.5f, 3.0f, 1e9f})
		{
			node->setCurrentFrame(frame);
			node->animateTree(static_cast<u32>(40 * (frame > 0 ? 1 : 0)));
			node->render();
		}
		node->setAnimationSpeed(-0.5f);
		node->setAnimationByName("None");
		node->animateTree(500);
		node->render();
	}
}

//! A copy of the bytes as the player's document file (in a buffer of exactly
//! their size), and an empty document whose scenes get scene managers over a
//! null video driver.
struct SExercisedDocument
{
	SExercisedDocument(const u8* bytes, size_t size)
	{
		auto* copy = new u8[size ? size : 1];
		if (size)
			std::memcpy(copy, bytes, size);
		File = Ref<io::IReadFile>::adopt(io::createMemoryReadFile(copy, static_cast<s32>(size), "archive", true));
		Driver = Ref<video::CNullDriver>::adopt(new video::CNullDriver(nullptr, core::dimension2du(64, 64)));
		Source = Ref<scene::CSceneManager>::adopt(new scene::CSceneManager(Driver.get(), nullptr, nullptr, nullptr));
		Document = Ref<kelv::CKelvDocument>::adopt(new kelv::CKelvDocument(nullptr, nullptr));
		Document->setSceneManagerSource(Source.get());
	}

	Ref<io::IReadFile> File;
	Ref<video::CNullDriver> Driver;
	Ref<scene::CSceneManager> Source;
	Ref<kelv::CKelvDocument> Document;
};

inline bool exerciseKelvDocumentContent(const u8* bytes, size_t size, s32* resultOut = nullptr)
{
	if (size > 0x7FFFFFFF)
		return true;
	// The bytes as a font descriptor, as overlays store them.
	kelv::SKelvFontDescriptor descriptor;
	kelv::parseKelvFontDescriptor(core::stringc(reinterpret_cast<const c8*>(bytes), size), descriptor);
	SExercisedDocument exercised(bytes, size);
	io::IReadFile* file = exercised.File.get();
	kelv::CKelvDocument* document = exercised.Document.get();
	const s32 result = document->load(file);
	if (resultOut)
		*resultOut = result;
	bool ok = result >= kelv::EKLR_SUCCESS && result <= kelv::EKLR_NOT_A_DOCUMENT;
	if (result == kelv::EKLR_SUCCESS)
	{
		ok = ok && (document->getSceneCount() == 0 || document->getStartScene());
		// Every scene draws a frame once: the node types draw from whatever
		// their records held.
		for (u32 i = 0; i < document->getSceneCount(); ++i)
			if (scene::ISceneManager* manager = document->getScene(i)->getSceneManager())
			{
				manager->drawScene();
				exerciseAnimatedMeshNodes(manager);
			}
		// A reload walks the same records again.
		if (kelv::CKelvScene* scene = document->getScene(0))
			if (scene->getSceneType() == 0)
				ok = ok && document->reloadScene(file, scene) <= kelv::EKLR_NOT_A_DOCUMENT;
	}
	return ok;
}
} // namespace orv::test
