// The checks and the choice of opener that every opener shares.
#include "engine/device/IURLOpener.h"

#include <cstdlib>

#include "engine/device/CURLOpenerCapture.h"
#include "engine/device/CURLOpenerSDL.h"
#include "engine/core/ILogger.h"

namespace orv
{
namespace
{
// The process-wide opener lives in a function-local static, created on the first call.
Ref<IURLOpener>& currentOpener()
{
	static Ref<IURLOpener> opener;
	return opener;
}

// Only as many characters as the prefix has are compared, with ASCII capitals of the text lowered,
// so the prefix must be lower case. A text shorter than the prefix stops at its terminator, which
// matches no prefix character.
bool startsWithIgnoringCase(const c8* text, const c8* prefix)
{
	for (; *prefix; ++text, ++prefix)
	{
		const c8 c = (*text >= 'A' && *text <= 'Z') ? static_cast<c8>(*text - 'A' + 'a') : *text;
		if (c != *prefix)
			return false;
	}
	return true;
}
} // namespace

bool isOpenableURL(const c8* url)
{
	if (!url)
		return false;
	size_t rest = 0;
	if (startsWithIgnoringCase(url, "http://"))
		rest = 7;
	else if (startsWithIgnoringCase(url, "https://"))
		rest = 8;
	else
		return false;
	if (url[rest] == 0)
		return false;
	// A space, control character or DEL anywhere in the whole URL, scheme included, refuses it.
	for (const c8* c = url; *c; ++c)
		if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f)
			return false;
	return true;
}

bool acceptURLForOpening(const c8* url)
{
	if (isOpenableURL(url))
		return true;
	os::Printer::log("Refused to open the web page (only http:// and https:// are opened)", url ? url : "",
		ELL_WARNING);
	return false;
}

IURLOpener* createURLOpener()
{
	// A non-empty value of the capture variable sends URLs to a capture opener instead of the SDL
	// one.
	const char* capture = std::getenv(CAPTURE_URL_VARIABLE);
	if (capture && *capture)
		return new CURLOpenerCapture(capture);
	return new CURLOpenerSDL();
}

IURLOpener* getURLOpener()
{
	Ref<IURLOpener>& opener = currentOpener();
	// Made only once; later calls return the same opener until setURLOpener replaces it.
	if (!opener)
		opener = Ref<IURLOpener>::adopt(createURLOpener());
	return opener.get();
}

void setURLOpener(IURLOpener* opener)
{
	currentOpener() = Ref<IURLOpener>::share(opener);
}
} // namespace orv
