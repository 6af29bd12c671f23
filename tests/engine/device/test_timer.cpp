#include <gtest/gtest.h>

#include "engine/device/CTimer.h"

using namespace orv;

namespace
{
// The timer reads this clock instead of the monotonic one, so the virtual
// time rules are checked without waiting.
u32 FakeNow = 0;
u32 fakeClock()
{
	return FakeNow;
}

class TimerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CTimer::setClockSource(&fakeClock);
		FakeNow = 5000;
		timer = Ref<CTimer>::adopt(new CTimer());
		// Bring the shared state to a known start.
		while (timer->isStopped())
			timer->start();
		timer->setSpeed(1.0f);
		timer->setTime(1000);
	}
	void TearDown() override { CTimer::setClockSource(nullptr); }

	//! Lets real time pass and samples it as run() does.
	void advance(u32 ms)
	{
		FakeNow += ms;
		timer->tick();
	}

	Ref<CTimer> timer;
};
} // namespace

TEST_F(TimerTest, VirtualTimeFollowsTicksNotTheClockAlone)
{
	EXPECT_EQ(timer->getTime(), 1000u);
	FakeNow += 250; // not sampled yet
	EXPECT_EQ(timer->getTime(), 1000u);
	EXPECT_EQ(timer->getRealTime(), 5250u);
	timer->tick();
	EXPECT_EQ(timer->getTime(), 1250u);
}

TEST_F(TimerTest, StopsNestAndTheStoppedTimeIsSkipped)
{
	advance(100);
	timer->stop();
	timer->stop();
	EXPECT_TRUE(timer->isStopped());
	advance(500);
	EXPECT_EQ(timer->getTime(), 1100u);
	timer->start();
	EXPECT_TRUE(timer->isStopped()); // two stops need two starts
	advance(500);
	EXPECT_EQ(timer->getTime(), 1100u);
	timer->start();
	EXPECT_FALSE(timer->isStopped());
	EXPECT_EQ(timer->getTime(), 1100u); // no jump on start
	advance(40);
	EXPECT_EQ(timer->getTime(), 1140u);
}

TEST_F(TimerTest, StartWithoutStopKeepsTheClockRunning)
{
	timer->start();
	EXPECT_FALSE(timer->isStopped());
	advance(30);
	EXPECT_EQ(timer->getTime(), 1030u);
}

TEST_F(TimerTest, SpeedScalesElapsedTimeAndNegativeIsZero)
{
	advance(100);
	timer->setSpeed(0.5f);
	EXPECT_EQ(timer->getTime(), 1100u);
	advance(300);
	EXPECT_EQ(timer->getTime(), 1250u);
	timer->setSpeed(-2.0f);
	EXPECT_EQ(timer->getSpeed(), 0.0f);
	advance(1000);
	EXPECT_EQ(timer->getTime(), 1250u);
}

TEST_F(TimerTest, StateIsSharedBetweenTimersAndSurvivesClockWrap)
{
	Ref<CTimer> other = Ref<CTimer>::adopt(new CTimer());
	other->setTime(7);
	EXPECT_EQ(timer->getTime(), 7u);
	timer->stop();
	EXPECT_TRUE(other->isStopped());
	other->start();

	FakeNow = 0xFFFFFFF0u;
	timer->setTime(0);
	advance(0x20);
	EXPECT_EQ(timer->getTime(), 0x20u);
}
