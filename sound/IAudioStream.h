// Decoded audio as a stream of frames, and the loaders that open such
// streams from files. The engine registers loaders for WAV, Ogg Vorbis and
// tracker modules; plug-ins may register more.
#pragma once

#include "sound/IFileReader.h"
#include "sound/sndTypes.h"

namespace snd
{
class IAudioStream : public IRefCounted
{
public:
	virtual SAudioStreamFormat getFormat() const = 0;

	//! Reads up to frameCount frames in the stream's own sample format
	//! (interleaved, left first). Returns the frames read; 0 at the end.
	virtual s32 readFrames(void* target, s32 frameCount) = 0;

	//! Moves to a frame; false when the stream cannot seek there.
	virtual bool setPosition(s32 frame) = 0;
};

class IAudioStreamLoader : public IRefCounted
{
public:
	//! Name test on the lower-cased file name.
	virtual bool isSupported(const c8* lowerCaseFileName) = 0;

	//! Opens a stream over the file, grabbing the file when it keeps it.
	//! Returns nullptr when the data is not of this loader's kind.
	virtual IAudioStream* createAudioStream(IFileReader* file) = 0;
};
} // namespace snd
