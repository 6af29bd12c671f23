// A named sound the engine can play: a file, bytes in memory, raw PCM data
// or an alias of another source.
#pragma once

#include "sound/IRefCounted.h"
#include "sound/sndTypes.h"

namespace snd
{
class ISoundSource : public IRefCounted
{
public:
	//! The file name or the name given when the source was added.
	virtual const c8* getName() const = 0;

	virtual void setStreamMode(E_STREAM_MODE mode) = 0;
	virtual E_STREAM_MODE getStreamMode() const = 0;

	//! Known once the source has been opened (played or preloaded); before
	//! that the channel count is 0.
	virtual SAudioStreamFormat getAudioFormat() = 0;
	//! Length in milliseconds, -1 when not known.
	virtual s32 getPlayLength() = 0;

	//! In the not-streamed mode, a decoded size above this many bytes still
	//! streams the sound. 0 turns the check off.
	virtual void setForcedStreamingThreshold(s32 thresholdBytes) = 0;
	virtual s32 getForcedStreamingThreshold() const = 0;

	virtual void setDefaultVolume(f32 volume) = 0;
	virtual f32 getDefaultVolume() const = 0;
	virtual void setDefaultMinDistance(f32 minDistance) = 0;
	virtual f32 getDefaultMinDistance() const = 0;
	virtual void setDefaultMaxDistance(f32 maxDistance) = 0;
	virtual f32 getDefaultMaxDistance() const = 0;

	//! True when the decoded data is held in memory.
	virtual bool isPreloaded() const = 0;
};
} // namespace snd
