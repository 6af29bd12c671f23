// The in-memory document: the scenes in document order, the start scene, the
// settings and the document script. Loading reads the embedded files first
// (textures to the driver, sounds to the sound engine, meshes to the mesh
// cache, scripts to the load report), then the records; every scene gets its
// own scene manager, a sibling of the device's.
#pragma once

#include "content/CKelvScene.h"
#include "document/KelvDocumentReader.h"
#include "document/SKelvDocumentSettings.h"

namespace orv::scene
{
class ISceneManager;
}

namespace orv::kelv
{
class IKelvBehaviorReader;

//! Results of reloadScene beyond those of loading.
constexpr s32 KELV_RELOAD_BAD_SCENE = 4;

class CKelvDocument : public virtual IReferenceCounted, private IKelvDocumentRecordReader
{
public:
	//! Grabs both; either may be null.
	CKelvDocument(OrvaneDevice* device, snd::ISoundEngine* soundEngine);
	~CKelvDocument() override;

	//! Reads the document from the start of `file`. Returns an
	//! E_KELV_LOAD_RESULT: 0 success, 1 version too new, 2 not a document,
	//! 3 no file. `scriptFolder`, when given, is where embedded scripts are
	//! also written as name + ".js" unless such a file exists (the player
	//! passes null).
	s32 load(io::IReadFile* file, const c8* scriptFolder = nullptr);

	//! Reads a 3D scene again from `file` into a new scene manager that
	//! replaces the scene's (its old nodes go with the old manager). Returns 0
	//! on success, 2 when the file is not a usable document, 3 without file,
	//! 4 when the scene is null, not a 3D scene or not in this document, or
	//! the version result of loading. The caller marks the new manager's
	//! parameter "ORV_Reloaded".
	s32 reloadScene(io::IReadFile* file, CKelvScene* scene);

	u32 getSceneCount() const { return Scenes.size(); }
	//! Null outside 0 .. count-1.
	CKelvScene* getScene(s32 index) const;
	//! The scene at the start index, or null (a document without scenes).
	CKelvScene* getStartScene() const { return getScene(StartSceneIndex); }
	s32 getStartSceneIndex() const { return StartSceneIndex; }
	//! Index of the scene in the list, or -1.
	s32 getSceneIndex(const CKelvScene* scene) const;
	//! The first scene of that name, or null.
	CKelvScene* findSceneByName(const c8* name) const;

	const SDocumentSettings& getSettings() const { return Settings; }
	const core::stringc& getScript() const { return Script; }
	void setScript(const core::stringc& script) { Script = script; }
	//! Grabs the new receiver, drops the old one; null clears it.
	void setLoadReportReceiver(CKelvWarningAndErrorReceiver* receiver);
	const core::stringc& getFileName() const { return FileName; }

	//! Behaviour records of the node trees go here; without one they are
	//! skipped. Not owned.
	void setBehaviorReader(IKelvBehaviorReader* reader) { Behaviors = reader; }
	//! The scene manager whose siblings the scenes get; by default the
	//! device's. Grabbed. Lets tools and tests load without a device.
	void setSceneManagerSource(scene::ISceneManager* source);

	OrvaneDevice* getDevice() const { return Device; }
	snd::ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
	bool readDocumentRecord(CKelvDeserializer& in, u16 tag) override;
	bool readScene(CKelvDeserializer& in);
	scene::ISceneManager* getSceneManagerSource() const;
	//! A new, empty sibling scene manager (one reference), or null.
	scene::ISceneManager* createSceneManager() const;
	void writeScripts(const c8* folder, const CKelvWarningAndErrorReceiver& report) const;

	OrvaneDevice* Device;
	snd::ISoundEngine* SoundEngine;
	scene::ISceneManager* SceneManagerSource = nullptr;
	CKelvWarningAndErrorReceiver* LoadReport = nullptr;
	IKelvBehaviorReader* Behaviors = nullptr;

	core::stringc FileName;
	core::array<CKelvScene*> Scenes;
	s32 StartSceneIndex = -1;
	SDocumentSettings Settings;
	core::stringc Script;
};
} // namespace orv::kelv
