// The engine's 8-bit and 16-bit strings. Texts shown on screen and file names
// are UTF-8 in 8-bit strings; 16-bit strings hold UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/orvTypes.h"

namespace orv::core
{
using stringc = std::string;
using stringw = std::u16string;

//! Lower-cases the ASCII letters A to Z; other bytes stay as they are.
stringc toLowerAscii(std::string_view s);
void makeLowerAscii(stringc& s);

//! Case-insensitive comparison of ASCII letters, byte-wise otherwise.
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

//! UTF-8 to UTF-16. Malformed sequences become U+FFFD.
stringw utf8ToUtf16(std::string_view s);
//! UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
stringc utf16ToUtf8(std::u16string_view s);
//! Keeps the low byte of every 16-bit unit (no code page conversion).
stringc narrowLowByte(std::u16string_view s);
//! Widens each byte to one 16-bit unit.
stringw widenBytes(std::string_view s);

//! Replaces every occurrence of the character `from` by `to`.
void replaceAll(stringc& s, char from, char to);
} // namespace orv::core
