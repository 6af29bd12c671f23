/*
 * Produces an inspection report for a document file or for a published executable that carries
 * one. inspectFile opens the file and looks for a player trailer; when one is found, it narrows
 * reading to the embedded byte range before handing over to inspectDocument. inspectDocument makes
 * up to three passes over the same read file, each seeking back to its start. The first lists the
 * top-level chunks. The second is a full read that collects the result, warnings and archive
 * listing. Only after a successful read does the third load the document as the player does, to
 * describe the settings, scenes, node trees and behaviours.
 */
#include "tools/inspect/CKelvInspector.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "content/CKelvDocument.h"
#include "document/CKelvDeserializer.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"
#include "tools/inspect/InspectBehaviors.h"

namespace orv::tools
{
namespace
{
//! Reads the trailer at the end of `file`, if there is one.
bool readTrailer(io::IReadFile* file, app::SPlayerTrailer& trailer)
{
	const s32 size = file->getSize();
	// A file shorter than the trailer cannot carry one.
	if (size < static_cast<s32>(app::PLAYER_TRAILER_SIZE))
		return false;
	u8 bytes[app::PLAYER_TRAILER_SIZE];
	if (!file->seek(size - static_cast<s32>(app::PLAYER_TRAILER_SIZE)) ||
	    file->read(bytes, app::PLAYER_TRAILER_SIZE) != static_cast<s32>(app::PLAYER_TRAILER_SIZE))
		return false;
	// The parser decides whether the last bytes really form a trailer.
	return app::parsePlayerTrailer(bytes, trailer);
}

//! The chunks at the top of the document, each skipped by its size.
void listTopLevel(io::IReadFile* document, SInspectReport& report)
{
	document->seek(0);
	Ref<kelv::CKelvDeserializer> in =
		Ref<kelv::CKelvDeserializer>::adopt(new kelv::CKelvDeserializer(document, nullptr, nullptr));
	const bool isDocument = in->readFileHeader(report.Header);
	// Header completeness is recorded even when the file is not a document; only in that case does
	// the listing stop here.
	report.HasHeader = report.Header.Complete;
	if (!isDocument)
		return;
	while (!in->atEnd())
	{
		// Past the listing limit, the rest of the file is reported as one unlisted range running
		// from the current position to the end.
		if (report.TopLevel.size() >= INSPECT_MAX_TOP_LEVEL_CHUNKS)
		{
			report.UnlistedOffset = in->getPos();
			report.UnlistedBytes = document->getSize() - in->getPos();
			return;
		}
		SInspectChunk chunk;
		chunk.Offset = in->getPos();
		chunk.Tag = in->readChunkHeader();
		chunk.Size = in->lastChunkSize();
		report.TopLevel.push_back(chunk);
		// Each chunk is skipped by the size in its header, so chunk contents are never parsed in
		// this pass.
		in->skipChunk();
	}
}

//! Why a file could not be opened for reading.
std::string whyNotOpened(const char* path)
{
	struct stat st;
	// The message uses the errno left by the failed stat; a null path is reported as ENOENT.
	if (!path || ::stat(path, &st) != 0)
		return std::string("cannot open the file: ") + std::strerror(path ? errno : ENOENT);
	if (S_ISDIR(st.st_mode))
		return "cannot open the file: it is a directory";
	if (static_cast<u64>(st.st_size) > INSPECT_MAX_FILE_SIZE)
		return "cannot open the file: it has " + std::to_string(st.st_size) +
		       " bytes, and documents and published executables are read up to " +
		       std::to_string(INSPECT_MAX_FILE_SIZE) + " bytes (2 GiB - 1)";
	return "cannot open the file";
}

SInspectNode describeNode(const scene::ISceneNode* node, u32& count, CInspectBehaviorReader& behaviors)
{
	SInspectNode n;
	n.Type = node->getType();
	n.Id = node->getId();
	n.Name = node->getName();
	n.Behaviors = behaviors.takeBehaviors(node);
	for (u32 i = 0; i < node->getChildren().size(); ++i)
		n.Children.push_back(describeNode(node->getChildren()[i], count, behaviors));
	// The count grows only after the children are described, so it counts every node in the
	// subtree, children before their parent.
	++count;
	return n;
}

//! Loads the document the way the player does, over a null driver, and
//! describes its settings and scenes.
void inspectRecords(io::IReadFile* document, SInspectReport& report)
{
	Ref<video::CNullDriver> driver =
		Ref<video::CNullDriver>::adopt(new video::CNullDriver(nullptr, core::dimension2du(640, 480)));
	Ref<scene::CSceneManager> source =
		Ref<scene::CSceneManager>::adopt(new scene::CSceneManager(driver.get(), nullptr, nullptr, nullptr));
	Ref<kelv::CKelvDocument> loaded = Ref<kelv::CKelvDocument>::adopt(new kelv::CKelvDocument(nullptr, nullptr));
	loaded->setSceneManagerSource(source.get());
	CInspectBehaviorReader behaviors;
	// The behaviour reader collects behaviours per node during the load, and takeBehaviors hands
	// them out node by node afterwards.
	loaded->setBehaviorReader(&behaviors);
	document->seek(0);
	// A failed load leaves HasRecords false and the report without settings or scenes.
	if (loaded->load(document) != kelv::EKLR_SUCCESS)
		return;
	report.HasRecords = true;
	report.Settings = loaded->getSettings();
	report.StartScene = loaded->getStartSceneIndex();
	report.ScriptLength = static_cast<u32>(loaded->getScript().size());
	for (u32 i = 0; i < loaded->getSceneCount(); ++i)
	{
		const kelv::CKelvScene* scene = loaded->getScene(static_cast<s32>(i));
		SInspectScene s;
		s.Type = scene->getSceneType();
		s.Name = scene->getName();
		s.Background = scene->getBackgroundColor().color;
		// A scene without a scene manager is reported with its type, name and background only, and
		// no nodes.
		if (scene->getSceneManager())
		{
			const scene::ISceneNode* root = scene->getSceneManager()->getRoot();
			s.RootBehaviors = behaviors.takeBehaviors(root);
			for (u32 c = 0; c < root->getChildren().size(); ++c)
				s.Nodes.push_back(describeNode(root->getChildren()[c], s.NodeCount, behaviors));
		}
		report.Scenes.push_back(std::move(s));
	}
}

//! The player reads the archive only right after the document chunk; one
//! anywhere else is listed apart, with the reason it is not loaded.
void listIgnoredArchive(io::IReadFile* document, SInspectReport& report)
{
	// Only the first archive chunk in the listing is considered.
	const auto archive = std::find_if(report.TopLevel.begin(), report.TopLevel.end(),
		[](const SInspectChunk& c) { return c.Tag == kelv::EKT_ARCHIVE; });
	if (archive == report.TopLevel.end())
		return;
	const size_t index = static_cast<size_t>(archive - report.TopLevel.begin());
	// Index 1 is the position the player reads from, so the archive there was found but not read;
	// index 0 is before the document chunk; any later index names the tag that actually follows
	// the document.
	if (index == 1)
		report.IgnoredArchiveReason = "the archive chunk comes right after the document chunk but was not read";
	else if (index == 0)
		report.IgnoredArchiveReason = "the archive chunk comes before the document chunk";
	else
		report.IgnoredArchiveReason = "the chunk after the document chunk is tag " +
			std::to_string(report.TopLevel[1].Tag) + ", not the archive (tag " + std::to_string(kelv::EKT_ARCHIVE) +
			"); the player reads the archive only there";

	document->seek(archive->Offset);
	Ref<kelv::CKelvDeserializer> in =
		Ref<kelv::CKelvDeserializer>::adopt(new kelv::CKelvDeserializer(document, nullptr, nullptr));
	// The header is consumed so that readKelvArchive starts at the archive's content; its entries
	// go into a listing of their own, apart from report.Archive.
	in->readChunkHeader();
	core::array<kelv::SKelvArchiveEntry> listing;
	kelv::SKelvReadContext context;
	context.ArchiveListing = &listing;
	kelv::readKelvArchive(*in, context);
	for (u32 i = 0; i < listing.size(); ++i)
		report.IgnoredArchive.push_back(listing[i]);
}

void inspectDocument(io::IReadFile* document, SInspectReport& report)
{
	listTopLevel(document, report);

	// listTopLevel moved the read position, so the full read starts again from the beginning.
	document->seek(0);
	core::array<kelv::SKelvArchiveEntry> listing;
	Ref<kelv::CKelvWarningAndErrorReceiver> loadReport =
		Ref<kelv::CKelvWarningAndErrorReceiver>::adopt(new kelv::CKelvWarningAndErrorReceiver);
	kelv::SKelvReadContext context;
	context.ArchiveListing = &listing;
	context.LoadReport = loadReport.get();
	report.Result = kelv::readKelvDocument(document, context);
	report.Truncated = context.Truncated;
	report.ScriptCount = loadReport->getEntryCount();
	for (u32 i = 0; i < listing.size(); ++i)
		report.Archive.push_back(listing[i]);
	// Only a successful read that took in no archive searches for one elsewhere.
	if (report.Result == kelv::EKLR_SUCCESS && !context.HasArchive)
		listIgnoredArchive(document, report);
	if (report.Result == kelv::EKLR_SUCCESS)
		inspectRecords(document, report);
}
} // namespace

bool inspectFile(const char* path, SInspectReport& report)
{
	report = SInspectReport();
	report.FileName = path ? path : "";
	// A directory may open as a file of its own size: look first.
	struct stat st;
	const bool directory = path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(path && !directory ? io::createReadFile(path) : nullptr);
	if (!file)
	{
		report.Error = whyNotOpened(path);
		return false;
	}
	report.Opened = true;
	report.FileSize = file->getSize();

	report.HasTrailer = readTrailer(file.get(), report.Trailer);
	if (!report.HasTrailer)
	{
		inspectDocument(file.get(), report);
		// A true result means only that the file was opened; read problems are recorded in the
		// report, not in the return value.
		return true;
	}

	// A published executable: the document lies between the start the trailer
	// names and the trailer itself.
	const u64 start = report.Trailer.documentStart;
	const u64 end = start + report.Trailer.documentSize;
	// The embedded range must end before the trailer: a document of 100 bytes that starts at 50
	// needs a file of at least 150 bytes plus the trailer.
	if (end > static_cast<u64>(report.FileSize) - app::PLAYER_TRAILER_SIZE)
	{
		report.Error = "the trailer points outside the file";
		return true;
	}
	file->seek(static_cast<s32>(start));
	Ref<io::IReadFile> document = Ref<io::IReadFile>::adopt(
		io::createLimitReadFile("archive", file.get(), static_cast<s32>(report.Trailer.documentSize)));
	if (!document)
	{
		report.Error = "cannot open the embedded document";
		return true;
	}
	inspectDocument(document.get(), report);
	return true;
}
} // namespace orv::tools
