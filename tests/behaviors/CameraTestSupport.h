// A scene for the collision and camera behaviour tests: a scene manager with
// a cursor that a test moves (relative window coordinates) and a stopped
// virtual timer, and helpers to send mouse and key events.
#pragma once

#include "content/CKelvCameraSceneNode.h"
#include "engine/device/ICursorControl.h"
#include "engine/scene/SceneTestSupport.h"

namespace orv::scene::test
{
//! A cursor that stays where a test or a behaviour puts it.
class FakeCursor : public gui::ICursorControl
{
public:
	void setVisible(bool visible) override { Visible = visible; }
	bool isVisible() const override { return Visible; }
	void setPosition(s32 x, s32 y) override { setPosition(x / 640.0f, y / 480.0f); }
	void setPosition(const core::position2di& p) override { setPosition(p.X, p.Y); }
	void setPosition(f32 x, f32 y) override
	{
		Relative = core::position2df(x, y);
		++Moves;
	}
	void setPosition(const core::position2df& p) override { setPosition(p.X, p.Y); }
	const core::position2di& getPosition() override
	{
		Pixels = core::position2di(static_cast<s32>(Relative.X * 640), static_cast<s32>(Relative.Y * 480));
		return Pixels;
	}
	core::position2df getRelativePosition() override { return Relative; }
	void setReferenceRect(const core::recti* rect = nullptr) override { (void)rect; }

	//! Where the user put the mouse (not counted as a move by the program).
	void user(f32 x, f32 y) { Relative = core::position2df(x, y); }

	core::position2df Relative = core::position2df(0.5f, 0.5f);
	core::position2di Pixels;
	bool Visible = true;
	u32 Moves = 0;
};

struct CameraSceneFixture : ::testing::Test
{
	CameraSceneFixture() : Time(1000)
	{
		Driver = new RecordingDriver();
		Cursor = new FakeCursor();
		Manager = new CSceneManager(Driver, nullptr, Cursor, nullptr);
		Manager->setTimer(Time.get());
	}
	~CameraSceneFixture() override
	{
		Manager->drop();
		Cursor->drop();
		Driver->drop();
	}

	CKelvCameraSceneNode* addCamera(const core::vector3df& position, const core::vector3df& target, bool active = true)
	{
		auto* camera = new CKelvCameraSceneNode(Manager, Manager, -1, position, target);
		camera->drop();
		if (active)
			Manager->setActiveCamera(camera);
		camera->updateAbsoluteTransformation();
		return camera;
	}
	template <class T> T* attach(ISceneNode* node, T* behavior)
	{
		node->addAnimator(behavior);
		behavior->drop();
		return behavior;
	}
	//! Runs the animators of the whole tree at the time.
	void frame(u32 time)
	{
		Time.set(time);
		Manager->getRoot()->animateTree(time);
		Manager->getRoot()->updateAbsoluteTransformation();
		for (ISceneNode* child : Manager->getRoot()->getChildren())
			child->updateAbsoluteTransformation();
	}
	static SEvent mouse(EMOUSE_INPUT_EVENT kind, f32 wheel = 0.0f)
	{
		SEvent e;
		e.EventType = EET_MOUSE_INPUT_EVENT;
		e.MouseInput.Event = kind;
		e.MouseInput.X = 0;
		e.MouseInput.Y = 0;
		e.MouseInput.Wheel = wheel;
		return e;
	}
	static SEvent key(s32 code, bool pressed)
	{
		SEvent e;
		e.EventType = EET_KEY_INPUT_EVENT;
		e.KeyInput.Char = 0;
		e.KeyInput.Key = code;
		e.KeyInput.PressedDown = pressed;
		e.KeyInput.Shift = false;
		e.KeyInput.Control = false;
		return e;
	}

	StoppedTimer Time;
	RecordingDriver* Driver;
	FakeCursor* Cursor;
	CSceneManager* Manager;
};
} // namespace orv::scene::test
