// Reads a block of bytes as a whole document with its behaviours and action
// lists, then animates every scene for a few frames of virtual time, so that
// the behaviour and action record readers and the behaviours built from
// them all run. Variables go to a variable store of the player's kind;
// script-defined behaviours and actions hand their script text to a script
// engine that only records it.
// Returns false when the load result is out of range.
#pragma once

#include "actions/VNTestControl.h"
#include "behaviors/CKelvBehaviorFactory.h"
#include "behaviors/RecordingScriptEngine.h"
#include "engine/device/CTimer.h"
#include "fuzz/document_content_exercise.h"

namespace orv::test
{
inline bool exerciseKelvBehaviors(const u8* bytes, size_t size, s32* resultOut = nullptr)
{
	if (size > 0x7FFFFFFF)
		return true;
	SExercisedDocument exercised(bytes, size);
	// A stopped timer counts as stopped until it is started again.
	struct SStoppedTimer
	{
		SStoppedTimer() : Timer(new CTimer()) { Timer->stop(); }
		~SStoppedTimer()
		{
			Timer->start();
			Timer->drop();
		}
		CTimer* operator->() const { return Timer; }
		CTimer* Timer;
	} timer;
	timer->setTime(1000);
	exercised.Source->setTimer(timer.Timer);
	kelv::CKelvDocument* document = exercised.Document.get();
	scene::CKelvBehaviorReader behaviors;
	document->setBehaviorReader(&behaviors);
	const s32 result = document->load(exercised.File.get());
	if (resultOut)
		*resultOut = result;
	if (result != kelv::EKLR_SUCCESS)
		return result >= kelv::EKLR_SUCCESS && result <= kelv::EKLR_NOT_A_DOCUMENT;
	for (u32 i = 0; i < document->getSceneCount(); ++i)
	{
		scene::ISceneManager* manager = document->getScene(static_cast<s32>(i))->getSceneManager();
		if (!manager)
			continue;
		kelv::test::CTestControl control(manager);
		Ref<script::test::RecordingScriptEngine> engine =
			Ref<script::test::RecordingScriptEngine>::adopt(new script::test::RecordingScriptEngine());
		control.Engine = engine.get();
		for (u32 frame = 0; frame < 3; ++frame)
		{
			timer->setTime(1000 + 700 * frame);
			manager->drawScene();
		}
	}
	return true;
}
} // namespace orv::test
