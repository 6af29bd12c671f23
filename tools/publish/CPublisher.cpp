#include "tools/publish/CPublisher.h"

#include "document/KelvDocumentReader.h"
#include "engine/io/IReadFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orv::tools
{
namespace
{
//! An input file, open for reading, and the byte range of it that is used.
class CSource
{
public:
	~CSource()
	{
		if (Fd >= 0)
			::close(Fd);
	}

	//! Opens a regular file; false with a message otherwise.
	bool open(const std::string& path, const char* role, std::string& error)
	{
		Path = path;
		struct stat st;
		if (::stat(path.c_str(), &st) != 0)
		{
			error = "cannot open " + path + " (" + role + "): " + std::strerror(errno);
			return false;
		}
		if (S_ISDIR(st.st_mode))
		{
			error = path + " (" + role + ") is a directory, not a file";
			return false;
		}
		if (!S_ISREG(st.st_mode))
		{
			error = path + " (" + role + ") is not a regular file";
			return false;
		}
		Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
		if (Fd < 0)
		{
			error = "cannot open " + path + " (" + role + "): " + std::strerror(errno);
			return false;
		}
		Mode = st.st_mode;
		Size = static_cast<u64>(st.st_size);
		End = Size;
		return true;
	}

	//! Reads `size` bytes at `offset`; false when fewer arrive.
	bool readAt(u64 offset, void* buffer, size_t size) const
	{
		u8* out = static_cast<u8*>(buffer);
		while (size > 0)
		{
			const ssize_t got = ::pread(Fd, out, size, static_cast<off_t>(offset));
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				return false;
			out += got;
			offset += static_cast<u64>(got);
			size -= static_cast<size_t>(got);
		}
		return true;
	}

	//! The trailer at the end of the file, when it has one whose document
	//! lies inside the file before it.
	bool readTrailer(app::SPlayerTrailer& t) const
	{
		u8 bytes[app::PLAYER_TRAILER_SIZE];
		if (Size < app::PLAYER_TRAILER_SIZE || !readAt(Size - app::PLAYER_TRAILER_SIZE, bytes, sizeof(bytes)) ||
		    !app::parsePlayerTrailer(bytes, t))
			return false;
		return static_cast<u64>(t.documentStart) + t.documentSize <= Size - app::PLAYER_TRAILER_SIZE;
	}

	u64 used() const { return End - Begin; }

	std::string Path;
	int Fd = -1;
	mode_t Mode = 0;
	u64 Size = 0;
	//! The bytes that go into the published file.
	u64 Begin = 0;
	u64 End = 0;
};

//! The ELF machine this player is built for.
constexpr u16 thisMachine()
{
#if defined(__x86_64__)
	return EM_X86_64;
#elif defined(__aarch64__)
	return EM_AARCH64;
#elif defined(__i386__)
	return EM_386;
#elif defined(__arm__)
	return EM_ARM;
#elif defined(__riscv)
	return EM_RISCV;
#elif defined(__powerpc64__)
	return EM_PPC64;
#else
	return EM_NONE;
#endif
}

//! The player must be a run-permitted ELF executable for this platform; a
//! published one is cut before its document.
bool choosePlayer(CSource& player, std::string& error)
{
	const std::string& path = player.Path;
	if (player.Size == 0)
	{
		error = path + " (--player) is empty, not a player executable";
		return false;
	}
	if ((player.Mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
	{
		error = path + " (--player) is not executable (no run permission)";
		return false;
	}
	unsigned char ident[EI_NIDENT];
	const bool readable = player.Size >= sizeof(Elf64_Ehdr) && player.readAt(0, ident, sizeof(ident));
	if (!readable || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
	{
		error = path + " (--player) is not an executable program (no ELF header)";
		return false;
	}
	const unsigned char wantClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
	const unsigned char wantData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
	u16 type = 0;
	u16 machine = 0;
	// e_type and e_machine follow the identification in both classes.
	u8 fields[4];
	const bool fieldsRead = player.readAt(EI_NIDENT, fields, sizeof(fields));
	if (fieldsRead)
	{
		std::memcpy(&type, fields, 2);
		std::memcpy(&machine, fields + 2, 2);
	}
	if (ident[EI_CLASS] != wantClass || ident[EI_DATA] != wantData || !fieldsRead || machine != thisMachine() ||
	    (type != ET_EXEC && type != ET_DYN))
	{
		error = path + " (--player) is not an executable of this platform";
		return false;
	}
	app::SPlayerTrailer t;
	if (player.readTrailer(t))
		player.End = t.documentStart;
	return true;
}

//! The document: the whole file when it starts with a document header,
//! else the document its trailer points at.
bool chooseDocument(CSource& doc, std::string& error)
{
	char magic[4] = {};
	if (doc.Size >= 4 && doc.readAt(0, magic, 4) && std::memcmp(magic, "kel", 3) == 0 &&
	    (magic[3] == 'v' || magic[3] == 'V'))
		return true;
	app::SPlayerTrailer t;
	if (!doc.readTrailer(t))
	{
		error = doc.Path + ": the file is neither a document nor an executable that carries one";
		return false;
	}
	if (t.documentSize == 0)
	{
		error = doc.Path + ": the executable carries an empty document (its trailer gives the size 0)";
		return false;
	}
	doc.Begin = t.documentStart;
	doc.End = static_cast<u64>(t.documentStart) + t.documentSize;
	return true;
}

//! Reads the document the way the player will, through a window onto the
//! file, and says why it cannot be played.
bool checkPlayable(const CSource& doc, std::string& error)
{
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(io::createReadFile(doc.Path.c_str()));
	if (!file || !file->seek(static_cast<s32>(doc.Begin)))
	{
		error = "cannot read " + doc.Path;
		return false;
	}
	Ref<io::IReadFile> window =
	    Ref<io::IReadFile>::adopt(io::createLimitReadFile("archive", file.get(), static_cast<s32>(doc.used())));
	kelv::SKelvReadContext context;
	switch (kelv::readKelvDocument(window.get(), context))
	{
	case kelv::EKLR_SUCCESS:
		if (!context.Truncated)
			return true;
		error = doc.Path + ": the document is truncated";
		return false;
	case kelv::EKLR_VERSION_TOO_NEW:
		error = doc.Path + ": the document was made for a newer player (version " +
		        std::string(context.Header.Version, 4) + ")";
		return false;
	default:
		error = doc.Path + ": the file is not a document (no \"kelv\" header followed by the document chunk)";
		return false;
	}
}

std::string sizeText(u64 bytes)
{
	return std::to_string(bytes) + " bytes";
}

//! An output path that exists must be a regular file (never followed if it
//! is a symbolic link).
bool checkOutput(const std::string& path, std::string& error)
{
	struct stat st;
	if (::lstat(path.c_str(), &st) != 0)
	{
		if (errno == ENOENT)
			return true;
		error = "cannot use " + path + " as output: " + std::strerror(errno);
		return false;
	}
	if (S_ISREG(st.st_mode))
		return true;
	error = "refusing to write " + path + ": it exists and is " +
	        (S_ISLNK(st.st_mode) ? "a symbolic link" : S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
	return false;
}

bool writeAll(int fd, const u8* data, size_t size)
{
	while (size > 0)
	{
		const ssize_t put = ::write(fd, data, size);
		if (put < 0 && errno == EINTR)
			continue;
		if (put <= 0)
			return false;
		data += put;
		size -= static_cast<size_t>(put);
	}
	return true;
}

bool copyRange(const CSource& from, int to, std::vector<u8>& buffer)
{
	for (u64 at = from.Begin; at < from.End;)
	{
		const size_t n = static_cast<size_t>(std::min<u64>(buffer.size(), from.End - at));
		if (!from.readAt(at, buffer.data(), n) || !writeAll(to, buffer.data(), n))
			return false;
		at += n;
	}
	return true;
}
} // namespace

bool publish(const SPublishOptions& o, std::string& error)
{
	CSource player, doc;
	if (!player.open(o.playerPath, "--player", error) || !choosePlayer(player, error) ||
	    !doc.open(o.documentPath, "--document", error) || !chooseDocument(doc, error))
		return false;
	if (doc.Size > PUBLISH_MAX_FILE_SIZE)
	{
		error = doc.Path + " is too large: " + sizeText(doc.Size) + "; the player reads files of at most " +
		        sizeText(PUBLISH_MAX_FILE_SIZE) + " (2 GiB - 1)";
		return false;
	}
	const u64 total = player.used() + doc.used() + app::PLAYER_TRAILER_SIZE;
	if (total > PUBLISH_MAX_FILE_SIZE)
	{
		error = "the published file would be " + sizeText(total) + "; the player reads files of at most " +
		        sizeText(PUBLISH_MAX_FILE_SIZE) + " (2 GiB - 1)";
		return false;
	}
	if (!checkPlayable(doc, error) || !checkOutput(o.outputPath, error))
		return false;

	app::SPlayerTrailer t = o.trailer;
	t.documentStart = static_cast<u32>(player.used());
	t.documentSize = static_cast<u32>(doc.used());
	u8 trailer[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(t, trailer);

	// A new file beside the target, renamed over it at the end, so that a
	// failed run never leaves a half-written executable under the final name.
	std::string tmp = o.outputPath + ".XXXXXX";
	const int out = ::mkstemp(tmp.data());
	if (out < 0)
	{
		error = "cannot create a file beside " + o.outputPath + ": " + std::strerror(errno);
		return false;
	}
	std::vector<u8> buffer(1u << 20);
	const bool written = copyRange(player, out, buffer) && copyRange(doc, out, buffer) &&
	                     writeAll(out, trailer, sizeof(trailer)) && ::fchmod(out, 0755) == 0;
	const int writeErrno = errno;
	if (::close(out) != 0 || !written)
	{
		error = "cannot write " + tmp + ": " + std::strerror(written ? errno : writeErrno);
		::unlink(tmp.c_str());
		return false;
	}
	if (!checkOutput(o.outputPath, error))
	{
		::unlink(tmp.c_str());
		return false;
	}
	if (std::rename(tmp.c_str(), o.outputPath.c_str()) != 0)
	{
		error = "cannot finish " + o.outputPath + ": " + std::strerror(errno);
		::unlink(tmp.c_str());
		return false;
	}
	return true;
}
} // namespace orv::tools
