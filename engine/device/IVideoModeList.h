// The display modes of the screen and the desktop's own mode.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/dimension2d.h"

namespace orv
{
namespace video
{
class IVideoModeList : public virtual IReferenceCounted
{
public:
	virtual s32 getVideoModeCount() const = 0;
	//! The largest mode within [minSize, maxSize], else the mode whose area is
	//! closest to either bound's.
	virtual core::dimension2du getVideoModeResolution(const core::dimension2du& minSize,
		const core::dimension2du& maxSize) const = 0;
	//! (0, 0) and 0 for a mode number outside the list.
	virtual core::dimension2du getVideoModeResolution(s32 modeNumber) const = 0;
	virtual s32 getVideoModeDepth(s32 modeNumber) const = 0;
	virtual const core::dimension2du& getDesktopResolution() const = 0;
	virtual s32 getDesktopDepth() const = 0;
};
} // namespace video
} // namespace orv
