/*
 * Plays a sound file at the node's position, or flat in 2D, through the sound engine of the
 * current edit services, following a play mode: nothing, random restarts after waits, looping, or
 * once. animateTree drives playback each frame: it moves a playing 3D sound to the node's absolute
 * position, then starts, schedules or replaces the sound by mode. startSound is the only place a
 * sound is made; a failed start switches the mode to nothing, so it is not retried each frame.
 * Changing the file, mode or 2D switch stops the sound, so the next frame plays afresh.
 */
#include "content/CKelv3DSoundSceneNode.h"

#include <algorithm>

#include "content/COrvEditServices.h"
#include "content/KelvNodeAttributes.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/core/orvRandom.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
// Names of the play modes, indexed by play mode value and ended by null for the enum attribute.
const c8* const KelvSoundPlayModeNames[] = {"nothing", "random", "looping", "play_once", nullptr};

namespace
{
snd::vec3df toSoundVector(const core::vector3df& v)
{
	return snd::vec3df(v.X, v.Y, v.Z);
}
} // namespace

CKelv3DSoundSceneNode::CKelv3DSoundSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelv3DSoundSceneNode");
	trackBoundingBox();
}

CKelv3DSoundSceneNode::~CKelv3DSoundSceneNode()
{
	// The sound is stopped so that none outlives the node.
	stopSound();
}

u32 CKelv3DSoundSceneNode::getType() const
{
	return EKNODE_SOUND;
}

void CKelv3DSoundSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvSoundRecord r;
	readKelvSoundRecord(in, r);
	Box = r.Box;
	boundingBoxChanged();
	setSoundFileName(r.SoundFileName);
	setDistances(r.MinDistance, r.MaxDistance);
	setPlayMode(r.PlayMode);
	setIntervals(r.MinInterval, r.MaxInterval);
	setVolume(r.Volume);
	setPlayAs2D(r.PlayAs2D);
}

// Null when no edit services are current or they return no engine; startSound then fails.
snd::ISoundEngine* CKelv3DSoundSceneNode::soundEngine()
{
	COrvEditServices* services = COrvEditServices::getCurrent();
	return services ? services->getSoundEngine() : nullptr;
}

void CKelv3DSoundSceneNode::stopSound()
{
	if (!Sound)
		return;
	Sound->stop();
	Sound->drop();
	Sound = nullptr;
}

void CKelv3DSoundSceneNode::restart()
{
	stopSound();
	// PlayedOnce is cleared so that play-once mode plays again on the next frame.
	PlayedOnce = 0;
}

void CKelv3DSoundSceneNode::giveUp()
{
	// Switching to nothing stops further start attempts; no sound was made, so none needs
	// stopping.
	PlayMode = EKSPM_NOTHING;
	PlayedOnce = 0;
}

bool CKelv3DSoundSceneNode::startSound(bool looped)
{
	snd::ISoundEngine* engine = soundEngine();
	// No engine or an empty file name fails without a warning.
	if (!engine || FileName.empty())
		return false;
	// Volume and distances are applied before setIsPaused(false) below; the returned sound is held
	// until stopSound or a finished check drops it.
	Sound = PlayAs2D ? engine->play2D(FileName.c_str(), looped, true, true)
					 : engine->play3D(FileName.c_str(), toSoundVector(getAbsolutePosition()), looped, true, true);
	if (!Sound)
	{
		os::Printer::log("Could not play the sound of a 3D sound node", FileName.c_str(), ELL_WARNING);
		return false;
	}
	Sound->setVolume(Volume);
	if (!PlayAs2D)
	{
		// Distances of zero or less leave the engine's own values.
		if (MinDistance > 0)
			Sound->setMinDistance(MinDistance);
		if (MaxDistance > 0)
			Sound->setMaxDistance(MaxDistance);
	}
	Sound->setIsPaused(false);
	return true;
}

void CKelv3DSoundSceneNode::animateTree(u32 timeMs)
{
	// The base animation runs first, so the sound gets this frame's absolute position.
	ISceneNode::animateTree(timeMs);
	if (Sound && !PlayAs2D)
		Sound->setPosition(toSoundVector(getAbsolutePosition()));

	switch (PlayMode)
	{
	case EKSPM_RANDOM:
		if (Sound && Sound->isFinished())
		{
			Sound->drop();
			Sound = nullptr;
			// Example: intervals 1000 and 3000 give range 2000 and a next start 1000 to 2999 ms
			// after the sound ended; when the maximum is less than 2 above the minimum, range 2
			// adds 0 or 1 ms.
			const s32 range = std::max(MaxInterval - MinInterval, 2);
			NextStart = timeMs + static_cast<u32>(MinInterval) + static_cast<u32>(os::Randomizer::rand() % range);
		}
		if (!Sound)
		{
			// Unsigned difference: a wait that spans the timer's wrap ends
			// on time.
			if (NextStart != 0 && static_cast<s32>(NextStart - timeMs) > 0)
				break;
			// A NextStart of 0 starts at once; an empty file name skips the start without giving
			// up, while a failed start gives up.
			if (!FileName.empty() && !startSound(false))
				giveUp();
		}
		break;
	case EKSPM_LOOPING:
		// A finished looped sound is released and started again in the same frame.
		if (Sound && Sound->isFinished())
		{
			Sound->drop();
			Sound = nullptr;
		}
		// An empty file name fails startSound here too, so looping gives up.
		if (!Sound && !startSound(true))
			giveUp();
		break;
	case EKSPM_PLAY_ONCE:
		// PlayedOnce guards the single start; restart clears it.
		if (PlayedOnce == 0)
		{
			if (!startSound(false))
				giveUp();
			else
				PlayedOnce = 1;
		}
		break;
	default:
		break;
	}
}

void CKelv3DSoundSceneNode::remove(scene::ISceneChangeObserver* observer)
{
	// The sound is stopped before the node leaves the scene, not only in the destructor.
	stopSound();
	ISceneNode::remove(observer);
}

void CKelv3DSoundSceneNode::setSoundFileName(const core::stringc& name)
{
	// restart runs only on a real change, before the new value is stored, so setting the same
	// value keeps the current sound playing.
	if (name != FileName)
		restart();
	FileName = name;
}

void CKelv3DSoundSceneNode::setPlayMode(u32 mode)
{
	if (mode != PlayMode)
		restart();
	PlayMode = mode;
}

void CKelv3DSoundSceneNode::setPlayAs2D(bool flat)
{
	if (flat != PlayAs2D)
		restart();
	PlayAs2D = flat;
}

void CKelv3DSoundSceneNode::setVolume(f32 volume)
{
	// Applied to a playing sound at once, while distances and intervals take effect only at the
	// next start.
	Volume = std::clamp(volume, 0.0f, 1.0f);
	if (Sound)
		Sound->setVolume(Volume);
}

void CKelv3DSoundSceneNode::setDistances(f32 minDistance, f32 maxDistance)
{
	MinDistance = minDistance;
	MaxDistance = maxDistance;
}

void CKelv3DSoundSceneNode::setIntervals(s32 minMs, s32 maxMs)
{
	MinInterval = minMs;
	MaxInterval = maxMs;
}

scene::ISceneNode* CKelv3DSoundSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	// The playing sound, play-once state and next start are not copied, so the clone starts its
	// own playback.
	auto* node = new CKelv3DSoundSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	node->FileName = FileName;
	node->Volume = Volume;
	node->PlayMode = PlayMode;
	node->PlayAs2D = PlayAs2D;
	node->MinDistance = MinDistance;
	node->MaxDistance = MaxDistance;
	node->MinInterval = MinInterval;
	node->MaxInterval = MaxInterval;
	node->Box = Box;
	node->boundingBoxChanged();
	return finishKelvClone(node);
}

void CKelv3DSoundSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	writeKelvNodeAttributes(*this, out, options);
	out->addString("SoundFileName", FileName.c_str());
	// Volume is written as a percent, 0 to 100.
	out->addFloat("Volume", Volume * 100.0f);
	// An unknown mode is written as index 0.
	out->addEnum("PlayMode", PlayMode <= EKSPM_PLAY_ONCE ? static_cast<s32>(PlayMode) : 0, KelvSoundPlayModeNames);
	out->addBool("PlayAs2D", PlayAs2D);
	// Only the minimum distance is written, as the radius.
	out->addFloat("3DRadius", MinDistance);
	out->addInt("MinTimeMsInterval", MinInterval);
	out->addInt("MaxTimeMsInterval", MaxInterval);
}

void CKelv3DSoundSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readKelvNodeAttributes(*this, in, options);
	if (in->existsAttribute("SoundFileName"))
		setSoundFileName(in->getAttributeAsString("SoundFileName"));
	if (in->existsAttribute("Volume"))
		setVolume(std::clamp(in->getAttributeAsFloat("Volume"), 0.0f, 100.0f) / 100.0f);
	s32 mode = static_cast<s32>(PlayMode);
	readKelvAttribute(in, "PlayMode", KelvSoundPlayModeNames, mode);
	setPlayMode(static_cast<u32>(mode));
	if (in->existsAttribute("PlayAs2D"))
		setPlayAs2D(in->getAttributeAsBool("PlayAs2D"));
	if (in->existsAttribute("3DRadius"))
		setDistances(in->getAttributeAsFloat("3DRadius"), 10000000.0f);
	// Intervals are stored directly, without a restart.
	readKelvAttribute(in, "MinTimeMsInterval", MinInterval);
	readKelvAttribute(in, "MaxTimeMsInterval", MaxInterval);
}
} // namespace orv::kelv
