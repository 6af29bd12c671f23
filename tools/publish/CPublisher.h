// Builds a playable executable: the player, then a document, then the 307-byte
// trailer that points at the document and carries the window settings.
//
// The inputs are checked before anything is written (the player must be an
// executable of this platform, the document one this player accepts, the
// result small enough for the player to read) and then copied in pieces, so
// memory use stays small whatever their size. The result is written to a new
// file beside the output and renamed over it; an output that exists and is
// not a regular file (a directory, a device, a symbolic link) is refused.
#pragma once

#include <string>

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

//! The largest file the player reads (its own executable included), in bytes.
constexpr u64 PUBLISH_MAX_FILE_SIZE = 0x7FFFFFFF;

//! Writes the published executable (mode 0755). False with a message naming
//! the reason on failure; nothing is left behind then.
bool publish(const SPublishOptions& options, std::string& error);
} // namespace orv::tools
