/*
 * Counts triangles, deep-copies meshes and buffers of the three vertex formats, and wraps a static
 * mesh as an animated one.
 */
#pragma once

#include "engine/scene/IMeshManipulator.h"

namespace orv::scene
{
class CMeshManipulator : public IMeshManipulator
{
public:
	s32 getPolyCount(const IMesh* mesh) const override;
	s32 getPolyCount(IAnimatedMesh* mesh) const override;
	SMesh* createMeshCopy(const IMesh* mesh) const override;
	IMeshBuffer* createMeshBufferCopy(const IMeshBuffer* buffer) const override;
	IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const override;
};
} // namespace orv::scene
