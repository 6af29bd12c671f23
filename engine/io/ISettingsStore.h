// Per-user settings that outlive the process: named values under a key path
// such as "Software\\Quillmora\\VantorixApp". Value names compare without
// regard to letter case. Each platform has its own store behind this interface.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"

namespace orv::io
{
class ISettingsStore : public virtual IReferenceCounted
{
public:
	//! A 32-bit value; false when the key or value is missing or not a number.
	virtual bool readDword(const c8* keyPath, const c8* valueName, u32& out) = 0;
	//! The raw bytes of a value (a text without terminator, or a number's four
	//! little-endian bytes). False when the key or value is missing or the value
	//! is longer than bufferSize; otherwise `length` is the number of bytes.
	virtual bool readValue(const c8* keyPath, const c8* valueName, void* buffer, u32 bufferSize, u32& length) = 0;
	//! Creates the key when needed and stores the value; false on failure.
	virtual bool writeDword(const c8* keyPath, const c8* valueName, u32 value) = 0;
	virtual bool writeString(const c8* keyPath, const c8* valueName, const core::stringc& text) = 0;
};

//! The settings store of this platform for the current user: files under
//! $XDG_CONFIG_HOME (default ~/.config).
ISettingsStore* createUserSettingsStore();
} // namespace orv::io
