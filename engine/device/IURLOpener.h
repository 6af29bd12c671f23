// Opens web pages in the user's browser. Only http:// and https:// addresses
// are ever opened, never through a shell; every address opened or refused is
// logged. Automated runs set the environment setting VANTORIX_CAPTURE_URL to
// a file name: the addresses are then appended to that file, one a line,
// instead of being opened.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv
{
//! Name of the environment setting that captures the addresses.
constexpr const c8* CAPTURE_URL_VARIABLE = "VANTORIX_CAPTURE_URL";

class IURLOpener : public virtual IReferenceCounted
{
public:
	//! Opens the address when it may be opened; false when it was refused
	//! or could not be handed on.
	virtual bool openURL(const c8* url) = 0;
};

//! True for an address that starts with "http://" or "https://" (the scheme
//! in any letter case) followed by at least one character, and holds no
//! control characters or spaces.
bool isOpenableURL(const c8* url);

//! isOpenableURL, logging the refusal of an address that is not.
bool acceptURLForOpening(const c8* url);

//! The opener of this platform (SDL's URL opener), or a capturing one that
//! appends to the file named by VANTORIX_CAPTURE_URL when that is set.
IURLOpener* createURLOpener();

//! The process's opener, made with createURLOpener on first use; tests may
//! install their own (null goes back to the default on next use).
IURLOpener* getURLOpener();
void setURLOpener(IURLOpener* opener);
} // namespace orv
