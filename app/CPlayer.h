// The application object. Construction runs the start-up sequence: read the
// trailer at the end of the player's own executable, open the document
// appended there as a read-only window and load it, take the script that
// replaces the document's own, and run the scripts. run() is the frame loop.
//
// Subsystems join this sequence as they arrive: the window device, sound,
// the in-memory document with its scenes, and the script engine each add
// their own steps. Until the device exists the player reads and reports its
// document and its frame loop returns at once.
#pragma once

#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"
#include "app/SStartupSwitches.h"
#include "document/KelvDocumentReader.h"
#include "engine/io/IReadFile.h"

namespace orv::app
{
class CPlayer
{
public:
	//! `executablePath` is the player's own file (UTF-8), whose end carries
	//! the trailer and the document.
	CPlayer(const SStartupSwitches& switches, const std::string& executablePath);
	~CPlayer();
	CPlayer(const CPlayer&) = delete;
	CPlayer& operator=(const CPlayer&) = delete;

	//! The frame loop; returns when the player must end.
	void run();

	//! The one player of the process (set first thing in construction), through
	//! which script functions find the player.
	static CPlayer* getInstance();

	const SPlayerTrailer& getTrailer() const { return Trailer; }
	const SStartupSwitches& getSwitches() const { return Switches; }

	//! A fresh read-only window onto the appended document, positioned at its
	//! first byte and named "archive"; null when the trailer is absent. The
	//! caller owns the returned reference.
	io::IReadFile* openEmbeddedDocument();

	//! Result of the last document load (0 to 3), -1 before any load.
	s32 getDocumentLoadResult() const { return DocumentLoadResult; }
	//! The embedded files of the document, in file order.
	const core::array<kelv::SKelvArchiveEntry>& getEmbeddedFiles() const { return EmbeddedFiles; }
	//! The document's script (replaced by a "-script:" file).
	const core::stringc& getDocumentScript() const { return DocumentScript; }
	//! The scripts that run at start-up, in order: source name and text.
	const std::vector<std::pair<core::stringc, core::stringc>>& getStartupScripts() const { return StartupScripts; }

	//! Adds a line to the debug console; without "-debug" nothing is shown.
	void printToConsole(const core::stringc& text);

private:
	void readTrailer(const std::string& executablePath);
	void loadDocument(kelv::CKelvWarningAndErrorReceiver* report);
	void applyScriptFile();
	void collectStartupScripts(const kelv::CKelvWarningAndErrorReceiver* report);

	SStartupSwitches Switches;
	SPlayerTrailer Trailer;
	io::IReadFile* ExecutableFile = nullptr;

	s32 DocumentLoadResult = -1;
	core::array<kelv::SKelvArchiveEntry> EmbeddedFiles;
	core::stringc DocumentScript;
	std::vector<std::pair<core::stringc, core::stringc>> StartupScripts;
};
} // namespace orv::app
