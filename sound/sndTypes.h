// Plain types of the sound engine: vectors, driver numbers, option bits,
// stream modes and the audio stream format.
#pragma once

#include <cmath>

#include "engine/core/orvTypes.h"

namespace snd
{
using namespace orv;

//! Version text of this engine; plug-ins and callers compare against it.
inline constexpr const c8* SONAVEL_SDK_VERSION = "1.1.3";

struct vec3df
{
	f32 X = 0.f;
	f32 Y = 0.f;
	f32 Z = 0.f;

	constexpr vec3df() = default;
	constexpr vec3df(f32 x, f32 y, f32 z) : X(x), Y(y), Z(z) {}

	vec3df operator+(const vec3df& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
	vec3df operator-(const vec3df& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
	vec3df operator*(f32 s) const { return {X * s, Y * s, Z * s}; }
	f32 dot(const vec3df& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
	vec3df cross(const vec3df& o) const
	{
		return {Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X};
	}
	f32 getLength() const { return std::sqrt(dot(*this)); }
	vec3df normalized() const
	{
		const f32 l = getLength();
		return l > 0.f ? *this * (1.f / l) : vec3df();
	}
};

//! Output driver numbers. The Windows drivers keep their numbers so that the
//! numbering stays stable; on Linux automatic choice selects ESOD_SDL.
enum E_SOUND_OUTPUT_DRIVER : s32
{
	ESOD_AUTO_DETECT = 0,
	ESOD_DIRECT_SOUND_8 = 1,
	ESOD_DIRECT_SOUND = 2,
	ESOD_WIN_MM = 3,
	ESOD_ALSA = 4,
	ESOD_CORE_AUDIO = 5,
	ESOD_NULL = 6,
	ESOD_SDL = 7
};

//! Engine option bits.
enum E_SOUND_ENGINE_OPTIONS : s32
{
	ESEO_MULTI_THREADED = 0x01,
	ESEO_MUTE_IF_NOT_FOCUSED = 0x02,
	ESEO_LOAD_PLUGINS = 0x04,
	ESEO_USE_3D_BUFFERS = 0x08,
	ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER = 0x10,
	ESEO_PRINT_DEBUG_INFO_TO_STDOUT = 0x20,
	ESEO_LINEAR_ROLLOFF = 0x40,
	//! What the player uses.
	ESEO_DEFAULT_OPTIONS = 0x3D
};

enum E_STREAM_MODE : s32
{
	ESM_AUTO_DETECT = 0,
	ESM_STREAMING = 1,
	ESM_NO_STREAMING = 2
};

enum E_SAMPLE_FORMAT : s32
{
	ESF_U8 = 0,
	ESF_S16 = 1
};

enum E_LOG_LEVEL : s32
{
	ELL_INFO = 0,
	ELL_WARNING = 1,
	ELL_ERROR = 2
};

struct SAudioStreamFormat
{
	//! 1 or 2.
	s32 ChannelCount = 0;
	//! -1 when the length is not known.
	s32 FrameCount = -1;
	s32 SampleRate = 0;
	E_SAMPLE_FORMAT SampleFormat = ESF_S16;

	s32 getBytesPerSample() const { return SampleFormat == ESF_U8 ? 1 : 2; }
	s32 getFrameSize() const { return getBytesPerSample() * ChannelCount; }
	//! Decoded size in bytes, or -1 when the length is not known.
	s64 getSampleDataSize() const
	{
		return FrameCount < 0 ? -1 : static_cast<s64>(FrameCount) * getFrameSize();
	}
	//! Length in milliseconds, or -1 when not known.
	s32 getPlayLength() const
	{
		if (FrameCount < 0 || SampleRate <= 0)
			return -1;
		return static_cast<s32>(static_cast<s64>(FrameCount) * 1000 / SampleRate);
	}
	bool isValid() const
	{
		return (ChannelCount == 1 || ChannelCount == 2) && SampleRate > 0 && SampleRate <= 384000 &&
			(SampleFormat == ESF_U8 || SampleFormat == ESF_S16);
	}
};
} // namespace snd
