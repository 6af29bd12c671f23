// Queries of the operating system and the clipboard.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv
{
class IOSOperator : public virtual IReferenceCounted
{
public:
	virtual const c8* getOperationSystemVersion() const = 0;
	//! Empty text leaves the clipboard as it is.
	virtual void copyToClipboard(const c8* text) const = 0;
	//! Null when the clipboard holds no text or cannot be read. The text stays
	//! valid until the next call.
	virtual const c8* getTextFromClipboard() const = 0;
	//! False when the speed is not known.
	virtual bool getProcessorSpeedMHz(u32* mhz) const = 0;
	//! Total and available physical memory in kilobytes.
	virtual bool getSystemMemory(u32* total, u32* available) const = 0;
};
} // namespace orv
