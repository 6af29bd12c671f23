/*
 * Checks the core string helpers: conversion between UTF-8 and UTF-16 in both directions, what
 * invalid UTF-8 turns into, and the byte-wise narrowing and ASCII-only case helpers.
 */
#include <gtest/gtest.h>

#include "engine/core/orvString.h"

using namespace orv::core;

TEST(Strings, Utf8RoundTripsThroughUtf16)
{
	// The samples include the empty string and characters of one to four UTF-8 bytes, so a round
	// trip exercises every sequence length.
	const std::string samples[] = {"", "plain", "W\xC3\xB6rld", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80 smile"};
	for (const auto& s : samples)
		EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
	EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u) << "astral characters become a surrogate pair";
}

TEST(Strings, MalformedUtf8BecomesReplacementCharacters)
{
	struct Case
	{
		std::string in;
		std::u16string out;
	} cases[] = {
	    {"\xFF" "a", u"\uFFFD" "a"},
	    {"\xE2\x82", u"\uFFFD\uFFFD"},          // truncated three-byte sequence
	    {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong encoding of '/'
	    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
	    {"\xE2" "ab", u"\uFFFD" "ab"},
	};
	// Each bad byte or cut-off sequence becomes its own replacement character, and the valid bytes
	// after it are still decoded.
	for (const auto& c : cases)
		EXPECT_EQ(utf8ToUtf16(c.in), c.out);
}

TEST(Strings, NarrowKeepsLowByteAndLowerCaseTouchesOnlyAscii)
{
	// Narrowing keeps only the low byte of each UTF-16 unit, so U+0141 becomes the single byte
	// 0x41.
	EXPECT_EQ(narrowLowByte(u"-debug\u0141"), std::string("-debug\x41"));
	// Bytes of 0x80 and above are left as they are; only A to Z are lowered.
	EXPECT_EQ(toLowerAscii("AbC\xC3\x84Z"), "abc\xC3\x84z");
	EXPECT_TRUE(equalsIgnoreCaseAscii("Hello.PNG", "hello.png"));
	EXPECT_FALSE(equalsIgnoreCaseAscii("Hello", "Hell"));
}
