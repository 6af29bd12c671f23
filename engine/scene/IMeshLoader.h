// A reader of one mesh file format, registered with the scene manager.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/io/IReadFile.h"

namespace orv::scene
{
class IAnimatedMesh;

class IMeshLoader : public virtual IReferenceCounted
{
public:
	//! True when the (lower-cased) file name has an extension this loader reads.
	virtual bool isALoadableFileExtension(const c8* filename) const = 0;
	//! A new mesh (one reference for the caller) or null on failure.
	virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;
};
} // namespace orv::scene
