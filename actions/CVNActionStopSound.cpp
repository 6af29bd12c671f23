/*
 * Holds a grabbed reference to the sound engine, dropped by the destructor; execute needs a
 * current node and a manager as well as the engine before stopping all sounds.
 */
#include "actions/CVNActionStopSound.h"

#include "sound/ISoundEngine.h"

namespace orv::kelv
{
CVNActionStopSound::CVNActionStopSound(snd::ISoundEngine* soundEngine) : SoundEngine(soundEngine)
{
	setDebugName("CVNActionStopSound");
	if (SoundEngine)
		SoundEngine->grab();
}

CVNActionStopSound::~CVNActionStopSound()
{
	if (SoundEngine)
		SoundEngine->drop();
}

void CVNActionStopSound::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	if (current && manager && SoundEngine && Record.StopMode == 0)
		SoundEngine->stopAllSounds();
}
} // namespace orv::kelv
