// Builds a playable executable: the player, then a document, then the 307-byte
// trailer that points at the document and carries the window settings.
#pragma once

#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"

namespace orv::tools
{
struct SPublishOptions
{
	std::string playerPath;   // the player executable (a published one is stripped)
	std::string documentPath; // a document, or an executable that carries one
	std::string outputPath;
	app::SPlayerTrailer trailer; // window settings; the document fields are filled in
};

//! The document bytes a file carries: the file itself when it starts with a
//! document header, or the document a valid trailer points at. Empty with a
//! message in `error` when there is none.
std::vector<u8> extractDocument(const std::vector<u8>& file, std::string& error);

//! The player part of an executable: everything before the document when the
//! file carries a trailer, else the whole file.
std::vector<u8> extractPlayer(const std::vector<u8>& file);

//! True when `doc` starts with a document header this player accepts and its
//! first chunk is the document chunk; otherwise false with a message.
bool isPlayableDocument(const std::vector<u8>& doc, std::string& error);

//! Writes the published executable (mode 0755). False with a message on failure.
bool publish(const SPublishOptions& options, std::string& error);

bool readWholeFile(const std::string& path, std::vector<u8>& out, std::string& error);
} // namespace orv::tools
