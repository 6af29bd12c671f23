#include "document/CKelvSkinnedMeshData.h"

#include <algorithm>

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/SMesh.h"

namespace orv::kelv
{
CKelvSkinnedMeshData::CKelvSkinnedMeshData() : scene::SAnimatedMesh(nullptr, scene::EAMT_SKINNED)
{
	setDebugName("CKelvSkinnedMeshData");
	Skin = new scene::SMesh();
	addMesh(Skin);
}

CKelvSkinnedMeshData::~CKelvSkinnedMeshData()
{
	Skin->drop();
}

scene::IMesh* CKelvSkinnedMeshData::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)frame;
	(void)detailLevel;
	(void)startFrameLoop;
	(void)endFrameLoop;
	return Skin;
}

namespace
{
//! How many items of `itemSize` bytes can still lie before `bound`: counts
//! from the file are never trusted beyond that.
u32 boundedCount(CKelvDeserializer& in, u32 count, s32 bound, s32 itemSize)
{
	const s32 left = std::max<s32>(std::min(bound, in.getSize()) - in.getPos(), 0);
	return std::min<u32>(count, static_cast<u32>(left / itemSize));
}

void readVectorKeys(CKelvDeserializer& in, s32 bound, core::array<SKelvVectorKey>& keys)
{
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
	joint.Parent = (parent >= 0 && static_cast<u32>(parent) < index) ? parent : -1;

	const u32 attached = boundedCount(in, in.readU32(), bound, 4);
	joint.AttachedBuffers.reallocate(attached);
	for (u32 i = 0; i < attached; ++i)
		joint.AttachedBuffers.push_back(in.readU32());

	readVectorKeys(in, bound, joint.PositionKeys);
	readVectorKeys(in, bound, joint.ScaleKeys);

	const u32 rotations = boundedCount(in, in.readU32(), bound, 20);
	joint.RotationKeys.reallocate(rotations);
	for (u32 i = 0; i < rotations; ++i)
	{
		SKelvRotationKey key;
		key.Frame = in.readFloat();
		key.Rotation = in.readQuaternion();
		joint.RotationKeys.push_back(key);
	}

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
	in.readU32();
	mesh->DefaultAnimationSpeed = in.readFloat();
	in.readSubChunks(end, [&](u16 tag) {
		switch (tag)
		{
		case EKMT_MESH_BUFFER:
		{
			bool touched = false;
			if (scene::IMeshBuffer* buffer = readKelvMeshBuffer(in, driver, touched, &removed))
			{
				mesh->getSkinMesh()->addMeshBuffer(buffer);
				buffer->drop();
			}
			return true;
		}
		case EKMT_JOINT:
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
			return false;
		}
	});
	logKelvBadIndices(meshName, removed);
	mesh->getSkinMesh()->recalculateBoundingBox();
	mesh->recalculateBoundingBox();
	return mesh;
}
} // namespace orv::kelv
