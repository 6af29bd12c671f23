// A named sound source. It knows where its data comes from (a file, bytes in
// memory, decoded PCM data or another source it is an alias of) and decides,
// when first played, whether its sounds stream or share decoded data.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sound/ISoundSource.h"
#include "sound/SPcmData.h"

namespace snd
{
class CSoundEngine;

//! What a new sound plays: shared decoded data, or its own stream.
struct SPlayData
{
	std::shared_ptr<const SPcmData> Pcm;
	IAudioStream* Stream = nullptr; // one reference, owned by the receiver
};

class CSoundSource : public ISoundSource
{
public:
	//! Decoded sizes above this are streamed in automatic mode.
	static constexpr s64 AutoStreamingThreshold = 512000;

	static CSoundSource* createFileSource(CSoundEngine* engine, const std::string& name, E_STREAM_MODE mode);
	static CSoundSource* createMemorySource(CSoundEngine* engine, const std::string& name, const u8* data,
		s64 size, bool copy);
	static CSoundSource* createPcmSource(CSoundEngine* engine, const std::string& name,
		std::shared_ptr<const SPcmData> pcm, const SAudioStreamFormat& format);
	static CSoundSource* createAlias(CSoundEngine* engine, const std::string& name, CSoundSource* base);
	~CSoundSource() override;

	// ISoundSource
	const c8* getName() const override { return Name.c_str(); }
	void setStreamMode(E_STREAM_MODE mode) override;
	E_STREAM_MODE getStreamMode() const override;
	SAudioStreamFormat getAudioFormat() override;
	s32 getPlayLength() override;
	void setForcedStreamingThreshold(s32 thresholdBytes) override;
	s32 getForcedStreamingThreshold() const override;
	void setDefaultVolume(f32 volume) override;
	f32 getDefaultVolume() const override;
	void setDefaultMinDistance(f32 minDistance) override;
	f32 getDefaultMinDistance() const override;
	void setDefaultMaxDistance(f32 maxDistance) override;
	f32 getDefaultMaxDistance() const override;
	bool isPreloaded() const override;

	// Used by the engine, under its lock.
	const std::string& getLowerName() const { return LowerName; }
	//! Chooses streamed or preloaded playback (decoding once when preloaded)
	//! and hands out what one new sound plays. False when the data cannot be
	//! opened; the reason is logged.
	bool getPlayData(SPlayData& out);
	//! The engine is going away or dropped this source.
	void detach();

private:
	enum class EKind
	{
		File,
		Memory,
		Pcm,
		Alias
	};
	CSoundSource(CSoundEngine* engine, const std::string& name, EKind kind);
	IAudioStream* openStream();

	CSoundEngine* Engine;
	std::shared_ptr<std::recursive_mutex> Lock;
	const std::string Name;
	const std::string LowerName;
	const EKind Kind;
	E_STREAM_MODE Mode = ESM_AUTO_DETECT;
	s32 ForcedStreamingThreshold = 0;
	f32 DefaultVolume = 1.f;
	f32 DefaultMinDistance = -1.f;
	f32 DefaultMaxDistance = -1.f;

	SAudioStreamFormat Format;
	bool FormatKnown = false;
	std::shared_ptr<const SPcmData> Pcm;

	std::shared_ptr<const std::vector<u8>> MemoryOwner;
	const u8* MemoryData = nullptr;
	s64 MemorySize = 0;

	CSoundSource* Base = nullptr;
};
} // namespace snd
