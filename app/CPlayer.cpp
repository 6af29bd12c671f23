#include "app/CPlayer.h"

#include <cstdio>

#include "engine/core/ILogger.h"

namespace orv::app
{
namespace
{
CPlayer* Instance = nullptr;
}

CPlayer* CPlayer::getInstance()
{
	return Instance;
}

CPlayer::CPlayer(const SStartupSwitches& switches, const std::string& executablePath) : Switches(switches)
{
	Instance = this;
	readTrailer(executablePath);

	// The load report lives only while the document is read and its scripts
	// are collected.
	Ref<kelv::CKelvWarningAndErrorReceiver> report = Ref<kelv::CKelvWarningAndErrorReceiver>::adopt(
	    new kelv::CKelvWarningAndErrorReceiver());
	loadDocument(report.get());
	applyScriptFile();
	collectStartupScripts(report.get());
}

CPlayer::~CPlayer()
{
	if (ExecutableFile)
		ExecutableFile->drop();
	if (Instance == this)
		Instance = nullptr;
}

void CPlayer::readTrailer(const std::string& executablePath)
{
	Trailer = SPlayerTrailer();
	if (executablePath.empty())
		return;
	ExecutableFile = io::createReadFile(executablePath.c_str());
	if (!ExecutableFile)
	{
		os::Printer::log("Could not open the player's own file", executablePath.c_str(), ELL_WARNING);
		return;
	}
	u8 bytes[PLAYER_TRAILER_SIZE];
	const s32 size = ExecutableFile->getSize();
	if (size < static_cast<s32>(PLAYER_TRAILER_SIZE) ||
	    !ExecutableFile->seek(size - static_cast<s32>(PLAYER_TRAILER_SIZE)) ||
	    ExecutableFile->read(bytes, PLAYER_TRAILER_SIZE) != static_cast<s32>(PLAYER_TRAILER_SIZE) ||
	    !parsePlayerTrailer(bytes, Trailer))
	{
		Trailer = SPlayerTrailer();
		os::Printer::log("No document is attached to this player", ELL_INFORMATION);
		return;
	}
	// A trailer whose document does not lie inside the file before the trailer
	// would make every read of the document fail half-way: treat it as absent.
	const u64 end = static_cast<u64>(Trailer.documentStart) + Trailer.documentSize;
	if (end > static_cast<u64>(size) - PLAYER_TRAILER_SIZE)
	{
		os::Printer::log("The attached document lies outside the player's file; ignoring it", ELL_ERROR);
		Trailer = SPlayerTrailer();
		return;
	}
	char line[160];
	std::snprintf(line, sizeof(line), "Document of %u bytes at offset %u; window %d x %d%s, driver %d",
	              Trailer.documentSize, Trailer.documentStart, Trailer.width, Trailer.height,
	              Trailer.fullscreen ? " full screen" : "", Trailer.driverType);
	os::Printer::log(line, ELL_INFORMATION);
}

io::IReadFile* CPlayer::openEmbeddedDocument()
{
	if (!Trailer.present() || !ExecutableFile)
		return nullptr;
	if (!ExecutableFile->seek(static_cast<s32>(Trailer.documentStart)))
		return nullptr;
	return io::createLimitReadFile("archive", ExecutableFile, static_cast<s32>(Trailer.documentSize));
}

void CPlayer::loadDocument(kelv::CKelvWarningAndErrorReceiver* report)
{
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(openEmbeddedDocument());
	if (!file)
		return;
	kelv::SKelvReadContext context;
	context.LoadReport = report;
	context.ArchiveListing = &EmbeddedFiles;
	DocumentLoadResult = kelv::readKelvDocument(file.get(), context);

	char line[160];
	std::snprintf(line, sizeof(line), "Document read with result %d: version %.4s, %u embedded files, %u scripts%s",
	              DocumentLoadResult, context.Header.Version, EmbeddedFiles.size(), report->getEntryCount(),
	              context.Truncated ? " (truncated)" : "");
	os::Printer::log(line, DocumentLoadResult == kelv::EKLR_SUCCESS ? ELL_INFORMATION : ELL_ERROR);
}

void CPlayer::applyScriptFile()
{
	if (Switches.scriptPath.empty())
		return;
	// Read as raw bytes: the script replaces the document's own unless the file
	// is empty.
	std::FILE* f = std::fopen(Switches.scriptPath.c_str(), "rb");
	if (!f)
	{
		printToConsole("Warning: could not open script file " + Switches.scriptPath);
		return;
	}
	core::stringc text;
	char buffer[65536];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		text.append(buffer, n);
	std::fclose(f);
	if (!text.empty())
		DocumentScript = text;
}

void CPlayer::collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report)
{
	StartupScripts.clear();
	if (!DocumentScript.empty())
		StartupScripts.emplace_back("", DocumentScript);
	for (u32 i = 0; i < report->getEntryCount(); ++i)
	{
		const kelv::SKelvLoadReportEntry* e = report->getEntry(i);
		if (e && e->Kind == kelv::KELV_REPORT_SCRIPT)
			StartupScripts.emplace_back(e->Name, e->Text);
	}
}

void CPlayer::printToConsole(const core::stringc& text)
{
	if (Switches.debug)
		os::Printer::log(text.c_str(), ELL_INFORMATION);
}

void CPlayer::run()
{
	// No window device yet: there is nothing to draw, so the loop ends at once.
}
} // namespace orv::app
