// The list of display modes, kept sorted by width, height and depth without
// duplicates, and the desktop mode. The device fills it from the display.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/device/IVideoModeList.h"

namespace orv
{
namespace video
{
class CVideoModeList : public IVideoModeList
{
public:
	CVideoModeList();

	s32 getVideoModeCount() const override;
	core::dimension2du getVideoModeResolution(const core::dimension2du& minSize,
		const core::dimension2du& maxSize) const override;
	core::dimension2du getVideoModeResolution(s32 modeNumber) const override;
	s32 getVideoModeDepth(s32 modeNumber) const override;
	const core::dimension2du& getDesktopResolution() const override;
	s32 getDesktopDepth() const override;

	//! Adds a mode unless the same one is already listed.
	void addMode(const core::dimension2du& size, s32 depth);
	void setDesktop(s32 depth, const core::dimension2du& size);

private:
	struct SVideoMode
	{
		core::dimension2du size;
		s32 depth;

		bool operator<(const SVideoMode& o) const
		{
			if (size.Width != o.size.Width)
				return size.Width < o.size.Width;
			if (size.Height != o.size.Height)
				return size.Height < o.size.Height;
			return depth < o.depth;
		}
	};

	core::array<SVideoMode> VideoModes;
	SVideoMode Desktop;
};
} // namespace video
} // namespace orv
