// The engine's own file openers: files on disk through stdio and a window
// onto bytes in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sound/IFileReader.h"

namespace snd
{
class CDiskFileReader : public IFileReader
{
public:
	//! Returns nullptr when the file cannot be opened.
	static CDiskFileReader* open(const c8* fileName);
	~CDiskFileReader() override;

	s32 read(void* buffer, s32 sizeToRead) override;
	bool seek(s64 position, bool relative = false) override;
	s64 getSize() const override { return Size; }
	s64 getPos() const override { return Pos; }
	const c8* getFileName() const override { return Name.c_str(); }

private:
	CDiskFileReader(std::FILE* file, s64 size, const c8* name);
	std::FILE* File;
	s64 Size;
	s64 Pos = 0;
	std::string Name;
};

//! Reads from bytes the reader either shares (Owner keeps them alive) or
//! borrows from the caller.
class CMemoryFileReader : public IFileReader
{
public:
	CMemoryFileReader(std::shared_ptr<const std::vector<u8>> owner, const u8* data, s64 size, const c8* name);

	s32 read(void* buffer, s32 sizeToRead) override;
	bool seek(s64 position, bool relative = false) override;
	s64 getSize() const override { return Size; }
	s64 getPos() const override { return Pos; }
	const c8* getFileName() const override { return Name.c_str(); }

private:
	std::shared_ptr<const std::vector<u8>> Owner;
	const u8* Data;
	s64 Size;
	s64 Pos = 0;
	std::string Name;
};

//! Opens files on disk; the engine asks it after every added file factory.
class CDiskFileFactory : public IFileFactory
{
public:
	IFileReader* createFileReader(const c8* fileName) override { return CDiskFileReader::open(fileName); }
};
} // namespace snd
