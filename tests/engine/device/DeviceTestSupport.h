// Stand-ins for the parts the device creates from other layers: a null video
// driver that remembers its size and resizes, and a scene manager that
// records what it receives. Plus a receiver that records events and log lines.
#pragma once

#include <string>
#include <vector>

#include "engine/core/IReferenceCounted.h"
#include "engine/device/IGLContext.h"
#include "engine/device/orvEngineParts.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"

namespace devtest
{
using namespace orv;

//! A null driver (so that the GUI environment can make its built-in font)
//! that remembers the sizes the device gives it.
struct StubDriver : video::CNullDriver
{
	explicit StubDriver(const core::dimension2du& size) : video::CNullDriver(nullptr, size), Size(size) {}
	core::dimension2du Size;
	std::vector<core::dimension2du> Resizes;
	video::SGLContextFormat Format;
	bool HadGLContext = false;
};

//! What the last stub driver creation saw.
struct DriverFactoryLog
{
	int Created = 0;
	int Dropped = 0;
	StubDriver* Last = nullptr;
};
inline DriverFactoryLog& driverLog()
{
	static DriverFactoryLog log;
	return log;
}

inline StubDriver* stub(video::IVideoDriver* d)
{
	return static_cast<StubDriver*>(d);
}

//! Makes the device get a stub driver for every driver type.
inline void installStubDriver()
{
	driverLog() = DriverFactoryLog();
	video::SVideoDriverFactory f;
	f.create = [](const video::SVideoDriverCreation& c) -> video::IVideoDriver* {
		auto* d = new StubDriver(c.ScreenSize);
		if (c.GLContext)
		{
			d->HadGLContext = true;
			d->Format = c.GLContext->getFormat();
		}
		++driverLog().Created;
		driverLog().Last = d;
		return d;
	};
	f.drop = [](video::IVideoDriver* d) {
		++driverLog().Dropped;
		if (driverLog().Last == stub(d))
			driverLog().Last = nullptr;
		stub(d)->drop();
	};
	f.resize = [](video::IVideoDriver* d, const core::dimension2du& size) {
		stub(d)->Size = size;
		stub(d)->Resizes.push_back(size);
	};
	f.getScreenSize = [](video::IVideoDriver* d) { return stub(d)->Size; };
	video::setVideoDriverFactory(f);
}

inline void removeStubDriver()
{
	video::setVideoDriverFactory(video::SVideoDriverFactory());
}

//! A factory that can make no driver at all, as on a system without the
//! renderer asked for.
inline void installNoDrivers()
{
	video::SVideoDriverFactory f;
	f.create = [](const video::SVideoDriverCreation&) -> video::IVideoDriver* { return nullptr; };
	f.drop = [](video::IVideoDriver*) {};
	f.resize = [](video::IVideoDriver*, const core::dimension2du&) {};
	f.getScreenSize = [](video::IVideoDriver*) { return core::dimension2du(); };
	video::setVideoDriverFactory(f);
}

//! Records events into a shared trace under its name.
struct TraceReceiver
{
	std::vector<std::string>* Trace = nullptr;
	std::string Name;
	bool Absorb = false;

	bool record(const SEvent& e)
	{
		if (Trace && e.EventType != EET_LOG_TEXT_EVENT)
			Trace->push_back(Name);
		return Absorb;
	}
};

struct RecordingSceneManager : scene::CSceneManager
{
	RecordingSceneManager() : scene::CSceneManager(nullptr, nullptr, nullptr, nullptr) {}
	TraceReceiver Receiver;
	bool OnEvent(const SEvent& e) override { return Receiver.record(e); }
};

//! The device's scene manager: a recording one, reachable by the test.
inline RecordingSceneManager*& lastSceneManager()
{
	static RecordingSceneManager* m = nullptr;
	return m;
}

inline void installRecordingSceneManager()
{
	scene::setSceneManagerFactory([](video::IVideoDriver*, io::IFileSystem*, gui::ICursorControl*,
									  gui::IGUIEnvironment*) -> scene::ISceneManager* {
		lastSceneManager() = new RecordingSceneManager();
		return lastSceneManager();
	});
}

struct Recorder : IEventReceiver
{
	std::vector<SEvent> events;
	std::vector<std::pair<std::string, ELOG_LEVEL>> logs;
	TraceReceiver trace;
	bool absorbLogs = true;

	bool OnEvent(const SEvent& e) override
	{
		if (e.EventType == EET_LOG_TEXT_EVENT)
		{
			logs.emplace_back(e.LogEvent.Text, e.LogEvent.Level);
			return absorbLogs;
		}
		events.push_back(e);
		return trace.record(e);
	}

	bool logged(const std::string& text, ELOG_LEVEL level) const
	{
		for (const auto& l : logs)
			if (l.first == text && l.second == level)
				return true;
		return false;
	}
	bool loggedStartingWith(const std::string& prefix) const
	{
		for (const auto& l : logs)
			if (l.first.rfind(prefix, 0) == 0)
				return true;
		return false;
	}
};
} // namespace devtest
