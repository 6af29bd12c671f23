// Settings kept in files. A key path "Software\\A\\B" is the folder "A/B/"
// below the root; the folder holds "values.reg" with one value a line:
//     "name"="text"
//     "name"=dword:0000000a
// Inside quotes, backslash and double quote are escaped with a backslash and
// control bytes as \xNN. Every write rewrites the file through a temporary file
// in the same folder and a rename, so a value is never half-written, and holds
// an advisory lock on the folder so concurrent players do not lose each
// other's values.
#pragma once

#include <string>
#include <vector>

#include "engine/io/ISettingsStore.h"

namespace orv::io
{
class CFileSettingsStore : public ISettingsStore
{
public:
	explicit CFileSettingsStore(const std::string& rootFolder);

	bool readDword(const c8* keyPath, const c8* valueName, u32& out) override;
	bool readValue(const c8* keyPath, const c8* valueName, void* buffer, u32 bufferSize, u32& length) override;
	bool writeDword(const c8* keyPath, const c8* valueName, u32 value) override;
	bool writeString(const c8* keyPath, const c8* valueName, const core::stringc& text) override;

	struct SValue
	{
		std::string Name;
		bool IsDword = false;
		u32 Dword = 0;
		std::string Text;
	};

	//! Parses the content of a values file; malformed lines are skipped.
	static std::vector<SValue> parseValues(const std::string& content);
	static std::string formatValues(const std::vector<SValue>& values);

	//! The folder of a key path below the root, or empty when the path is not
	//! acceptable (empty components, "." or "..", or a slash inside a component).
	std::string folderOf(const c8* keyPath) const;

private:
	bool find(const c8* keyPath, const c8* valueName, SValue& out) const;
	bool write(const c8* keyPath, const SValue& value);

	std::string Root;
};
} // namespace orv::io
