// Shared pieces of the scene tests: a driver that records what the scene
// manager asks of it, a node whose box, passes and materials a test sets,
// an animator that runs a test's code, a logger that keeps warnings, and a
// stopped virtual timer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ILogger.h"
#include "engine/device/CTimer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/CNullDriver.h"

namespace orv::scene::test
{
//! Appends a line per call the scene manager makes on the driver.
class RecordingDriver : public video::CNullDriver
{
public:
	RecordingDriver(const core::dimension2du& size = core::dimension2du(640, 480))
		: video::CNullDriver(nullptr, size)
	{
	}

	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
	{
		Transforms[state] = mat;
		if (state == video::ETS_VIEW)
			Calls.push_back("view");
		else if (state == video::ETS_PROJECTION)
			Calls.push_back("projection");
	}
	void drawMeshBuffer(const scene::IMeshBuffer* mb) override
	{
		Calls.push_back("draw");
		Drawn.push_back(mb);
		video::CNullDriver::drawMeshBuffer(mb);
	}
	void deleteAllDynamicLights() override
	{
		Calls.push_back("deleteLights");
		video::CNullDriver::deleteAllDynamicLights();
	}
	void drawStencilShadow(bool clear, video::SColor a, video::SColor b, video::SColor c, video::SColor d) override
	{
		Calls.push_back(clear ? "stencil(clear)" : "stencil");
		ShadowColor = a;
		(void)b;
		(void)c;
		(void)d;
	}
	void set2DTransform(bool enable, const core::matrix4& mat) override
	{
		Calls.push_back(enable ? "2d on" : "2d off");
		video::CNullDriver::set2DTransform(enable, mat);
	}
	const core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) const override
	{
		return Transforms[state];
	}
	u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
	//! Registers a renderer for a material type that reports transparency.
	s32 addTransparentRenderer()
	{
		struct Transparent : video::IMaterialRenderer
		{
			bool isTransparent() const override { return true; }
		};
		Transparent* renderer = new Transparent();
		const s32 type = addMaterialRenderer(renderer, "test_transparent");
		renderer->drop();
		return type;
	}

	core::matrix4 Transforms[video::ETS_COUNT];
	std::vector<std::string> Calls;
	std::vector<const scene::IMeshBuffer*> Drawn;
	video::SColor ShadowColor;
	u32 MaxLights = 8;
};

//! A node that draws nothing but records its render calls (with the pass)
//! into a shared trace.
class TestNode : public ISceneNode
{
public:
	TestNode(ISceneNode* parent, ISceneManager* manager, const std::string& name,
		std::vector<std::string>* trace = nullptr, E_SCENE_NODE_RENDER_PASS pass = ESNRP_SOLID)
		: ISceneNode(parent, manager), Trace(trace), Pass(pass)
	{
		setName(name.c_str());
	}

	void registerForRendering() override
	{
		if (isVisible() && Pass != ESNRP_NONE)
			getSceneManager()->registerForPass(this, Pass);
		ISceneNode::registerForRendering();
	}
	void render() override
	{
		if (Trace)
			Trace->push_back(std::string(getName()) + "@" + std::to_string(getSceneManager()->getCurrentRenderPass()));
	}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial* getMaterial(u32 index) override { return index < Materials.size() ? &Materials[index] : nullptr; }
	u32 getMaterialCount() const override { return static_cast<u32>(Materials.size()); }
	u32 getType() const override { return Type; }

	std::vector<std::string>* Trace;
	E_SCENE_NODE_RENDER_PASS Pass;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	std::vector<video::SMaterial> Materials;
	u32 Type = makeTypeCode('t', 'e', 's', 't');
};

//! Runs a function on every animate call; optionally receives events.
class FunctionAnimator : public ISceneNodeAnimator
{
public:
	std::function<void(ISceneNode*, u32)> OnAnimate;
	std::function<bool(const SEvent&)> OnEventFn;
	s32 Type = ANIMATOR_TYPE_UNKNOWN;

	void animate(ISceneNode* node, u32 timeMs) override
	{
		if (OnAnimate)
			OnAnimate(node, timeMs);
	}
	ISceneNodeAnimator* clone(ISceneNode*, ISceneManager*) override
	{
		FunctionAnimator* copy = new FunctionAnimator();
		copy->OnAnimate = OnAnimate;
		copy->OnEventFn = OnEventFn;
		copy->Type = Type;
		return copy;
	}
	bool isEventReceiver() const override { return static_cast<bool>(OnEventFn); }
	bool OnEvent(const SEvent& event) override { return OnEventFn ? OnEventFn(event) : false; }
	s32 typeId() const override { return Type; }
};

//! Keeps the texts of warnings and errors while installed.
class CapturingLogger : public ILogger
{
public:
	CapturingLogger() { os::Printer::setLogger(this); }
	~CapturingLogger() override { os::Printer::setLogger(nullptr); }

	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c16*, ELOG_LEVEL) override {}
	void log(const c16*, const c16*, ELOG_LEVEL) override {}
	void log(const c8* text, const c8* hint, ELOG_LEVEL level) override
	{
		Messages.push_back({std::string(text) + " " + (hint ? hint : ""), level});
	}
	void log(const c8* text, ELOG_LEVEL level) override { Messages.push_back({text, level}); }

	bool has(const std::string& part, ELOG_LEVEL level) const
	{
		for (const auto& m : Messages)
			if (m.second == level && m.first.find(part) != std::string::npos)
				return true;
		return false;
	}
	bool hasWarning() const
	{
		for (const auto& m : Messages)
			if (m.second >= ELL_WARNING)
				return true;
		return false;
	}

	std::vector<std::pair<std::string, ELOG_LEVEL>> Messages;
};

//! A stopped virtual timer at a chosen time, shared with the device's clock.
class StoppedTimer
{
public:
	explicit StoppedTimer(u32 start)
	{
		Timer = new CTimer();
		Timer->stop();
		Timer->setTime(start);
	}
	~StoppedTimer()
	{
		Timer->start();
		Timer->drop();
	}
	void set(u32 time) { Timer->setTime(time); }
	ITimer* get() const { return Timer; }

private:
	ITimer* Timer;
};

//! A scene manager on a recording driver with a stopped timer at 1000 ms.
struct SceneFixture : ::testing::Test
{
	SceneFixture() : Time(1000)
	{
		Driver = new RecordingDriver();
		Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr);
		Manager->setTimer(Time.get());
	}
	~SceneFixture() override
	{
		Manager->drop();
		Driver->drop();
	}

	TestNode* addNode(const std::string& name, E_SCENE_NODE_RENDER_PASS pass = ESNRP_SOLID, ISceneNode* parent = nullptr)
	{
		TestNode* node = new TestNode(parent ? parent : Manager, Manager, name, &Trace, pass);
		node->drop();
		return node;
	}
	s32 parameter(const c8* name) { return Manager->getParameters()->getAttributeAsInt(name); }

	StoppedTimer Time;
	RecordingDriver* Driver;
	CSceneManager* Manager;
	std::vector<std::string> Trace;
};
} // namespace orv::scene::test
