/*
 * Checks that a message box answers from an environment variable, returning the named button when
 * the box offers it and its default button otherwise, and that each answer is logged. The fixture
 * routes log text to a recorder before creating the box. Afterwards the variable is set back to
 * "default".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/device/IMessageBox.h"

using namespace orv;

namespace
{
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

// Every box is answered from the environment, so none is ever shown here.
class MessageBoxTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		logger = Ref<CLogger>::adopt(new CLogger(&log));
		os::Printer::setLogger(logger.get());
		box = Ref<IMessageBox>::adopt(createMessageBox());
	}
	void TearDown() override
	{
		os::Printer::setLogger(nullptr);
		// The variable is left at "default", so later boxes in the process also answer without
		// being shown.
		setenv(MESSAGE_BOX_ANSWER_VARIABLE, "default", 1);
	}

	LogRecorder log;
	Ref<CLogger> logger;
	Ref<IMessageBox> box;
};
} // namespace

TEST_F(MessageBoxTest, AnswersFromTheEnvironmentOrWithTheDefaultButton)
{
	// Defaults by button set: OK for OK, Cancel for Cancel/Try/Continue, Yes for Yes/No/Cancel,
	// Retry for Retry/Cancel. An empty setting also gives the default.
	const struct
	{
		const char* setting;
		EMESSAGE_BOX_BUTTONS buttons;
		EMESSAGE_BOX_ANSWER answer;
	} cases[] = {
		{"default", EMBB_OK, EMBA_OK},
		{"continue", EMBB_CANCEL_TRY_CONTINUE, EMBA_CONTINUE},
		{"TryAgain", EMBB_CANCEL_TRY_CONTINUE, EMBA_TRY_AGAIN},
		{"default", EMBB_CANCEL_TRY_CONTINUE, EMBA_CANCEL},
		{"no", EMBB_YES_NO, EMBA_NO},
		// an answer the box does not offer gives its default
		{"yes", EMBB_OK, EMBA_OK},
		{"nonsense", EMBB_YES_NO_CANCEL, EMBA_YES},
		{"", EMBB_RETRY_CANCEL, EMBA_RETRY},
	};
	for (const auto& c : cases)
	{
		setenv(MESSAGE_BOX_ANSWER_VARIABLE, c.setting, 1);
		EXPECT_EQ(box->show("text", "caption", c.buttons, EMBI_WARNING), c.answer) << c.setting;
	}
}

TEST_F(MessageBoxTest, LogsTheAnswer)
{
	setenv(MESSAGE_BOX_ANSWER_VARIABLE, "continue", 1);
	box->show("No headset found.", "Oculus Rift Detection", EMBB_CANCEL_TRY_CONTINUE);
	// A single log line holds the caption, the text, the answer word and the "(automatic)" mark.
	ASSERT_EQ(log.lines.size(), 1u);
	EXPECT_EQ(log.lines[0],
		"Message box \"Oculus Rift Detection\": \"No headset found.\" answered continue (automatic)");
}
