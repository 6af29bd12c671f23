// The sound engine: named sound sources, 2D and 3D playback, the listener,
// stream loaders, file openers and plug-ins. Every operation takes the
// engine's lock, so it may be called from any thread while the worker thread
// mixes.
#pragma once

#include "sound/IAudioStream.h"
#include "sound/IPlayingSound.h"
#include "sound/ISoundSource.h"

namespace snd
{
class ISoundEngine : public IRefCounted
{
public:
	//! "SDL", "NULL", or "Unknown".
	virtual const c8* getDriverName() = 0;

	//! Playing returns a sound only when track is true; the caller then drops
	//! it. Otherwise the engine alone owns the sound and nullptr is returned.
	virtual IPlayingSound* play2D(const c8* soundFileName, bool playLooped = false, bool startPaused = false,
		bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT, bool enableSoundEffects = false) = 0;
	virtual IPlayingSound* play2D(ISoundSource* source, bool playLooped = false, bool startPaused = false,
		bool track = false, bool enableSoundEffects = false) = 0;
	virtual IPlayingSound* play3D(const c8* soundFileName, vec3df position, bool playLooped = false,
		bool startPaused = false, bool track = false, E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
		bool enableSoundEffects = false) = 0;
	virtual IPlayingSound* play3D(ISoundSource* source, vec3df position, bool playLooped = false,
		bool startPaused = false, bool track = false, bool enableSoundEffects = false) = 0;

	virtual void stopAllSounds() = 0;
	virtual void setAllSoundsPaused(bool paused = true) = 0;

	//! The returned sources are not grabbed for the caller.
	virtual ISoundSource* getSoundSource(s32 index) = 0;
	virtual ISoundSource* getSoundSource(const c8* soundName, bool addIfNotFound = true) = 0;
	virtual s32 getSoundSourceCount() = 0;

	virtual ISoundSource* addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode = ESM_AUTO_DETECT,
		bool preload = false) = 0;
	//! With copyMemory false the caller keeps the bytes alive as long as the
	//! source exists.
	virtual ISoundSource* addSoundSourceFromMemory(const void* memory, s32 sizeInBytes, const c8* soundName,
		bool copyMemory = true) = 0;
	virtual ISoundSource* addSoundSourceFromPCMData(const void* memory, s32 sizeInBytes, const c8* soundName,
		SAudioStreamFormat format, bool copyMemory = true) = 0;
	virtual ISoundSource* addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName) = 0;

	//! Removing a source stops its sounds.
	virtual void removeSoundSource(ISoundSource* source) = 0;
	virtual void removeSoundSource(const c8* name) = 0;
	virtual void removeAllSoundSources() = 0;

	virtual void setSoundVolume(f32 volume) = 0;
	virtual f32 getSoundVolume() = 0;

	virtual void setListenerPosition(vec3df position, vec3df lookDirection, vec3df velocity = vec3df(0, 0, 0),
		vec3df upVector = vec3df(0, 1, 0)) = 0;

	//! Removes finished sounds, places 3D sounds and mixes what the output
	//! can take. Needed only without the worker thread.
	virtual void update() = 0;
	virtual bool isCurrentlyPlaying(ISoundSource* source) = 0;
	virtual bool isCurrentlyPlaying(const c8* soundName) = 0;

	//! Loaders registered later are tried first.
	virtual void registerAudioStreamLoader(IAudioStreamLoader* loader) = 0;
	virtual bool isMultiThreaded() const = 0;
	//! File openers added later are asked first; the disk comes last.
	virtual void addFileFactory(IFileFactory* fileFactory) = 0;

	virtual void setDefault3DSoundMinDistance(f32 minDistance) = 0;
	virtual f32 getDefault3DSoundMinDistance() = 0;
	virtual void setDefault3DSoundMaxDistance(f32 maxDistance) = 0;
	virtual f32 getDefault3DSoundMaxDistance() = 0;

	//! Clamped to 0..10.
	virtual void setRolloffFactor(f32 rolloff) = 0;
	virtual f32 getRolloffFactor() = 0;
	virtual void setDopplerEffectParameters(f32 dopplerFactor = 1.0f, f32 distanceFactor = 1.0f) = 0;

	//! Loads the plug-in libraries of a folder; false when none was loaded.
	virtual bool loadPlugins(const c8* path) = 0;

	//! The output driver's own object (the SDL driver: its SDL_AudioDeviceID).
	virtual void* getDriverInternalInterface() = 0;

	//! Not available in this version; logs and returns nullptr.
	virtual IPlayingSound* playMusic(const c8* fileName) = 0;
};

namespace drv
{
class ISoundOutput;
}

//! Creates an engine with an output driver. Returns nullptr when the driver
//! is not available here or its output device cannot be used.
ISoundEngine* createSoundEngine(E_SOUND_OUTPUT_DRIVER driver = ESOD_AUTO_DETECT,
	s32 options = ESEO_DEFAULT_OPTIONS, const c8* deviceID = nullptr, const c8* sdkVersion = SONAVEL_SDK_VERSION);

//! Creates an engine that mixes into the given output (for example a capture
//! output in tests). Returns nullptr when the output is not usable.
ISoundEngine* createSoundEngineWithOutput(drv::ISoundOutput* output, s32 options,
	const c8* sdkVersion = SONAVEL_SDK_VERSION);
} // namespace snd

//! Entry point a plug-in library exports.
using SonavelPluginInitFn = void (*)(snd::ISoundEngine* engine, const char* version);
