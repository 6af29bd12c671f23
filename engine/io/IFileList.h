// The entries of a folder: directories first, then files, each group by name.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::io
{
class IFileList : public virtual IReferenceCounted
{
public:
	virtual u32 getFileCount() const = 0;
	//! Null when the index is out of range.
	virtual const c8* getFileName(u32 index) const = 0;
	//! The folder's path joined with the name; null when the index is out of range.
	virtual const c8* getFullFileName(u32 index) const = 0;
	//! False when the index is out of range.
	virtual bool isDirectory(u32 index) const = 0;
};
} // namespace orv::io
