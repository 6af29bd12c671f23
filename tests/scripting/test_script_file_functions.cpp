// "vntWriteFileContent" and "vntReadFileContent": files written as single
// bytes per character, read back through their byte order marks, and the
// messages for wrong counts and files that cannot be opened.
#include <cstdio>
#include <string>

#include "ScriptEngineTestSupport.h"

using namespace orv;
using namespace scripttest;

namespace
{
const std::string Folder = ORV_TEST_BINARY_DIR;

void writeBytes(const std::string& path, const std::string& bytes)
{
	FILE* f = std::fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	std::fwrite(bytes.data(), 1, bytes.size(), f);
	std::fclose(f);
}

std::string readBytes(const std::string& path)
{
	std::string bytes;
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return "<missing>";
	char buffer[256];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		bytes.append(buffer, n);
	std::fclose(f);
	return bytes;
}
} // namespace

TEST_F(ScriptTest, FileContentIsReadThroughItsByteOrderMark)
{
	struct SDecodeCase
	{
		std::string Bytes;
		const char* Holds;
	};
	const SDecodeCase cases[] = {
		{"plain text", "r === 'plain text'"},
		{std::string("\xFF\xFE" "a\0b\0c\0", 8), "r === 'abc'"},
		{std::string("\xFE\xFF\0a\0b\0c", 8), "r === 'abc'"},
		{std::string("\xFF\xFE\0\0" "a\0\0\0b\0\0\0", 12), "r === 'ab'"},
		{std::string("\0\0\xFE\xFF\0\0\0a\0\0\0b", 12), "r === 'ab'"},
		// The text ends at its first zero character; a lone odd byte of a
		// two-byte text is dropped.
		{std::string("ab\0cd", 5), "r === 'ab'"},
		{std::string("\xFF\xFE" "a\0b", 5), "r === 'a'"},
		{"caf\xe9", "r === 'caf\\u00e9'"},
		{"", "r === undefined"},
	};
	const std::string path = Folder + "/script_read_content.txt";
	for (const SDecodeCase& c : cases)
	{
		SCOPED_TRACE(c.Holds);
		writeBytes(path, c.Bytes);
		logs().Lines.clear();
		ASSERT_TRUE(Engine->executeCode(
			("var r = vntReadFileContent('" + path + "'); testArgs(" + c.Holds + ");").c_str()));
		EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
		EXPECT_EQ(allLogs(), "");
	}
	std::remove(path.c_str());
}

TEST_F(ScriptTest, FileContentIsWrittenAsOneBytePerCharacter)
{
	const std::string path = Folder + "/script_write_content.txt";
	ASSERT_TRUE(Engine->executeCode(("vntWriteFileContent('" + path + "', 'first, longer text');"
									 "vntWriteFileContent('" + path + "', 'x = ' + 42);").c_str()));
	// The file is truncated, not appended to, and has no terminator.
	EXPECT_EQ(readBytes(path), "x = 42");
	// A character beyond one byte keeps its low byte (U+0141 -> 0x41).
	ASSERT_TRUE(Engine->executeCode(("vntWriteFileContent('" + path + "', '\\u0141\\u00e9');").c_str()));
	EXPECT_EQ(readBytes(path), "A\xe9");
	expectTrue("vntWriteFileContent('" + path + "', 'caf\\u00e9') === undefined && vntReadFileContent('" + path +
		"') === 'caf\\u00e9'");
	std::remove(path.c_str());

	const SCallCase cases[] = {
		{"vntWriteFileContent('a')", "r === undefined", "[Could not write file content, wrong amount of parameters.]"},
		{"vntWriteFileContent('no/such/folder/file.txt', 'x')", "r === undefined",
			"[Could not open file for writing file content.]"},
		{"vntReadFileContent()", "r === undefined", "[Could not read file content, wrong amount of parameters.]"},
		{"vntReadFileContent('a', 'b')", "r === undefined", "[Could not read file content, wrong amount of parameters.]"},
		{"vntReadFileContent('no/such/file.txt')", "r === undefined", ""},
	};
	expectCalls(cases);
}
