// The 3D sound node of documents ("k3ds"): plays a sound file through the
// sound engine at the node's position (or flat, as a 2D sound) in one of
// four modes: nothing, random (once at a time, with a random pause between
// plays), looping, or once. Sounds start on the first frame in which the
// node is animated; removing the node or changing what it plays stops them.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/scene/ISceneNode.h"

namespace snd
{
class IPlayingSound;
class ISoundEngine;
} // namespace snd

namespace orv::kelv
{
class CKelvDeserializer;

enum E_KELV_SOUND_PLAY_MODE : u32
{
	EKSPM_NOTHING = 0,
	EKSPM_RANDOM = 1,
	EKSPM_LOOPING = 2,
	EKSPM_PLAY_ONCE = 3
};

//! The play mode names of "PlayMode", null-terminated.
extern const c8* const KelvSoundPlayModeNames[];

class CKelv3DSoundSceneNode : public scene::ISceneNode
{
public:
	CKelv3DSoundSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);
	~CKelv3DSoundSceneNode() override;

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	//! Animates as the base does, then moves, starts and restarts the sound.
	void animateTree(u32 timeMs) override;
	//! Stops the sound (the play mode stays), then leaves the parent.
	void remove(scene::ISceneChangeObserver* observer = nullptr) override;
	void render() override {}
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;

	const core::stringc& getSoundFileName() const { return FileName; }
	//! Each of these three stops the sound when the value changes.
	void setSoundFileName(const core::stringc& name);
	void setPlayMode(u32 mode);
	void setPlayAs2D(bool flat);
	u32 getPlayMode() const { return PlayMode; }
	bool isPlayedAs2D() const { return PlayAs2D; }
	//! Clamped to 0..1; a playing sound takes it at once.
	void setVolume(f32 volume);
	f32 getVolume() const { return Volume; }
	f32 getMinDistance() const { return MinDistance; }
	f32 getMaxDistance() const { return MaxDistance; }
	void setDistances(f32 minDistance, f32 maxDistance);
	void setIntervals(s32 minMs, s32 maxMs);
	s32 getMinInterval() const { return MinInterval; }
	s32 getMaxInterval() const { return MaxInterval; }

	//! The sound playing now, or null.
	snd::IPlayingSound* getPlayingSound() const { return Sound; }
	//! When the next random play may start (0: no wait).
	u32 getNextStartTime() const { return NextStart; }

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "SoundFileName", "Volume" (percent), "PlayMode", "PlayAs2D",
	//! "3DRadius", "MinTimeMsInterval" and "MaxTimeMsInterval" after the
	//! common node properties.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	//! The engine of the editor services, or null.
	static snd::ISoundEngine* soundEngine();
	//! Starts the sound paused, sets it up and lets it play; false when it
	//! could not be started.
	bool startSound(bool looped);
	void stopSound();
	//! Stops the sound and forgets that it played once.
	void restart();
	//! A failed start: the node stops trying.
	void giveUp();

	core::stringc FileName;
	f32 Volume = 1.0f;
	u32 PlayMode = EKSPM_LOOPING;
	bool PlayAs2D = false;
	f32 MinDistance = 100.0f;
	f32 MaxDistance = -1.0f;
	s32 MinInterval = 1000;
	s32 MaxInterval = 5000;
	core::aabbox3df Box = core::aabbox3df(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f);

	snd::IPlayingSound* Sound = nullptr;
	u32 NextStart = 0;
	u32 PlayedOnce = 0;
};
} // namespace orv::kelv
