// The names an archive entry is known by, and the key a lookup uses.
//
// Stored name: the name in the archive (lower-cased with ignore case).
// Path: everything up to and including the last "/" (empty when none).
// Lookup name: the text after the last "/" with ignore paths, else the whole
// stored name. Entries are sorted and searched by lookup name.
#pragma once

#include "engine/core/orvString.h"

namespace orv::io
{
struct SArchiveEntryNames
{
	core::stringc StoredName;
	core::stringc Path;
	core::stringc LookupName;

	static SArchiveEntryNames derive(std::string_view name, bool ignoreCase, bool ignorePaths)
	{
		SArchiveEntryNames n;
		if (name.empty())
			return n;
		n.StoredName = name;
		if (ignoreCase)
			core::makeLowerAscii(n.StoredName);
		const size_t slash = n.StoredName.rfind('/');
		if (slash != core::stringc::npos)
		{
			n.Path = n.StoredName.substr(0, slash + 1);
			n.LookupName = n.StoredName.substr(slash + 1);
		}
		else
			n.LookupName = n.StoredName;
		if (!ignorePaths)
			n.LookupName = n.StoredName;
		return n;
	}

	//! The key a requested name is looked up by: lower-cased with ignore case;
	//! with ignore paths only the text after the last "/" or "\".
	static core::stringc lookupKey(std::string_view name, bool ignoreCase, bool ignorePaths)
	{
		core::stringc key(name);
		if (ignoreCase)
			core::makeLowerAscii(key);
		if (ignorePaths)
		{
			const size_t sep = key.find_last_of("/\\");
			if (sep != core::stringc::npos)
				key.erase(0, sep + 1);
		}
		return key;
	}
};
} // namespace orv::io
