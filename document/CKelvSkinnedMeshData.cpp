/*
 * Reads a skinned mesh record into an intermediate data object, then builds the engine's skinned
 * mesh from it. readKelvSkinnedMesh reads a leading word it does not use and the default animation
 * speed, then loops over sub-chunks for mesh buffers, joints and named animations; every stored
 * count is bounded by the bytes left before the chunk's end. buildKelvSkinnedMesh copies the
 * buffers, joints and animations into a new CSkinnedMesh. It replaces non-finite values and makes
 * joints nested at KELV_MAX_JOINT_DEPTH or deeper into roots, then finalizes the mesh.
 * readKelvSkinnedMeshFile runs both steps and drops the data, so the caller holds only the
 * returned mesh.
 */
#include "document/CKelvSkinnedMeshData.h"

#include <algorithm>
#include <cmath>

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/SMesh.h"

namespace orv::kelv
{
CKelvSkinnedMeshData::CKelvSkinnedMeshData()
{
	setDebugName("CKelvSkinnedMeshData");
	// Skin belongs to this object and is dropped in the destructor; buffers read from the record
	// are added to it.
	Skin = new scene::SMesh();
}

CKelvSkinnedMeshData::~CKelvSkinnedMeshData()
{
	Skin->drop();
}

namespace
{
//! How many items of `itemSize` bytes can still lie before `bound`: counts
//! from the file are never trusted beyond that.
u32 boundedCount(CKelvDeserializer& in, u32 count, s32 bound, s32 itemSize)
{
	// Example: with bound 200, position 160 and item size 16, 40 bytes are left, so a stored count
	// of 1000 becomes 2. The bound is also capped at the file size, and a position at or past the
	// bound gives 0.
	const s32 left = std::max<s32>(std::min(bound, in.getSize()) - in.getPos(), 0);
	return std::min<u32>(count, static_cast<u32>(left / itemSize));
}

void readVectorKeys(CKelvDeserializer& in, s32 bound, core::array<SKelvVectorKey>& keys)
{
	// 16 bytes per key: a float frame, then three floats.
	const u32 n = boundedCount(in, in.readU32(), bound, 16);
	keys.reallocate(n);
	for (u32 i = 0; i < n; ++i)
	{
		SKelvVectorKey key;
		key.Frame = in.readFloat();
		key.Value = in.readVector3();
		keys.push_back(key);
	}
}

void readJoint(CKelvDeserializer& in, s32 bound, CKelvSkinnedMeshData& mesh)
{
	SKelvJoint joint;
	in.readString(joint.Name);
	joint.LocalMatrix = in.readMatrix();
	joint.GlobalInverseMatrix = in.readMatrix();
	const s32 parent = in.readS32();
	const u32 index = mesh.Joints.size();
	// Only an earlier joint can be a parent; a negative index, the joint's own index or a forward
	// index makes the joint a root. This ordering rules out cycles and lets buildKelvSkinnedMesh
	// compute depths in one pass.
	joint.Parent = (parent >= 0 && static_cast<u32>(parent) < index) ? parent : -1;

	const u32 attached = boundedCount(in, in.readU32(), bound, 4);
	joint.AttachedBuffers.reallocate(attached);
	for (u32 i = 0; i < attached; ++i)
		joint.AttachedBuffers.push_back(in.readU32());

	readVectorKeys(in, bound, joint.PositionKeys);
	readVectorKeys(in, bound, joint.ScaleKeys);

	// 20 bytes per key: the frame, then w, x, y and z.
	const u32 rotations = boundedCount(in, in.readU32(), bound, 20);
	joint.RotationKeys.reallocate(rotations);
	for (u32 i = 0; i < rotations; ++i)
	{
		SKelvRotationKey key;
		key.Frame = in.readFloat();
		key.Rotation = in.readQuaternion();
		joint.RotationKeys.push_back(key);
	}

	// 10 bytes per weight: a u16 buffer, a u32 vertex and a float strength.
	const u32 weights = boundedCount(in, in.readU32(), bound, 10);
	joint.Weights.reallocate(weights);
	for (u32 i = 0; i < weights; ++i)
	{
		SKelvSkinWeight weight;
		weight.Buffer = in.readU16();
		weight.Vertex = in.readU32();
		weight.Strength = in.readFloat();
		joint.Weights.push_back(weight);
	}

	// The child link uses the index the joint is about to get, and Parent was already checked to
	// be below that index.
	if (joint.Parent >= 0)
		mesh.Joints[static_cast<u32>(joint.Parent)].Children.push_back(index);
	mesh.Joints.push_back(std::move(joint));
}
} // namespace

CKelvSkinnedMeshData* readKelvSkinnedMesh(CKelvDeserializer& in, video::IVideoDriver* driver, s32 end,
	const c8* meshName)
{
	u32 removed = 0;
	auto* mesh = new CKelvSkinnedMeshData();
	// A leading u32 is consumed and not used.
	in.readU32();
	mesh->DefaultAnimationSpeed = in.readFloat();
	in.readSubChunks(end, [&](u16 tag) {
		switch (tag)
		{
		case EKMT_MESH_BUFFER:
		{
			bool touched = false;
			// `removed` is shared by every buffer read and logged once after the loop through
			// logKelvBadIndices.
			if (scene::IMeshBuffer* buffer = readKelvMeshBuffer(in, driver, touched, &removed))
			{
				mesh->getSkinMesh()->addMeshBuffer(buffer);
				// The reference returned by the buffer reader is dropped once the buffer is added
				// to the skin.
				buffer->drop();
			}
			return true;
		}
		case EKMT_JOINT:
			// Bounds the joint's counts by its own chunk, not by the end of the mesh.
			readJoint(in, in.currentChunkEnd(), *mesh);
			return true;
		case EKMT_NAMED_ANIMATION:
		{
			SKelvNamedAnimation animation;
			in.readString(animation.Name);
			animation.StartFrame = in.readFloat();
			animation.EndFrame = in.readFloat();
			animation.Speed = in.readFloat();
			mesh->Animations.push_back(animation);
			return true;
		}
		default:
			// False makes readSubChunks skip the chunk by its size.
			return false;
		}
	});
	logKelvBadIndices(meshName, removed);
	mesh->getSkinMesh()->recalculateBoundingBox();
	return mesh;
}

namespace
{
bool isFinite(const core::matrix4& m)
{
	for (u32 i = 0; i < 16; ++i)
		if (!std::isfinite(m[i]))
			return false;
	return true;
}

//! Copies the joint; false when a matrix held values that are not numbers
//! (the identity stands in for it).
bool copyJoint(const SKelvJoint& from, scene::SJoint& to)
{
	to.Name = from.Name;
	// Both matrices must be finite; otherwise neither is copied, and the joint keeps the matrices
	// it was created with.
	const bool finite = isFinite(from.LocalMatrix) && isFinite(from.GlobalInverseMatrix);
	if (finite)
	{
		to.LocalMatrix = from.LocalMatrix;
		to.GlobalInversedMatrix = from.GlobalInverseMatrix;
	}
	to.AttachedMeshes = from.AttachedBuffers;
	to.PositionKeys.reallocate(from.PositionKeys.size());
	for (u32 i = 0; i < from.PositionKeys.size(); ++i)
		to.PositionKeys.push_back({from.PositionKeys[i].Frame, from.PositionKeys[i].Value});
	to.ScaleKeys.reallocate(from.ScaleKeys.size());
	for (u32 i = 0; i < from.ScaleKeys.size(); ++i)
		to.ScaleKeys.push_back({from.ScaleKeys[i].Frame, from.ScaleKeys[i].Value});
	to.RotationKeys.reallocate(from.RotationKeys.size());
	for (u32 i = 0; i < from.RotationKeys.size(); ++i)
		to.RotationKeys.push_back({from.RotationKeys[i].Frame, from.RotationKeys[i].Rotation});
	to.Weights.reallocate(from.Weights.size());
	for (u32 i = 0; i < from.Weights.size(); ++i)
	{
		scene::SWeight w;
		w.BufferIndex = from.Weights[i].Buffer;
		w.VertexIndex = from.Weights[i].Vertex;
		w.Strength = from.Weights[i].Strength;
		to.Weights.push_back(w);
	}
	return finite;
}
} // namespace

scene::CSkinnedMesh* buildKelvSkinnedMesh(const CKelvSkinnedMeshData& data, const c8* meshName)
{
	auto* mesh = new scene::CSkinnedMesh();
	// A non-finite speed leaves the mesh's own speed in place.
	if (std::isfinite(data.DefaultAnimationSpeed))
		mesh->setAnimationSpeed(data.DefaultAnimationSpeed);

	const scene::SMesh* skin = data.getSkinMesh();
	for (u32 i = 0; i < skin->getMeshBufferCount(); ++i)
	{
		const scene::IMeshBuffer* from = skin->getMeshBuffer(i);
		// Each buffer is copied into a new buffer of the same vertex type; its material and
		// bounding box are copied after the vertex and index data.
		scene::IMeshBuffer* to = mesh->addMeshBuffer(from->getVertexType())->getBuffer();
		to->append(from);
		to->getMaterial() = from->getMaterial();
		to->setBoundingBox(from->getBoundingBox());
	}

	// A joint's parent is an earlier joint (the reader makes sure), so the
	// parent's depth is known when the joint is added.
	core::array<scene::SJoint*> joints;
	core::array<u32> depth;
	joints.reallocate(data.Joints.size());
	depth.reallocate(data.Joints.size());
	bool tooDeep = false;
	bool badMatrix = false;
	for (u32 j = 0; j < data.Joints.size(); ++j)
	{
		const s32 parent = data.Joints[j].Parent;
		u32 d = 0;
		scene::SJoint* parentJoint = nullptr;
		// Repeats the reader's parent rule, so that depth and joints are never indexed at or
		// beyond j.
		if (parent >= 0 && static_cast<u32>(parent) < j)
		{
			d = depth[static_cast<u32>(parent)] + 1;
			parentJoint = joints[static_cast<u32>(parent)];
			// Example: with a limit of 4, the chain 0→1→2→3→4 gives the depths 0, 1, 2, 3; joint 4
			// would reach 4, so it becomes a root with depth 0, and its children count on from
			// there.
			if (d >= KELV_MAX_JOINT_DEPTH)
			{
				tooDeep = true;
				d = 0;
				parentJoint = nullptr;
			}
		}
		scene::SJoint* joint = mesh->addJoint(parentJoint);
		if (!copyJoint(data.Joints[j], *joint))
			badMatrix = true;
		joints.push_back(joint);
		depth.push_back(d);
	}
	if (badMatrix)
		os::Printer::log("Skinned Mesh: Joint matrices that are not numbers were replaced by the identity", meshName,
			ELL_WARNING);
	if (tooDeep)
		os::Printer::log("Skinned Mesh: Joints nested too deeply were made root joints", meshName, ELL_WARNING);

	for (u32 a = 0; a < data.Animations.size(); ++a)
	{
		const SKelvNamedAnimation& from = data.Animations[a];
		scene::SNamedAnimationRange* range = mesh->addNamedAnimation(from.Name.c_str(), from.StartFrame, from.EndFrame);
		// A non-finite speed becomes 0.
		range->Speed = std::isfinite(from.Speed) ? from.Speed : 0.0f;
	}
	// Called once, after all buffers, joints and animations have been added.
	mesh->finalize();
	return mesh;
}

scene::CSkinnedMesh* readKelvSkinnedMeshFile(CKelvDeserializer& in, video::IVideoDriver* driver, s32 end,
	const c8* meshName)
{
	CKelvSkinnedMeshData* data = readKelvSkinnedMesh(in, driver, end, meshName);
	scene::CSkinnedMesh* mesh = buildKelvSkinnedMesh(*data, meshName);
	// The intermediate data is released as soon as the mesh has been built from it.
	data->drop();
	return mesh;
}
} // namespace orv::kelv
