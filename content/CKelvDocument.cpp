/*
 * Holds a loaded document: its scenes in file order, the start scene index, the settings and the
 * document script. load sets up a read context with an embedded-file sink and an optional
 * script-collecting receiver, then readKelvDocument calls back readDocumentRecord for each record.
 * Each known scene type becomes a scene with its own new sibling scene manager. reloadScene walks
 * the file again with the same counting rule to find a scene's record and reloads it into a fresh
 * manager. The device, sound engine, scene manager source and load report receiver are grabbed
 * while held and dropped in the destructor.
 */
#include "content/CKelvDocument.h"

#include <cstdio>

#include "content/CKelvEmbeddedFileSink.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
CKelvDocument::CKelvDocument(OrvaneDevice* device, snd::ISoundEngine* soundEngine)
	: Device(device), SoundEngine(soundEngine)
{
	setDebugName("CKelvDocument");
	if (Device)
		Device->grab();
	if (SoundEngine)
		SoundEngine->grab();
}

CKelvDocument::~CKelvDocument()
{
	// The scenes are dropped first and the device last.
	for (u32 i = 0; i < Scenes.size(); ++i)
		Scenes[i]->drop();
	setLoadReportReceiver(nullptr);
	if (SceneManagerSource)
		SceneManagerSource->drop();
	if (SoundEngine)
		SoundEngine->drop();
	if (Device)
		Device->drop();
}

CKelvScene* CKelvDocument::getScene(s32 index) const
{
	// Negative indices, including the start index of -1 before a load, give null.
	if (index < 0 || static_cast<u32>(index) >= Scenes.size())
		return nullptr;
	return Scenes[static_cast<u32>(index)];
}

s32 CKelvDocument::getSceneIndex(const CKelvScene* scene) const
{
	for (u32 i = 0; i < Scenes.size(); ++i)
		if (Scenes[i] == scene)
			return static_cast<s32>(i);
	return -1;
}

CKelvScene* CKelvDocument::findSceneByName(const c8* name) const
{
	// A null name skips the loop; with duplicate names the earliest scene wins.
	for (u32 i = 0; name && i < Scenes.size(); ++i)
		if (Scenes[i]->getName() == name)
			return Scenes[i];
	return nullptr;
}

void CKelvDocument::setLoadReportReceiver(CKelvWarningAndErrorReceiver* receiver)
{
	// Grabbing before dropping keeps the receiver alive when the same one is set again.
	if (receiver)
		receiver->grab();
	if (LoadReport)
		LoadReport->drop();
	LoadReport = receiver;
}

void CKelvDocument::setSceneManagerSource(scene::ISceneManager* source)
{
	if (source)
		source->grab();
	if (SceneManagerSource)
		SceneManagerSource->drop();
	SceneManagerSource = source;
}

scene::ISceneManager* CKelvDocument::getSceneManagerSource() const
{
	if (SceneManagerSource)
		return SceneManagerSource;
	return Device ? Device->getSceneManager() : nullptr;
}

scene::ISceneManager* CKelvDocument::createSceneManager() const
{
	scene::ISceneManager* source = getSceneManagerSource();
	// The caller owns the single reference of the new manager.
	return source ? source->createSiblingManager() : nullptr;
}

s32 CKelvDocument::load(io::IReadFile* file, const c8* scriptFolder)
{
	if (!file)
		return EKLR_NO_FILE;

	scene::ISceneManager* source = getSceneManagerSource();
	video::IVideoDriver* driver = source ? source->getVideoDriver() : nullptr;
	// The file system comes from the device if there is one, otherwise from the source manager.
	io::IFileSystem* fileSystem = Device ? Device->getFileSystem() : (source ? source->getFileSystem() : nullptr);
	CKelvEmbeddedFileSink sink(driver, fileSystem, source ? source->getMeshCache() : nullptr, SoundEngine);

	// Embedded scripts are collected even without a receiver when they are
	// to be written out.
	Ref<CKelvWarningAndErrorReceiver> scripts = Ref<CKelvWarningAndErrorReceiver>::share(LoadReport);
	if (!scripts && scriptFolder)
		scripts = Ref<CKelvWarningAndErrorReceiver>::adopt(new CKelvWarningAndErrorReceiver());

	SKelvReadContext context;
	context.Device = Device;
	context.SoundEngine = SoundEngine;
	// Null when there is neither a receiver nor a script folder.
	context.LoadReport = scripts.get();
	context.Records = this;
	context.EmbeddedFiles = &sink;
	file->seek(0);
	// Records reach readDocumentRecord through context.Records.
	const s32 result = readKelvDocument(file, context);
	// On failure, any scenes already added stay in the list, and FileName is not set.
	if (result != EKLR_SUCCESS)
		return result;

	// An index past the list starts with the first scene; so do a missing
	// index (still -1) and a negative one, taken as unsigned, so that a
	// damaged document shows its first scene rather than nothing.
	if (static_cast<u32>(StartSceneIndex) >= Scenes.size())
		StartSceneIndex = 0;
	FileName = file->getFileName();
	if (scriptFolder && scripts)
		writeScripts(scriptFolder, *scripts);
	return EKLR_SUCCESS;
}

bool CKelvDocument::readDocumentRecord(CKelvDeserializer& in, u16 tag)
{
	switch (tag)
	{
	case EKDT_START_SCENE:
		// The unsigned value is cast, so 0xFFFFFFFF becomes -1, which load resets to 0.
		StartSceneIndex = static_cast<s32>(in.readU32());
		return true;
	case EKDT_SETTINGS:
		readKelvSettings(in, Settings);
		return true;
	case EKDT_SCENE:
		return readScene(in);
	case EKDT_SCRIPT:
		// A leading u32 is read and discarded before the script text.
		in.readU32();
		in.readString(Script);
		return true;
	default:
		return false;
	}
}

bool CKelvDocument::readScene(CKelvDeserializer& in)
{
	const u32 type = in.readU32();
	// Scenes of unknown type are not added, which is why reloadScene does not count them either.
	if (type != EKSCENE_3D && type != EKSCENE_PANORAMA)
	{
		c8 msg[64];
		std::snprintf(msg, sizeof(msg), "Scene of unknown type %u skipped", static_cast<unsigned>(type));
		os::Printer::log(msg, ELL_WARNING);
		return false;
	}
	Ref<scene::ISceneManager> manager = Ref<scene::ISceneManager>::adopt(createSceneManager());
	if (!manager)
		os::Printer::log("No scene manager for the document's scenes; their nodes are skipped", ELL_ERROR);
	CKelvScene* scene = type == EKSCENE_3D ? static_cast<CKelvScene*>(new CKelv3DScene(manager.get()))
	                                       : static_cast<CKelvScene*>(new CKelvPanoramaScene(manager.get()));
	// False marks this as a first load rather than a reload.
	scene->load(in, false, Behaviors);
	// The document keeps the scene's creation reference until its destructor.
	Scenes.push_back(scene);
	return true;
}

s32 CKelvDocument::reloadScene(io::IReadFile* file, CKelvScene* scene)
{
	if (!file)
		return EKLR_NO_FILE;
	// Only 3D scenes can be reloaded.
	if (!scene || scene->getSceneType() != EKSCENE_3D)
		return KELV_RELOAD_BAD_SCENE;
	const s32 index = getSceneIndex(scene);
	if (index < 0)
		return KELV_RELOAD_BAD_SCENE;

	Ref<scene::ISceneManager> manager = Ref<scene::ISceneManager>::adopt(createSceneManager());
	if (manager && scene->getSceneManager())
	{
		// The name record is passed over on a reload; the scene keeps its
		// clear colour.
		manager->setBackgroundColor(scene->getSceneManager()->getBackgroundColor());
	}
	// The scene switches to the new manager before the file is read.
	scene->setSceneManager(manager.get());

	file->seek(0);
	Ref<CKelvDeserializer> in = Ref<CKelvDeserializer>::adopt(new CKelvDeserializer(file, Device, SoundEngine));
	const s32 result = readKelvPreamble(*in);
	if (result != EKLR_SUCCESS)
		return result;

	// Scenes are counted as the load counted them: only those of a known
	// type made it into the list.
	const s32 bound = in->currentChunkEnd();
	s32 count = 0;
	in->readSubChunks(bound, [&](u16 tag) {
		if (tag != EKDT_SCENE)
			return false;
		const u32 type = in->readU32();
		if (type != EKSCENE_3D && type != EKSCENE_PANORAMA)
			return false;
		// The count rises only for known types. With scenes 3D, unknown, panorama, 3D in the file,
		// list index 2 matches the fourth record.
		if (count++ != index || type != scene->getSceneType())
			return false;
		if (manager)
			manager->getRoot()->removeAll();
		scene->load(*in, true, Behaviors);
		// Moving to the chunk end after the scene leaves no more records to visit.
		in->seekTo(bound);
		return true;
	});
	// Success is returned even when no record matched the index.
	return EKLR_SUCCESS;
}

void CKelvDocument::writeScripts(const c8* folder, const CKelvWarningAndErrorReceiver& report) const
{
	for (u32 i = 0; i < report.getEntryCount(); ++i)
	{
		const SKelvLoadReportEntry* entry = report.getEntry(static_cast<s32>(i));
		if (!entry || entry->Kind != KELV_REPORT_SCRIPT)
			continue;
		// Folder "out" and script "intro" give "out/intro.js"; an empty folder gives "intro.js".
		core::stringc path = core::stringc(folder);
		if (!path.empty() && path.back() != '/')
			path += '/';
		path += entry->Name + ".js";
		// An existing file is left as it is and not overwritten.
		if (std::FILE* existing = std::fopen(path.c_str(), "rb"))
		{
			std::fclose(existing);
			continue;
		}
		// A file that cannot be opened is passed over without a message.
		if (std::FILE* out = std::fopen(path.c_str(), "wb"))
		{
			std::fwrite(entry->Text.data(), 1, entry->Text.size(), out);
			std::fclose(out);
		}
	}
}
} // namespace orv::kelv
