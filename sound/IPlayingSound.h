// A sound that plays (or waits paused). The engine keeps its own reference
// while the sound plays; a handle returned to the caller is one more
// reference, given back with drop().
#pragma once

#include "sound/ISoundSource.h"

namespace snd
{
class IPlayingSound : public IRefCounted
{
public:
	virtual ISoundSource* getSoundSource() = 0;

	virtual void setIsPaused(bool paused = true) = 0;
	virtual bool getIsPaused() = 0;
	//! Stops the sound for good; it counts as finished.
	virtual void stop() = 0;
	virtual bool isFinished() = 0;

	//! 0 to 1.
	virtual void setVolume(f32 volume) = 0;
	virtual f32 getVolume() = 0;
	//! -1 (left) to 1 (right), for 2D sounds.
	virtual void setPan(f32 pan) = 0;
	virtual f32 getPan() = 0;

	virtual void setIsLooped(bool looped) = 0;
	virtual bool isLooped() = 0;

	virtual bool is3D() = 0;
	virtual void setMinDistance(f32 minDistance) = 0;
	virtual f32 getMinDistance() = 0;
	virtual void setMaxDistance(f32 maxDistance) = 0;
	virtual f32 getMaxDistance() = 0;
	virtual void setPosition(vec3df position) = 0;
	virtual vec3df getPosition() = 0;
	//! Stored only; the software placement applies no Doppler shift.
	virtual void setVelocity(vec3df velocity) = 0;
	virtual vec3df getVelocity() = 0;

	//! Play position in milliseconds; -1 when not known.
	virtual s32 getPlayPosition() = 0;
	virtual bool setPlayPosition(s32 milliseconds) = 0;
	//! 1 is normal speed; the pitch changes with it.
	virtual bool setPlaybackSpeed(f32 speed = 1.0f) = 0;
	virtual f32 getPlaybackSpeed() = 0;
	//! Length in milliseconds, -1 when not known.
	virtual s32 getPlayLength() = 0;
};

//! Short name used by parts of the player.
using ISound = IPlayingSound;
} // namespace snd
