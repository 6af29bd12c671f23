/*
 * Resolves names against a base folder on disk, opening base + "/" + name as a CUnzipReadFile and
 * reporting existence by trying that open.
 */
#include "engine/io/CUnZipReader.h"

namespace orv::io
{
CUnZipReader::CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths)
	: Parent(parent), BasePath(basename ? basename : ""), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
	// Appended even to an empty base name, which then opens names as "/name".
	BasePath += "/";
}

IReadFile* CUnZipReader::openFile(const c8* filename)
{
	if (!filename)
		return nullptr;
	const core::stringc fullPath = BasePath + filename;
	auto* file = new CUnzipReadFile(fullPath.c_str(), filename);
	if (file->isOpen())
		return file;
	file->drop();
	return nullptr;
}

bool CUnZipReader::findFile(const c8* filename)
{
	IReadFile* file = openFile(filename);
	if (!file)
		return false;
	file->drop();
	return true;
}
} // namespace orv::io
