/*
 * Starts a sound paused, in 2D or at a 3D position, applies volume and distance limits, then
 * unpauses it. The engine is grabbed for the action's lifetime, and clones made through makeEmpty
 * grab the same engine again.
 */
#include "actions/CVNActionPlaySound.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "sound/IPlayingSound.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
CVNActionPlaySound::CVNActionPlaySound(snd::ISoundEngine* soundEngine) : SoundEngine(soundEngine)
{
	setDebugName("CVNActionPlaySound");
	if (SoundEngine)
		SoundEngine->grab();
}

CVNActionPlaySound::~CVNActionPlaySound()
{
	if (SoundEngine)
		SoundEngine->drop();
}

void CVNActionPlaySound::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	if (!current || !manager || !SoundEngine || Record.SoundFileName.empty())
		return;
	const c8* file = Record.SoundFileName.c_str();
	// Started paused, so that volume and distances are set before it is heard.
	snd::IPlayingSound* sound = nullptr;
	if (Record.PlayAs2D)
		sound = SoundEngine->play2D(file, Record.Looped, true, true);
	else
	{
		// The record's position is an offset added to the current node's position with UseCurrent,
		// otherwise to the node the relative id names; e.g. (0,2,0) on a node at (10,0,5) plays at
		// (10,2,5).
		core::vector3df position = Record.Position3D;
		if (Record.Relative.UseCurrent)
			position += current->getAbsolutePosition();
		else if (Record.Relative.Id != -1)
			if (scene::ISceneNode* relative = manager->findNodeById(Record.Relative.Id))
				position += relative->getAbsolutePosition();
		sound = SoundEngine->play3D(file, snd::vec3df(position.X, position.Y, position.Z), Record.Looped, true, true);
	}
	if (!sound)
		return;
	sound->setVolume(Record.Volume);
	if (!Record.PlayAs2D)
	{
		// Zero or negative distances leave the engine's defaults.
		if (Record.Radius3D > 0.0f)
			sound->setMinDistance(Record.Radius3D);
		if (Record.MaxDistance > 0.0f)
			sound->setMaxDistance(Record.MaxDistance);
	}
	sound->setIsPaused(false);
	sound->drop();
}
} // namespace orv::kelv
