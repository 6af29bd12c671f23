// The user's private folders: creating folders only the user can enter, and
// the per-user cache folder where the player keeps files it can make again
// (rendered font images), instead of a shared temporary folder where others
// could predict or replace its files.
#pragma once

#include <string>

namespace orv::io
{
//! Creates every missing folder of the absolute `path` with mode 0700;
//! false when one cannot be made.
bool makePrivateFolders(const std::string& path);

//! The folder `name` in the user's cache folder ($XDG_CACHE_HOME, else
//! ~/.cache), made when missing. It must be a real folder (not a link) owned
//! by the user; its mode is narrowed to 0700 when it was wider. Empty when
//! there is no such folder to be had.
std::string getPrivateCacheFolder(const char* name);
} // namespace orv::io
