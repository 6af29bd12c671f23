// A playing sound: its place in the decoded data (shared with other sounds
// of the source, or a stream of its own refilled while it plays), its volume,
// pan and 3D parameters, and the mixing of its frames into the output.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "sound/CSoundSource.h"
#include "sound/IPlayingSound.h"

namespace snd
{
//! The listener as the software placement sees it.
struct SListener
{
	vec3df Position{0, 0, 0};
	vec3df LookDirection{0, 0, 1};
	vec3df UpVector{0, 1, 0};
	vec3df Velocity{0, 0, 0};
};

//! What the engine's placement needs besides the listener.
struct SPlacementSettings
{
	f32 MasterVolume = 1.f;
	f32 RolloffFactor = 1.f;
	bool LinearRolloff = false;
};

class CPlayingSound : public IPlayingSound
{
public:
	CPlayingSound(std::shared_ptr<std::recursive_mutex> lock, CSoundSource* source, SPlayData data, bool is3D,
		vec3df position, bool looped, bool paused);
	~CPlayingSound() override;

	// IPlayingSound
	ISoundSource* getSoundSource() override { return Source; }
	void setIsPaused(bool paused = true) override;
	bool getIsPaused() override;
	void stop() override;
	bool isFinished() override;
	void setVolume(f32 volume) override;
	f32 getVolume() override;
	void setPan(f32 pan) override;
	f32 getPan() override;
	void setIsLooped(bool looped) override;
	bool isLooped() override;
	bool is3D() override { return Is3D; }
	void setMinDistance(f32 minDistance) override;
	f32 getMinDistance() override;
	void setMaxDistance(f32 maxDistance) override;
	f32 getMaxDistance() override;
	void setPosition(vec3df position) override;
	vec3df getPosition() override;
	void setVelocity(vec3df velocity) override;
	vec3df getVelocity() override;
	s32 getPlayPosition() override;
	bool setPlayPosition(s32 milliseconds) override;
	bool setPlaybackSpeed(f32 speed = 1.0f) override;
	f32 getPlaybackSpeed() override;
	s32 getPlayLength() override;

	// Used by the engine, under its lock.
	CSoundSource* getSource() const { return Source; }
	bool isActive() const { return !Finished && !Paused; }
	//! Works out the left and right gains from the volume and the pan, or
	//! for a 3D sound from the listener and the distances.
	void updatePlacement(const SListener& listener, const SPlacementSettings& settings);
	//! Adds frameCount output frames (stereo, outputRate) into accumulator.
	void mix(s32* accumulator, s32 frameCount, s32 outputRate);
	//! Ends the sound and lets go of its data (engine shutdown, source removed).
	void finish();

	f32 getLeftGain() const { return GainLeft; }
	f32 getRightGain() const { return GainRight; }

private:
	bool nextWindow();
	void mixDirect(s32* accumulator, s32 first, s32 count);
	s32 readStream();

	std::shared_ptr<std::recursive_mutex> Lock;
	CSoundSource* Source;
	std::shared_ptr<const SPcmData> Pcm;
	IAudioStream* Stream;
	SAudioStreamFormat StreamFormat;
	s32 ChannelCount;
	s32 SampleRate;

	//! The frames the mixer reads now: all of the decoded data, or the last
	//! block read from the stream.
	const s16* Window = nullptr;
	s32 WindowFrames = 0;
	//! Stream frame at which the window starts.
	s64 WindowStart = 0;
	//! Fractional read position inside the window.
	f64 Pos = 0.0;
	std::vector<s16> StreamBuffer;

	const bool Is3D;
	bool Looped;
	bool Paused;
	bool Finished = false;
	f32 Volume = 1.f;
	f32 Pan = 0.f;
	f32 Speed = 1.f;
	f32 MinDistance = 1.f;
	f32 MaxDistance = 1.0e9f;
	vec3df Position;
	vec3df Velocity;
	f32 GainLeft = 1.f;
	f32 GainRight = 1.f;
};
} // namespace snd
