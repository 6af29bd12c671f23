// Hands web addresses to the desktop's browser through SDL's URL opener.
#pragma once

#include "engine/device/IURLOpener.h"

namespace orv
{
class CURLOpenerSDL : public IURLOpener
{
public:
	CURLOpenerSDL() { setDebugName("CURLOpenerSDL"); }

	bool openURL(const c8* url) override;
};
} // namespace orv
