// A test hook of the player, driven by environment variables so that a
// published executable can be checked from outside without changing it:
//   VANTORIX_CAPTURE_FRAME=N and VANTORIX_CAPTURE_FILE=PATH write drawn frame
//   N (counted from 1) to PATH as an image, and beside it PATH.txt with the
//   window title on its first line ("title: ...") and the debug console's
//   lines after it ("console: ...");
//   VANTORIX_EXIT_AFTER_FRAME=N ends the frame loop after frame N;
//   VANTORIX_TEST_FAULT=segfault, abort or exception makes the player fault
//   that way after its first frame (for checks of crash reports).
// Without the variables it does nothing.
#pragma once

#include <string>

#include "app/TestFault.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv
{
class OrvaneDevice;

namespace app
{
class CFrameCapture
{
public:
	//! Reads the environment.
	CFrameCapture();

	//! Called after a frame is drawn and before it is presented, while the
	//! back buffer still holds it. True when this frame is to be captured.
	bool afterDraw() { return ++FrameCount == CaptureFrame && !CaptureFile.empty(); }
	//! Writes the back buffer and the text beside it.
	void capture(OrvaneDevice* device, const core::stringc& title, const core::array<core::stringc>& console);
	//! Called after the frame is presented: closes the device or faults when
	//! asked.
	void afterPresent(OrvaneDevice* device);

	u32 getFrameCount() const { return FrameCount; }

private:
	u32 FrameCount = 0;
	u32 CaptureFrame = 0;
	std::string CaptureFile;
	u32 ExitAfterFrame = 0;
	ETestFault Fault = ETestFault::None;
};
} // namespace app
} // namespace orv
