// Where the engine's software mix goes. The engine's update asks the output
// how many frames it can take now, mixes that many (16-bit stereo) and hands
// them over.
#pragma once

#include "sound/IRefCounted.h"

namespace snd::drv
{
class ISoundOutput : public IRefCounted
{
public:
	virtual const c8* getName() const = 0;
	//! False when the output device could not be opened.
	virtual bool isUsable() const = 0;
	virtual s32 getSampleRate() const = 0;
	//! Frames the output can take now.
	virtual s32 getFramesWanted() = 0;
	//! Interleaved 16-bit stereo, left first.
	virtual void submit(const s16* frames, s32 frameCount) = 0;
	//! True when nothing but a worker thread would keep the output fed.
	virtual bool wantsWorkerThread() const = 0;
	virtual void* getInternalInterface() { return nullptr; }
};
} // namespace snd::drv
