// Stops every sound of the list's sound engine (type 6, stop mode 0; the
// other modes do nothing).
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionStopSound : public CVNRecordActionBase<CVNActionStopSound, SKelvStopSoundAction, EKAT_STOP_SOUND>
{
public:
	//! Grabs the sound engine (may be null).
	explicit CVNActionStopSound(snd::ISoundEngine* soundEngine = nullptr);
	~CVNActionStopSound() override;

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;

	CVNActionStopSound* makeEmpty() const { return new CVNActionStopSound(SoundEngine); }

private:
	snd::ISoundEngine* SoundEngine;
};
} // namespace orv::kelv
