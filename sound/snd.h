// Everything an application of the sound engine includes.
#pragma once

#include "sound/IAudioStream.h"
#include "sound/IFileReader.h"
#include "sound/IPlayingSound.h"
#include "sound/ISoundEngine.h"
#include "sound/ISoundLogger.h"
#include "sound/ISoundSource.h"
#include "sound/sndTypes.h"
