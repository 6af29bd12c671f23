/*
 * Checks the OS helpers on Linux: command-line decoding, the executable path, reading processor
 * speed from cpuinfo text, and COSOperator's version text, memory query and clipboard.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/COSOperator.h"
#include "engine/device/orvOS.h"

using namespace orv;

TEST(OSHelpers, ArgumentsAreDecodedAndNarrowedToTheLowByte)
{
	// "é" (U+00E9) stays one byte 0xE9; "€" (U+20AC) keeps its low byte 0xAC;
	// the program name is not an argument.
	const char* argv[] = {"player", "-debug", "-script:caf\xC3\xA9.js", "\xE2\x82\xAC", nullptr};
	const auto args = os::getCommandLineArguments(4, argv);
	ASSERT_EQ(args.size(), 3u);
	EXPECT_EQ(args[0], "-debug");
	EXPECT_EQ(args[1], "-script:caf\xE9.js");
	EXPECT_EQ(args[2], "\xAC");
	// A zero count with a null argv gives an empty list.
	EXPECT_EQ(os::getCommandLineArguments(0, nullptr).size(), 0u);
}

TEST(OSHelpers, ModulePathIsThisExecutable)
{
	const core::stringc path = os::getModulePath();
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path[0], '/');
	// The path has to be absolute and name the test executable.
	EXPECT_NE(path.find("test_device_logic"), core::stringc::npos) << path;
}

TEST(OSOperator, ProcessorSpeedFromCpuinfoText)
{
	u32 mhz = 0;
	// 2294.608 MHz rounds to 2295. A missing "cpu MHz" line, an empty value or null text each
	// return false.
	EXPECT_TRUE(COSOperator::parseProcessorSpeed("processor\t: 0\ncpu MHz\t\t: 2294.608\ncache size\t: 1 KB\n", &mhz));
	EXPECT_EQ(mhz, 2295u);
	EXPECT_FALSE(COSOperator::parseProcessorSpeed("processor\t: 0\nmodel name\t: x\n", &mhz));
	EXPECT_FALSE(COSOperator::parseProcessorSpeed("cpu MHz\t\t: \n", &mhz));
	EXPECT_FALSE(COSOperator::parseProcessorSpeed(nullptr, &mhz));
}

TEST(OSOperator, VersionAndMemory)
{
	const core::stringc version = COSOperator::buildVersionText();
	// rfind at position 0 checks that the text starts with "Linux ".
	EXPECT_EQ(version.rfind("Linux ", 0), 0u) << version;
	Ref<COSOperator> op = Ref<COSOperator>::adopt(new COSOperator(version.c_str()));
	EXPECT_EQ(std::string(op->getOperationSystemVersion()), version);
	u32 total = 0;
	u32 available = 0;
	EXPECT_TRUE(op->getSystemMemory(&total, &available));
	EXPECT_GT(total, 0u);
	EXPECT_LE(available, total);
	// Without a video subsystem there is no clipboard: nothing to read.
	op->copyToClipboard("x");
	EXPECT_EQ(op->getTextFromClipboard(), nullptr);
}
