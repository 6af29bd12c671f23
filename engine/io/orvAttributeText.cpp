/*
 * Conversions between attribute values and text. Floats are scanned into a normalised form and
 * then parsed with std::from_chars; out-of-range floats become a signed infinity or a signed zero.
 * Integers and hex values saturate or stop early rather than overflow. Floats are formatted fixed
 * or with trailing zeros trimmed, and byte blocks go to and from lowercase hex. parseFloat and
 * parseDouble share parseReal; the other functions stand alone.
 */
#include "engine/io/orvAttributeText.h"

#include "engine/core/orvMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace orv::io
{
namespace
{
bool isDigit(c8 c)
{
	return c >= '0' && c <= '9';
}

//! Scans one number of the float grammar and rebuilds it in a normalised form
//! ("-12.5e3", integer and fraction part never empty) that std::from_chars
//! accepts. Returns false when there are no mantissa digits.
bool scanFloat(const c8* text, core::stringc& normal, const c8*& end, bool& negativeExponent)
{
	const c8* p = text;
	normal.clear();
	negativeExponent = false;
	// Leading whitespace and a '+' are not accepted: " 1.5" or "+2" finds no mantissa digits and
	// yields false.
	if (*p == '-')
	{
		normal.push_back('-');
		++p;
	}
	const c8* intStart = p;
	while (isDigit(*p))
		++p;
	core::stringc intDigits(intStart, p);
	core::stringc fracDigits;
	if (*p == '.')
	{
		const c8* fracStart = p + 1;
		const c8* q = fracStart;
		while (isDigit(*q))
			++q;
		fracDigits.assign(fracStart, q);
		p = q;
	}
	if (intDigits.empty() && fracDigits.empty())
	{
		end = text;
		return false;
	}
	// Empty parts are filled in: ".5" becomes "0.5", "7" becomes "7.0" and "3." becomes "3.0".
	normal += intDigits.empty() ? core::stringc("0") : intDigits;
	normal.push_back('.');
	normal += fracDigits.empty() ? core::stringc("0") : fracDigits;

	// The exponent counts only when at least one digit follows its sign.
	if (*p == 'e' || *p == 'E')
	{
		const c8* q = p + 1;
		bool negative = false;
		if (*q == '-' || *q == '+')
		{
			negative = (*q == '-');
			++q;
		}
		// Without an exponent digit the scan stops at the 'e'. For "2e+", normal is "2.0" and end
		// points at the 'e'.
		if (isDigit(*q))
		{
			const c8* expStart = q;
			while (isDigit(*q))
				++q;
			normal.push_back('e');
			if (negative)
				normal.push_back('-');
			normal.append(expStart, q);
			negativeExponent = negative;
			p = q;
		}
	}
	end = p;
	return true;
}

template <class T>
T parseReal(const c8* text, const c8** end)
{
	// end starts at text, so a failed scan reports that nothing was consumed.
	if (end)
		*end = text;
	if (!text)
		return 0;
	core::stringc normal;
	const c8* stop = text;
	bool negativeExponent = false;
	if (!scanFloat(text, normal, stop, negativeExponent))
		return 0;
	if (end)
		*end = stop;

	T value = 0;
	const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
	if (result.ec == std::errc::result_out_of_range)
	{
		// from_chars leaves the value alone when the result does not fit: find
		// out in a wider type whether it overflowed or underflowed.
		const bool negative = normal[0] == '-';
		long double wide = 0;
		const auto wideResult = std::from_chars(normal.data(), normal.data() + normal.size(), wide);
		// If even long double overflows, the exponent's sign decides the result. For example,
		// "1e-99999" gives zero.
		bool tooSmall = negativeExponent;
		if (wideResult.ec != std::errc::result_out_of_range)
			tooSmall = std::fabs(wide) < 1.0L;
		if (tooSmall)
			value = negative ? -T(0) : T(0);
		else
			value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
	}
	return value;
}

// Lowercase digits, matched by hexValue, so bytesToHex output decodes back exactly.
const c8 kHexDigits[] = "0123456789abcdef";

u8 hexValue(c8 c)
{
	if (c >= '0' && c <= '9')
		return static_cast<u8>(c - '0');
	if (c >= 'a' && c <= 'f')
		return static_cast<u8>(c - 'a' + 10);
	// Only lowercase letters are decoded here; uppercase and non-hex characters count as 0.
	return 0;
}
} // namespace

f32 parseFloat(const c8* text, const c8** end)
{
	return parseReal<f32>(text, end);
}

f64 parseDouble(const c8* text, const c8** end)
{
	return parseReal<f64>(text, end);
}

s32 parseInt(const c8* text)
{
	if (!text)
		return 0;
	const c8* p = text;
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
		++p;
	bool negative = false;
	if (*p == '-' || *p == '+')
	{
		negative = (*p == '-');
		++p;
	}
	// Accumulate with a cap just beyond the 32-bit range so long digit runs
	// cannot overflow the accumulator.
	const s64 cap = s64(std::numeric_limits<s32>::max()) + 1;
	s64 value = 0;
	while (isDigit(*p))
	{
		if (value < cap)
			value = value * 10 + (*p - '0');
		++p;
	}
	// "-2147483648" accumulates exactly to cap, and negating it gives the s32 minimum.
	// "99999999999" stops growing once it reaches cap and returns the maximum.
	if (negative)
		value = -value;
	if (value > std::numeric_limits<s32>::max())
		return std::numeric_limits<s32>::max();
	if (value < std::numeric_limits<s32>::min())
		return std::numeric_limits<s32>::min();
	return static_cast<s32>(value);
}

s32 truncateToS32(f64 value)
{
	return core::clampToInt(value, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max());
}

core::stringc formatFloatFixed(f32 value)
{
	// The largest float printed this way needs 39 digits, a sign, the point
	// and six fraction digits.
	c8 buffer[64];
	// Six fraction digits are always printed, so 1.5f gives "1.500000".
	std::snprintf(buffer, sizeof(buffer), "%0.6f", static_cast<f64>(value));
	return buffer;
}

core::stringc formatFloatShort(f32 value)
{
	c8 buffer[64];
	std::snprintf(buffer, sizeof(buffer), "%.06f", static_cast<f64>(value));
	core::stringc text(buffer);
	const size_t point = text.find('.');
	if (point != core::stringc::npos)
	{
		size_t last = text.size();
		// At least one fraction digit is kept: "1.500000" becomes "1.5" and "2.000000" becomes
		// "2.0". Text without a point, such as "inf", is left unchanged.
		while (last > point + 2 && text[last - 1] == '0')
			--last;
		text.resize(last);
	}
	return text;
}

u32 parseHex32(const c8* text)
{
	if (!text)
		return 0;
	const c8* p = text;
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
		++p;
	// At most eight digits are read after an optional 0x, and reading stops at the first non-hex
	// character. So "0x123456789" gives 0x12345678 and "1g" gives 1.
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
		p += 2;
	u32 value = 0;
	for (int i = 0; i < 8; ++i, ++p)
	{
		const c8 c = *p;
		u32 digit;
		if (c >= '0' && c <= '9')
			digit = static_cast<u32>(c - '0');
		else if (c >= 'a' && c <= 'f')
			digit = static_cast<u32>(c - 'a' + 10);
		else if (c >= 'A' && c <= 'F')
			digit = static_cast<u32>(c - 'A' + 10);
		else
			break;
		value = (value << 4) | digit;
	}
	return value;
}

core::stringc bytesToHex(const void* data, s32 byteCount)
{
	core::stringc text;
	if (!data || byteCount <= 0)
		return text;
	const u8* bytes = static_cast<const u8*>(data);
	// Two characters per byte, high nibble first: 0x3C becomes "3c".
	text.reserve(static_cast<size_t>(byteCount) * 2);
	for (s32 i = 0; i < byteCount; ++i)
	{
		text.push_back(kHexDigits[bytes[i] >> 4]);
		text.push_back(kHexDigits[bytes[i] & 0x0f]);
	}
	return text;
}

void hexToBytes(const core::stringc& hex, void* out, s32 maxBytes)
{
	if (!out || maxBytes <= 0)
		return;
	u8* bytes = static_cast<u8*>(out);
	// Bytes that the text does not reach stay zero. An odd last digit fills only the high nibble,
	// so "abc" gives 0xab then 0xc0.
	std::memset(bytes, 0, static_cast<size_t>(maxBytes));
	size_t pos = 0;
	for (s32 i = 0; i < maxBytes && pos < hex.size(); ++i)
	{
		const u8 high = hexValue(hex[pos++]);
		const u8 low = pos < hex.size() ? hexValue(hex[pos++]) : 0;
		bytes[i] = static_cast<u8>((high << 4) | low);
	}
}
} // namespace orv::io
