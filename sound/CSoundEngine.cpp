/*
 * Implements the sound engine in software. It keeps sound sources sorted by lowered name, the
 * playing sounds, the stream loaders and the file factories, and mixes everything into an output
 * driver. Playing goes from a name or source through findSource and getPlayData to a CPlayingSound
 * that shares the engine's recursive lock. internalUpdate drops finished sounds, recomputes gains
 * and mixes the frames the output wants. It runs from update, from setSoundVolume when there is no
 * worker, or every 50 ms on the worker thread. start must follow construction to register loaders,
 * plug-ins and the worker.
 */
#include "sound/CSoundEngine.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/orvString.h"
#include "sound/CFileReader.h"
#include "sound/ISoundLogger.h"
#include "sound/decoders/CModuleLoader.h"
#include "sound/decoders/COggLoader.h"
#include "sound/decoders/CWavLoader.h"

namespace snd
{
using Guard = std::lock_guard<std::recursive_mutex>;

CSoundEngine::CSoundEngine(drv::ISoundOutput* output, s32 options)
	: Lock(std::make_shared<std::recursive_mutex>()), Options(options), Output(output),
	  DiskFiles(new CDiskFileFactory())
{
	// The engine holds its own reference on the output and drops it last in the destructor.
	Output->grab();
	Placement.LinearRolloff = (options & ESEO_LINEAR_ROLLOFF) != 0;
}

void CSoundEngine::start()
{
	ISoundLogger* logger = getSoundLogger();
	if (Options & ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER)
		logger->setPrintToDebugger(true);
	if (Options & ESEO_PRINT_DEBUG_INFO_TO_STDOUT)
		logger->setPrintToStdout(true);
	logger->log((std::string("Sonavel 3D Sound Engine version ") + SONAVEL_SDK_VERSION).c_str(), ELL_INFO);

	// Registered in this order, so tracker modules are tried first, WAV last.
	IAudioStreamLoader* loaders[] = {new CWavLoader(), new COggLoader(), new CModuleLoader()};
	// registerAudioStreamLoader grabs each loader, so dropping the creation reference leaves the
	// engine's reference as the one that keeps it.
	for (IAudioStreamLoader* loader : loaders)
	{
		registerAudioStreamLoader(loader);
		loader->drop();
	}

	if (Options & ESEO_LOAD_PLUGINS)
	{
		// Only the executable's own folder: plug-ins run with the player's
		// rights, so they are never taken from the current folder.
		const std::string folder = CPluginLoader::getExecutableFolder();
		if (!folder.empty())
			loadPlugins(folder.c_str());
	}

	// The worker runs only if requested and the output wants one; otherwise the caller must call
	// update to produce sound.
	if ((Options & ESEO_MULTI_THREADED) && Output->wantsWorkerThread())
		Worker = std::thread([this] { workerLoop(); });
}

CSoundEngine::~CSoundEngine()
{
	// The worker is stopped and joined before the lock is taken and the lists are torn down, so it
	// cannot mix while sounds are released.
	if (Worker.joinable())
	{
		{
			std::lock_guard<std::mutex> lock(WorkerMutex);
			StopWorker = true;
		}
		WorkerWake.notify_all();
		Worker.join();
	}

	Guard guard(*Lock);
	// Sounds are finished and dropped before their sources are detached.
	for (CPlayingSound* sound : Sounds)
	{
		sound->finish();
		sound->drop();
	}
	Sounds.clear();
	for (CSoundSource* source : Sources)
	{
		source->detach();
		source->drop();
	}
	Sources.clear();
	for (IAudioStreamLoader* loader : Loaders)
		loader->drop();
	Loaders.clear();
	for (IFileFactory* factory : FileFactories)
		factory->drop();
	FileFactories.clear();
	DiskFiles->drop();
	Output->drop();
	// Plugins unloads its libraries last, once nothing of theirs is left.
}

void CSoundEngine::workerLoop()
{
	// WorkerMutex guards only StopWorker and is released while mixing, so the destructor can set
	// the flag without waiting for a whole update; the engine lock is taken separately for each
	// update.
	WorkerRunning = true;
	std::unique_lock<std::mutex> lock(WorkerMutex);
	while (!StopWorker)
	{
		lock.unlock();
		{
			Guard guard(*Lock);
			internalUpdate();
		}
		lock.lock();
		// Waits up to 50 ms, or less when the destructor sets StopWorker and notifies.
		WorkerWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return StopWorker; });
	}
	WorkerRunning = false;
}

const c8* CSoundEngine::getDriverName()
{
	return Output ? Output->getName() : "Unknown";
}

IPlayingSound* CSoundEngine::play2D(const c8* soundFileName, bool playLooped, bool startPaused, bool track,
	E_STREAM_MODE streamMode, bool)
{
	Guard guard(*Lock);
	if (!soundFileName || !*soundFileName)
		return nullptr;
	// A name already added is reused. Otherwise a source is added, and if that fails play receives
	// nullptr and returns nullptr.
	ISoundSource* source = getSoundSource(soundFileName, false);
	if (!source)
		source = addSoundSourceFromFile(soundFileName, streamMode, false);
	return play(source, false, vec3df(), playLooped, startPaused, track);
}

IPlayingSound* CSoundEngine::play2D(ISoundSource* source, bool playLooped, bool startPaused, bool track, bool)
{
	Guard guard(*Lock);
	return play(source, false, vec3df(), playLooped, startPaused, track);
}

IPlayingSound* CSoundEngine::play3D(const c8* soundFileName, vec3df position, bool playLooped, bool startPaused,
	bool track, E_STREAM_MODE streamMode, bool)
{
	Guard guard(*Lock);
	if (!soundFileName || !*soundFileName)
		return nullptr;
	ISoundSource* source = getSoundSource(soundFileName, false);
	if (!source)
		source = addSoundSourceFromFile(soundFileName, streamMode, false);
	return play(source, true, position, playLooped, startPaused, track);
}

IPlayingSound* CSoundEngine::play3D(ISoundSource* source, vec3df position, bool playLooped, bool startPaused,
	bool track, bool)
{
	Guard guard(*Lock);
	return play(source, true, position, playLooped, startPaused, track);
}

IPlayingSound* CSoundEngine::play(ISoundSource* source, bool is3D, vec3df position, bool looped, bool paused,
	bool track)
{
	// Only pointers found in Sources are played, so foreign or removed sources give nullptr.
	CSoundSource* own = findSource(source);
	if (!own)
		return nullptr;
	SPlayData data;
	if (!own->getPlayData(data))
		return nullptr;

	auto* sound = new CPlayingSound(Lock, own, std::move(data), is3D, position, looped, paused);
	sound->setVolume(own->getDefaultVolume());
	const f32 minDistance = own->getDefaultMinDistance();
	const f32 maxDistance = own->getDefaultMaxDistance();
	// Source defaults outside the accepted range fall back to the engine defaults.
	sound->setMinDistance(minDistance >= 0.f ? minDistance : DefaultMinDistance);
	sound->setMaxDistance(maxDistance > 0.f ? maxDistance : DefaultMaxDistance);
	// Gains are set now, so the first mix uses them even before the next update.
	sound->updatePlacement(Listener, Placement);
	Sounds.push_back(sound);
	// An untracked sound still plays; the engine's creation reference is its only one. A tracked
	// sound gets an extra reference that the caller must drop.
	if (!track)
		return nullptr;
	sound->grab();
	return sound;
}

void CSoundEngine::stopAllSounds()
{
	Guard guard(*Lock);
	for (CPlayingSound* sound : Sounds)
		sound->finish();
}

void CSoundEngine::setAllSoundsPaused(bool paused)
{
	Guard guard(*Lock);
	for (CPlayingSound* sound : Sounds)
		sound->setIsPaused(paused);
}

CSoundSource* CSoundEngine::findSource(const std::string& lowerName) const
{
	// Sources is kept sorted by lowered name, so a lookup by name is a binary search.
	auto it = std::lower_bound(Sources.begin(), Sources.end(), lowerName,
		[](const CSoundSource* s, const std::string& n) { return s->getLowerName() < n; });
	return it != Sources.end() && (*it)->getLowerName() == lowerName ? *it : nullptr;
}

CSoundSource* CSoundEngine::findSource(ISoundSource* source) const
{
	if (!source)
		return nullptr;
	for (CSoundSource* s : Sources)
		if (s == source)
			return s;
	return nullptr;
}

bool CSoundEngine::insertSource(CSoundSource* source)
{
	// Names collide by their lowered form, so "Shot.wav" and "shot.wav" clash. A rejected source
	// is detached and dropped here, so callers must not use it after false.
	if (findSource(source->getLowerName()))
	{
		getSoundLogger()->log("Cannot add sound source, it exists already", source->getName(), ELL_ERROR);
		source->detach();
		source->drop();
		return false;
	}
	auto it = std::lower_bound(Sources.begin(), Sources.end(), source->getLowerName(),
		[](const CSoundSource* s, const std::string& n) { return s->getLowerName() < n; });
	Sources.insert(it, source);
	return true;
}

ISoundSource* CSoundEngine::getSoundSource(s32 index)
{
	Guard guard(*Lock);
	if (index < 0 || index >= static_cast<s32>(Sources.size()))
		return nullptr;
	return Sources[static_cast<size_t>(index)];
}

ISoundSource* CSoundEngine::getSoundSource(const c8* soundName, bool addIfNotFound)
{
	Guard guard(*Lock);
	if (!soundName || !*soundName)
		return nullptr;
	if (CSoundSource* found = findSource(orv::core::toLowerAscii(soundName)))
		return found;
	return addIfNotFound ? addSoundSourceFromFile(soundName, ESM_AUTO_DETECT, false) : nullptr;
}

s32 CSoundEngine::getSoundSourceCount()
{
	Guard guard(*Lock);
	return static_cast<s32>(Sources.size());
}

ISoundSource* CSoundEngine::addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode, bool preload)
{
	Guard guard(*Lock);
	if (!fileName || !*fileName)
		return nullptr;
	CSoundSource* source = CSoundSource::createFileSource(this, fileName, mode);
	if (!insertSource(source))
		return nullptr;
	// Preloading fetches the play data once to check the file; a streaming source is not checked.
	if (preload && mode != ESM_STREAMING)
	{
		SPlayData data;
		if (!source->getPlayData(data))
		{
			// Nothing usable behind the name: the source is not kept.
			releaseSource(source);
			return nullptr;
		}
		// The play data is only a check here, so any stream getPlayData handed over is dropped.
		if (data.Stream)
			data.Stream->drop();
	}
	return source;
}

ISoundSource* CSoundEngine::addSoundSourceFromMemory(const void* memory, s32 sizeInBytes, const c8* soundName,
	bool copyMemory)
{
	Guard guard(*Lock);
	if (!soundName || !*soundName)
		return nullptr;
	if (!memory || sizeInBytes <= 0)
	{
		getSoundLogger()->log("Cannot add sound source from empty memory", soundName, ELL_ERROR);
		return nullptr;
	}
	CSoundSource* source = CSoundSource::createMemorySource(this, soundName, static_cast<const u8*>(memory),
		sizeInBytes, copyMemory);
	return insertSource(source) ? source : nullptr;
}

ISoundSource* CSoundEngine::addSoundSourceFromPCMData(const void* memory, s32 sizeInBytes, const c8* soundName,
	SAudioStreamFormat format, bool)
{
	Guard guard(*Lock);
	if (!soundName || !*soundName)
		return nullptr;
	if (!memory || sizeInBytes <= 0)
	{
		getSoundLogger()->log("Cannot add sound source from empty memory", soundName, ELL_ERROR);
		return nullptr;
	}
	if (!format.isValid())
	{
		getSoundLogger()->log("Cannot add sound source from PCM data of an unsupported format", soundName, ELL_ERROR);
		return nullptr;
	}
	// Checked before the conversion, so a name already in use costs no copy.
	if (findSource(orv::core::toLowerAscii(soundName)))
	{
		getSoundLogger()->log("Cannot add sound source, it exists already", soundName, ELL_ERROR);
		return nullptr;
	}
	// The frame count follows from the size given, whatever the format says.
	// The data is always copied, into the 16-bit form the mixer reads.
	const s32 frames = sizeInBytes / format.getFrameSize();
	format.FrameCount = frames;
	auto pcm = std::make_shared<SPcmData>();
	pcm->ChannelCount = format.ChannelCount;
	pcm->SampleRate = format.SampleRate;
	pcm->FrameCount = frames;
	pcm->Samples.resize(static_cast<size_t>(frames) * format.ChannelCount);
	convertToS16(memory, format.SampleFormat, frames * format.ChannelCount, pcm->Samples.data());
	CSoundSource* source = CSoundSource::createPcmSource(this, soundName, std::move(pcm), format);
	return insertSource(source) ? source : nullptr;
}

ISoundSource* CSoundEngine::addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName)
{
	Guard guard(*Lock);
	CSoundSource* base = findSource(baseSource);
	if (!base || !soundName || !*soundName)
		return nullptr;
	CSoundSource* source = CSoundSource::createAlias(this, soundName, base);
	return insertSource(source) ? source : nullptr;
}

void CSoundEngine::releaseSource(CSoundSource* source)
{
	// Its sounds stop with it.
	for (auto it = Sounds.begin(); it != Sounds.end();)
	{
		// The sounds are finished and dropped before the source is detached, so none of them reads
		// its data afterwards.
		if ((*it)->getSource() == source)
		{
			(*it)->finish();
			(*it)->drop();
			it = Sounds.erase(it);
		}
		else
			++it;
	}
	Sources.erase(std::remove(Sources.begin(), Sources.end(), source), Sources.end());
	source->detach();
	source->drop();
}

void CSoundEngine::removeSoundSource(ISoundSource* source)
{
	Guard guard(*Lock);
	CSoundSource* own = findSource(source);
	if (!own)
	{
		getSoundLogger()->log("Cannot find sound source to remove", ELL_ERROR);
		return;
	}
	releaseSource(own);
}

void CSoundEngine::removeSoundSource(const c8* name)
{
	Guard guard(*Lock);
	CSoundSource* own = name ? findSource(orv::core::toLowerAscii(name)) : nullptr;
	if (!own)
	{
		getSoundLogger()->log("Cannot find sound source to remove", name, ELL_ERROR);
		return;
	}
	releaseSource(own);
}

void CSoundEngine::removeAllSoundSources()
{
	Guard guard(*Lock);
	// Taking the last source each time removes from the end of the sorted vector.
	while (!Sources.empty())
		releaseSource(Sources.back());
}

void CSoundEngine::setSoundVolume(f32 volume)
{
	Guard guard(*Lock);
	Placement.MasterVolume = volume < 0.f ? 0.f : (volume > 1.f ? 1.f : volume);
	// Without a worker, an update runs at once; it recomputes the gains and also mixes whatever
	// the output wants now.
	if (!Worker.joinable())
		internalUpdate();
}

f32 CSoundEngine::getSoundVolume()
{
	Guard guard(*Lock);
	return Placement.MasterVolume;
}

void CSoundEngine::setListenerPosition(vec3df position, vec3df lookDirection, vec3df velocity, vec3df upVector)
{
	Guard guard(*Lock);
	Listener.Position = position;
	Listener.LookDirection = lookDirection;
	Listener.Velocity = velocity;
	Listener.UpVector = upVector;
}

void CSoundEngine::update()
{
	Guard guard(*Lock);
	internalUpdate();
}

void CSoundEngine::internalUpdate()
{
	// Finished sounds are removed before placement and again after mixing, since mixing finishes
	// sounds that run out.
	auto removeFinished = [this] {
		for (auto it = Sounds.begin(); it != Sounds.end();)
		{
			if ((*it)->isFinished())
			{
				(*it)->drop();
				it = Sounds.erase(it);
			}
			else
				++it;
		}
	};
	removeFinished();
	for (CPlayingSound* sound : Sounds)
		sound->updatePlacement(Listener, Placement);

	const s32 rate = Output->getSampleRate();
	s32 wanted = Output->getFramesWanted();
	while (wanted > 0)
	{
		// The wanted frames are mixed in blocks of at most MixBlockFrames, reusing the two
		// buffers.
		const s32 frames = std::min(wanted, MixBlockFrames);
		// The sums are 32-bit so several sounds can add up past the 16-bit range; each sample is
		// clamped only when written out.
		MixSums.assign(static_cast<size_t>(frames) * 2, 0);
		MixOutput.resize(static_cast<size_t>(frames) * 2);
		for (CPlayingSound* sound : Sounds)
			if (sound->isActive())
				sound->mix(MixSums.data(), frames, rate);
		for (size_t i = 0; i < MixSums.size(); ++i)
			MixOutput[i] = static_cast<s16>(std::clamp(MixSums[i], -32768, 32767));
		Output->submit(MixOutput.data(), frames);
		wanted -= frames;
	}
	removeFinished();
}

bool CSoundEngine::isCurrentlyPlaying(ISoundSource* source)
{
	Guard guard(*Lock);
	for (CPlayingSound* sound : Sounds)
		if (sound->getSource() == source && !sound->isFinished())
			return true;
	return false;
}

bool CSoundEngine::isCurrentlyPlaying(const c8* soundName)
{
	Guard guard(*Lock);
	CSoundSource* source = soundName ? findSource(orv::core::toLowerAscii(soundName)) : nullptr;
	return source && isCurrentlyPlaying(source);
}

void CSoundEngine::registerAudioStreamLoader(IAudioStreamLoader* loader)
{
	Guard guard(*Lock);
	if (!loader)
		return;
	loader->grab();
	Loaders.push_back(loader);
}

bool CSoundEngine::isMultiThreaded() const
{
	return Worker.joinable();
}

void CSoundEngine::addFileFactory(IFileFactory* fileFactory)
{
	Guard guard(*Lock);
	if (!fileFactory)
		return;
	fileFactory->grab();
	FileFactories.push_back(fileFactory);
}

IFileReader* CSoundEngine::openSoundFile(const std::string& name)
{
	// Factories added later are asked first; the disk reader is the last resort.
	for (auto it = FileFactories.rbegin(); it != FileFactories.rend(); ++it)
		if (IFileReader* file = (*it)->createFileReader(name.c_str()))
			return file;
	return DiskFiles->createFileReader(name.c_str());
}

IAudioStream* CSoundEngine::createAudioStream(IFileReader* file, const std::string& lowerName)
{
	// First the loaders whose name test accepts the name, then all of them;
	// the latest registered first each time.
	for (s32 pass = 0; pass < 2; ++pass)
	{
		for (auto it = Loaders.rbegin(); it != Loaders.rend(); ++it)
		{
			// Example: for "x.ogg" only the loaders that accept the name are tried first; if none
			// decodes it, every loader gets a try, so a misnamed file can still play.
			if (pass == 0 && !(*it)->isSupported(lowerName.c_str()))
				continue;
			// Each attempt rewinds the file, since an earlier loader may have read from it; a file
			// that cannot seek ends the search.
			if (!file->seek(0))
				return nullptr;
			if (IAudioStream* stream = (*it)->createAudioStream(file))
				return stream;
		}
	}
	// The ".mp3" test only chooses the log message.
	if (lowerName.find(".mp3") != std::string::npos)
		getSoundLogger()->log(
			"Could not open audio stream for sound file (maybe the Sonavel mp3 plugin is missing?)",
			file->getFileName(), ELL_ERROR);
	else
		getSoundLogger()->log("Could not open audio stream for sound file", file->getFileName(), ELL_ERROR);
	return nullptr;
}

void CSoundEngine::setDefault3DSoundMinDistance(f32 minDistance)
{
	Guard guard(*Lock);
	if (minDistance >= 0.f)
		DefaultMinDistance = minDistance;
}

f32 CSoundEngine::getDefault3DSoundMinDistance()
{
	Guard guard(*Lock);
	return DefaultMinDistance;
}

void CSoundEngine::setDefault3DSoundMaxDistance(f32 maxDistance)
{
	Guard guard(*Lock);
	if (maxDistance > 0.f)
		DefaultMaxDistance = maxDistance;
}

f32 CSoundEngine::getDefault3DSoundMaxDistance()
{
	Guard guard(*Lock);
	return DefaultMaxDistance;
}

void CSoundEngine::setRolloffFactor(f32 rolloff)
{
	Guard guard(*Lock);
	// Clamped to 0..10; distanceGain scales the distance past the minimum by it.
	Placement.RolloffFactor = rolloff < 0.f ? 0.f : (rolloff > 10.f ? 10.f : rolloff);
}

f32 CSoundEngine::getRolloffFactor()
{
	Guard guard(*Lock);
	return Placement.RolloffFactor;
}

void CSoundEngine::setDopplerEffectParameters(f32 dopplerFactor, f32 distanceFactor)
{
	// Kept for the interface; software placement applies no Doppler shift.
	Guard guard(*Lock);
	DopplerFactor = dopplerFactor;
	DistanceFactor = distanceFactor;
}

bool CSoundEngine::loadPlugins(const c8* path)
{
	Guard guard(*Lock);
	// A null path becomes "", which loadFolder reads as the current folder; the result is true
	// only if at least one new plug-in loaded.
	return Plugins.loadFolder(this, path ? path : "") > 0;
}

void* CSoundEngine::getDriverInternalInterface()
{
	return Output->getInternalInterface();
}

IPlayingSound* CSoundEngine::playMusic(const c8*)
{
	getSoundLogger()->log("playMusic() is not implemented in this version, yet. Sorry", ELL_WARNING);
	return nullptr;
}
} // namespace snd
