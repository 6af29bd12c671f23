// Index checks for mesh buffers: an index past the buffer's vertices would
// make drawing (and every triangle query) read outside the vertex array, so
// buffers from documents and scripts are checked before they are used.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::scene
{
class IMeshBuffer;

//! Removes every triangle of the buffer's triangle list that names a vertex
//! the buffer does not have, keeping the others in order; indices after the
//! last whole triangle are kept only when they are valid too. Returns the
//! number of triangles removed (0 for a null buffer).
u32 removeTrianglesWithBadIndices(IMeshBuffer* buffer);
} // namespace orv::scene
