/*
 * Holds a playing sound's state and mixes it in software. The mixer reads a window of 16-bit
 * interleaved frames: the whole shared PCM buffer for a decoded sound, or for a streamed sound a
 * block of up to 4096 frames that nextWindow refills. mix moves a fractional Pos through the
 * window by SampleRate*Speed/outputRate per output frame. It copies directly when that step is
 * exactly 1 and interpolates otherwise, and it calls finish when no further window exists.
 * updatePlacement sets the gains mix uses. The public setters and getters take the shared engine
 * lock; finish, mix and their helpers rely on the caller holding it.
 */
#include "sound/CPlayingSound.h"

#include <algorithm>
#include <cmath>

namespace snd
{
namespace
{
// Frames per stream block; StreamBuffer holds this many frames times the channel count.
constexpr s32 StreamBufferFrames = 4096;

f32 clamp01(f32 v)
{
	return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

//! Distance gain of a 3D sound. Inside the minimal distance the sound is at
//! full volume. Beyond it the gain falls inversely with the distance, scaled
//! by the roll-off factor, and stops falling at the maximal distance; with
//! linear roll-off it falls in a straight line to silence at the maximal
//! distance.
f32 distanceGain(f32 distance, f32 minDistance, f32 maxDistance, f32 rolloff, bool linear)
{
	// The minimal distance is kept above zero so the inverse formula cannot divide by zero, and
	// the maximal one is raised to at least the minimal.
	if (minDistance <= 0.f)
		minDistance = 0.0001f;
	if (maxDistance < minDistance)
		maxDistance = minDistance;
	if (distance <= minDistance)
		return 1.f;
	if (linear)
	{
		// When both distances are equal there is no fade range, so anything beyond them is silent.
		if (maxDistance <= minDistance)
			return 0.f;
		return clamp01(1.f - (distance - minDistance) / (maxDistance - minDistance));
	}
	const f32 d = std::min(distance, maxDistance);
	// Example: min 1, roll-off 1 and distance 5 give 1/(1+4) = 0.2; with max 3 the distance is
	// capped and the gain stays at 1/(1+2) ≈ 0.33. A roll-off of 0 keeps the gain at 1.
	return minDistance / (minDistance + rolloff * (d - minDistance));
}
} // namespace

CPlayingSound::CPlayingSound(std::shared_ptr<std::recursive_mutex> lock, CSoundSource* source, SPlayData data,
	bool is3D, vec3df position, bool looped, bool paused)
	: Lock(std::move(lock)), Source(source), Pcm(std::move(data.Pcm)), Stream(data.Stream), Is3D(is3D),
	  Looped(looped), Paused(paused), Position(position)
{
	// The sound holds its own reference on the source, dropped in the destructor.
	Source->grab();
	// A decoded sound shares the PCM data and reads all of it as one window. A streamed sound owns
	// Stream and gets a buffer that readStream fills.
	if (Pcm)
	{
		ChannelCount = Pcm->ChannelCount;
		SampleRate = Pcm->SampleRate;
		Window = Pcm->Samples.data();
		WindowFrames = Pcm->FrameCount;
	}
	else
	{
		StreamFormat = Stream->getFormat();
		ChannelCount = StreamFormat.ChannelCount;
		SampleRate = StreamFormat.SampleRate;
		// WindowFrames stays 0, so the first mix call goes straight to nextWindow for the first
		// block.
		StreamBuffer.resize(static_cast<size_t>(StreamBufferFrames) * ChannelCount);
	}
}

CPlayingSound::~CPlayingSound()
{
	if (Stream)
		Stream->drop();
	Source->drop();
}

void CPlayingSound::setIsPaused(bool paused)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Paused = paused;
}

bool CPlayingSound::getIsPaused()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Paused;
}

void CPlayingSound::stop()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	finish();
}

// Releases the stream and PCM at once instead of waiting for the destructor, so a finished sound
// that is still referenced holds no data.
void CPlayingSound::finish()
{
	Finished = true;
	if (Stream)
	{
		Stream->drop();
		Stream = nullptr;
	}
	Pcm.reset();
	Window = nullptr;
	WindowFrames = 0;
}

bool CPlayingSound::isFinished()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Finished;
}

void CPlayingSound::setVolume(f32 volume)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Volume = clamp01(volume);
}

f32 CPlayingSound::getVolume()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Volume;
}

void CPlayingSound::setPan(f32 pan)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Pan = pan < -1.f ? -1.f : (pan > 1.f ? 1.f : pan);
}

f32 CPlayingSound::getPan()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Pan;
}

void CPlayingSound::setIsLooped(bool looped)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Looped = looped;
}

bool CPlayingSound::isLooped()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Looped;
}

void CPlayingSound::setMinDistance(f32 minDistance)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// Negative values are ignored, not clamped; zero is accepted, and distanceGain raises it to a
	// tiny positive value.
	if (minDistance >= 0.f)
		MinDistance = minDistance;
}

f32 CPlayingSound::getMinDistance()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return MinDistance;
}

void CPlayingSound::setMaxDistance(f32 maxDistance)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// Zero and negative values are ignored.
	if (maxDistance > 0.f)
		MaxDistance = maxDistance;
}

f32 CPlayingSound::getMaxDistance()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return MaxDistance;
}

void CPlayingSound::setPosition(vec3df position)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Position = position;
}

vec3df CPlayingSound::getPosition()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Position;
}

void CPlayingSound::setVelocity(vec3df velocity)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	Velocity = velocity;
}

vec3df CPlayingSound::getVelocity()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Velocity;
}

s32 CPlayingSound::getPlayPosition()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Finished || SampleRate <= 0)
		return -1;
	// The stream frame is the window's start plus the offset inside it; a decoded sound keeps
	// WindowStart at 0. Example: frame 22050 at 44100 Hz gives 500 ms.
	const f64 frame = static_cast<f64>(WindowStart) + Pos;
	return static_cast<s32>(frame * 1000.0 / SampleRate);
}

bool CPlayingSound::setPlayPosition(s32 milliseconds)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Finished || milliseconds < 0 || SampleRate <= 0)
		return false;
	// Example: 1500 ms at 44100 Hz is frame 66150.
	const s64 frame = static_cast<s64>(milliseconds) * SampleRate / 1000;
	if (Pcm)
	{
		// A decoded sound may seek up to exactly its end; the next mix then finds Pos at
		// WindowFrames and loops or finishes.
		if (frame > WindowFrames)
			return false;
		Pos = static_cast<f64>(frame);
		return true;
	}
	// A streamed sound asks the stream to seek and empties the window, so the next mix reads a
	// fresh block starting at that frame.
	if (frame > 0x7fffffff || !Stream->setPosition(static_cast<s32>(frame)))
		return false;
	WindowStart = frame;
	WindowFrames = 0;
	Pos = 0.0;
	return true;
}

bool CPlayingSound::setPlaybackSpeed(f32 speed)
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	// The range test is negated so that a NaN speed is rejected too.
	if (!(speed >= 0.01f && speed <= 16.f))
		return false;
	Speed = speed;
	return true;
}

f32 CPlayingSound::getPlaybackSpeed()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	return Speed;
}

s32 CPlayingSound::getPlayLength()
{
	std::lock_guard<std::recursive_mutex> lock(*Lock);
	if (Pcm)
		return static_cast<s32>(static_cast<s64>(Pcm->FrameCount) * 1000 / SampleRate);
	return StreamFormat.getPlayLength();
}

void CPlayingSound::updatePlacement(const SListener& listener, const SPlacementSettings& settings)
{
	f32 left = 1.f;
	f32 right = 1.f;
	// A 2D sound uses only the pan. Example: pan 0.05 keeps left at 1 and sets right to 1 - 0.5 =
	// 0.5, and from 0.1 up the right side is silent.
	if (!Is3D)
	{
		// The 2D pan law: the far side fades out over the first tenth of the pan.
		if (Pan > 0.f)
			right = clamp01(1.f - 10.f * Pan);
		else if (Pan < 0.f)
			left = clamp01(1.f + 10.f * Pan);
	}
	else
	{
		const vec3df toSound = Position - listener.Position;
		const f32 distance = toSound.getLength();
		const f32 gain =
			distanceGain(distance, MinDistance, MaxDistance, settings.RolloffFactor, settings.LinearRolloff);
		// The right axis comes from up × look; when the two are parallel or zero the result is too
		// short, and the x axis is used instead.
		vec3df rightAxis = listener.UpVector.cross(listener.LookDirection).normalized();
		if (rightAxis.getLength() < 0.5f)
			rightAxis = vec3df(1, 0, 0);
		// -1 fully left, 1 fully right; the far ear keeps a fifth of the level.
		const f32 side = distance > 1e-6f ? toSound.normalized().dot(rightAxis) : 0.f;
		// Example: a sound straight to the right (side 1) gives left 0.2·gain and right gain; a
		// sound straight ahead (side 0) gives gain on both.
		left = gain * (side > 0.f ? 1.f - 0.8f * side : 1.f);
		right = gain * (side < 0.f ? 1.f + 0.8f * side : 1.f);
	}
	const f32 volume = Volume * settings.MasterVolume;
	GainLeft = left * volume;
	GainRight = right * volume;
}

s32 CPlayingSound::readStream()
{
	if (!Stream)
		return 0;
	// The count is clamped to 0..block size, so a failing or over-reporting stream stays inside
	// the buffer.
	s32 got = Stream->readFrames(StreamBuffer.data(), StreamBufferFrames);
	if (got < 0)
		got = 0;
	if (got > StreamBufferFrames)
		got = StreamBufferFrames;
	// The 16-bit result is written back into the buffer that was read into, which then serves as
	// the window.
	convertToS16(StreamBuffer.data(), StreamFormat.SampleFormat, got * ChannelCount, StreamBuffer.data());
	return got;
}

bool CPlayingSound::nextWindow()
{
	if (Pcm)
	{
		// Only a looped decoded sound goes on. Pos wraps by the window length and keeps any
		// fractional overshoot: Pos 1000.5 over 1000 frames becomes 0.5.
		if (!Looped || WindowFrames <= 0)
			return false;
		Pos -= WindowFrames;
		if (Pos < 0.0)
			Pos = 0.0;
		return true;
	}
	// For a stream, the old window's length moves into WindowStart and Pos carries its overshoot
	// into the new block.
	WindowStart += WindowFrames;
	Pos -= WindowFrames;
	if (Pos < 0.0)
		Pos = 0.0;
	s32 got = readStream();
	// At the end of the stream a looped sound rewinds once and reads again. An empty read after
	// that, or an unlooped sound, returns false, and mix then finishes the sound.
	if (got == 0 && Looped && Stream && Stream->setPosition(0))
	{
		WindowStart = 0;
		got = readStream();
	}
	Window = StreamBuffer.data();
	WindowFrames = got;
	return got > 0;
}

void CPlayingSound::mixDirect(s32* out, s32 first, s32 count)
{
	const s16* in = Window + static_cast<size_t>(first) * ChannelCount;
	// Gains within 1e-6 of 1 take the path without multiplication.
	const bool unity = std::fabs(GainLeft - 1.f) < 1e-6f && std::fabs(GainRight - 1.f) < 1e-6f;
	// The output is always stereo; a mono window writes each sample to both channels.
	if (ChannelCount == 2)
	{
		if (unity)
			for (s32 i = 0; i < 2 * count; ++i)
				out[i] += in[i];
		else
			for (s32 i = 0; i < count; ++i)
			{
				out[2 * i] += static_cast<s32>(in[2 * i] * GainLeft);
				out[2 * i + 1] += static_cast<s32>(in[2 * i + 1] * GainRight);
			}
	}
	else
	{
		if (unity)
			for (s32 i = 0; i < count; ++i)
			{
				out[2 * i] += in[i];
				out[2 * i + 1] += in[i];
			}
		else
			for (s32 i = 0; i < count; ++i)
			{
				out[2 * i] += static_cast<s32>(in[i] * GainLeft);
				out[2 * i + 1] += static_cast<s32>(in[i] * GainRight);
			}
	}
}

void CPlayingSound::mix(s32* out, s32 frameCount, s32 outputRate)
{
	if (Finished || Paused || outputRate <= 0)
		return;
	// Example: a 22050 Hz source at speed 1 into 44100 Hz output gives step 0.5, so each source
	// frame is used twice.
	const f64 step = static_cast<f64>(SampleRate) * Speed / outputRate;
	const bool sameRate = step == 1.0;
	s32 done = 0;
	while (done < frameCount)
	{
		if (Pos >= WindowFrames)
		{
			// At the end of the window: a new window or a loop continues the mix; otherwise the
			// sound ends, and the rest of the block gets nothing from it.
			if (!nextWindow())
			{
				finish();
				return;
			}
			continue;
		}
		// The direct copy needs matching rates and Pos on a whole frame. Once Pos is fractional, a
		// step of 1 keeps it fractional, and the interpolating loop is used.
		if (sameRate && Pos == std::floor(Pos))
		{
			const s32 first = static_cast<s32>(Pos);
			// n is bounded by both the frames still wanted and the frames left in the window.
			const s32 n = std::min(frameCount - done, WindowFrames - first);
			mixDirect(out + 2 * done, first, n);
			Pos += n;
			done += n;
			continue;
		}
		// Another rate or speed: linear interpolation between neighbouring frames.
		const s16* w = Window;
		while (done < frameCount && Pos < WindowFrames)
		{
			const s32 i = static_cast<s32>(Pos);
			const f32 t = static_cast<f32>(Pos - i);
			// The window's last frame has no neighbour to blend with, so it is used alone;
			// interpolation does not cross block boundaries.
			const s32 j = i + 1 < WindowFrames ? i + 1 : i;
			f32 l, r;
			if (ChannelCount == 2)
			{
				l = w[2 * i] + (w[2 * j] - w[2 * i]) * t;
				r = w[2 * i + 1] + (w[2 * j + 1] - w[2 * i + 1]) * t;
			}
			else
				l = r = w[i] + (w[j] - w[i]) * t;
			out[2 * done] += static_cast<s32>(l * GainLeft);
			out[2 * done + 1] += static_cast<s32>(r * GainRight);
			// Pos may pass WindowFrames; the outer loop then fetches the next window and carries
			// the overshoot.
			Pos += step;
			++done;
		}
	}
}
} // namespace snd
