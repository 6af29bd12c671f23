// The Linux OS operator: kernel version text from uname, processor speed from
// /proc/cpuinfo, memory from sysinfo and the clipboard through SDL (which needs
// the video subsystem, so a device without a window has no clipboard).
#pragma once

#include "engine/core/orvString.h"
#include "engine/device/IOSOperator.h"

namespace orv
{
class COSOperator : public IOSOperator
{
public:
	explicit COSOperator(const c8* osVersion);

	const c8* getOperationSystemVersion() const override;
	void copyToClipboard(const c8* text) const override;
	const c8* getTextFromClipboard() const override;
	bool getProcessorSpeedMHz(u32* mhz) const override;
	bool getSystemMemory(u32* total, u32* available) const override;

	//! "Linux 6.1.0-13-amd64 #1 SMP ... (x86_64)", or empty when uname fails.
	static core::stringc buildVersionText();

	//! The "cpu MHz" line of a /proc/cpuinfo text, rounded; false when absent.
	static bool parseProcessorSpeed(const c8* cpuinfo, u32* mhz);

private:
	core::stringc OperatingSystem;
	mutable core::stringc ClipboardText;
};
} // namespace orv
