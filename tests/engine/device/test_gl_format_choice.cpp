// The order of framebuffer formats a GL window asks for, against a system
// that accepts only some of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/device/orvGLFormatChoice.h"

using namespace orv;

namespace
{
// Collects the text of each log event so a test can compare exact messages; OnEvent returns true
// for every event, logged or not.
struct LogRecorder : IEventReceiver
{
	std::vector<std::string> lines;
	bool OnEvent(const SEvent& e) override
	{
		if (e.EventType == EET_LOG_TEXT_EVENT)
			lines.emplace_back(e.LogEvent.Text);
		return true;
	}
};

//! "d24s" = depth 24 with stencil, "d16" = depth 16 without, "x4" = 4 samples.
std::string describe(const video::SGLRequest& r)
{
	// The request is rendered as a short tag the fake system matches against: depth 24 with
	// stencil and 4 samples gives "d24sx4", and depth 16 without stencil or samples gives "d16".
	std::string s = "d" + std::to_string(r.DepthBits) + (r.Stencil ? "s" : "");
	if (r.Samples)
		s += "x" + std::to_string(r.Samples);
	return s;
}

class GLFormatChoiceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		logger = Ref<CLogger>::adopt(new CLogger(&log));
		os::Printer::setLogger(logger.get());
	}
	void TearDown() override { os::Printer::setLogger(nullptr); }

	//! An attempt that records what was asked and accepts only `accepted`.
	video::GLFormatAttempt system(std::vector<std::string> accepted)
	{
		// The lambda keeps its own copy of accepted and records each request before checking it.
		// So asked lists every attempt in call order, refused ones included.
		return [this, accepted](const video::SGLRequest& r) {
			asked.push_back(describe(r));
			for (const std::string& a : accepted)
				if (a == describe(r))
					return true;
			return false;
		};
	}

	LogRecorder log;
	Ref<CLogger> logger;
	std::vector<std::string> asked;
};
} // namespace

TEST_F(GLFormatChoiceTest, PlainFormatsAreAskedForInOrder)
{
	struct Case
	{
		const char* name;
		s32 colorBits;
		bool stencil;
		std::vector<std::string> accepted;
		bool found;
		std::vector<std::string> asked;
		bool stencilWarning;
	};
	// Read together, the cases fix the order d24s, d24, d16. The stencil form is tried only when
	// stencil was requested. With 16 colour bits the chain stops after d24. The warning appears
	// only when a stencil request had to be dropped.
	const Case cases[] = {
		{"first works", 32, true, {"d24s"}, true, {"d24s"}, false},
		{"stencil dropped", 32, true, {"d24"}, true, {"d24s", "d24"}, true},
		{"16-bit depth", 32, false, {"d16"}, true, {"d24", "d16"}, false},
		{"stencil dropped, then 16-bit depth", 32, true, {"d16"}, true, {"d24s", "d24", "d16"}, true},
		{"16-bit colour never asks 16-bit depth", 16, false, {"d16"}, false, {"d24"}, false},
		{"nothing works", 32, true, {}, false, {"d24s", "d24", "d16"}, true},
	};
	for (const Case& c : cases)
	{
		// SetUp runs once for the whole loop, so the recorded attempts and log lines are reset for
		// each case.
		asked.clear();
		log.lines.clear();
		video::SGLRequest request;
		request.ColorBits = c.colorBits;
		request.Stencil = c.stencil;
		request.DepthBits = 8; // whatever the caller asked: the plain formats start at 24
		EXPECT_EQ(video::chooseBaseGLFormat(request, system(c.accepted)), c.found) << c.name;
		EXPECT_EQ(asked, c.asked) << c.name;
		// Only the first log line is compared, so the stencil warning has to be the first message
		// logged.
		const bool warned = !log.lines.empty() &&
			log.lines[0] == "Cannot create a GL device with stencil buffer, disabling stencil shadows.";
		EXPECT_EQ(warned, c.stencilWarning) << c.name;
		if (c.stencilWarning)
		{
			EXPECT_FALSE(request.Stencil) << c.name;
		}
	}
}

TEST_F(GLFormatChoiceTest, MultisampledFormatsUseTheRequestedDepth)
{
	video::SGLRequest request;
	request.Stencil = true;
	// The depth of 32 passed in is used instead of the request's. Four samples are tried before
	// two, and acceptance at two leaves Samples at 2.
	EXPECT_TRUE(video::chooseMultisampledGLFormat(request, 32, system({"d32sx2"})));
	EXPECT_EQ(asked, (std::vector<std::string>{"d32sx4", "d32sx2"}));
	EXPECT_EQ(request.Samples, 2);

	asked.clear();
	video::SGLRequest plain;
	plain.DepthBits = 24;
	// Both sample counts are refused at depth 16. The request still carries its own depth of 24
	// and no samples afterwards.
	EXPECT_FALSE(video::chooseMultisampledGLFormat(plain, 16, system({})));
	EXPECT_EQ(asked, (std::vector<std::string>{"d16x4", "d16x2"}));
	// Refused: the request is the plain one again.
	EXPECT_EQ(plain.DepthBits, 24);
	EXPECT_EQ(plain.Samples, 0);
}
