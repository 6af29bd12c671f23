// Plays a sound file (type 5) through the list's sound engine: in 2D, or in
// 3D at a position that may be relative to a node.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionPlaySound : public CVNRecordActionBase<CVNActionPlaySound, SKelvPlaySoundAction, EKAT_PLAY_SOUND>
{
public:
	//! Grabs the sound engine (may be null: the action then plays nothing).
	explicit CVNActionPlaySound(snd::ISoundEngine* soundEngine = nullptr);
	~CVNActionPlaySound() override;

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;

	CVNActionPlaySound* makeEmpty() const { return new CVNActionPlaySound(SoundEngine); }

private:
	snd::ISoundEngine* SoundEngine;
};
} // namespace orv::kelv
