// The sound engine behind ISoundEngine: sources, playing sounds, loaders,
// file openers and the listener, guarded by one lock; an output driver that
// takes the software mix; and an optional worker thread that runs the update
// every 50 ms.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/CPlayingSound.h"
#include "sound/CPluginLoader.h"
#include "sound/ISoundEngine.h"
#include "sound/drivers/ISoundOutput.h"

namespace snd
{
class CSoundEngine : public ISoundEngine
{
public:
	//! Mixing works in blocks of at most this many frames.
	static constexpr s32 MixBlockFrames = 2048;

	CSoundEngine(drv::ISoundOutput* output, s32 options);
	~CSoundEngine() override;

	//! The start every driver shares: loaders, plug-ins, worker thread.
	void start();

	// ISoundEngine
	const c8* getDriverName() override;
	IPlayingSound* play2D(const c8* soundFileName, bool playLooped = false, bool startPaused = false,
		bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT, bool enableSoundEffects = false) override;
	IPlayingSound* play2D(ISoundSource* source, bool playLooped = false, bool startPaused = false,
		bool track = false, bool enableSoundEffects = false) override;
	IPlayingSound* play3D(const c8* soundFileName, vec3df position, bool playLooped = false,
		bool startPaused = false, bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
		bool enableSoundEffects = false) override;
	IPlayingSound* play3D(ISoundSource* source, vec3df position, bool playLooped = false,
		bool startPaused = false, bool track = false, bool enableSoundEffects = false) override;
	void stopAllSounds() override;
	void setAllSoundsPaused(bool paused = true) override;
	ISoundSource* getSoundSource(s32 index) override;
	ISoundSource* getSoundSource(const c8* soundName, bool addIfNotFound = true) override;
	s32 getSoundSourceCount() override;
	ISoundSource* addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode = ESM_AUTO_DETECT,
		bool preload = false) override;
	ISoundSource* addSoundSourceFromMemory(const void* memory, s32 sizeInBytes, const c8* soundName,
		bool copyMemory = true) override;
	ISoundSource* addSoundSourceFromPCMData(const void* memory, s32 sizeInBytes, const c8* soundName,
		SAudioStreamFormat format, bool copyMemory = true) override;
	ISoundSource* addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName) override;
	void removeSoundSource(ISoundSource* source) override;
	void removeSoundSource(const c8* name) override;
	void removeAllSoundSources() override;
	void setSoundVolume(f32 volume) override;
	f32 getSoundVolume() override;
	void setListenerPosition(vec3df position, vec3df lookDirection, vec3df velocity = vec3df(0, 0, 0),
		vec3df upVector = vec3df(0, 1, 0)) override;
	void update() override;
	bool isCurrentlyPlaying(ISoundSource* source) override;
	bool isCurrentlyPlaying(const c8* soundName) override;
	void registerAudioStreamLoader(IAudioStreamLoader* loader) override;
	bool isMultiThreaded() const override;
	void addFileFactory(IFileFactory* fileFactory) override;
	void setDefault3DSoundMinDistance(f32 minDistance) override;
	f32 getDefault3DSoundMinDistance() override;
	void setDefault3DSoundMaxDistance(f32 maxDistance) override;
	f32 getDefault3DSoundMaxDistance() override;
	void setRolloffFactor(f32 rolloff) override;
	f32 getRolloffFactor() override;
	void setDopplerEffectParameters(f32 dopplerFactor = 1.0f, f32 distanceFactor = 1.0f) override;
	bool loadPlugins(const c8* path) override;
	void* getDriverInternalInterface() override;
	IPlayingSound* playMusic(const c8* fileName) override;

	// Used by sources, under the lock.
	std::shared_ptr<std::recursive_mutex> getLock() const { return Lock; }
	//! Asks the added file openers (the latest first), then the disk.
	IFileReader* openSoundFile(const std::string& name);
	//! Tries the loaders as described at the loader list; logs when none fits.
	IAudioStream* createAudioStream(IFileReader* file, const std::string& lowerName);

private:
	IPlayingSound* play(ISoundSource* source, bool is3D, vec3df position, bool looped, bool paused, bool track);
	CSoundSource* findSource(const std::string& lowerName) const;
	CSoundSource* findSource(ISoundSource* source) const;
	bool insertSource(CSoundSource* source);
	void releaseSource(CSoundSource* source);
	void internalUpdate();
	void workerLoop();

	std::shared_ptr<std::recursive_mutex> Lock;
	s32 Options;
	drv::ISoundOutput* Output;

	//! Sorted by lower-cased name.
	std::vector<CSoundSource*> Sources;
	//! The engine holds one reference to each.
	std::vector<CPlayingSound*> Sounds;
	//! Tried from the back (latest registered) to the front.
	std::vector<IAudioStreamLoader*> Loaders;
	std::vector<IFileFactory*> FileFactories;
	IFileFactory* DiskFiles;
	CPluginLoader Plugins;

	SListener Listener;
	SPlacementSettings Placement;
	f32 DefaultMinDistance = 1.f;
	f32 DefaultMaxDistance = 1.0e9f;
	f32 DopplerFactor = 1.f;
	f32 DistanceFactor = 1.f;

	std::vector<s32> MixSums;
	std::vector<s16> MixOutput;

	std::thread Worker;
	std::mutex WorkerMutex;
	std::condition_variable WorkerWake;
	bool StopWorker = false;
	std::atomic<bool> WorkerRunning{false};
};
} // namespace snd
