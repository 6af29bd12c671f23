// Attribute kinds, their conversions and the bag's lookup rules.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/CAttributeImpl.h"
#include "engine/io/CAttributes.h"
#include "engine/io/orvAttributeText.h"
#include "test_attributes_support.h"

using namespace orv;
using namespace orv::io;

namespace
{
// Literal list for the enumeration tests. The nullptr ends the list, so "a", "b" and "c" sit at
// positions 0, 1 and 2, and any position of 3 or more is out of range.
const c8* const kLiterals[] = {"a", "b", "c", nullptr};

// Converts a UTF-16 text to a UTF-8 std::string so that gtest can compare it with narrow literals
// and print it on failure.
std::string str(const core::stringw& w)
{
	return core::utf16ToUtf8(w);
}

// Owns one attribute for the length of a test.
template <class T>
Ref<T> make(T* attribute)
{
	return Ref<T>::adopt(attribute);
}
} // namespace

// ---------------------------------------------------------------------------
// Text conversions

TEST(AttributeText, FloatParse)
{
	// One parse case. consumed is how many characters parseFloat reports as read through its end
	// pointer, and 0 means nothing was accepted.
	struct Case
	{
		const char* text;
		float expected;
		size_t consumed;
	};
	// "1E+2x" reads 4 characters because a signed exponent is taken and the 'x' stops the parse.
	// "1e" and "1e-" fall back to the bare "1" because the exponent has no digits. "16777217" is
	// 2^24+1, which lies halfway between two floats, and it rounds to 16777216. The last case is
	// the largest finite float written out in full.
	const Case cases[] = {
		{"1.5", 1.5f, 3},
		{"-2.5e1", -25.f, 6},
		{"1E+2x", 100.f, 4},
		{"12abc", 12.f, 2},
		{".5", 0.5f, 2},
		{"5.", 5.f, 2},
		{"1e", 1.f, 1},       // an exponent needs digits
		{"1e-", 1.f, 1},
		{"+5", 0.f, 0},       // no leading plus
		{" 5", 0.f, 0},       // no leading blanks
		{"abc", 0.f, 0},
		{"", 0.f, 0},
		{"-", 0.f, 0},
		// Many digits: the result is the correctly rounded float.
		{"3.14159265358979323846264338327950288419716939937510", 3.14159265358979323846f, 52},
		{"0.1000000000000000055511151231257827021181583404541015625", 0.1f, 57},
		{"16777217", 16777216.f, 8},
		{"340282346638528859811704183484516925440", 3.40282346638528859811704183484516925440e38f, 39},
	};
	for (const Case& c : cases)
	{
		const c8* end = nullptr;
		// The comparison is exact, with no tolerance, so the long digit strings pass only if the
		// parser rounds correctly rather than adding digits one float step at a time.
		EXPECT_EQ(parseFloat(c.text, &end), c.expected) << c.text;
		// The pointer difference gives the count of characters consumed. In the failing cases the
		// end pointer stays at the start of the text.
		EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
	}
}

TEST(AttributeText, FloatParseSignsAndRange)
{
	// The sign of zero is kept, even when the mantissa and exponent are zero as in "-0.000e5".
	const f32 negZero = parseFloat("-0");
	EXPECT_EQ(negZero, 0.f);
	EXPECT_TRUE(std::signbit(negZero));
	EXPECT_TRUE(std::signbit(parseFloat("-0.000e5")));

	// Overflow gives a signed infinity. Underflow gives zero with the sign kept, as the -1e-400
	// case shows.
	EXPECT_EQ(parseFloat("1e400"), std::numeric_limits<f32>::infinity());
	EXPECT_EQ(parseFloat("-1e400"), -std::numeric_limits<f32>::infinity());
	EXPECT_EQ(parseFloat("1e-400"), 0.f);
	EXPECT_TRUE(std::signbit(parseFloat("-1e-400")));
	// Far too many leading zeros without an exponent is tiny, not huge.
	const std::string tiny = "0." + std::string(500, '0') + "1";
	EXPECT_EQ(parseFloat(tiny.c_str()), 0.f);
	// A 1 followed by 500 zeros is 1e500 and becomes infinity. In the line above, the 500 zeros
	// after the point give 1e-501, which becomes 0.
	const std::string huge = "1" + std::string(500, '0');
	EXPECT_EQ(parseFloat(huge.c_str()), std::numeric_limits<f32>::infinity());
	// A null text is accepted and reads as 0.
	EXPECT_EQ(parseFloat(nullptr), 0.f);
}

TEST(AttributeText, IntParse)
{
	struct Case
	{
		const char* text;
		s32 expected;
	};
	// Unlike parseFloat, parseInt skips leading blanks and takes a leading plus. It saturates at
	// the s32 limits in both directions and stops at the point, so "3.9" gives 3.
	const Case cases[] = {
		{"42", 42},
		{"  -17x", -17},
		{"+8", 8},
		{"2147483647", 2147483647},
		{"2147483648", 2147483647},
		{"-2147483648", std::numeric_limits<s32>::min()},
		{"-2147483649", std::numeric_limits<s32>::min()},
		{"99999999999999999999999999", 2147483647},
		{"3.9", 3},
		{"abc", 0},
		{"", 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ(parseInt(c.text), c.expected) << c.text;
	// A null text reads as 0 here too.
	EXPECT_EQ(parseInt(nullptr), 0);
}

TEST(AttributeText, FloatPrinting)
{
	// The fixed form always has six decimals and keeps a negative zero's sign. 1e-7 rounds away to
	// all zeros.
	EXPECT_EQ(formatFloatFixed(2.75f), "2.750000");
	EXPECT_EQ(formatFloatFixed(-0.f), "-0.000000");
	EXPECT_EQ(formatFloatFixed(1e-7f), "0.000000");

	// The short form is the six-decimal fixed text with trailing zeros trimmed, keeping at least
	// one digit after the point. So 2 gives "2.0", and 123456.789f, whose nearest float is
	// 123456.7890625, keeps "123456.789062".
	EXPECT_EQ(formatFloatShort(1.5f), "1.5");
	EXPECT_EQ(formatFloatShort(2.f), "2.0");
	EXPECT_EQ(formatFloatShort(-25.f), "-25.0");
	EXPECT_EQ(formatFloatShort(-0.f), "-0.0");
	EXPECT_EQ(formatFloatShort(0.1f), "0.1");
	EXPECT_EQ(formatFloatShort(100.f), "100.0");
	EXPECT_EQ(formatFloatShort(123456.789f), "123456.789062");
	EXPECT_EQ(formatFloatShort(1e-7f), "0.0");
	EXPECT_EQ(formatFloatShort(std::numeric_limits<f32>::infinity()), "inf");
}

TEST(AttributeText, TruncationSaturates)
{
	// Conversion truncates toward zero, clamps values beyond the s32 range to its limits, and maps
	// NaN to 0.
	EXPECT_EQ(truncateToS32(2.75), 2);
	EXPECT_EQ(truncateToS32(-2.75), -2);
	EXPECT_EQ(truncateToS32(3e10), std::numeric_limits<s32>::max());
	EXPECT_EQ(truncateToS32(-3e10), std::numeric_limits<s32>::min());
	EXPECT_EQ(truncateToS32(std::nan("")), 0);
}

TEST(AttributeText, Hex)
{
	// Each byte becomes two lower-case hex digits. A null data pointer gives an empty text
	// whatever the length.
	const u8 bytes[] = {0x00, 0x7f, 0xab, 0xff};
	EXPECT_EQ(bytesToHex(bytes, 4), "007fabff");
	EXPECT_EQ(bytesToHex(nullptr, 4), "");

	u8 out[6];
	// The buffer is pre-filled with 0xEE so that every byte the call leaves untouched would show
	// up in the compare.
	std::memset(out, 0xEE, sizeof(out));
	// Eight digits fill four bytes, and the remaining two of the six are set to zero.
	hexToBytes("007fabff", out, 6);
	EXPECT_EQ(std::memcmp(out, "\x00\x7f\xab\xff\x00\x00", 6), 0) << "the rest of the buffer is zero-filled";

	// Upper-case and other characters count as 0; a lone last digit is a high half.
	hexToBytes("AbzF1", out, 6);
	// Traced: the pair "Ab" gives 0x0b because 'A' counts as 0; the pair "zF" gives 0x00; and the
	// lone "1" becomes the high half of the third byte, giving 0x10.
	EXPECT_EQ(out[0], 0x0b);
	EXPECT_EQ(out[1], 0x00);
	EXPECT_EQ(out[2], 0x10);
	// The buffer limit is respected.
	u8 small[2] = {0, 0};
	// Five bytes' worth of digits are offered, but only the first two bytes are written.
	hexToBytes("0102030405", small, 2);
	EXPECT_EQ(small[0], 1);
	EXPECT_EQ(small[1], 2);

	// parseHex32 skips blanks and an "0x" prefix and accepts upper case. It reads at most eight
	// digits, so "123456789" gives 0x12345678, and it stops at the first non-hex character, which
	// leaves "80FF00zz" as 0x0080ff00.
	EXPECT_EQ(parseHex32("ffff0000"), 0xffff0000u);
	EXPECT_EQ(parseHex32("  0x80FF00zz"), 0x0080ff00u);
	EXPECT_EQ(parseHex32("123456789"), 0x12345678u);
	EXPECT_EQ(parseHex32("zz"), 0u);
}

// ---------------------------------------------------------------------------
// Scalar kinds

TEST(AttributeKinds, IntConversions)
{
	// An integer attribute reads as true whenever it is nonzero, and its text is the plain decimal
	// form.
	auto a = make(new CIntAttribute("i", -7));
	EXPECT_EQ(a->getFloat(), -7.f);
	EXPECT_TRUE(a->getBool());
	EXPECT_EQ(a->getString(), "-7");
	EXPECT_EQ(str(a->getStringW()), "-7");

	// Setting a float truncates it toward zero and saturates, so 3e10 becomes the s32 maximum.
	a->setFloat(-2.75f);
	EXPECT_EQ(a->getInt(), -2);
	a->setFloat(3e10f);
	EXPECT_EQ(a->getInt(), std::numeric_limits<s32>::max());
	// Text is read with the parseInt rules, so trailing junk is ignored and overflow saturates.
	a->setString("12abc");
	EXPECT_EQ(a->getInt(), 12);
	a->setString("99999999999");
	EXPECT_EQ(a->getInt(), std::numeric_limits<s32>::max());
	a->setStringW(u"-5");
	EXPECT_EQ(a->getInt(), -5);
	// A null text sets 0, which then reads as false.
	a->setString(nullptr);
	EXPECT_EQ(a->getInt(), 0);
	EXPECT_FALSE(a->getBool());
	a->setBool(true);
	EXPECT_EQ(a->getInt(), 1);
}

TEST(AttributeKinds, FloatConversions)
{
	// getInt truncates 2.75 to 2, and getString uses the six-decimal fixed form.
	auto a = make(new CFloatAttribute("f", 2.75f));
	EXPECT_EQ(a->getInt(), 2);
	EXPECT_EQ(a->getString(), "2.750000");
	EXPECT_TRUE(a->getBool());
	a->setFloat(-2.75f);
	EXPECT_EQ(a->getInt(), -2);

	// The stored value must equal the compiler's own rounding of the same long literal.
	a->setString("1.2345678901234567890123");
	EXPECT_EQ(a->getFloat(), 1.2345678901234567890123f);
	// "-0" keeps its sign in the stored value and in the text, yet it compares equal to zero, so
	// getBool is false.
	a->setString("-0");
	EXPECT_TRUE(std::signbit(a->getFloat()));
	EXPECT_EQ(a->getString(), "-0.000000");
	EXPECT_FALSE(a->getBool()) << "negative zero is zero";
	a->setInt(7);
	EXPECT_EQ(a->getFloat(), 7.f);
	// 1e39 is beyond the float range, so it is stored as infinity, and reading it as an int
	// saturates to the s32 maximum.
	a->setString("1e39");
	EXPECT_EQ(a->getInt(), std::numeric_limits<s32>::max()) << "infinity saturates";
	a->setString("junk");
	EXPECT_EQ(a->getFloat(), 0.f);
}

TEST(AttributeKinds, BoolConversions)
{
	// A bool attribute reads as 1 or 1.0 and writes its text as "true" or "false".
	auto a = make(new CBoolAttribute("b", true));
	EXPECT_EQ(a->getInt(), 1);
	EXPECT_EQ(a->getFloat(), 1.f);
	EXPECT_EQ(a->getString(), "true");

	struct Case
	{
		const char* text;
		bool expected;
	};
	// Only the exact lower-case text "true" sets true. Capitals, a trailing blank and "1" all set
	// false.
	const Case cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"true ", false}, {"1", false},
		{"", false}, {"false", false}};
	for (const Case& c : cases)
	{
		a->setString(c.text);
		EXPECT_EQ(a->getBool(), c.expected) << c.text;
	}
	// Any nonzero integer, here -3, sets true, and 0.0 sets false.
	a->setInt(-3);
	EXPECT_TRUE(a->getBool());
	a->setFloat(0.f);
	EXPECT_FALSE(a->getBool());
	EXPECT_EQ(a->getString(), "false");
}

TEST(AttributeKinds, TextConversions)
{
	// The text "  42abc" is read with the parseInt rules, so the leading blanks are skipped and
	// the trailing letters ignored.
	auto a = make(new CStringAttribute("s", "  42abc"));
	EXPECT_EQ(a->getInt(), 42);
	// The text reads as a float through parseFloat, but as a bool it is false because it is not
	// "true".
	a->setString("2.5e1");
	EXPECT_EQ(a->getFloat(), 25.f);
	EXPECT_FALSE(a->getBool());
	a->setString("true");
	EXPECT_TRUE(a->getBool());
	// Numbers set on a text attribute are stored in their text forms: the fixed six-decimal form
	// for floats, the plain decimal form for ints.
	a->setFloat(0.5f);
	EXPECT_EQ(a->getString(), "0.500000");
	a->setInt(-12);
	EXPECT_EQ(a->getString(), "-12");

	// Texts cross between the 8-bit (UTF-8) and UTF-16 forms unchanged.
	const char* utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E";
	const core::stringw utf16 = u"caf\u00e9 \u20ac \U0001D11E";
	a->setString(utf8);
	EXPECT_EQ(a->getStringW(), utf16);
	// Built from a UTF-16 text, this attribute holds the wide form, and getString must encode it
	// back to the same UTF-8 bytes.
	auto w = make(new CStringAttribute("w", utf16.c_str()));
	EXPECT_EQ(w->getString(), utf8);
	w->setString(utf8);
	EXPECT_EQ(w->getStringW(), utf16) << "an 8-bit text set on a UTF-16 text is decoded as UTF-8";
	// After a wide text is set on the attribute that started with 8-bit text, reading it as 8-bit
	// must give the original UTF-8 bytes back.
	a->setStringW(utf16.c_str());
	EXPECT_EQ(a->getString(), utf8);
}

TEST(AttributeKinds, BinaryAsHexText)
{
	const u8 data[] = {0xde, 0xad, 0x00, 0x01};
	auto a = make(new CBinaryAttribute("bin", data, 4));
	// The kind and its type text are checked here, and the text value is the data in hex.
	EXPECT_EQ(a->getType(), EAT_BINARY);
	EXPECT_EQ(str(a->getTypeString()), "binary");
	EXPECT_EQ(a->getString(), "dead0001");

	u8 out[8];
	std::memset(out, 0xEE, sizeof(out));
	// getBinary copies the 4 stored bytes and zero-fills the rest of the 8-byte buffer.
	a->getBinary(out, 8);
	EXPECT_EQ(std::memcmp(out, "\xde\xad\x00\x01\x00\x00\x00\x00", 8), 0);

	// Any text attribute takes and gives binary data.
	auto s = make(new CStringAttribute("s", u""));
	// Only the first two bytes are given, so the text becomes their four hex digits.
	s->setBinary(data, 2);
	EXPECT_EQ(s->getString(), "dead");
}

TEST(AttributeKinds, Enumeration)
{
	// "b" is found at position 1 of kLiterals, and that position is what the int, float and bool
	// getters report.
	auto a = make(new CEnumAttribute("e", "b", kLiterals));
	EXPECT_EQ(a->getInt(), 1);
	EXPECT_EQ(a->getFloat(), 1.f);
	EXPECT_TRUE(a->getBool());
	EXPECT_STREQ(a->getEnum(), "b");
	EXPECT_EQ(str(a->getStringW()), "b");

	// Position 3 is past the three literals, so the text becomes empty and getInt reports -1.
	// getBool follows the position being nonzero, so -1 reads as true.
	a->setInt(3);
	EXPECT_STREQ(a->getEnum(), "") << "out of range selects the empty text";
	EXPECT_EQ(a->getInt(), -1);
	EXPECT_TRUE(a->getBool()) << "position -1 is not 0";
	a->setInt(0);
	EXPECT_FALSE(a->getBool());
	// 2.9 truncates to position 2, which selects "c".
	a->setFloat(2.9f);
	EXPECT_STREQ(a->getEnum(), "c");
	// A text that is not in the list is kept as given, and its position is -1.
	a->setString("zzz");
	EXPECT_STREQ(a->getEnum(), "zzz") << "texts are stored unchecked";
	EXPECT_EQ(a->getInt(), -1);

	const c8* const other[] = {"x", "zzz", nullptr};
	// setEnum replaces both the current text and the literal list. Literals holds only the entries
	// before the terminating nullptr, which is two here.
	a->setEnum("x", other);
	EXPECT_EQ(a->getInt(), 0);
	ASSERT_EQ(a->Literals.size(), 2u);

	// With no literal list, no text can be found, so the position is -1.
	auto none = make(new CEnumAttribute("n", "a", nullptr));
	EXPECT_EQ(none->getInt(), -1);
}

TEST(AttributeKinds, TextArrayCopiesWholeArray)
{
	core::array<core::stringw> texts;
	texts.push_back(u"one");
	texts.push_back(u"");
	// The array is copied at construction, so the push_back on the next line does not reach the
	// attribute.
	auto a = make(new CStringWArrayAttribute("arr", texts));
	texts.push_back(u"three");
	EXPECT_EQ(a->getArray().size(), 2u);
	a->setArray(texts);
	EXPECT_EQ(a->getArray().size(), 3u);
	// Text arrays have no single text form, so getString is empty.
	EXPECT_EQ(a->getString(), "") << "no text form";
}

// ---------------------------------------------------------------------------
// Number kinds

TEST(AttributeKinds, VectorFromText)
{
	auto a = make(new CVector3DAttribute("v", core::vector3df(9.f, 9.f, 9.f)));
	// Numbers are read in order, and any character that cannot start a number acts as a separator.
	// So "abc3" yields 3, and "-2.5e1" yields -25. The text form joins short float texts with ",
	// ".
	a->setString("1, -2.5e1 , abc3");
	EXPECT_EQ(a->getVector(), core::vector3df(1.f, -25.f, 3.f));
	EXPECT_EQ(a->getString(), "1.0, -25.0, 3.0");

	struct Case
	{
		const char* text;
		core::vector3df expected;
	};
	// "1-2" splits because a minus starts a new number. In "- 4" the lone minus fills x with 0, so
	// 4 lands in y. In ".5, 1.5" the point is skipped, so 5 becomes x. Values past the third are
	// ignored.
	const Case cases[] = {
		{"7", {7.f, 0.f, 0.f}},               // values not reached stay 0
		{"x", {0.f, 0.f, 0.f}},
		{"", {0.f, 0.f, 0.f}},
		{"1-2", {1.f, -2.f, 0.f}},
		{"- 4", {0.f, 4.f, 0.f}},             // a lone minus is a 0
		{".5, 1.5", {5.f, 1.5f, 0.f}},        // the point is skipped before a digit
		{"1,2,3,4,5", {1.f, 2.f, 3.f}},
		{"(1.5;2.5;3.5)", {1.5f, 2.5f, 3.5f}},
	};
	for (const Case& c : cases)
	{
		a->setString(c.text);
		EXPECT_EQ(a->getVector(), c.expected) << c.text;
	}
	// A null text resets every component to 0.
	a->setString(nullptr);
	EXPECT_EQ(a->getVector(), core::vector3df(0.f, 0.f, 0.f));
}

TEST(AttributeKinds, NumberGettersTakeLeadingValues)
{
	auto v = make(new CVector3DAttribute("v", core::vector3df(2.7f, -2.7f, 0.f)));
	// Each getter takes as many leading components as its type needs. getInt truncates x; the
	// position truncates x and y; the rect's missing fourth value is 0. A 3D line takes its start
	// from the three values and its end from the absent next three.
	EXPECT_EQ(v->getInt(), 2);
	EXPECT_EQ(v->getFloat(), 2.7f);
	EXPECT_TRUE(v->getBool());
	EXPECT_EQ(v->getPosition(), core::position2di(2, -2));
	EXPECT_EQ(v->getRect(), core::recti(2, -2, 0, 0));
	const core::line3df line = v->getLine3d();
	EXPECT_EQ(line.start, core::vector3df(2.7f, -2.7f, 0.f));
	EXPECT_EQ(line.end, core::vector3df(0.f, 0.f, 0.f));

	auto zero = make(new CVector3DAttribute("z", core::vector3df(0.f, 0.f, 0.f)));
	// With all components zero, the vector reads as false.
	EXPECT_FALSE(zero->getBool());

	auto r = make(new CRectAttribute("r", core::recti(1, 2, 3, 4)));
	EXPECT_EQ(r->getString(), "1, 2, 3, 4");
	// Integer lists read their text in double precision before truncating.
	r->setString("16777217, 0, -5.9, 3e2");
	EXPECT_EQ(r->getRect(), core::recti(16777217, 0, -5, 300));
	// Out-of-range values saturate to the s32 limits, and the two absent values become 0.
	r->setString("1e20, -1e20");
	EXPECT_EQ(r->getRect(), core::recti(std::numeric_limits<s32>::max(), std::numeric_limits<s32>::min(), 0, 0));

	// A colour set into a vector keeps red, green and blue divided by 255.
	v->setColor(video::SColor(255, 255, 51, 0));
	// In SColor(255, 255, 51, 0) the first value is alpha. Red 255/255 gives 1, green 51/255 gives
	// 0.2 and blue gives 0, while alpha is dropped.
	EXPECT_EQ(v->getVector(), core::vector3df(1.f, 0.2f, 0.f));
	// Position as colours: integer lists count 0 to 255.
	auto p = make(new CPosition2DAttribute("p", core::position2di(0, 0)));
	// An integer list takes the 0 to 255 channel values in red, green, blue, alpha order. A
	// position keeps only the first two, (255, 128). Read back as a colour, the missing blue and
	// alpha are 0.
	p->setColor(video::SColor(10, 255, 128, 3));
	EXPECT_EQ(p->getPosition(), core::position2di(255, 128));
	EXPECT_EQ(p->getColor(), video::SColor(0, 255, 128, 0));
	// The float channels are scaled by 255 and truncated: red 0.5 gives 127, since 127.5 is cut to
	// 127, and green 1 gives 255.
	p->setColorf(video::SColorf(0.5f, 1.f, 0.f, 0.f));
	EXPECT_EQ(p->getPosition(), core::position2di(127, 255));
}

TEST(AttributeKinds, ColourKind)
{
	auto c = make(new CColorAttribute("c", video::SColor(0xFFFF0000)));
	// The text is eight hex digits, alpha first. getInt returns the packed 32-bit value, and
	// getFloat returns that same value as a float.
	EXPECT_EQ(c->getString(), "ffff0000");
	EXPECT_EQ(c->getColor(), video::SColor(0xFFFF0000));
	EXPECT_EQ(static_cast<u32>(c->getInt()), 0xFFFF0000u);
	EXPECT_EQ(c->getFloat(), static_cast<f32>(0xFFFF0000u));
	const video::SColorf f = c->getColorf();
	// The float channels are the byte channels divided by 255.
	EXPECT_EQ(f.r, 1.f);
	EXPECT_EQ(f.g, 0.f);
	EXPECT_EQ(f.a, 1.f);

	// Every channel value survives the trip through 0..1 floats.
	for (u32 v = 0; v < 256; ++v)
	{
		// Each pass puts a different value in every channel, and (v * 7) & 0xff moves blue through
		// the range in another order.
		const video::SColor colour(v, 255 - v, v, (v * 7) & 0xff);
		c->setColor(colour);
		ASSERT_EQ(c->getColor(), colour) << v;
	}

	c->setString("80ff00");
	// Six digits leave the top byte, alpha, at 0.
	EXPECT_EQ(c->getColor(), video::SColor(0x0080ff00));
	c->setString("not a colour");
	EXPECT_EQ(c->getColor(), video::SColor(0));
	c->setInt(static_cast<s32>(0x11223344));
	EXPECT_EQ(c->getString(), "11223344");
	// A negative float sets the colour to 0.
	c->setFloat(-5.f);
	EXPECT_EQ(c->getColor(), video::SColor(0));
	c->setColorf(video::SColorf(2.f, -1.f, 0.5f, 1.f));
	// Clamped and scaled: red 2 gives 255, green -1 gives 0, blue 0.5 gives 127, alpha 1 gives
	// 255, and SColor takes them in the order alpha, red, green, blue.
	EXPECT_EQ(c->getColor(), video::SColor(255, 255, 0, 127)) << "channels outside 0..1 are clamped";
}

TEST(AttributeKinds, FloatColourKind)
{
	auto c = make(new CColorfAttribute("c", video::SColorf(1.f, 0.5f, 0.f, 1.f)));
	// The float colour's text lists red, green, blue and alpha in the short float form. Packed as
	// an int, alpha 1 gives FF, red 1 gives FF, green 0.5 gives 7F and blue gives 00.
	EXPECT_EQ(c->getString(), "1.0, 0.5, 0.0, 1.0");
	EXPECT_EQ(static_cast<u32>(c->getInt()), 0xFFFF7F00u);
	// The packed value has alpha byte 0x80, which is 128, so alpha becomes 128/255, and every
	// other channel is 0.
	c->setInt(static_cast<s32>(0x80000000u));
	const video::SColorf f = c->getColorf();
	EXPECT_EQ(f.r, 0.f);
	EXPECT_NEAR(f.a, 128.f / 255.f, 1e-7);
	// Only red and green are given, so blue and alpha become 0.
	c->setString("0.25, 1");
	EXPECT_EQ(c->getColorf().g, 1.f);
	EXPECT_EQ(c->getColorf().a, 0.f);
}

TEST(AttributeKinds, GeometryConversions)
{
	auto v = make(new CVector3DAttribute("v", core::vector3df(1.f, 2.f, 3.f)));
	// A vector read as a matrix is a translation: x, y and z go to elements 12 to 14, and the rest
	// is the identity.
	const core::matrix4 t = v->getMatrix();
	EXPECT_EQ(t[12], 1.f);
	EXPECT_EQ(t[13], 2.f);
	EXPECT_EQ(t[14], 3.f);
	EXPECT_EQ(t[0], 1.f);
	EXPECT_EQ(t[1], 0.f);

	core::matrix4 rotation;
	rotation.setRotationDegrees(core::vector3df(0.f, 90.f, 0.f));
	auto m = make(new CMatrixAttribute("m", rotation));
	EXPECT_EQ(m->getMatrix(), rotation);
	// The rotation must survive the trip from a matrix to a quaternion and back, within 1e-5 per
	// element.
	const core::quaternion q = m->getQuaternion();
	const core::matrix4 back = q.getMatrix();
	for (u32 i = 0; i < 16; ++i)
		EXPECT_NEAR(back[i], rotation[i], 1e-5) << i;

	auto qa = make(new CQuaternionAttribute("q", q));
	const core::matrix4 fromQuaternion = qa->getMatrix();
	for (u32 i = 0; i < 16; ++i)
		EXPECT_NEAR(fromQuaternion[i], rotation[i], 1e-5) << i;

	// All three corners have y equal to 1, so the plane's normal is along Y, and the point (5, 1,
	// 5) lies on the plane.
	auto tri = make(new CTriangleAttribute("t", core::triangle3df(core::vector3df(0.f, 1.f, 0.f),
		core::vector3df(0.f, 1.f, 1.f), core::vector3df(1.f, 1.f, 0.f))));
	const core::plane3df plane = tri->getPlane();
	EXPECT_NEAR(std::fabs(plane.Normal.Y), 1.f, 1e-6);
	EXPECT_NEAR(plane.getDistanceTo(core::vector3df(5.f, 1.f, 5.f)), 0.f, 1e-6);

	// A matrix from fewer than sixteen values keeps the identity elsewhere.
	auto c = make(new CColorfAttribute("c", video::SColorf(0.5f, 0.25f, 0.f, 2.f)));
	// The colour's four values fill elements 0 to 3. Elements 5 and 15 are on the identity
	// diagonal, so they stay 1.
	const core::matrix4 partial = c->getMatrix();
	EXPECT_EQ(partial[0], 0.5f);
	EXPECT_EQ(partial[3], 2.f);
	EXPECT_EQ(partial[5], 1.f);
	EXPECT_EQ(partial[15], 1.f);

	auto box = make(new CBBoxAttribute("b", core::aabbox3df(-1.f, -2.f, -3.f, 4.f, 5.f, 6.f)));
	EXPECT_EQ(box->getString(), "-1.0, -2.0, -3.0, 4.0, 5.0, 6.0");
	auto pl = make(new CPlaneAttribute("p", core::plane3df(core::vector3df(0.f, 0.f, 1.f), 4.f)));
	EXPECT_EQ(pl->getPlane().D, 4.f);
	auto l2 = make(new CLine2dAttribute("l", core::line2df(1.f, 2.f, 3.f, 4.f)));
	EXPECT_EQ(l2->getString(), "1.0, 2.0, 3.0, 4.0");
	// A 2D line's four values become the quaternion's four components in the same order.
	EXPECT_EQ(l2->getQuaternion(), core::quaternion(1.f, 2.f, 3.f, 4.f));
}

TEST(AttributeKinds, FreeNumberLists)
{
	core::array<f32> floats;
	floats.push_back(0.5f);
	floats.push_back(-1.f);
	auto fl = make(new CNumbersAttribute("fl", floats));
	EXPECT_EQ(fl->getType(), EAT_FLOATARRAY);
	EXPECT_EQ(str(fl->getTypeString()), "floatlist");
	EXPECT_EQ(fl->getString(), "0.5, -1.0");

	core::array<s32> ints;
	ints.push_back(255);
	ints.push_back(51);
	ints.push_back(0);
	auto il = make(new CNumbersAttribute("il", ints));
	EXPECT_EQ(il->getType(), EAT_INTARRAY);
	// The ints 255, 51 and 0 read as float channels 1, 0.2 and 0. With no fourth value, the packed
	// colour's alpha is 0.
	EXPECT_EQ(il->getColorf().r, 1.f);
	EXPECT_EQ(il->getColorf().g, 0.2f);
	EXPECT_EQ(il->getColor(), video::SColor(0, 255, 51, 0));
}

TEST(AttributeKinds, BaseDefaults)
{
	// An int attribute does not hold any of the kinds tested below, so these getters return the
	// base class defaults: white, all-ones float colour, identity quaternion and matrix, unit line
	// ends, a box from -1, an up plane whose D has the sign bit set, and null pointers.
	auto a = make(new CIntAttribute("i", 5));
	EXPECT_EQ(a->getColor(), video::SColor(0xFFFFFFFF));
	const video::SColorf cf = a->getColorf();
	EXPECT_EQ(cf.r + cf.g + cf.b + cf.a, 4.f);
	EXPECT_EQ(a->getQuaternion(), core::quaternion(0.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(a->getMatrix(), core::matrix4());
	EXPECT_EQ(a->getLine2d().end, core::vector2df(1.f, 1.f));
	EXPECT_EQ(a->getLine3d().end, core::vector3df(1.f, 1.f, 1.f));
	EXPECT_EQ(a->getBBox().MinEdge, core::vector3df(-1.f, -1.f, -1.f));
	EXPECT_EQ(a->getPlane().Normal, core::vector3df(0.f, 1.f, 0.f));
	EXPECT_TRUE(std::signbit(a->getPlane().D));
	EXPECT_EQ(a->getTriangle().pointC, core::vector3df(0.f, 0.f, 0.f));
	EXPECT_EQ(a->getEnum(), nullptr);
	EXPECT_EQ(a->getTexture(), nullptr);
	EXPECT_TRUE(a->getArray().empty());
	// Setters that do not apply do nothing.
	a->setVector(core::vector3df(1.f, 2.f, 3.f));
	a->setColor(video::SColor(0));
	EXPECT_EQ(a->getInt(), 5);
}

TEST(AttributeKinds, PointerKinds)
{
	int target = 0;
	// A user pointer reads as true while it is non-null, and its text is empty.
	auto p = make(new CUserPointerAttribute("p", &target));
	EXPECT_TRUE(p->getBool());
	EXPECT_EQ(p->getString(), "");
	// The text is read as hex, so "0x1234" becomes both the pointer value and the int. A text with
	// no hex digits gives a null pointer.
	p->setString("0x1234");
	EXPECT_EQ(p->getUserPointer(), reinterpret_cast<void*>(0x1234));
	EXPECT_EQ(p->getInt(), 0x1234);
	p->setString("garbage");
	EXPECT_EQ(p->getUserPointer(), nullptr);
	EXPECT_FALSE(p->getBool());

	struct Counted : IReferenceCounted
	{
	};
	// Each object starts with one reference from new, and that reference is dropped at the end of
	// the test.
	Counted* first = new Counted;
	Counted* second = new Counted;
	{
		// The attribute grabs its object, so the count goes from 1 to 2.
		auto r = make(new CRefCountedUserPointerAttribute("r", first));
		EXPECT_EQ(first->getReferenceCount(), 2);
		// Setting a new object releases the old one and grabs the new. Setting the same object
		// again leaves its count at 2.
		r->setRefCounted(second);
		EXPECT_EQ(first->getReferenceCount(), 1);
		EXPECT_EQ(second->getReferenceCount(), 2);
		r->setRefCounted(second);
		EXPECT_EQ(second->getReferenceCount(), 2);
		EXPECT_TRUE(r->getBool());
	}
	EXPECT_EQ(second->getReferenceCount(), 1) << "released with the attribute";
	first->drop();
	second->drop();
}

TEST(AttributeKinds, TypeTexts)
{
	// One entry of every kind is added, all named "a". The bag keeps duplicate names, so there are
	// 22 entries in order of addition, matched by index to the table below.
	CAttributes bag;
	bag.addInt("a", 0);
	bag.addFloat("a", 0);
	bag.addString("a", "");
	bag.addBool("a", false);
	bag.addEnum("a", "", nullptr);
	bag.addColor("a", video::SColor(0));
	bag.addColorf("a", video::SColorf());
	bag.addVector3d("a", core::vector3df());
	bag.addPosition2d("a", core::position2di());
	bag.addRect("a", core::recti());
	bag.addMatrix("a", core::matrix4());
	bag.addQuaternion("a", core::quaternion());
	bag.addBox3d("a", core::aabbox3df());
	bag.addPlane3d("a", core::plane3df());
	bag.addTriangle3d("a", core::triangle3df());
	bag.addLine2d("a", core::line2df());
	bag.addLine3d("a", core::line3df());
	bag.addArray("a", core::array<core::stringw>());
	bag.addBinary("a", nullptr, 0);
	bag.addTexture("a", nullptr);
	bag.addUserPointer("a", nullptr);
	bag.addRefCountedUserPointer("a", nullptr);

	const struct
	{
		E_ATTRIBUTE_TYPE kind;
		const char* text;
	} expected[] = {{EAT_INT, "int"}, {EAT_FLOAT, "float"}, {EAT_STRING, "string"}, {EAT_BOOL, "bool"},
		{EAT_ENUM, "enum"}, {EAT_COLOR, "color"}, {EAT_COLORF, "colorf"}, {EAT_VECTOR3D, "vector3d"},
		{EAT_POSITION2D, "position"}, {EAT_RECT, "rect"}, {EAT_MATRIX, "matrix"}, {EAT_QUATERNION, "quaternion"},
		{EAT_BBOX, "box3d"}, {EAT_PLANE, "plane"}, {EAT_TRIANGLE3D, "triangle"}, {EAT_LINE2D, "line2d"},
		{EAT_LINE3D, "line3d"}, {EAT_STRINGWARRAY, "stringwarray"}, {EAT_BINARY, "binary"},
		{EAT_TEXTURE, "texture"}, {EAT_USER_POINTER, "userPointer"},
		{EAT_REFCOUNTED_USER_POINTER, "userPointerRefCounted"}};
	ASSERT_EQ(bag.getAttributeCount(), sizeof(expected) / sizeof(expected[0]));
	for (s32 i = 0; i < static_cast<s32>(bag.getAttributeCount()); ++i)
	{
		EXPECT_EQ(bag.getAttributeType(i), expected[i].kind) << i;
		EXPECT_EQ(str(bag.getAttributeTypeString(i)), expected[i].text) << i;
	}
	// These two enumerators are checked against fixed numbers, so reordering the enum fails here.
	EXPECT_EQ(static_cast<int>(EAT_LINE3D), 17);
	EXPECT_EQ(static_cast<int>(EAT_REFCOUNTED_USER_POINTER), 24);
}

// ---------------------------------------------------------------------------
// The bag

TEST(AttributeBag, LookupByNameAndIndex)
{
	CAttributes bag;
	// The bag keeps all three entries. Lookup by name returns the first exact, case-sensitive
	// match, and a null or empty name matches nothing.
	bag.addInt("x", 1);
	bag.addInt("X", 2);
	bag.addInt("x", 3);
	EXPECT_EQ(bag.getAttributeCount(), 3u);
	EXPECT_EQ(bag.getAttributeAsInt("x"), 1) << "the first of equal names wins";
	EXPECT_EQ(bag.getAttributeAsInt("X"), 2) << "names are case-sensitive";
	EXPECT_EQ(bag.findAttribute("x"), 0);
	EXPECT_EQ(bag.findAttribute("x "), -1);
	EXPECT_EQ(bag.findAttribute(nullptr), -1);
	EXPECT_FALSE(bag.existsAttribute(""));

	// Setting by name converts into the first match only. The third entry keeps 3.
	bag.setAttribute("x", 10);
	EXPECT_EQ(bag.getAttributeAsInt(0), 10);
	EXPECT_EQ(bag.getAttributeAsInt(2), 3) << "setting changes the first only";

	EXPECT_STREQ(bag.getAttributeName(1), "X");
	// An index outside the list gives a null name, EAT_UNKNOWN, whose value is 26, and the type
	// text "unknown". A missing name gives the same.
	EXPECT_EQ(bag.getAttributeName(3), nullptr);
	EXPECT_EQ(bag.getAttributeName(-1), nullptr);
	EXPECT_EQ(bag.getAttributeType(3), EAT_UNKNOWN);
	EXPECT_EQ(bag.getAttributeType("nope"), EAT_UNKNOWN);
	EXPECT_EQ(static_cast<int>(bag.getAttributeType("nope")), 26);
	EXPECT_EQ(str(bag.getAttributeTypeString(-5)), "unknown");
	EXPECT_EQ(str(bag.getAttributeTypeString("nope")), "unknown");

	// By index outside the list: nothing is set or added.
	bag.setAttribute(7, 5);
	bag.setAttribute(-1, "text");
	EXPECT_EQ(bag.getAttributeCount(), 3u);

	bag.clear();
	EXPECT_EQ(bag.getAttributeCount(), 0u);
}

TEST(AttributeBag, SettingConvertsOrAppends)
{
	CAttributes bag;
	bag.addFloat("f", 1.5f);
	// An existing attribute converts the value into its own kind: the text "2.25" becomes the
	// float 2.25, and true becomes 1.
	bag.setAttribute("f", "2.25");
	EXPECT_EQ(bag.getAttributeType("f"), EAT_FLOAT) << "an existing attribute keeps its kind";
	EXPECT_EQ(bag.getAttributeAsFloat("f"), 2.25f);
	bag.setAttribute("f", true);
	EXPECT_EQ(bag.getAttributeAsFloat("f"), 1.f);

	// A name that is not present appends a new attribute whose kind comes from the value given: a
	// vector, a colour, and a wide text stored as EAT_STRING.
	bag.setAttribute("new", core::vector3df(1.f, 2.f, 3.f));
	EXPECT_EQ(bag.getAttributeType("new"), EAT_VECTOR3D);
	bag.setAttribute("col", video::SColor(0xFF00FF00));
	EXPECT_EQ(bag.getAttributeType("col"), EAT_COLOR);
	bag.setAttribute("s", u"wide");
	EXPECT_EQ(bag.getAttributeType("s"), EAT_STRING);
	bag.setAttribute("e", "b", kLiterals);
	EXPECT_EQ(bag.getAttributeAsInt("e"), 1);
	const u8 bytes[] = {1, 2};
	bag.setAttribute("bin", bytes, 2);
	EXPECT_EQ(bag.getAttributeType("bin"), EAT_BINARY);
	EXPECT_EQ(bag.getAttributeAsString("bin"), "0102");
	// "i" is appended as an int, and then 4.9 is converted into that int, truncating to 4. The
	// seven entries are f, new, col, s, e, bin and i.
	bag.setAttribute("i", 4);
	bag.setAttribute("i", 4.9f);
	EXPECT_EQ(bag.getAttributeAsInt("i"), 4);
	EXPECT_EQ(bag.getAttributeCount(), 7u);
}

TEST(AttributeBag, NullTextRemoves)
{
	CAttributes bag;
	bag.addString("a", "1");
	bag.addString("b", "2");
	bag.addString("a", "3");

	// A null text for a name that is not present does nothing.
	bag.setAttribute("missing", static_cast<const c8*>(nullptr));
	EXPECT_EQ(bag.getAttributeCount(), 3u);

	// A null text removes only the first entry named "a". The later entries shift down, so "b" is
	// now at index 0.
	bag.setAttribute("a", static_cast<const c8*>(nullptr));
	ASSERT_EQ(bag.getAttributeCount(), 2u);
	EXPECT_EQ(bag.getAttributeAsString("a"), "3") << "only the first is removed";
	EXPECT_STREQ(bag.getAttributeName(0), "b");

	// A null wide text removes by name in the same way.
	bag.setAttribute("b", static_cast<const c16*>(nullptr));
	EXPECT_EQ(bag.getAttributeCount(), 1u);
	// By index a null text only empties.
	bag.setAttribute(0, static_cast<const c8*>(nullptr));
	EXPECT_EQ(bag.getAttributeCount(), 1u);
	EXPECT_EQ(bag.getAttributeAsString(0), "");
}

TEST(AttributeBag, MissingResults)
{
	CAttributes bag;
	// A missing name and an out-of-range index give the same results. Some of them differ from the
	// base defaults seen in BaseDefaults: the colour is 0 rather than white, the quaternion is (0,
	// 1, 0, 0), and the line ends are zero.
	bag.addInt("present", 1);
	// By name and by an index outside the list alike.
	for (int pass = 0; pass < 2; ++pass)
	{
		SCOPED_TRACE(pass ? "by index" : "by name");
		const c8* n = "missing";
		const s32 i = 5;
// GET calls the by-index overload on the second pass and the by-name overload on the first, so
// both run the same checks.
#define GET(fn) (pass ? bag.fn(i) : bag.fn(n))
		EXPECT_EQ(GET(getAttributeAsInt), 0);
		EXPECT_EQ(GET(getAttributeAsFloat), 0.f);
		EXPECT_EQ(GET(getAttributeAsString), "");
		EXPECT_EQ(GET(getAttributeAsStringW), u"");
		EXPECT_FALSE(GET(getAttributeAsBool));
		EXPECT_EQ(GET(getAttributeAsColor), video::SColor(0));
		const video::SColorf cf = GET(getAttributeAsColorf);
		EXPECT_EQ(cf.r + cf.g + cf.b, 0.f);
		EXPECT_EQ(cf.a, 1.f);
		EXPECT_EQ(GET(getAttributeAsVector3d), core::vector3df(0.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsPosition2d), core::position2di(0, 0));
		EXPECT_EQ(GET(getAttributeAsRect), core::recti(0, 0, 0, 0));
		EXPECT_EQ(GET(getAttributeAsMatrix), core::matrix4());
		EXPECT_EQ(GET(getAttributeAsQuaternion), core::quaternion(0.f, 1.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsBox3d).MaxEdge, core::vector3df(0.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsBox3d).MinEdge, core::vector3df(0.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsPlane3d).Normal, core::vector3df(0.f, 1.f, 0.f));
		EXPECT_TRUE(std::signbit(GET(getAttributeAsPlane3d).D));
		EXPECT_EQ(GET(getAttributeAsTriangle3d).pointB, core::vector3df(0.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsLine2d).end, core::vector2df(0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsLine3d).end, core::vector3df(0.f, 0.f, 0.f));
		EXPECT_EQ(GET(getAttributeAsTexture), nullptr);
		EXPECT_EQ(GET(getAttributeAsUserPointer), nullptr);
		EXPECT_EQ(GET(getAttributeAsRefCountedUserPointer), nullptr);
		EXPECT_EQ(GET(getAttributeAsEnumeration), nullptr);
		EXPECT_TRUE(GET(getAttributeAsArray).empty());
#undef GET
		// Looking up a missing entry's text in a literal list gives -1.
		EXPECT_EQ(pass ? bag.getAttributeAsEnumeration(i, kLiterals) : bag.getAttributeAsEnumeration(n, kLiterals),
			-1);
	}
}

TEST(AttributeBag, EnumerationsThroughTheBag)
{
	CAttributes bag;
	// Added by position, index 2 selects "c", while position 3 is out of range and gives the empty
	// text with getInt -1.
	bag.addEnum("byIndex", 2, kLiterals);
	bag.addEnum("outOfRange", 3, kLiterals);
	bag.addEnum("byText", "b", kLiterals);
	bag.addString("text", "c");
	EXPECT_STREQ(bag.getAttributeAsEnumeration("byIndex"), "c");
	EXPECT_STREQ(bag.getAttributeAsEnumeration("outOfRange"), "");
	EXPECT_EQ(bag.getAttributeAsInt("outOfRange"), -1);
	// This overload returns where the entry's text stands in the given list. "b" is at position 1
	// of kLiterals, and entry 2, "byText", is also at position 1 of the reversed list.
	EXPECT_EQ(bag.getAttributeAsEnumeration("byText", kLiterals), 1);
	const c8* const reversed[] = {"c", "b", "a", nullptr};
	EXPECT_EQ(bag.getAttributeAsEnumeration(2, reversed), 1);
	EXPECT_EQ(bag.getAttributeAsEnumeration("text", kLiterals), 2) << "any kind's text is looked up";
	EXPECT_EQ(bag.getAttributeAsEnumeration("text"), nullptr) << "only enumerations have a literal";

	core::array<core::stringc> literals;
	// The literal list is copied into the caller's array. For an entry that is not an enumeration,
	// or an index outside the list, the array is left as it was rather than cleared.
	bag.getAttributeEnumerationLiteralsOfEnumeration("byText", literals);
	ASSERT_EQ(literals.size(), 3u);
	EXPECT_EQ(literals[2], "c");
	core::array<core::stringc> untouched;
	untouched.push_back("keep");
	bag.getAttributeEnumerationLiteralsOfEnumeration("text", untouched);
	bag.getAttributeEnumerationLiteralsOfEnumeration(99, untouched);
	EXPECT_EQ(untouched.size(), 1u);
}

TEST(AttributeBag, TextIntoCallerBuffers)
{
	CAttributes bag;
	bag.addString("s", "hello");
	c8 small[4];
	// The text is cut to fit the buffer, leaving room for the terminator, so a size of 4 gives
	// "hel". A missing name writes an empty text.
	bag.getAttributeAsString("s", small, sizeof(small));
	EXPECT_STREQ(small, "hel");
	c8 big[16];
	bag.getAttributeAsString("s", big, sizeof(big));
	EXPECT_STREQ(big, "hello");
	bag.getAttributeAsString("missing", big, sizeof(big));
	EXPECT_STREQ(big, "");
	c16 wide[3];
	// The wide copy follows the same rule: three units hold "he" and the terminator.
	bag.getAttributeAsStringW("s", wide, 3);
	EXPECT_EQ(core::stringw(wide), u"he");
	// A null buffer and a zero size are both passed here. Nothing is checked afterwards, so these
	// calls test only that such arguments can be given.
	bag.getAttributeAsString("s", nullptr, 10);
	bag.getAttributeAsString("s", big, 0);
}

TEST(AttributeBag, BinaryAndArrays)
{
	CAttributes bag;
	const u8 data[] = {0x10, 0x20, 0xff};
	bag.addBinary("b", data, 3);
	u8 out[4] = {9, 9, 9, 9};
	// Three bytes are copied, and the fourth byte of the buffer is set to 0 over the 9.
	bag.getAttributeAsBinaryData("b", out, 4);
	EXPECT_EQ(std::memcmp(out, "\x10\x20\xff\x00", 4), 0);
	// By index, with a size of 2, only the first two bytes are copied.
	bag.getAttributeAsBinaryData(0, out, 2);
	EXPECT_EQ(out[1], 0x20);

	core::array<core::stringw> texts;
	texts.push_back(u"a");
	bag.setAttribute("arr", texts);
	texts.push_back(u"b");
	// Setting the same name again replaces the array in place, so the count stays at 2.
	bag.setAttribute("arr", texts);
	EXPECT_EQ(bag.getAttributeAsArray("arr").size(), 2u);
	EXPECT_EQ(bag.getAttributeCount(), 2u);
}

TEST(AttributeBag, ReferencesAreReleased)
{
	struct Counted : IReferenceCounted
	{
	};
	Counted* object = new Counted;
	{
		CAttributes bag;
		// The entry added under "r" and the one set under the new name "s" each grab the object,
		// so with its own reference the count is 3.
		bag.addRefCountedUserPointer("r", object);
		bag.setRefCountedUserPointer("s", object);
		EXPECT_EQ(object->getReferenceCount(), 3);
		EXPECT_EQ(bag.getAttributeAsRefCountedUserPointer("s"), object);
		// Setting a null pointer at index 0 releases that entry's reference. The bag's destruction
		// then releases the last one.
		bag.setRefCountedUserPointer(0, nullptr);
		EXPECT_EQ(object->getReferenceCount(), 2);
	}
	EXPECT_EQ(object->getReferenceCount(), 1);
	object->drop();
}

namespace
{
//! Everything a reader of the bag can tell about its attributes, one line
//! each: name, kind, value text, and the literals of an enumeration or the
//! form of a text.
std::string describe(const CAttributes& bag)
{
	std::string text;
	for (s32 i = 0; i < static_cast<s32>(bag.getAttributeCount()); ++i)
	{
		text += std::string(bag.getAttributeName(i)) + " " + str(bag.getAttributeTypeString(i)) + " " +
			bag.getAttributeAsString(i).c_str();
		core::array<core::stringc> literals;
		// Enumeration literals are appended as " |" plus each literal. Other kinds leave the array
		// empty, so they add nothing.
		bag.getAttributeEnumerationLiteralsOfEnumeration(i, literals);
		for (const core::stringc& l : literals)
			text += " |" + l;
		// Only EAT_STRING entries are cast to read IsStringW, so equal texts held in different
		// forms still describe differently.
		if (bag.getAttributeType(i) == EAT_STRING)
			text += static_cast<const CStringAttribute*>(bag.getAttributeP(i))->IsStringW ? " (wide)" : " (8-bit)";
		text += "\n";
	}
	return text;
}
} // namespace

TEST(AttributeBag, RecycledBagRefillsLikeANewOne)
{
	struct Counted : IReferenceCounted
	{
	};
	Counted* owner = new Counted;
	const c8* const otherLiterals[] = {"x", "y", "z", nullptr};
	// Two owners with different attribute lists, as two node types write
	// them: the same names with other kinds, other names with the same
	// kinds, enumerations with other literals, texts of the other form.
	auto fillA = [&](CAttributes& bag, int round) {
		bag.addString("Name", round ? "node" : "a much longer name than fits in place");
		bag.addInt("Id", 7 + round);
		bag.addVector3d("Position", core::vector3df(1.f, 2.f, 3.f + round));
		bag.addBool("Visible", round % 2 == 0);
		bag.addEnum("Culling", round % 3, kLiterals);
		bag.addColor("Colour", video::SColor(0x80402010u + round));
		bag.addColorf("Light", video::SColorf(0.25f, 0.5f, 0.75f, 1.f));
		bag.addFloat("Speed", 2.5f * round);
		bag.addString("Wide", u"wide");
		bag.addRefCountedUserPointer("Owner", owner);
	};
	// fillB reuses some of A's names with other kinds, adds new names, an enumeration with another
	// literal list, and texts of the other form.
	auto fillB = [&](CAttributes& bag, int) {
		bag.addString("Name", "other");
		bag.addFloat("Id", 1.5f);
		bag.addVector3d("Target", core::vector3df(4.f, 5.f, 6.f));
		bag.addString("Visible", u"yes");
		bag.addEnum("Culling", "z", otherLiterals);
		bag.addString("Colour", "narrow");
	};
	// The reference result: a brand-new bag filled the same way and described.
	auto fresh = [](auto fill, int round) {
		CAttributes bag;
		fill(bag, round);
		return describe(bag);
	};

	CAttributes bag;
	fillA(bag, 0);
	// recycle empties the bag and releases held references at once, bringing the owner's count
	// back to 1.
	bag.recycle();
	EXPECT_EQ(bag.getAttributeCount(), 0u);
	EXPECT_EQ(owner->getReferenceCount(), 1) << "references go at once";
	fillB(bag, 0);
	// A recycled bag refilled with a different list must describe exactly like a fresh one.
	EXPECT_EQ(describe(bag), fresh(fillB, 0));
	for (int round = 1; round < 4; ++round)
	{
		SCOPED_TRACE(round);
		bag.recycle();
		fillA(bag, round);
		EXPECT_EQ(describe(bag), fresh(fillA, round));
	}

	// The same list again: every plain attribute is the one that stood there.
	std::vector<IAttribute*> before;
	for (s32 i = 0; i < static_cast<s32>(bag.getAttributeCount()); ++i)
		before.push_back(bag.getAttributeP(i));
	// Entry 1, "Id", gets an extra reference, so the bag is not its only holder.
	before[1]->grab(); // held elsewhere: left to its holder
	bag.recycle();
	fillA(bag, 4);
	EXPECT_EQ(describe(bag), fresh(fillA, 4));
	// The first nine entries are compared. Each is the same object as before except entry 1, which
	// must be a new object.
	for (s32 i = 0; i < 9; ++i)
		EXPECT_EQ(bag.getAttributeP(i) == before[i], i != 1) << bag.getAttributeName(i);
	EXPECT_EQ(before[1]->getInt(), 10) << "the held attribute keeps its value";
	before[1]->drop();

	// clear after recycle still leaves a bag that fills like a new one.
	bag.recycle();
	bag.clear();
	bag.addInt("after clear", 1);
	EXPECT_EQ(describe(bag), "after clear int 1\n");
	EXPECT_EQ(owner->getReferenceCount(), 1);
	owner->drop();
}

// ---------------------------------------------------------------------------
// Textures

TEST(AttributeTextures, ResolveNamesThroughTheDriver)
{
	test::FakeTextureResolver resolver;
	// Only the names listed in Loadable can be loaded. stone is registered beforehand with one
	// reference.
	resolver.Loadable = {"/data/tex/wall.png"};
	auto* stone = resolver.add("/data/tex/stone.png");
	{
		// Constructing the bag with the driver grabs it, raising its count to 2.
		CAttributes bag(test::FakeTextureResolver::driver());
		EXPECT_EQ(resolver.DriverReferences, 2);

		// Setting a texture grabs it, and with no base folder its text is the full name.
		bag.setAttribute("t", test::FakeTextureResolver::handle(stone));
		EXPECT_EQ(stone->References, 2);
		EXPECT_TRUE(bag.getAttributeAsBool("t"));
		EXPECT_EQ(bag.getAttributeAsString("t"), "/data/tex/stone.png") << "no base folder";

		// Setting a text on a texture entry loads that name through the driver and releases the
		// texture that was held.
		bag.setAttribute("t", "/data/tex/wall.png");
		ASSERT_NE(bag.getAttributeAsTexture("t"), nullptr);
		EXPECT_EQ(test::FakeTextureResolver::of(bag.getAttributeAsTexture("t"))->Name, "/data/tex/wall.png");
		EXPECT_EQ(stone->References, 1) << "the old texture is released";

		// The text is made relative to the base folder, with "/data/tex/" and "/data/tex" treated
		// alike. A sibling folder gives "../", and a base that is not related returns the full
		// name.
		resolver.BaseFolder = "/data";
		EXPECT_EQ(bag.getAttributeAsString("t"), "tex/wall.png");
		resolver.BaseFolder = "/data/tex/";
		EXPECT_EQ(bag.getAttributeAsString("t"), "wall.png");
		resolver.BaseFolder = "/data/other";
		EXPECT_EQ(bag.getAttributeAsString("t"), "../tex/wall.png");
		resolver.BaseFolder = "relative/folder";
		EXPECT_EQ(bag.getAttributeAsString("t"), "/data/tex/wall.png") << "unrelated: the plain name";

		bag.setAttribute("t", "missing.png");
		EXPECT_EQ(bag.getAttributeAsTexture("t"), nullptr) << "a name that does not load clears";
		bag.setAttribute("t", test::FakeTextureResolver::handle(stone));
		bag.setAttribute("t", "");
		EXPECT_EQ(bag.getAttributeAsTexture("t"), nullptr);
		EXPECT_EQ(bag.getAttributeAsString("t"), "");

		// addTexture grabs stone again. When the bag is destroyed at the end of this block, stone,
		// the second texture the resolver holds and the driver all go back to one reference.
		bag.addTexture("kept", test::FakeTextureResolver::handle(stone));
		EXPECT_EQ(stone->References, 2);
	}
	EXPECT_EQ(stone->References, 1);
	EXPECT_EQ(resolver.Textures[1]->References, 1);
	EXPECT_EQ(resolver.DriverReferences, 1);
}

TEST(AttributeTextures, NoDriverMeansNoLookup)
{
	test::FakeTextureResolver resolver;
	auto* stone = resolver.add("stone.png");
	// Without a driver, setting a text makes no lookups and leaves the texture in place, but an
	// empty wide text still clears it, which releases the bag's reference to stone.
	CAttributes bag;
	bag.addTexture("t", test::FakeTextureResolver::handle(stone));
	bag.setAttribute("t", "stone.png");
	EXPECT_EQ(resolver.Lookups, 0);
	EXPECT_EQ(bag.getAttributeAsTexture("t"), test::FakeTextureResolver::handle(stone)) << "unchanged";
	bag.setAttribute("t", static_cast<const c16*>(u""));
	EXPECT_EQ(bag.getAttributeAsTexture("t"), nullptr);
	EXPECT_EQ(stone->References, 1);
}

TEST(AttributeTextures, WithoutResolverTheDriverIsIgnored)
{
	test::CapturingLogger log;
	// A driver is given but no resolver exists, so the lookup gives no texture and a message is
	// logged.
	CAttributes bag(test::FakeTextureResolver::driver());
	bag.addTexture("t", nullptr);
	bag.setAttribute("t", "x.png");
	EXPECT_EQ(bag.getAttributeAsTexture("t"), nullptr);
	EXPECT_FALSE(log.Messages.empty());
}

TEST(AttributeTextures, RelativePaths)
{
	struct Case
	{
		const char* base;
		const char* path;
		bool ok;
		const char* expected;
	};
	// Backslashes count as separators and "." segments are dropped. The call fails and leaves the
	// output empty for a relative path against an absolute base, a base containing "..", or an
	// empty base.
	const Case cases[] = {
		{"/a/b", "/a/b/c.png", true, "c.png"},
		{"/a/b/", "/a/b/d/c.png", true, "d/c.png"},
		{"/a/b", "/a/x/c.png", true, "../x/c.png"},
		{"/a/b/c", "/z.png", true, "../../../z.png"},
		{"a\\b", "a\\b\\c.png", true, "c.png"},
		{"./a", "a/./c.png", true, "c.png"},
		{"/a", "a/c.png", false, ""},
		{"/a/../b", "/b/c.png", false, ""},
		{"", "/c.png", false, ""},
	};
	for (const Case& c : cases)
	{
		core::stringc out;
		EXPECT_EQ(makeRelativePath(c.base, c.path, out), c.ok) << c.base << " " << c.path;
		EXPECT_EQ(out, c.expected) << c.base << " " << c.path;
	}
}
