/*
 * Builds small in-memory meshes for documents made from code, and writes a box as a complete mesh
 * node. makeBox and makeSquareWithIndices each return a mesh holding one unlit buffer.
 * writeBoxNode builds a box and passes it through beginNode, writeMeshNodeData and endNode, so its
 * output is one closed node chunk ready to sit inside a node tree.
 */
#include "tools/docwriter/KelvSampleMeshes.h"

#include "document/KelvRecordTags.h"
#include "engine/scene/CMeshBuffer.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"

namespace orv::tools
{
Ref<scene::SMesh> makeBox(const core::vector3df& half, video::SColor color, f32 textureRepeat)
{
	Ref<scene::SMeshBuffer> b = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	const core::vector3df normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
	for (const core::vector3df& n : normals)
	{
		// Two axes spanning the face.
		const core::vector3df u = n.Y != 0 ? core::vector3df(1, 0, 0) : core::vector3df(n.Z != 0 ? -n.Z : 0, 0, n.X);
		const core::vector3df v = n.crossProduct(u) * -1.0f;
		const u16 first = static_cast<u16>(b->Vertices.size());
		const f32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
		for (const auto& c : corners)
		{
			const core::vector3df p = n + u * c[0] + v * c[1];
			// Corner (-1,-1) gets texture coordinates (0, textureRepeat) and corner (1,1) gets
			// (textureRepeat, 0), so v grows toward the face's -v edge.
			b->Vertices.push_back(video::S3DVertex(core::vector3df(p.X * half.X, p.Y * half.Y, p.Z * half.Z), n, color,
				core::vector2df((c[0] + 1) * 0.5f * textureRepeat, (1 - c[1]) * 0.5f * textureRepeat)));
		}
		// Two triangles per face share corners 0 and 2; `first` shifts them onto this face's four
		// vertices, starting at 0, 4, ... up to 20.
		for (u16 i : {0, 1, 2, 0, 2, 3})
			b->Indices.push_back(static_cast<u16>(first + i));
	}
	b->recalculateBoundingBox();
	b->Material.Lighting = false;
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	mesh->addMeshBuffer(b.get());
	mesh->recalculateBoundingBox();
	return mesh;
}

namespace
{
template <class TBuffer, class TVertex>
Ref<scene::IMeshBuffer> makeSquareBuffer(video::SColor color, const std::vector<u16>& indices)
{
	Ref<TBuffer> b = Ref<TBuffer>::adopt(new TBuffer());
	const f32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
	for (const auto& c : corners)
	{
		TVertex v;
		v.Pos = core::vector3df(c[0], c[1], 0);
		v.Normal = core::vector3df(0, 0, -1);
		v.Color = color;
		v.TCoords = core::vector2df((c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f);
		b->Vertices.push_back(v);
	}
	// Indices are copied as given, without being checked against the four vertices.
	for (u16 i : indices)
		b->Indices.push_back(i);
	b->recalculateBoundingBox();
	b->Material.Lighting = false;
	b->Material.BackfaceCulling = false;
	return Ref<scene::IMeshBuffer>::share(b.get());
}
} // namespace

Ref<scene::SMesh> makeSquareWithIndices(video::E_VERTEX_TYPE type, video::SColor color, const std::vector<u16>& indices)
{
	// EVT_2TCOORDS selects a light-map buffer and EVT_TANGENTS a tangents buffer; any other type
	// gets a standard buffer.
	Ref<scene::IMeshBuffer> buffer = type == video::EVT_2TCOORDS
		? makeSquareBuffer<scene::SMeshBufferLightMap, video::S3DVertex2TCoords>(color, indices)
		: type == video::EVT_TANGENTS ? makeSquareBuffer<scene::SMeshBufferTangents, video::S3DVertexTangents>(color, indices)
									  : makeSquareBuffer<scene::SMeshBuffer, video::S3DVertex>(color, indices);
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	mesh->addMeshBuffer(buffer.get());
	mesh->recalculateBoundingBox();
	return mesh;
}

void writeBoxNode(tools::CKelvDocumentWriter& w, s32 id, const char* name, const core::vector3df& position,
	const core::vector3df& half, video::SColor color, const char* texture, f32 textureRepeat)
{
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, id, name, position));
	Ref<scene::SMesh> mesh = makeBox(half, color, textureRepeat);
	tools::SKelvMaterialToWrite material;
	// Only a texture name is set, because writeMeshBuffer takes the SMaterial from the box's own
	// buffer and keeps just the names from here.
	if (texture)
		material.TextureNames[0] = texture;
	kelv::SKelvStaticMeshNodeFlags flags;
	flags.Box = mesh->getBoundingBox();
	// The empty source name means no source-name chunk is written.
	tools::writeMeshNodeData(w, flags, "", mesh.get(), &material);
	tools::endNode(w);
}
} // namespace orv::tools
