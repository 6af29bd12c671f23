/*
 * Builds the four kinds of sound source and turns a source into what one new sound plays. Aliases
 * pass format, preload state and play data on to a base they keep grabbed. File and memory sources
 * open a stream through the engine, which asks its file openers and then its loaders. They read
 * the stream's format and either hand the stream out or decode it once into Pcm, which later
 * sounds share. The setters and getters lock the engine's recursive mutex, so a source and its
 * engine serialise together.
 */
#include "sound/CSoundSource.h"

#include "engine/core/orvString.h"
#include "sound/CFileReader.h"
#include "sound/CSoundEngine.h"
#include "sound/ISoundLogger.h"

namespace snd
{
// Sharing the engine's mutex through shared_ptr keeps it alive after detach() or after the engine
// is gone.
CSoundSource::CSoundSource(CSoundEngine* engine, const std::string& name, EKind kind)
	: Engine(engine), Lock(engine->getLock()), Name(name), LowerName(orv::core::toLowerAscii(name)), Kind(kind)
{
}

CSoundSource* CSoundSource::createFileSource(CSoundEngine* engine, const std::string& name, E_STREAM_MODE mode)
{
	auto* s = new CSoundSource(engine, name, EKind::File);
	s->Mode = mode;
	return s;
}

CSoundSource* CSoundSource::createMemorySource(CSoundEngine* engine, const std::string& name, const u8* data,
	s64 size, bool copy)
{
	auto* s = new CSoundSource(engine, name, EKind::Memory);
	if (copy)
	{
		// The copy lives in a shared vector, and each memory reader also gets MemoryOwner. Without
		// a copy, MemoryOwner stays empty and only the caller's bytes back the source.
		auto owner = std::make_shared<const std::vector<u8>>(data, data + size);
		s->MemoryData = owner->data();
		s->MemoryOwner = std::move(owner);
	}
	else
		s->MemoryData = data;
	s->MemorySize = size;
	return s;
}

CSoundSource* CSoundSource::createPcmSource(CSoundEngine* engine, const std::string& name,
	std::shared_ptr<const SPcmData> pcm, const SAudioStreamFormat& format)
{
	auto* s = new CSoundSource(engine, name, EKind::Pcm);
	s->Pcm = std::move(pcm);
	s->Format = format;
	s->FormatKnown = true;
	return s;
}

CSoundSource* CSoundSource::createAlias(CSoundEngine* engine, const std::string& name, CSoundSource* base)
{
	auto* s = new CSoundSource(engine, name, EKind::Alias);
	s->Base = base;
	// The grab keeps the base alive for as long as the alias exists. Its settings are copied once
	// here, so later changes to the base do not reach the alias.
	base->grab();
	s->Mode = base->Mode;
	s->ForcedStreamingThreshold = base->ForcedStreamingThreshold;
	s->DefaultVolume = base->DefaultVolume;
	s->DefaultMinDistance = base->DefaultMinDistance;
	s->DefaultMaxDistance = base->DefaultMaxDistance;
	return s;
}

CSoundSource::~CSoundSource()
{
	if (Base)
		Base->drop();
}

void CSoundSource::detach()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// Once detached, openStream returns nullptr, so only data that is already decoded can still be
	// played.
	Engine = nullptr;
}

void CSoundSource::setStreamMode(E_STREAM_MODE mode)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (mode != ESM_AUTO_DETECT && mode != ESM_STREAMING && mode != ESM_NO_STREAMING)
		return;
	// A Pcm source keeps its data because it has no other. Other kinds drop their cache, while
	// sounds that already share it keep their copy.
	if (mode != Mode && Kind != EKind::Pcm)
		Pcm.reset(); // decide again at the next play
	Mode = mode;
}

E_STREAM_MODE CSoundSource::getStreamMode() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Mode;
}

SAudioStreamFormat CSoundSource::getAudioFormat()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Kind == EKind::Alias)
		return Base->getAudioFormat();
	// Until getPlayData first opens a stream, this is a default-constructed format.
	return FormatKnown ? Format : SAudioStreamFormat();
}

s32 CSoundSource::getPlayLength()
{
	return getAudioFormat().getPlayLength();
}

void CSoundSource::setForcedStreamingThreshold(s32 thresholdBytes)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// Negative values become 0, and 0 means no forced streaming.
	ForcedStreamingThreshold = thresholdBytes > 0 ? thresholdBytes : 0;
}

s32 CSoundSource::getForcedStreamingThreshold() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return ForcedStreamingThreshold;
}

void CSoundSource::setDefaultVolume(f32 volume)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// For example, 1.5 becomes 1 and -0.2 becomes 0.
	DefaultVolume = volume < 0.f ? 0.f : (volume > 1.f ? 1.f : volume);
}

f32 CSoundSource::getDefaultVolume() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return DefaultVolume;
}

void CSoundSource::setDefaultMinDistance(f32 minDistance)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	DefaultMinDistance = minDistance;
}

f32 CSoundSource::getDefaultMinDistance() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return DefaultMinDistance;
}

void CSoundSource::setDefaultMaxDistance(f32 maxDistance)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	DefaultMaxDistance = maxDistance;
}

f32 CSoundSource::getDefaultMaxDistance() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return DefaultMaxDistance;
}

bool CSoundSource::isPreloaded() const
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Kind == EKind::Alias)
		return Base->isPreloaded();
	return Pcm != nullptr;
}

IAudioStream* CSoundSource::openStream()
{
	if (!Engine)
		return nullptr;
	IFileReader* file = nullptr;
	// Memory sources read their own bytes. Every other kind asks the engine by its original-case
	// name.
	if (Kind == EKind::Memory)
		file = new CMemoryFileReader(MemoryOwner, MemoryData, MemorySize, Name.c_str());
	else
	{
		file = Engine->openSoundFile(Name);
		if (!file)
		{
			getSoundLogger()->log("Could not open sound file", Name.c_str(), ELL_ERROR);
			return nullptr;
		}
	}
	IAudioStream* stream = Engine->createAudioStream(file, LowerName);
	// The loader grabs the file if the stream keeps it, so this reference is given back whether or
	// not a stream was made.
	file->drop();
	return stream;
}

bool CSoundSource::getPlayData(SPlayData& out)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Kind == EKind::Alias)
		return Base->getPlayData(out);
	if (Pcm)
	{
		out.Pcm = Pcm;
		return true;
	}

	IAudioStream* stream = openStream();
	if (!stream)
		return false;
	// FormatKnown is set even for an invalid format, so getAudioFormat will then return that
	// invalid format.
	Format = stream->getFormat();
	FormatKnown = true;
	if (!Format.isValid())
	{
		getSoundLogger()->log("Audio stream has an unsupported format", Name.c_str(), ELL_ERROR);
		stream->drop();
		return false;
	}

	// A negative size means the decoded length is unknown.
	const s64 size = Format.getSampleDataSize();
	bool streamed = true;
	switch (Mode)
	{
	case ESM_STREAMING:
		streamed = true;
		break;
	case ESM_NO_STREAMING:
		// A stream of unknown length is never decoded into memory: it may not end.
		streamed = size < 0 || (ForcedStreamingThreshold > 0 && size > ForcedStreamingThreshold);
		if (streamed)
			getSoundLogger()->log("No streaming was specified, but forcing to play sound streamed (See "
								  "ISoundSource::setForcedStreamingThreshold)",
				Name.c_str(), ELL_WARNING);
		break;
	case ESM_AUTO_DETECT:
	default:
		// For example, 600000 bytes is streamed and 400000 is decoded.
		streamed = size < 0 || size > AutoStreamingThreshold;
		break;
	}

	if (streamed)
	{
		// The caller now owns this reference. Pcm stays empty, so each later play opens its own
		// stream.
		out.Stream = stream;
		return true;
	}
	// The result is cached in Pcm, so later plays share it without reopening the file.
	Pcm = decodeWholeStream(stream);
	stream->drop();
	if (!Pcm)
		return false;
	out.Pcm = Pcm;
	return true;
}
} // namespace snd
