// Text conversions shared by the attribute kinds: the engine's decimal
// text-to-number parses and the fixed float printing forms. None of them
// depends on the C locale.
#pragma once

#include "engine/core/orvString.h"
#include "engine/core/orvTypes.h"

namespace orv::io
{
//! True when the zero-terminated `text` is exactly `name`. Compares byte by
//! byte without measuring the text first, which suits the short names and
//! literals that bags compare most.
inline bool equalsText(const core::stringc& name, const c8* text)
{
	const size_t length = name.size();
	const c8* chars = name.data();
	for (size_t i = 0; i < length; ++i)
		if (text[i] == 0 || chars[i] != text[i])
			return false;
	return text[length] == 0;
}

//! Decimal text to float: an optional "-", decimal digits, optionally "." and
//! fraction digits, optionally "e" or "E" and a signed decimal exponent.
//! Parsing stops at the first other character; no digits give 0. The result is
//! the correctly rounded float; values too large become infinite, values too
//! small become zero. When `end` is given it receives the position after the
//! last character used (the start when nothing was parsed).
f32 parseFloat(const c8* text, const c8** end = nullptr);

//! The same grammar in double precision, for integer values that must not lose
//! digits on the way through a float.
f64 parseDouble(const c8* text, const c8** end = nullptr);

//! Decimal integer parse: leading blanks, an optional sign, digits; stops at
//! the first other character. Values outside the 32-bit range saturate at the
//! nearest limit; null or no digits give 0.
s32 parseInt(const c8* text);

//! Truncation towards zero that saturates at the 32-bit limits; NaN gives 0.
s32 truncateToS32(f64 value);

//! Float as "%0.6f" (always six fraction digits).
core::stringc formatFloatFixed(f32 value);

//! Float as "%.06f" stripped of trailing zeros while the character before them
//! is not the point: 1.5 gives "1.5", 2 gives "2.0".
core::stringc formatFloatShort(f32 value);

//! Up to eight hexadecimal digits (an optional "0x" first, leading blanks
//! skipped); 0 when there are none.
u32 parseHex32(const c8* text);

//! Bytes as two lower-case hexadecimal digits each.
core::stringc bytesToHex(const void* data, s32 byteCount);

//! Decodes pairs of hexadecimal digits ("0" to "9", "a" to "f"; any other
//! character counts as 0) into `out` after zero-filling its maxBytes, stopping
//! at the end of the text or of the buffer. A lone last digit is the high half
//! of the last byte.
void hexToBytes(const core::stringc& hex, void* out, s32 maxBytes);
} // namespace orv::io
