/*
 * Loads tracker modules fully into memory, recognises their kind from signatures, and hands the
 * bytes to DUMB, which renders them as 16-bit stereo at a fixed rate. createAudioStream reads the
 * file, picks a DUMB reader by detectKind, converts DUMB's length to frames and starts a renderer
 * at frame 0. The stream then renders on each readFrames and restarts its renderer on setPosition.
 * Every DUMB call, from reading through rendering to cleanup, runs under one process-wide mutex.
 */
#include "sound/decoders/CModuleLoader.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <dumb.h>

#include "engine/core/orvString.h"
#include "sound/ISoundLogger.h"

namespace snd
{
namespace
{
//! Module files are small; anything above this is not read into memory.
constexpr s64 MaxModuleFileSize = 64 * 1024 * 1024;
// Positions and lengths convert between frames at this rate and DUMB's 1/65536-second units: frame
// 44100 is position 65536.
constexpr s32 ModuleSampleRate = 44100;

//! DUMB sets up shared tables on first use and is not written for several
//! threads; engines of one process take turns with it.
std::mutex& dumbMutex()
{
	static std::mutex m;
	return m;
}

enum class EModuleKind
{
	None,
	It,
	Xm,
	S3m,
	Mod
};

//! Recognises a module by its signature. 15-sample MOD files have none, so
//! the file name decides for those.
EModuleKind detectKind(const std::vector<u8>& data, const std::string& lowerName)
{
	const size_t n = data.size();
	if (n >= 4 && std::memcmp(data.data(), "IMPM", 4) == 0)
		return EModuleKind::It;
	if (n >= 17 && std::memcmp(data.data(), "Extended Module: ", 17) == 0)
		return EModuleKind::Xm;
	// S3M keeps its signature at byte 44 and MOD at byte 1080, so each check first needs the data
	// to be long enough to hold it.
	if (n >= 48 && std::memcmp(data.data() + 44, "SCRM", 4) == 0)
		return EModuleKind::S3m;
	if (n >= 1084)
	{
		const c8* sig = reinterpret_cast<const c8*>(data.data()) + 1080;
		static const c8* const signatures[] = {"M.K.", "M!K!", "M&K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN",
			"OCTA", "CD81", "N.T."};
		for (const c8* s : signatures)
			if (std::memcmp(sig, s, 4) == 0)
				return EModuleKind::Mod;
		// "xxCH" and "xxCN" with a two-digit channel count.
		if (sig[0] >= '0' && sig[0] <= '9' && sig[1] >= '0' && sig[1] <= '9' &&
			(std::memcmp(sig + 2, "CH", 2) == 0 || std::memcmp(sig + 2, "CN", 2) == 0))
			return EModuleKind::Mod;
	}
	// Fallback for MOD files without a signature: the name only has to contain ".mod" and the data
	// be at least 600 bytes.
	if (lowerName.find(".mod") != std::string::npos && n >= 600)
		return EModuleKind::Mod;
	return EModuleKind::None;
}

class CModuleStream : public IAudioStream
{
public:
	CModuleStream(DUH* duh, s32 frames) : Duh(duh)
	{
		Format.ChannelCount = 2;
		Format.SampleRate = ModuleSampleRate;
		Format.SampleFormat = ESF_S16;
		Format.FrameCount = frames;
	}

	~CModuleStream() override
	{
		std::lock_guard<std::mutex> lock(dumbMutex());
		if (Renderer)
			duh_end_sigrenderer(Renderer);
		unload_duh(Duh);
	}

	//! Called with the DUMB lock held.
	bool start(s64 frame)
	{
		if (Renderer)
			duh_end_sigrenderer(Renderer);
		// DUMB positions are in 1/65536 seconds: frame 88200 gives 131072, two seconds in.
		const long pos = static_cast<long>(frame * 65536 / ModuleSampleRate);
		Renderer = duh_start_sigrenderer(Duh, 0, 2, pos);
		// On failure the old renderer is already ended and Renderer is null, so readFrames returns
		// 0 until a later start succeeds.
		if (!Renderer)
			return false;
		// Stop at the module's end instead of looping by itself.
		dumb_it_set_loop_callback(duh_get_it_sigrenderer(Renderer), dumb_it_callback_terminate, nullptr);
		dumb_it_set_xm_speed_zero_callback(duh_get_it_sigrenderer(Renderer), dumb_it_callback_terminate, nullptr);
		FramePos = frame;
		return true;
	}

	SAudioStreamFormat getFormat() const override { return Format; }

	s32 readFrames(void* target, s32 frameCount) override
	{
		if (!Renderer || frameCount <= 0)
			return 0;
		// With a known length, reading stops at it. An unknown length (-1) leaves the count to
		// DUMB, which stops at the module's end through the terminate callbacks.
		if (Format.FrameCount >= 0 && FramePos + frameCount > Format.FrameCount)
			frameCount = static_cast<s32>(Format.FrameCount - FramePos);
		if (frameCount <= 0)
			return 0;
		std::lock_guard<std::mutex> lock(dumbMutex());
		// Renders 16-bit signed output at full volume, advancing 65536/44100 position units per
		// frame so the output rate matches Format.
		const long got = duh_render(Renderer, 16, 0, 1.0f, 65536.0f / ModuleSampleRate, frameCount, target);
		if (got <= 0)
			return 0;
		FramePos += got;
		return static_cast<s32>(got);
	}

	bool setPosition(s32 frame) override
	{
		std::lock_guard<std::mutex> lock(dumbMutex());
		return frame >= 0 && start(frame);
	}

private:
	DUH* Duh;
	DUH_SIGRENDERER* Renderer = nullptr;
	SAudioStreamFormat Format;
	s64 FramePos = 0;
};
} // namespace

bool CModuleLoader::isSupported(const c8* lowerCaseFileName)
{
	if (!lowerCaseFileName)
		return false;
	return std::strstr(lowerCaseFileName, ".mod") || std::strstr(lowerCaseFileName, ".xm") ||
		std::strstr(lowerCaseFileName, ".s3m") || std::strstr(lowerCaseFileName, ".it");
}

IAudioStream* CModuleLoader::createAudioStream(IFileReader* file)
{
	if (!file)
		return nullptr;
	const s64 size = file->getSize();
	if (size <= 0 || size > MaxModuleFileSize || !file->seek(0))
		return nullptr;
	std::vector<u8> data(static_cast<size_t>(size));
	if (file->read(data.data(), static_cast<s32>(size)) != static_cast<s32>(size))
		return nullptr;

	const std::string lowerName = orv::core::toLowerAscii(file->getFileName());
	const EModuleKind kind = detectKind(data, lowerName);
	if (kind == EModuleKind::None)
		return nullptr;

	// Held through reading and starting, since every DUMB call below needs it.
	std::unique_lock<std::mutex> lock(dumbMutex());
	DUMBFILE* df = dumbfile_open_memory(reinterpret_cast<const char*>(data.data()), static_cast<long>(size));
	if (!df)
		return nullptr;
	DUH* duh = nullptr;
	switch (kind)
	{
	case EModuleKind::It: duh = dumb_read_it(df); break;
	case EModuleKind::Xm: duh = dumb_read_xm(df); break;
	case EModuleKind::S3m: duh = dumb_read_s3m(df); break;
	case EModuleKind::Mod: duh = dumb_read_mod(df); break;
	case EModuleKind::None: break;
	}
	dumbfile_close(df);
	if (!duh)
	{
		getSoundLogger()->log("Could not read tracker module", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	// The length is in 1/65536 seconds; 0 means DUMB could not tell.
	const s64 length = duh_get_length(duh);
	// Example: a three-minute module has length 11796480 and gives 11796480 * 44100 / 65536 =
	// 7938000 frames. No length, or one too long for s32, becomes -1 (unknown).
	s64 frames = length > 0 ? length * ModuleSampleRate / 65536 : -1;
	if (frames > 0x7fffffff)
		frames = -1;
	auto* stream = new CModuleStream(duh, static_cast<s32>(frames));
	if (!stream->start(0))
	{
		lock.unlock(); // the stream's destructor takes the lock itself
		stream->drop();
		return nullptr;
	}
	return stream;
}
} // namespace snd
