// Engine creation: picks the output driver for a driver number and starts an
// engine on it when its output device is usable.
#include <cstring>
#include <string>

#include "sound/CSoundEngine.h"
#include "sound/ISoundLogger.h"
#include "sound/drivers/CNullOutput.h"
#include "sound/drivers/CSDLAudioOutput.h"

namespace snd
{
namespace
{
// Applies the print options to the shared logger before anything is logged, so the version warning
// already reaches the chosen targets. The options only switch targets on: every engine uses the
// one logger, so a later engine created without them leaves the targets as they were.
void checkVersion(const c8* sdkVersion, s32 options)
{
	ISoundLogger* logger = getSoundLogger();
	if (options & ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER)
		logger->setPrintToDebugger(true);
	if (options & ESEO_PRINT_DEBUG_INFO_TO_STDOUT)
		logger->setPrintToStdout(true);
	if (!sdkVersion || std::strcmp(sdkVersion, SONAVEL_SDK_VERSION) != 0)
	{
		const std::string text = std::string("Warning: The library version of Sonavel (") + SONAVEL_SDK_VERSION +
			") does not match the version the application was compiled with (" + (sdkVersion ? sdkVersion : "") +
			"). This may cause problems.";
		logger->log(text.c_str(), ELL_WARNING);
	}
}

// Gives nullptr for a missing or unusable output without touching the caller's reference. The
// listener starts at the origin, facing +z with +y up.
ISoundEngine* startEngine(drv::ISoundOutput* output, s32 options)
{
	if (!output || !output->isUsable())
		return nullptr;
	auto* engine = new CSoundEngine(output, options);
	engine->start();
	engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1), vec3df(0, 0, 0), vec3df(0, 1, 0));
	return engine;
}
} // namespace

ISoundEngine* createSoundEngine(E_SOUND_OUTPUT_DRIVER driver, s32 options, const c8* deviceID,
	const c8* sdkVersion)
{
	checkVersion(sdkVersion, options);
	ISoundLogger* logger = getSoundLogger();

	// Only the one driver is tried: an automatic choice that cannot open its
	// device gives no engine rather than a different driver.
	const E_SOUND_OUTPUT_DRIVER chosen = driver == ESOD_AUTO_DETECT ? ESOD_SDL : driver;
	drv::ISoundOutput* output = nullptr;
	switch (chosen)
	{
	case ESOD_SDL:
		output = new drv::CSDLAudioOutput(deviceID);
		break;
	case ESOD_NULL:
		output = new drv::CNullOutput();
		logger->log("Using NULL driver", ELL_INFO);
		break;
	case ESOD_DIRECT_SOUND_8:
		logger->log("DirectSound8 is not supported on this system.", ELL_ERROR);
		break;
	case ESOD_DIRECT_SOUND:
		logger->log("DirectSound is not supported on this system.", ELL_ERROR);
		break;
	case ESOD_WIN_MM:
		logger->log("winMM is not supported on this system.", ELL_ERROR);
		break;
	case ESOD_ALSA:
		logger->log("ALSA is not supported on this system.", ELL_ERROR);
		break;
	case ESOD_CORE_AUDIO:
		logger->log("CoreAudio is not supported on this system.", ELL_ERROR);
		break;
	// Unknown driver numbers leave output null, as the unsupported ones above do. Those
	// unsupported drivers therefore log two errors: their own and the one below.
	default:
		break;
	}
	if (!output)
	{
		logger->log("Invalid sound driver specified.", ELL_ERROR);
		return nullptr;
	}
	ISoundEngine* engine = startEngine(output, options);
	// The local reference is released whether or not an engine was started, so a failed start
	// leaves no reference held here.
	output->drop();
	return engine;
}

// Makes the same version check and usability check as createSoundEngine but chooses no driver; the
// caller keeps its own reference to output and releases it itself.
ISoundEngine* createSoundEngineWithOutput(drv::ISoundOutput* output, s32 options, const c8* sdkVersion)
{
	checkVersion(sdkVersion, options);
	return startEngine(output, options);
}
} // namespace snd
