// Builds WAV files byte by byte, including broken ones.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/orvTypes.h"

namespace sndtest
{
using orv::s32;
using orv::u16;
using orv::u32;
using orv::u8;

struct SWavLayout
{
	u16 FormatTag = 1;
	u16 Channels = 1;
	u32 SampleRate = 44100;
	u16 Bits = 16;
	std::vector<u8> Data;
	//! When set, written as the data chunk's size instead of the real one.
	long long DataSizeField = -1;
	//! Extra chunk placed before the data chunk (id and declared size).
	std::string ExtraChunkId;
	u32 ExtraChunkSize = 0;
	std::vector<u8> ExtraChunkData;
};

inline void putLE(std::vector<u8>& out, u32 value, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		out.push_back(static_cast<u8>(value >> (8 * i)));
}

inline void putId(std::vector<u8>& out, const char* id)
{
	out.insert(out.end(), id, id + 4);
}

inline std::vector<u8> buildWav(const SWavLayout& layout)
{
	std::vector<u8> out;
	putId(out, "RIFF");
	putLE(out, 0, 4); // patched below
	putId(out, "WAVE");
	putId(out, "fmt ");
	putLE(out, 16, 4);
	putLE(out, layout.FormatTag, 2);
	putLE(out, layout.Channels, 2);
	putLE(out, layout.SampleRate, 4);
	const u32 blockAlign = layout.Channels * ((layout.Bits + 7) / 8);
	putLE(out, layout.SampleRate * blockAlign, 4);
	putLE(out, blockAlign, 2);
	putLE(out, layout.Bits, 2);
	if (!layout.ExtraChunkId.empty())
	{
		putId(out, layout.ExtraChunkId.c_str());
		putLE(out, layout.ExtraChunkSize, 4);
		out.insert(out.end(), layout.ExtraChunkData.begin(), layout.ExtraChunkData.end());
	}
	putId(out, "data");
	putLE(out, layout.DataSizeField >= 0 ? static_cast<u32>(layout.DataSizeField) : static_cast<u32>(layout.Data.size()), 4);
	out.insert(out.end(), layout.Data.begin(), layout.Data.end());
	const u32 riffSize = static_cast<u32>(out.size() - 8);
	std::memcpy(&out[4], &riffSize, 4);
	return out;
}

//! 16-bit little-endian samples.
inline std::vector<u8> s16Bytes(const std::vector<s32>& samples)
{
	std::vector<u8> out;
	for (s32 s : samples)
		putLE(out, static_cast<u32>(s) & 0xffff, 2);
	return out;
}
} // namespace sndtest
