// The engine's mesh buffer script functions ("vntGetSceneNodeMeshBufferCount"
// to "vntUpdateSceneNodeBoundingBox"): scripts read and build the geometry of
// static mesh nodes, buffer by buffer and vertex by vertex.
#pragma once

namespace orv::script
{
class IScriptEngine;

//! Registers the mesh buffer functions under their script names, in a fixed
//! order (after the other engine functions).
void registerMeshScriptFunctions(IScriptEngine* engine);
} // namespace orv::script
