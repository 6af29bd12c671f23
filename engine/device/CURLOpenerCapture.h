// An opener that opens nothing: it keeps the addresses it would open and,
// when given a file name, appends each to that file on a line of its own.
// Tests and automated runs use it so that no browser is ever started.
#pragma once

#include <string>
#include <vector>

#include "engine/device/IURLOpener.h"

namespace orv
{
class CURLOpenerCapture : public IURLOpener
{
public:
	//! An empty file name keeps the addresses in memory only.
	explicit CURLOpenerCapture(const std::string& fileName = std::string());

	bool openURL(const c8* url) override;

	//! The addresses accepted so far, in order.
	const std::vector<std::string>& getCaptured() const { return Captured; }

private:
	std::string FileName;
	std::vector<std::string> Captured;
};
} // namespace orv
