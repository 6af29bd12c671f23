/*
 * Reads the test settings from the environment once, at construction, then works frame by frame.
 * afterDraw counts frames and picks the one to capture, capture saves the back buffer and a text
 * file, and afterPresent raises the configured fault or closes the device.
 */
#include "app/CFrameCapture.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/ILogger.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"

namespace orv::app
{
namespace
{
u32 readFrameNumber(const char* name)
{
	const char* value = std::getenv(name);
	if (!value || !*value)
		return 0;
	char* end = nullptr;
	const unsigned long n = std::strtoul(value, &end, 10);
	// Only a whole decimal text is taken. "12abc", an empty value or a missing variable give 0,
	// which turns the setting off.
	return (end && *end == 0 && n <= 0xFFFFFFFFul) ? static_cast<u32>(n) : 0;
}
} // namespace

CFrameCapture::CFrameCapture()
{
	CaptureFrame = readFrameNumber("VANTORIX_CAPTURE_FRAME");
	if (const char* file = std::getenv("VANTORIX_CAPTURE_FILE"))
		CaptureFile = file;
	ExitAfterFrame = readFrameNumber("VANTORIX_EXIT_AFTER_FRAME");
	Fault = parseTestFault(std::getenv("VANTORIX_TEST_FAULT"));
}

void CFrameCapture::capture(OrvaneDevice* device, const core::stringc& title,
	const core::array<core::stringc>& console)
{
	if (!device || !device->getVideoDriver())
		return;
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createScreenShot();
	// The image is dropped whether or not writing worked, and the log line is an error when either
	// the image or the text file failed.
	const bool written = image && driver->writeImageToFile(image, CaptureFile.c_str());
	if (image)
		image->drop();
	std::ofstream text(CaptureFile + ".txt", std::ios::binary | std::ios::trunc);
	text << "title: " << title << "\n";
	for (u32 i = 0; i < console.size(); ++i)
		text << "console: " << console[i] << "\n";
	const std::string line = "Captured frame " + std::to_string(FrameCount) + " to " + CaptureFile;
	os::Printer::log(line.c_str(), written && text ? ELL_INFORMATION : ELL_ERROR);
}

void CFrameCapture::afterPresent(OrvaneDevice* device)
{
	// FrameCount is at least 1 once afterDraw has run. Example: with an exit frame of 3, the
	// device closes after frame 3 is presented.
	if (FrameCount >= 1)
		raiseTestFault(Fault);
	if (ExitAfterFrame != 0 && FrameCount >= ExitAfterFrame && device)
		device->closeDevice();
}
} // namespace orv::app
