/*
 * Display modes are kept in an array sorted by width, then height, then depth, and are looked up
 * by index or by size bounds. An index outside the list gives zeros instead of failing.
 */
#include "engine/device/CVideoModeList.h"

namespace orv
{
namespace video
{
CVideoModeList::CVideoModeList()
{
	setDebugName("CVideoModeList");
	Desktop.depth = 0;
}

void CVideoModeList::setDesktop(s32 depth, const core::dimension2du& size)
{
	Desktop.depth = depth;
	Desktop.size = size;
}

s32 CVideoModeList::getVideoModeCount() const
{
	return static_cast<s32>(VideoModes.size());
}

core::dimension2du CVideoModeList::getVideoModeResolution(s32 modeNumber) const
{
	if (modeNumber < 0 || modeNumber >= getVideoModeCount())
		return core::dimension2du(0, 0);
	return VideoModes[static_cast<u32>(modeNumber)].size;
}

core::dimension2du CVideoModeList::getVideoModeResolution(const core::dimension2du& minSize,
	const core::dimension2du& maxSize) const
{
	// An empty list returns (0, 0) through the index lookup, and a single mode is returned whether
	// or not it fits the bounds.
	if (VideoModes.size() <= 1)
		return getVideoModeResolution(0);

	// The list is sorted ascending, so the last mode inside the bounds is the
	// largest one.
	for (u32 i = VideoModes.size(); i > 0; --i)
	{
		const core::dimension2du& s = VideoModes[i - 1].size;
		if (s.Width >= minSize.Width && s.Height >= minSize.Height && s.Width <= maxSize.Width &&
			s.Height <= maxSize.Height)
			return s;
	}

	// Nothing fits: take the mode whose area is closest to either bound's area.
	const s64 minArea = static_cast<s64>(minSize.Width) * minSize.Height;
	// Areas are 64-bit so that products of large dimensions cannot overflow. Example: modes
	// 640x480 and 800x600 with bounds 1024x768 to 1280x1024 give distances 479232 and 306432, so
	// 800x600 is chosen.
	const s64 maxArea = static_cast<s64>(maxSize.Width) * maxSize.Height;
	u32 best = 0;
	s64 bestDistance = -1;
	for (u32 i = 0; i < VideoModes.size(); ++i)
	{
		const core::dimension2du& s = VideoModes[i].size;
		const s64 area = static_cast<s64>(s.Width) * s.Height;
		const s64 toMin = area > minArea ? area - minArea : minArea - area;
		const s64 toMax = area > maxArea ? area - maxArea : maxArea - area;
		const s64 distance = toMin < toMax ? toMin : toMax;
		// The strict less-than keeps the earlier, smaller mode when two distances tie.
		if (bestDistance < 0 || distance < bestDistance)
		{
			best = i;
			bestDistance = distance;
		}
	}
	return VideoModes[best].size;
}

s32 CVideoModeList::getVideoModeDepth(s32 modeNumber) const
{
	if (modeNumber < 0 || modeNumber >= getVideoModeCount())
		return 0;
	return VideoModes[static_cast<u32>(modeNumber)].depth;
}

const core::dimension2du& CVideoModeList::getDesktopResolution() const
{
	return Desktop.size;
}

s32 CVideoModeList::getDesktopDepth() const
{
	return Desktop.depth;
}

void CVideoModeList::addMode(const core::dimension2du& size, s32 depth)
{
	SVideoMode m;
	m.size = size;
	m.depth = depth;
	// The search relies on the list being sorted, and sorting after each push keeps it so. A mode
	// equal in width, height and depth is skipped.
	if (VideoModes.binary_search(m) != -1)
		return;
	VideoModes.push_back(m);
	VideoModes.sort();
}
} // namespace video
} // namespace orv
