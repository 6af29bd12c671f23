// Opens a block of bytes as a zip archive and reads every entry, the way the
// fuzz target and the mutation test drive the zip reader. Returns false when
// an opened entry delivered a different number of bytes than its size says.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/io/CZipReader.h"

namespace orv::test
{
inline bool exerciseZipArchive(const u8* bytes, size_t size)
{
	if (size > 0x7FFFFFFF)
		return true;
	bool consistent = true;
	for (int mode = 0; mode < 2; ++mode)
	{
		// The archive gets its own exact-size copy so that ASan sees any read
		// past its end.
		auto* copy = new c8[size ? size : 1];
		if (size)
			memcpy(copy, bytes, size);
		io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(size), "fuzz.zip", true);
		auto* zip = new io::CZipReader(file, mode == 0, mode == 0);
		file->drop();
		for (u32 i = 0; i < zip->getFileCount(); ++i)
		{
			io::IReadFile* entry = zip->openFile(static_cast<s32>(i));
			if (!entry)
				continue;
			char buffer[4096];
			s64 total = 0;
			s32 n;
			while ((n = entry->read(buffer, sizeof(buffer))) > 0)
				total += n;
			if (total != entry->getSize())
				consistent = false;
			entry->seek(entry->getSize() / 2);
			entry->read(buffer, 16);
			entry->drop();
		}
		zip->findFile("a.txt");
		zip->drop();
	}
	return consistent;
}
} // namespace orv::test
