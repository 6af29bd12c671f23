// The device with the null driver type: no window, so no display is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "DeviceTestSupport.h"
#include "engine/core/ILogger.h"
#include "engine/device/CDeviceSDL.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/ITimer.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/gui/IGUIEnvironment.h"

using namespace orv;
using namespace devtest;

namespace
{
// Only the null driver type and the receiver are set; every other field keeps its default, so the
// device opens no window.
SDeviceCreationParameters nullParameters(IEventReceiver* receiver)
{
	SDeviceCreationParameters p;
	p.DriverType = video::EDT_NULL;
	p.EventReceiver = receiver;
	return p;
}
} // namespace

TEST(NullDevice, LogsVersionAndHasNoWindow)
{
	Recorder rec;
	SDeviceCreationParameters p = nullParameters(&rec);
	// The device is adopted into a Ref, so resetting the Ref drops it; the checks on the process
	// logger at the end depend on that.
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
	ASSERT_TRUE(device);

	EXPECT_TRUE(rec.logged("Orvane Engine version 1.5", ELL_INFORMATION));
	EXPECT_FALSE(rec.loggedStartingWith("Warning: The library version"));
	EXPECT_STREQ(device->getVersion(), "1.5");
	EXPECT_EQ(device->getColorFormat(), 1);
	ASSERT_NE(device->getVideoDriver(), nullptr); // the built-in null driver
	EXPECT_NE(device->getGUIEnvironment(), nullptr); // made once there is a driver
	EXPECT_NE(device->getFileSystem(), nullptr);
	EXPECT_NE(device->getTimer(), nullptr);
	EXPECT_NE(device->getOSOperator(), nullptr);
	EXPECT_FALSE(device->isWindowActive());
	EXPECT_FALSE(device->isWindowFocused());
	EXPECT_FALSE(device->isWindowMinimized());
	EXPECT_EQ(static_cast<CDeviceSDL*>(device.get())->getSDLWindow(), nullptr);
	// With no window the cursor has no place and reports (-1, -1).
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2di(-1, -1));
	device->setWindowCaption(u"no window"); // harmless without a window
	core::array<SJoystickInfo> joysticks;
	EXPECT_FALSE(device->enableJoysticks(joysticks));

	// The process-wide logger entry is the device's logger while it lives.
	EXPECT_EQ(os::Printer::getLogger(), device->getLogger());
	// Resetting the Ref drops the device, and that must clear the process-wide logger entry.
	device = Ref<OrvaneDevice>();
	EXPECT_EQ(os::Printer::getLogger(), nullptr);
}

TEST(NullDevice, WarnsOnVersionMismatchAndSharesTheProcessLogger)
{
	Recorder rec;
	SDeviceCreationParameters p = nullParameters(&rec);
	p.CompiledVersion = "1.4";
	// CompiledVersion differs from the library's "1.5", so the device logs the mismatch warning on
	// creation.
	Ref<OrvaneDevice> first = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
	ASSERT_TRUE(first);
	EXPECT_TRUE(rec.logged("Warning: The library version of the Orvane Engine (1.5) does not match the version the "
						   "application was compiled with (1.4). This may cause problems.",
		ELL_WARNING));

	Recorder rec2;
	p = nullParameters(&rec2);
	Ref<OrvaneDevice> second = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(p));
	ASSERT_TRUE(second);
	// The second device reuses the logger the first one set up instead of making its own.
	EXPECT_EQ(second->getLogger(), first->getLogger());
	// The shared logger now reports to the second device's receiver.
	os::Printer::log("hello", ELL_WARNING);
	EXPECT_TRUE(rec2.logged("hello", ELL_WARNING));

	// Dropping the first device keeps the logger for the second.
	first = Ref<OrvaneDevice>();
	EXPECT_EQ(os::Printer::getLogger(), second->getLogger());
	second = Ref<OrvaneDevice>();
	EXPECT_EQ(os::Printer::getLogger(), nullptr);
}

TEST(NullDevice, CloseDeviceEndsRunOncePerCloseAndLaterEventsStillArrive)
{
	Recorder rec;
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(nullParameters(&rec)));
	ASSERT_TRUE(device);
	EXPECT_TRUE(device->run());

	// run() stays true until a close is requested; calling closeDevice twice must still end only
	// one run().
	device->closeDevice();
	device->closeDevice(); // still one quit request
	SDL_Event user;
	SDL_zero(user);
	user.type = SDL_USEREVENT;
	// The user data goes through pointer-sized integers, so the test also checks that the negative
	// -3 keeps its sign.
	user.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(7));
	user.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(-3));
	ASSERT_EQ(SDL_PushEvent(&user), 1);

	EXPECT_FALSE(device->run());
	ASSERT_EQ(rec.events.size(), 1u); // queued behind the quit request, still handled
	EXPECT_EQ(rec.events[0].EventType, EET_USER_EVENT);
	EXPECT_EQ(rec.events[0].UserEvent.UserData1, 7);
	EXPECT_EQ(rec.events[0].UserEvent.UserData2, -3);
	// The quit request was used up by the previous run(), so the device runs again.
	EXPECT_TRUE(device->run());
}

TEST(NullDevice, SleepWithPauseKeepsVirtualTime)
{
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(nullParameters(nullptr)));
	ASSERT_TRUE(device);
	ITimer* timer = device->getTimer();
	// Starts from a known virtual time of 500 so that any advance during the paused sleep would
	// show.
	timer->setTime(500);
	device->sleep(5, true);
	timer->tick();
	// Sleeping with pause stops the virtual clock only for the sleep: after tick() the time is
	// still 500 and the timer runs again.
	EXPECT_EQ(timer->getTime(), 500u);
	EXPECT_FALSE(timer->isStopped());
}

// The user receiver and the scene manager write to one shared trace, so each test can read the
// order of delivery and where it stopped.
class DeliveryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Both factories are installed before the device is created, because the device asks them
		// for its driver and scene manager while it is being built.
		installStubDriver();
		installRecordingSceneManager();
		rec.trace = TraceReceiver{&trace, "user", false};
		device = Ref<OrvaneDevice>::adopt(createDeviceFromParameters(nullParameters(&rec)));
		ASSERT_TRUE(device);
		ASSERT_NE(device->getVideoDriver(), nullptr);
		ASSERT_NE(device->getGUIEnvironment(), nullptr);
		ASSERT_EQ(device->getSceneManager(), lastSceneManager());
		// The scene manager's receiver can only be set once the device has made it.
		lastSceneManager()->Receiver = TraceReceiver{&trace, "scene", false};
	}
	void TearDown() override
	{
		// The device is dropped before the factory is removed, so its driver goes through the
		// stub's drop and is counted.
		device = Ref<OrvaneDevice>();
		removeStubDriver();
		scene::setSceneManagerFactory(nullptr);
		// Each stub driver the factory created must have been dropped through it.
		EXPECT_EQ(driverLog().Created, driverLog().Dropped);
	}

	SEvent keyEvent()
	{
		SEvent e;
		e.EventType = EET_KEY_INPUT_EVENT;
		e.KeyInput = {u'a', 65, true, false, false};
		return e;
	}

	std::vector<std::string> trace;
	Recorder rec;
	Ref<OrvaneDevice> device;
};

TEST_F(DeliveryTest, UserThenGUIThenSceneManagerUntilAbsorbed)
{
	EXPECT_EQ(device->getGUIEnvironment()->getUserEventReceiver(), &rec);
	EXPECT_FALSE(device->postEvent(keyEvent()));
	// No receiver absorbs the event, so it goes on to the scene manager and postEvent returns
	// false; the GUI writes nothing to the trace.
	EXPECT_EQ(trace, (std::vector<std::string>{"user", "scene"}));

	trace.clear();
	rec.trace.Absorb = true;
	EXPECT_TRUE(device->postEvent(keyEvent()));
	// When the user receiver absorbs the event, the scene manager never sees it.
	EXPECT_EQ(trace, (std::vector<std::string>{"user"}));

	trace.clear();
	rec.trace.Absorb = false;
	lastSceneManager()->Receiver.Absorb = true;
	// An event absorbed by the scene manager makes postEvent return true.
	EXPECT_TRUE(device->postEvent(keyEvent()));
	EXPECT_EQ(trace, (std::vector<std::string>{"user", "scene"}));
}

TEST_F(DeliveryTest, InputSceneManagerReplacesTheDefaultUntilCleared)
{
	Ref<RecordingSceneManager> input = Ref<RecordingSceneManager>::adopt(new RecordingSceneManager());
	input->Receiver = TraceReceiver{&trace, "input", false};
	device->setInputSceneManager(input.get());
	// Two references: the test's Ref and the one the device holds while the input scene manager is
	// set.
	EXPECT_EQ(input->getReferenceCount(), 2);
	device->postEvent(keyEvent());
	EXPECT_EQ(trace, (std::vector<std::string>{"user", "input"}));

	trace.clear();
	device->setInputSceneManager(nullptr);
	// Clearing the input scene manager releases the device's reference and sends events to the
	// default scene manager again.
	EXPECT_EQ(input->getReferenceCount(), 1);
	device->postEvent(keyEvent());
	EXPECT_EQ(trace, (std::vector<std::string>{"user", "scene"}));
}

TEST_F(DeliveryTest, NewReceiverReachesLoggerAndGUI)
{
	Recorder other;
	// Changing the receiver also redirects the GUI's user receiver and the log output, so the old
	// receiver gets nothing more.
	device->setEventReceiver(&other);
	EXPECT_EQ(device->getEventReceiver(), &other);
	EXPECT_EQ(device->getGUIEnvironment()->getUserEventReceiver(), &other);
	os::Printer::log("to the new receiver", ELL_ERROR);
	EXPECT_TRUE(other.logged("to the new receiver", ELL_ERROR));
	EXPECT_FALSE(rec.logged("to the new receiver", ELL_ERROR));
}
