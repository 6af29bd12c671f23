#include "tools/publish/CPublisher.h"

#include "document/KelvDocumentReader.h"
#include "engine/io/IReadFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace orv::tools
{
namespace
{
bool trailerOf(const std::vector<u8>& file, app::SPlayerTrailer& t)
{
	if (file.size() < app::PLAYER_TRAILER_SIZE)
		return false;
	if (!app::parsePlayerTrailer(file.data() + file.size() - app::PLAYER_TRAILER_SIZE, t))
		return false;
	// The document must lie inside the file, before the trailer.
	const u64 end = static_cast<u64>(t.documentStart) + t.documentSize;
	return end <= file.size() - app::PLAYER_TRAILER_SIZE;
}

bool startsLikeDocument(const std::vector<u8>& f)
{
	return f.size() >= 4 && f[0] == 'k' && f[1] == 'e' && f[2] == 'l' && (f[3] == 'v' || f[3] == 'V');
}
} // namespace

bool readWholeFile(const std::string& path, std::vector<u8>& out, std::string& error)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
	{
		error = "cannot open " + path;
		return false;
	}
	in.seekg(0, std::ios::end);
	const std::streamoff size = in.tellg();
	if (size < 0 || static_cast<u64>(size) > std::numeric_limits<u32>::max())
	{
		error = path + " is too large (documents and players are limited to 4 GiB)";
		return false;
	}
	in.seekg(0);
	out.resize(static_cast<size_t>(size));
	if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size))
	{
		error = "cannot read " + path;
		return false;
	}
	return true;
}

std::vector<u8> extractDocument(const std::vector<u8>& file, std::string& error)
{
	if (startsLikeDocument(file))
		return file;
	app::SPlayerTrailer t;
	if (trailerOf(file, t))
		return std::vector<u8>(file.begin() + t.documentStart, file.begin() + t.documentStart + t.documentSize);
	error = "the file is neither a document nor an executable that carries one";
	return {};
}

std::vector<u8> extractPlayer(const std::vector<u8>& file)
{
	app::SPlayerTrailer t;
	if (trailerOf(file, t))
		return std::vector<u8>(file.begin(), file.begin() + t.documentStart);
	return file;
}

bool isPlayableDocument(const std::vector<u8>& doc, std::string& error)
{
	if (doc.size() > static_cast<size_t>(std::numeric_limits<s32>::max()))
	{
		error = "the document is too large";
		return false;
	}
	// Read it the way the player will, from a window over the bytes.
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(io::createMemoryReadFile(
	    const_cast<u8*>(doc.data()), static_cast<s32>(doc.size()), "archive", false));
	kelv::SKelvReadContext context;
	switch (kelv::readKelvDocument(file.get(), context))
	{
	case kelv::EKLR_SUCCESS:
		if (!context.Truncated)
			return true;
		error = "the document is truncated";
		return false;
	case kelv::EKLR_VERSION_TOO_NEW:
		error = "the document was made for a newer player (version " + std::string(context.Header.Version, 4) + ")";
		return false;
	default:
		error = "the file is not a document (no \"kelv\" header followed by the document chunk)";
		return false;
	}
}

bool publish(const SPublishOptions& o, std::string& error)
{
	std::vector<u8> playerFile, docFile;
	if (!readWholeFile(o.playerPath, playerFile, error) || !readWholeFile(o.documentPath, docFile, error))
		return false;
	const std::vector<u8> player = extractPlayer(playerFile);
	const std::vector<u8> doc = extractDocument(docFile, error);
	if (doc.empty())
	{
		error = o.documentPath + ": " + error;
		return false;
	}
	if (!isPlayableDocument(doc, error))
	{
		error = o.documentPath + ": " + error;
		return false;
	}
	const u64 total = static_cast<u64>(player.size()) + doc.size() + app::PLAYER_TRAILER_SIZE;
	if (total > std::numeric_limits<u32>::max())
	{
		error = "the published file would exceed 4 GiB";
		return false;
	}

	app::SPlayerTrailer t = o.trailer;
	t.documentStart = static_cast<u32>(player.size());
	t.documentSize = static_cast<u32>(doc.size());
	u8 trailer[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(t, trailer);

	// Write next to the target and rename, so a failed run never leaves a
	// half-written executable under the final name.
	const std::string tmp = o.outputPath + ".part";
	{
		std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
		if (!out)
		{
			error = "cannot create " + tmp;
			return false;
		}
		out.write(reinterpret_cast<const char*>(player.data()), static_cast<std::streamsize>(player.size()));
		out.write(reinterpret_cast<const char*>(doc.data()), static_cast<std::streamsize>(doc.size()));
		out.write(reinterpret_cast<const char*>(trailer), sizeof(trailer));
		out.flush();
		if (!out)
		{
			error = "cannot write " + tmp;
			std::remove(tmp.c_str());
			return false;
		}
	}
	if (::chmod(tmp.c_str(), 0755) != 0 || std::rename(tmp.c_str(), o.outputPath.c_str()) != 0)
	{
		error = "cannot finish " + o.outputPath + ": " + std::strerror(errno);
		std::remove(tmp.c_str());
		return false;
	}
	return true;
}
} // namespace orv::tools
