/*
 * Holds a skinned mesh and poses it in software: loaders fill buffers, joints, weights and keys
 * through the add methods, and finalize then orders the joints parents first, checks the weights
 * and captures their bind pose, and cleans the keys. Each frame, animateMesh looks up every
 * joint's keys and builds its local matrix, and skinMesh multiplies these down the joint walk and
 * rewrites each weighted vertex from its bind position. getMesh runs these two steps and
 * updateBoundingBox in that order. The walk order in JointOrder is shared by partitionWeights and
 * skinMesh, so a vertex is set by its first joint before any other joint adds to it.
 */
#include "engine/scene/CSkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/ILogger.h"
#include "engine/scene/CBoneSceneNode.h"

namespace orv::scene
{
CSkinnedMesh::CSkinnedMesh()
{
	setDebugName("CSkinnedMesh");
}

CSkinnedMesh::~CSkinnedMesh()
{
	// Joints and buffers are owned: they are created with new by addJoint and addMeshBuffer.
	// AnimationSource holds the reference taken by useAnimationFrom.
	for (u32 i = 0; i < AllJoints.size(); ++i)
		delete AllJoints[i];
	for (u32 i = 0; i < LocalBuffers.size(); ++i)
		delete LocalBuffers[i];
	if (AnimationSource)
		AnimationSource->drop();
}

IMeshBuffer* CSkinnedMesh::getMeshBuffer(const video::SMaterial& material) const
{
	// Searches from the back, so the buffer added last wins when several buffers share a material.
	for (u32 i = LocalBuffers.size(); i-- > 0;)
		if (LocalBuffers[i]->getBuffer()->getMaterial() == material)
			return LocalBuffers[i]->getBuffer();
	return nullptr;
}

void CSkinnedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue)
{
	for (u32 i = 0; i < LocalBuffers.size(); ++i)
		LocalBuffers[i]->getBuffer()->getMaterial().setFlag(flag, newValue);
}

void CSkinnedMesh::setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer)
{
	for (u32 i = 0; i < LocalBuffers.size(); ++i)
		LocalBuffers[i]->getBuffer()->setHardwareMappingHint(newMappingHint, buffer);
}

void CSkinnedMesh::setDirty(E_BUFFER_TYPE buffer)
{
	for (u32 i = 0; i < LocalBuffers.size(); ++i)
		LocalBuffers[i]->getBuffer()->setDirty(buffer);
}

u32 CSkinnedMesh::getFrameCount() const
{
	// Rounds down, so a last key at frame 24.7 gives 24.
	return AnimationFrames > 0.0f ? static_cast<u32>(std::floor(AnimationFrames)) : 0u;
}

IMesh* CSkinnedMesh::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)detailLevel;
	(void)startFrameLoop;
	(void)endFrameLoop;
	// Frame -1 returns the mesh as posed last. Otherwise the new pose fully replaces the old one
	// (blend 1). The level of detail and the loop range are ignored.
	if (frame != -1)
	{
		animateMesh(static_cast<f32>(frame), 1.0f);
		skinMesh();
		updateBoundingBox();
	}
	return this;
}

const c8* CSkinnedMesh::getJointName(u32 index) const
{
	return index < AllJoints.size() ? AllJoints[index]->Name.c_str() : nullptr;
}

s32 CSkinnedMesh::getJointNumber(const c8* name) const
{
	if (!name)
		return -1;
	// The first joint with the name wins, so of two joints with the same name only the lower index
	// is found.
	for (u32 i = 0; i < AllJoints.size(); ++i)
		if (AllJoints[i]->Name == name)
			return static_cast<s32>(i);
	return -1;
}

bool CSkinnedMesh::useAnimationFrom(const ISkinnedMesh* other)
{
	if (!other)
		return false;
	bool all = true;
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		// A joint with no namesake in other keeps its current key source and makes the result
		// false.
		const s32 index = other->getJointNumber(AllJoints[i]->Name.c_str());
		if (index < 0)
		{
			all = false;
			continue;
		}
		AllJoints[i]->UseAnimationFrom = other->getAllJoints()[static_cast<u32>(index)];
	}
	// Grabbing before dropping keeps other alive when it already is the source.
	other->grab();
	if (AnimationSource)
		AnimationSource->drop();
	AnimationSource = other;
	// Clears the frame memory, so the next animateMesh is not skipped as a repeat of the last
	// frame.
	LastAnimatedFrame = -1.0f;
	return all;
}

namespace
{
//! The index of the key that frame lies at or before: the hinted key or
//! the one after it when frame lies between them and their predecessors,
//! else the first key at or after frame (stored as the new hint). -1 after
//! the last key. Keys are sorted by frame.
template <class TKey> s32 findKey(const core::array<TKey>& keys, f32 frame, s32& hint)
{
	const s32 count = static_cast<s32>(keys.size());
	// Fast paths for playing forward. With keys at 0, 10 and 20 and hint 1, frame 5 returns 1, and
	// frame 15 moves the hint to 2. Frame 25 falls through to the search, finds no key and leaves
	// the hint as it is.
	if (hint >= 0 && hint < count)
	{
		if (hint >= 1 && keys[hint - 1].Frame < frame && frame <= keys[hint].Frame)
			return hint;
		if (hint + 1 < count && keys[hint].Frame < frame && frame <= keys[hint + 1].Frame)
			return ++hint;
	}
	const TKey* first = keys.const_pointer();
	const TKey* found =
		std::lower_bound(first, first + count, frame, [](const TKey& key, f32 f) { return key.Frame < f; });
	// An empty key array lands here too, so a joint without keys of a type keeps the value it was
	// given.
	if (found == first + count)
		return -1;
	hint = static_cast<s32>(found - first);
	return hint;
}

const core::vector3df& keyValue(const SPositionKey& k)
{
	return k.Position;
}
const core::vector3df& keyValue(const SScaleKey& k)
{
	return k.Scale;
}
const core::quaternion& keyValue(const SRotationKey& k)
{
	return k.Rotation;
}
core::vector3df interpolate(const core::vector3df& a, const core::vector3df& b, f32 t)
{
	return a + (b - a) * t;
}
core::quaternion interpolate(const core::quaternion& a, const core::quaternion& b, f32 t)
{
	core::quaternion q;
	q.slerp(a, b, t);
	return q;
}

//! Sets value from the keys at frame: the key at or after the frame, or,
//! interpolating, the way from it back to the key before; value stays when
//! the frame lies after the last key.
template <class TKey, class TValue>
void lookUpKey(const core::array<TKey>& keys, f32 frame, s32& hint, bool linear, TValue& value)
{
	const s32 i = findKey(keys, frame, hint);
	if (i < 0)
		return;
	const TKey& a = keys[static_cast<u32>(i)];
	// At or before the first key the value is held at the first key. Without interpolation the
	// value steps to the next key.
	if (!linear || i == 0)
	{
		value = keyValue(a);
		return;
	}
	// From a (t = 0) back to the key before it (t = 1).
	const TKey& b = keys[static_cast<u32>(i - 1)];
	// b.Frame < frame <= a.Frame, so the divisor is never zero. With b at frame 10, a at 20 and
	// frame 12, t = -8 / -10 = 0.8, which lies close to b.
	value = interpolate(keyValue(a), keyValue(b), (frame - a.Frame) / (b.Frame - a.Frame));
}
} // namespace

void CSkinnedMesh::getFrameData(f32 frame, SJoint* joint, core::vector3df& position, core::vector3df& scale,
	core::quaternion& rotation) const
{
	// Keys come from the source joint, but the hints belong to this joint. Joints sharing one
	// source therefore each keep their own search position.
	const SJoint* source = joint->UseAnimationFrom;
	if (!source)
		return;
	const bool linear = InterpolationMode == EIM_LINEAR;
	lookUpKey(source->PositionKeys, frame, joint->PositionHint, linear, position);
	lookUpKey(source->ScaleKeys, frame, joint->ScaleHint, linear, scale);
	lookUpKey(source->RotationKeys, frame, joint->RotationHint, linear, rotation);
}

void CSkinnedMesh::animateMesh(f32 frame, f32 blend)
{
	// A repeated frame does nothing. A frame is compared exactly, so any new value is evaluated
	// again.
	if (!HasAnimation || LastAnimatedFrame == frame)
		return;
	LastAnimatedFrame = frame;
	// A blend of zero or below changes no joint, but the frame is still recorded.
	if (blend <= 0.0f)
		return;
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		SJoint* joint = AllJoints[i];
		const core::vector3df oldPosition = joint->Animatedposition;
		const core::vector3df oldScale = joint->Animatedscale;
		const core::quaternion oldRotation = joint->Animatedrotation;
		// Starting from the current pose means key types the source lacks keep their previous
		// value: the bind pose that finalize set, or what an earlier frame left.
		core::vector3df position = oldPosition;
		core::vector3df scale = oldScale;
		core::quaternion rotation = oldRotation;
		getFrameData(frame, joint, position, scale, rotation);
		if (blend == 1.0f)
		{
			joint->Animatedposition = position;
			joint->Animatedscale = scale;
			joint->Animatedrotation = rotation;
		}
		else
		{
			// A partial blend moves from the current pose toward the keys. With blend 0.25, an old
			// X of 0 and a keyed X of 8, the result is 2.
			joint->Animatedposition = oldPosition * (1.0f - blend) + position * blend;
			joint->Animatedscale = oldScale * (1.0f - blend) + scale * blend;
			joint->Animatedrotation.slerp(oldRotation, rotation, blend);
		}
		buildLocalAnimatedMatrix(joint);
	}
}

void CSkinnedMesh::buildLocalAnimatedMatrix(SJoint* joint) const
{
	const SJoint* source = joint->UseAnimationFrom;
	// A joint with no keys at all uses its bind-pose local matrix.
	if (!source || (source->PositionKeys.empty() && source->ScaleKeys.empty() && source->RotationKeys.empty()))
	{
		joint->LocalAnimatedMatrix = joint->LocalMatrix;
		return;
	}
	// A keyed joint leaves global skinning space, which transferJointsToMesh may have set.
	joint->GlobalSkinningSpace = false;
	core::matrix4& m = joint->LocalAnimatedMatrix;
	joint->Animatedrotation.getMatrix_transposed(m);
	m[12] = joint->Animatedposition.X;
	m[13] = joint->Animatedposition.Y;
	m[14] = joint->Animatedposition.Z;
	// Scale is applied only when the source has scale keys. Elements 0–3, 4–7 and 8–11 are
	// multiplied by X, Y and Z in turn.
	if (!source->ScaleKeys.empty())
	{
		const core::vector3df& s = joint->Animatedscale;
		for (u32 c = 0; c < 4; ++c)
		{
			m[c] *= s.X;
			m[4 + c] *= s.Y;
			m[8 + c] *= s.Z;
		}
	}
}

void CSkinnedMesh::buildGlobalAnimatedMatrices()
{
	// JointOrder lists each parent before its children, so the parent's global matrix is already
	// the one for this pass.
	for (u32 i = 0; i < JointOrder.size(); ++i)
	{
		SJoint* joint = JointOrder[i].Joint;
		const SJoint* parent = JointOrder[i].Parent;
		// A joint in global skinning space takes its local matrix as its global one and ignores
		// its parent.
		if (!parent || joint->GlobalSkinningSpace)
			joint->GlobalAnimatedMatrix = joint->LocalAnimatedMatrix;
		else
			joint->GlobalAnimatedMatrix.setbyproduct(parent->GlobalAnimatedMatrix, joint->LocalAnimatedMatrix);
	}
}

namespace
{
//! Moves the vertices of the weights (all in one buffer, sorted by vertex,
//! each below the buffer's vertex count): sets them, marking them moved,
//! or adds to them.
template <bool Add, bool Normals>
void skinRun(const SWeight* w, const SWeight* end, u8* vertices, u32 pitch, u8* moved, const f32* m)
{
	// Copied out so that the stores into the vertices cannot be taken for
	// stores into the matrix.
	const f32 m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
	const f32 m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
	for (; w != end; ++w)
	{
		// Position is read as the first three floats of the vertex and the normal as the next
		// three.
		f32* v = reinterpret_cast<f32*>(vertices + static_cast<size_t>(w->VertexIndex) * pitch);
		const f32 s = w->Strength;
		const core::vector3df& p = w->StaticPosition;
		// Each weight adds its own share, scaled by its strength, of the bind position moved by
		// the joint's matrix. A vertex's result is the sum over all its weights.
		const f32 x = (p.X * m0 + p.Y * m4 + p.Z * m8 + m12) * s;
		const f32 y = (p.X * m1 + p.Y * m5 + p.Z * m9 + m13) * s;
		const f32 z = (p.X * m2 + p.Y * m6 + p.Z * m10 + m14) * s;
		if (Add)
		{
			v[0] += x;
			v[1] += y;
			v[2] += z;
		}
		else
		{
			v[0] = x;
			v[1] = y;
			v[2] = z;
			moved[w->VertexIndex] = 1;
		}
		if (Normals)
		{
			const core::vector3df& n = w->StaticNormal;
			// Normals are moved without the translation and are summed by strength as well. They
			// are not normalized here.
			const f32 nx = (n.X * m0 + n.Y * m4 + n.Z * m8) * s;
			const f32 ny = (n.X * m1 + n.Y * m5 + n.Z * m9) * s;
			const f32 nz = (n.X * m2 + n.Y * m6 + n.Z * m10) * s;
			if (Add)
			{
				v[3] += nx;
				v[4] += ny;
				v[5] += nz;
			}
			else
			{
				v[3] = nx;
				v[4] = ny;
				v[5] = nz;
			}
		}
	}
}
} // namespace

template <bool Add> void CSkinnedMesh::skinPart(const SWeight* begin, const SWeight* end, const core::matrix4& pull)
{
	while (begin != end)
	{
		// Weights are sorted by buffer, so upper_bound finds the end of this buffer's run.
		const u16 buffer = begin->BufferIndex;
		const SWeight* runEnd = std::upper_bound(
			begin, end, buffer, [](u16 b, const SWeight& w) { return b < w.BufferIndex; });
		const SSkinTarget& t = Targets[buffer];
		// Vertices the buffer no longer has (it was changed after
		// finalize) are left out; the run is sorted by vertex.
		const SWeight* inside = runEnd;
		// The run is sorted by vertex, so only its last weight needs checking. With vertices 3, 7
		// and 12 and a count of 10, the run stops before 12.
		if ((runEnd - 1)->VertexIndex >= t.Count)
			inside = std::lower_bound(
				begin, runEnd, t.Count, [](const SWeight& w, u32 count) { return w.VertexIndex < count; });
		if (AnimateNormals)
			skinRun<Add, true>(begin, inside, t.Vertices, t.Pitch, t.Moved, pull.pointer());
		else
			skinRun<Add, false>(begin, inside, t.Vertices, t.Pitch, t.Moved, pull.pointer());
		begin = runEnd;
	}
}

void CSkinnedMesh::skinMesh()
{
	if (!HasAnimation)
		return;
	buildGlobalAnimatedMatrices();
	// In hardware skinning only the global matrices are kept current, and the vertices are not
	// touched.
	if (HardwareSkinning)
		return;

	const u32 bufferCount = LocalBuffers.size();
	// Buffers attached to a joint keep their vertices and take the joint's matrix as their
	// transformation.
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		const SJoint* joint = AllJoints[i];
		for (u32 j = 0; j < joint->AttachedMeshes.size(); ++j)
			if (joint->AttachedMeshes[j] < bufferCount)
				LocalBuffers[joint->AttachedMeshes[j]]->Transformation = joint->GlobalAnimatedMatrix;
	}

	for (u32 b = 0; b < bufferCount; ++b)
	{
		IMeshBuffer* mb = LocalBuffers[b]->getBuffer();
		SSkinTarget& t = Targets[b];
		t.Vertices = static_cast<u8*>(mb->getVertices());
		t.Pitch = video::getVertexPitchFromType(mb->getVertexType());
		// A buffer with no weights has an empty flag list, so its count is 0.
		t.Count = std::min(mb->getVertexCount(), VerticesMoved[b].size());
		t.Moved = VerticesMoved[b].pointer();
		if (t.Moved)
			std::memset(t.Moved, 0, VerticesMoved[b].size());
	}

	for (u32 i = 0; i < JointOrder.size(); ++i)
	{
		const SJoint* joint = JointOrder[i].Joint;
		if (joint->Weights.empty())
			continue;
		core::matrix4 pull(core::matrix4::EM4CONST_NOTHING);
		// Global animated times inverse bind matrix. In the bind pose the two cancel, and each
		// vertex gets back its bind position.
		pull.setbyproduct(joint->GlobalAnimatedMatrix, joint->GlobalInversedMatrix);
		const SWeight* weights = joint->Weights.const_pointer();
		const SWeight* adding = weights + JointOrder[i].FirstAdding;
		// The setting part must run before the adding part. Together with the walk order that
		// partitionWeights used, this makes sure the first write to each vertex replaces last
		// frame's value.
		skinPart<false>(weights, adding, pull);
		skinPart<true>(adding, weights + joint->Weights.size(), pull);
	}

	for (u32 b = 0; b < bufferCount; ++b)
	{
		if (!VerticesMoved[b].empty())
			LocalBuffers[b]->BoundingBoxNeedsUpdate = true;
		// Every buffer is flagged for upload, attached buffers too, even though only weighted
		// buffers change.
		LocalBuffers[b]->getBuffer()->setDirty(EBT_VERTEX);
	}
	LastSkinnedFrame = LastAnimatedFrame;
}

bool CSkinnedMesh::setHardwareSkinning(bool on)
{
	if (on != HardwareSkinning)
	{
		// The vertices still hold the last software pose, so they are put back to the bind pose
		// before the hardware takes over.
		if (on)
			resetToStaticPose();
		HardwareSkinning = on;
	}
	return HardwareSkinning;
}

void CSkinnedMesh::resetToStaticPose()
{
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		const SJoint* joint = AllJoints[i];
		for (u32 k = 0; k < joint->Weights.size(); ++k)
		{
			const SWeight& w = joint->Weights[k];
			// Indices are checked again because the buffers may have changed since finalize.
			if (w.BufferIndex >= LocalBuffers.size())
				continue;
			IMeshBuffer* mb = LocalBuffers[w.BufferIndex]->getBuffer();
			if (w.VertexIndex >= mb->getVertexCount())
				continue;
			// Writes the bind pose that validateWeights captured at finalize.
			mb->getPosition(w.VertexIndex) = w.StaticPosition;
			mb->getNormal(w.VertexIndex) = w.StaticNormal;
		}
	}
	for (u32 b = 0; b < LocalBuffers.size(); ++b)
	{
		LocalBuffers[b]->BoundingBoxNeedsUpdate = true;
		LocalBuffers[b]->getBuffer()->setDirty(EBT_VERTEX);
	}
}

void CSkinnedMesh::updateBoundingBox()
{
	if (LocalBuffers.empty())
	{
		// Without buffers the box shrinks to the origin.
		BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	for (u32 b = 0; b < LocalBuffers.size(); ++b)
	{
		SSkinMeshBuffer* buffer = LocalBuffers[b];
		if (buffer->BoundingBoxNeedsUpdate)
		{
			// Only buffers that skinning or resetToStaticPose changed are measured again.
			buffer->getBuffer()->recalculateBoundingBox();
			buffer->BoundingBoxNeedsUpdate = false;
		}
		core::aabbox3df box = buffer->getBuffer()->getBoundingBox();
		// The box is moved by the buffer's transformation before it is joined into the mesh box.
		buffer->Transformation.transformBoxEx(box);
		if (b == 0)
			BoundingBox = box;
		else
			BoundingBox.addInternalBox(box);
	}
}

// Building.

SSkinMeshBuffer* CSkinnedMesh::addMeshBuffer(video::E_VERTEX_TYPE type)
{
	// The buffer is owned by the mesh and freed by its destructor.
	auto* buffer = new SSkinMeshBuffer(type);
	LocalBuffers.push_back(buffer);
	return buffer;
}

SJoint* CSkinnedMesh::addJoint(SJoint* parent)
{
	auto* joint = new SJoint();
	AllJoints.push_back(joint);
	// A joint without a parent becomes a root.
	if (parent)
		parent->Children.push_back(joint);
	else
		RootJoints.push_back(joint);
	return joint;
}

SWeight* CSkinnedMesh::addWeight(SJoint* joint)
{
	if (!joint)
		return nullptr;
	// The caller fills the weight through the returned pointer. A later add to the same joint may
	// reallocate the array, so the pointer should be used first.
	joint->Weights.push_back(SWeight());
	return &joint->Weights.getLast();
}

SPositionKey* CSkinnedMesh::addPositionKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->PositionKeys.push_back(SPositionKey());
	return &joint->PositionKeys.getLast();
}

SScaleKey* CSkinnedMesh::addScaleKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->ScaleKeys.push_back(SScaleKey());
	return &joint->ScaleKeys.getLast();
}

SRotationKey* CSkinnedMesh::addRotationKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->RotationKeys.push_back(SRotationKey());
	return &joint->RotationKeys.getLast();
}

const SNamedAnimationRange* CSkinnedMesh::getNamedAnimation(u32 index) const
{
	return index < NamedAnimations.size() ? &NamedAnimations[index] : nullptr;
}

const SNamedAnimationRange* CSkinnedMesh::getNamedAnimation(const c8* name, bool exact) const
{
	if (!name)
		return nullptr;
	for (u32 i = 0; i < NamedAnimations.size(); ++i)
	{
		const core::stringc& n = NamedAnimations[i].Name;
		// Returns the first match, compared either exactly or without regard to ASCII case.
		if (exact ? n == name : core::equalsIgnoreCaseAscii(n, name))
			return &NamedAnimations[i];
	}
	return nullptr;
}

SNamedAnimationRange* CSkinnedMesh::addNamedAnimation(const c8* name, f32 start, f32 end)
{
	SNamedAnimationRange range;
	// A null name is stored as an empty one.
	range.Name = name ? name : "";
	range.StartFrame = start;
	range.EndFrame = end;
	NamedAnimations.push_back(range);
	return &NamedAnimations.getLast();
}

void CSkinnedMesh::removeNamedAnimation(u32 index)
{
	if (index < NamedAnimations.size())
		NamedAnimations.erase(index);
}

// Finalizing.

std::unordered_map<const SJoint*, u32> CSkinnedMesh::jointIndices() const
{
	std::unordered_map<const SJoint*, u32> indices;
	indices.reserve(AllJoints.size());
	// If one pointer is listed twice, emplace keeps its first index.
	for (u32 i = 0; i < AllJoints.size(); ++i)
		indices.emplace(AllJoints[i], i);
	return indices;
}

void CSkinnedMesh::orderJoints()
{
	// The order is rebuilt from scratch, so calling this again gives the same walk.
	JointOrder.clear();
	JointOrder.reallocate(AllJoints.size());
	core::array<u8> visited;
	visited.set_used(AllJoints.size());
	std::fill(visited.pointer(), visited.pointer() + visited.size(), 0);
	const std::unordered_map<const SJoint*, u32> indices = jointIndices();
	// A joint pointer that is not in AllJoints yields -1 and is skipped by the walk.
	auto indexOf = [&](const SJoint* joint) -> s32 {
		const auto found = indices.find(joint);
		return found == indices.end() ? -1 : static_cast<s32>(found->second);
	};
	// Depth first from each root; a joint is taken once, so that a child
	// listed twice or a loop among children cannot repeat or hang the walk.
	core::array<SJointVisit> stack;
	auto walk = [&](SJoint* root) {
		stack.push_back({root, nullptr});
		while (!stack.empty())
		{
			// The visit is copied before it is erased from the stack.
			const SJointVisit visit = stack.getLast();
			stack.erase(stack.size() - 1);
			const s32 index = indexOf(visit.Joint);
			if (index < 0 || visited[static_cast<u32>(index)])
				continue;
			visited[static_cast<u32>(index)] = 1;
			JointOrder.push_back(visit);
			// Children are pushed in reverse, so they are popped, and listed, in their stored
			// order. A child listed under two parents takes the parent that reaches it first.
			for (u32 c = visit.Joint->Children.size(); c-- > 0;)
				stack.push_back({visit.Joint->Children[c], visit.Joint});
		}
	};
	for (u32 r = 0; r < RootJoints.size(); ++r)
		walk(RootJoints[r]);
	for (u32 i = 0; i < AllJoints.size(); ++i)
		if (!visited[i])
		{
			os::Printer::log("Skinned Mesh: Joint not reached from a root joint, used as a root",
				AllJoints[i]->Name.c_str(), ELL_WARNING);
			// Walking an unreached joint as a root also takes its own unvisited descendants, with
			// the parents recorded.
			walk(AllJoints[i]);
		}
}

void CSkinnedMesh::validateWeights()
{
	u32 badBuffer = 0;
	u32 badVertex = 0;
	u32 dropped = 0;
	// A bad weight is redirected to vertex 0 of buffer 0, which exists only if buffer 0 has a
	// vertex.
	const bool fallbackExists = !LocalBuffers.empty() && LocalBuffers[0]->getBuffer()->getVertexCount() > 0;
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		core::array<SWeight>& weights = AllJoints[i]->Weights;
		u32 kept = 0;
		for (u32 k = 0; k < weights.size(); ++k)
		{
			// Works on a copy and compacts in place: kept never passes k, so no weight still to be
			// read is overwritten.
			SWeight w = weights[k];
			if (w.BufferIndex >= LocalBuffers.size())
			{
				++badBuffer;
				w.BufferIndex = 0;
				w.VertexIndex = 0;
			}
			else if (w.VertexIndex >= LocalBuffers[w.BufferIndex]->getBuffer()->getVertexCount())
			{
				++badVertex;
				w.BufferIndex = 0;
				w.VertexIndex = 0;
			}
			// Redirected to a vertex that does not exist either, or a
			// strength that is not a number: dropped.
			if ((w.BufferIndex == 0 && w.VertexIndex == 0 && !fallbackExists) || !std::isfinite(w.Strength))
			{
				++dropped;
				continue;
			}
			const IMeshBuffer* mb = LocalBuffers[w.BufferIndex]->getBuffer();
			// The vertex as it is now becomes the bind pose, so vertices must be filled before
			// finalize.
			w.StaticPosition = mb->getPosition(w.VertexIndex);
			w.StaticNormal = mb->getNormal(w.VertexIndex);
			weights[kept++] = w;
		}
		weights.set_used(kept);
		// Weights in vertex order write the vertices in memory order.
		std::sort(weights.pointer(), weights.pointer() + kept, [](const SWeight& a, const SWeight& b) {
			return a.BufferIndex != b.BufferIndex ? a.BufferIndex < b.BufferIndex : a.VertexIndex < b.VertexIndex;
		});
	}
	// One line per kind and mesh: a damaged file can hold many bad weights.
	c8 count[48];
	if (badBuffer)
	{
		std::snprintf(count, sizeof(count), "%u weights", badBuffer);
		os::Printer::log("Skinned Mesh: Weight buffer id too large", count, ELL_WARNING);
	}
	if (badVertex)
	{
		std::snprintf(count, sizeof(count), "%u weights", badVertex);
		os::Printer::log("Skinned Mesh: Weight vertex id too large", count, ELL_WARNING);
	}
	if (dropped)
	{
		std::snprintf(count, sizeof(count), "%u weights", dropped);
		os::Printer::log("Skinned Mesh: Weights without a vertex or strength were dropped", count, ELL_WARNING);
	}
}

void CSkinnedMesh::partitionWeights()
{
	core::array<core::array<u8>> seen;
	for (u32 b = 0; b < LocalBuffers.size(); ++b)
	{
		seen.push_back(core::array<u8>());
		seen.getLast().set_used(VerticesMoved[b].size());
	}
	for (u32 i = 0; i < JointOrder.size(); ++i)
	{
		core::array<SWeight>& weights = JointOrder[i].Joint->Weights;
		core::array<u8> first;
		first.set_used(weights.size());
		for (u32 k = 0; k < weights.size(); ++k)
		{
			// seen spans all joints done so far, so first[k] marks the first weight of its vertex
			// in the whole walk. A vertex weighted twice by one joint sets once and then adds.
			u8& flag = seen[weights[k].BufferIndex][weights[k].VertexIndex];
			first[k] = flag == 0;
			flag = 1;
		}
		// Stable: both parts stay sorted by buffer and vertex.
		core::array<SWeight> ordered;
		ordered.reallocate(weights.size());
		// Example: joint A walked first with vertices 3 and 5, then joint B with vertices 3 and 8.
		// A keeps [3, 5] with FirstAdding 2. B becomes [8, 3] with FirstAdding 1.
		for (u32 pass = 0; pass < 2; ++pass)
			for (u32 k = 0; k < weights.size(); ++k)
				if ((first[k] != 0) == (pass == 0))
					ordered.push_back(weights[k]);
		JointOrder[i].FirstAdding = 0;
		for (u32 k = 0; k < weights.size(); ++k)
			JointOrder[i].FirstAdding += first[k];
		weights = ordered;
	}
}

namespace
{
bool isFinite(const core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
bool isFinite(const core::quaternion& q)
{
	return std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z) && std::isfinite(q.W);
}
bool sameValue(const core::vector3df& a, const core::vector3df& b)
{
	// Positions and scales match within 0.000001, while rotations use the quaternion's own ==.
	return a.equals(b, 0.000001f);
}
bool sameValue(const core::quaternion& a, const core::quaternion& b)
{
	return a == b;
}

//! Cleans one key array in place and returns how many keys with a frame or
//! value that is not a number were dropped.
template <class TKey> u32 cleanKeys(core::array<TKey>& keys, f32 lastFrame)
{
	u32 invalid = 0;
	u32 n = 0;
	for (u32 i = 0; i < keys.size(); ++i)
	{
		// Non-finite keys are dropped before the neighbours are compared.
		if (!std::isfinite(keys[i].Frame) || !isFinite(keyValue(keys[i])))
		{
			++invalid;
			continue;
		}
		keys[n++] = keys[i];
	}
	keys.set_used(n);

	// A key whose value equals both neighbours' adds nothing (while more
	// than two keys remain).
	u32 kept = 0;
	for (u32 i = 0; i < keys.size(); ++i)
	{
		const bool inner = kept > 0 && i + 1 < keys.size();
		// remaining counts the keys left if this one and all later ones stay. Dropping a key only
		// while remaining is above 2 keeps at least two. Keys A, A, A at frames 0, 5 and 10 keep
		// frames 0 and 10.
		const u32 remaining = kept + (keys.size() - i);
		if (inner && remaining > 2 && sameValue(keyValue(keys[i]), keyValue(keys[kept - 1])) &&
			sameValue(keyValue(keys[i]), keyValue(keys[i + 1])))
			continue;
		keys[kept++] = keys[i];
	}
	keys.set_used(kept);

	// Frames must rise: a key out of order is dropped.
	kept = 0;
	for (u32 i = 0; i < keys.size(); ++i)
	{
		// Equal or falling frames are dropped, and the first key at a frame stays. This also keeps
		// the interpolation divisor nonzero.
		if (kept > 0 && !(keys[i].Frame > keys[kept - 1].Frame))
			continue;
		keys[kept++] = keys[i];
	}
	keys.set_used(kept);

	if (!keys.empty())
	{
		// Example: keys at 5 and 12 with a last frame of 20 become 0, 5, 12 and 20. The padding
		// keys copy the values at 5 and 12.
		if (keys[0].Frame > 0.0f)
		{
			TKey first = keys[0];
			first.Frame = 0.0f;
			keys.push_front(first);
		}
		if (keys.getLast().Frame < lastFrame)
		{
			TKey last = keys.getLast();
			last.Frame = lastFrame;
			keys.push_back(last);
		}
	}
	return invalid;
}

template <class TKey> void raiseToLastFrame(const core::array<TKey>& keys, f32& lastFrame)
{
	for (u32 i = 0; i < keys.size(); ++i)
		if (std::isfinite(keys[i].Frame) && keys[i].Frame > lastFrame)
			lastFrame = keys[i].Frame;
}
} // namespace

void CSkinnedMesh::cleanUpKeys()
{
	u32 invalid = 0;
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		SJoint* joint = AllJoints[i];
		// AnimationFrames is computed in finalize before this runs, so every key array is padded
		// to the same end.
		invalid += cleanKeys(joint->PositionKeys, AnimationFrames);
		invalid += cleanKeys(joint->ScaleKeys, AnimationFrames);
		invalid += cleanKeys(joint->RotationKeys, AnimationFrames);
	}
	if (invalid)
	{
		c8 count[48];
		std::snprintf(count, sizeof(count), "%u keys", invalid);
		os::Printer::log("Skinned Mesh: Keys with a frame or value that is not a number were dropped", count,
			ELL_WARNING);
	}
}

void CSkinnedMesh::finalize()
{
	// Later calls do nothing, so joints, weights or keys added afterwards are never prepared for
	// skinning.
	if (Finalized)
		return;
	Finalized = true;
	LastAnimatedFrame = -1.0f;
	LastSkinnedFrame = -1.0f;
	for (u32 b = 0; b < LocalBuffers.size(); ++b)
		LocalBuffers[b]->getBuffer()->recalculateBoundingBox();

	if (RootJoints.empty())
	{
		// Without roots, the joints that no joint lists as a child become roots.
		std::unordered_set<const SJoint*> children;
		for (u32 i = 0; i < AllJoints.size(); ++i)
			children.insert(AllJoints[i]->Children.const_pointer(),
				AllJoints[i]->Children.const_pointer() + AllJoints[i]->Children.size());
		for (u32 i = 0; i < AllJoints.size(); ++i)
			if (!children.count(AllJoints[i]))
				RootJoints.push_back(AllJoints[i]);
	}
	else if (AllJoints.empty())
		AllJoints = RootJoints;
	// The walk order must exist before partitionWeights and the bind matrices below.
	orderJoints();

	for (u32 i = 0; i < AllJoints.size(); ++i)
		AllJoints[i]->UseAnimationFrom = AllJoints[i];
	VerticesMoved.clear();
	Targets.set_used(LocalBuffers.size());
	for (u32 b = 0; b < LocalBuffers.size(); ++b)
	{
		core::array<u8> moved;
		// Buffers without weights keep an empty list: skinning does not
		// touch them.
		VerticesMoved.push_back(moved);
	}

	// The last key frame over all keys (a key out of order still counts as
	// the end of the timeline it belongs to).
	HasAnimation = false;
	AnimationFrames = 0.0f;
	bool weighted = false;
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		const SJoint* joint = AllJoints[i];
		if (!joint->PositionKeys.empty() || !joint->ScaleKeys.empty() || !joint->RotationKeys.empty())
			HasAnimation = true;
		if (!joint->Weights.empty())
			weighted = true;
		raiseToLastFrame(joint->PositionKeys, AnimationFrames);
		raiseToLastFrame(joint->ScaleKeys, AnimationFrames);
		raiseToLastFrame(joint->RotationKeys, AnimationFrames);
	}
	HasAnimation = HasAnimation || weighted;

	// Must come before VerticesMoved is sized, because it makes every buffer index of a weight
	// valid.
	validateWeights();
	for (u32 i = 0; i < AllJoints.size(); ++i)
		for (u32 k = 0; k < AllJoints[i]->Weights.size(); ++k)
		{
			const SWeight& w = AllJoints[i]->Weights[k];
			core::array<u8>& moved = VerticesMoved[w.BufferIndex];
			if (moved.empty())
			{
				moved.set_used(LocalBuffers[w.BufferIndex]->getBuffer()->getVertexCount());
				std::fill(moved.pointer(), moved.pointer() + moved.size(), 0);
			}
		}

	// Uses the walk order and the flag sizes set just above.
	partitionWeights();
	if (HasAnimation)
		cleanUpKeys();

	for (u32 i = 0; i < JointOrder.size(); ++i)
	{
		SJoint* joint = JointOrder[i].Joint;
		const SJoint* parent = JointOrder[i].Parent;
		// Parents come first in JointOrder, so parent->GlobalMatrix is already computed.
		if (parent)
			joint->GlobalMatrix.setbyproduct(parent->GlobalMatrix, joint->LocalMatrix);
		else
			joint->GlobalMatrix = joint->LocalMatrix;
		joint->LocalAnimatedMatrix = joint->LocalMatrix;
		joint->GlobalAnimatedMatrix = joint->GlobalMatrix;
		// An identity inverse is taken to mean none was given and is computed from the bind pose.
		// A singular bind matrix falls back to identity.
		if (joint->GlobalInversedMatrix.isIdentity() && !joint->GlobalMatrix.getInverse(joint->GlobalInversedMatrix))
			joint->GlobalInversedMatrix.makeIdentity();
		// The pose a joint keeps for the key types it has none of: its
		// bind pose.
		joint->Animatedposition = joint->LocalMatrix.getTranslation();
		joint->Animatedscale = joint->LocalMatrix.getScale();
		// With a zero scale component the rotation is not divided out, and the joint keeps its
		// previous rotation.
		if (joint->Animatedscale.X != 0.0f && joint->Animatedscale.Y != 0.0f && joint->Animatedscale.Z != 0.0f)
		{
			core::matrix4 rotation = joint->LocalMatrix;
			for (u32 c = 0; c < 3; ++c)
			{
				rotation[c] /= joint->Animatedscale.X;
				rotation[4 + c] /= joint->Animatedscale.Y;
				rotation[8 + c] /= joint->Animatedscale.Z;
			}
			// The animated rotation is built with the transposed form.
			joint->Animatedrotation = core::quaternion(rotation);
			joint->Animatedrotation.makeInverse();
		}
	}

	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		const SJoint* joint = AllJoints[i];
		for (u32 j = 0; j < joint->AttachedMeshes.size(); ++j)
			if (joint->AttachedMeshes[j] < LocalBuffers.size())
				LocalBuffers[joint->AttachedMeshes[j]]->Transformation = joint->GlobalAnimatedMatrix;
	}
	updateBoundingBox();
}

// Bone nodes.

void CSkinnedMesh::addJoints(core::array<IBoneSceneNode*>& jointNodes, ISceneNode* owner, ISceneManager* manager)
{
	// The new nodes are appended after any nodes already in the array. Node first + i belongs to
	// joint i.
	const u32 first = jointNodes.size();
	const std::unordered_map<const SJoint*, u32> indices = jointIndices();
	for (u32 i = 0; i < AllJoints.size(); ++i)
		jointNodes.push_back(new CBoneSceneNode(owner, manager, 0, i, AllJoints[i]->Name.c_str()));
	for (u32 i = 0; i < AllJoints.size(); ++i)
	{
		const SJoint* joint = AllJoints[i];
		for (u32 c = 0; c < joint->Children.size(); ++c)
		{
			const auto child = indices.find(joint->Children[c]);
			if (child != indices.end())
				jointNodes[first + child->second]->setParent(jointNodes[first + i]);
		}
	}
	// The parents hold the nodes.
	for (u32 i = first; i < jointNodes.size(); ++i)
		jointNodes[i]->drop();
}

void CSkinnedMesh::recoverJointsFromMesh(const core::array<IBoneSceneNode*>& jointNodes)
{
	// Node i is paired with joint i. Only the shorter of the two lists is walked, and null nodes
	// are skipped.
	const u32 count = std::min(jointNodes.size(), AllJoints.size());
	for (u32 i = 0; i < count; ++i)
	{
		IBoneSceneNode* node = jointNodes[i];
		if (!node)
			continue;
		const SJoint* joint = AllJoints[i];
		// Only translation, rotation and the hints are copied. Scale is not.
		node->setPosition(joint->LocalAnimatedMatrix.getTranslation());
		node->setRotation(joint->LocalAnimatedMatrix.getRotationDegrees());
		node->PositionHint = joint->PositionHint;
		node->ScaleHint = joint->ScaleHint;
		node->RotationHint = joint->RotationHint;
	}
}

void CSkinnedMesh::transferJointsToMesh(const core::array<IBoneSceneNode*>& jointNodes)
{
	const u32 count = std::min(jointNodes.size(), AllJoints.size());
	for (u32 i = 0; i < count; ++i)
	{
		const IBoneSceneNode* node = jointNodes[i];
		if (!node)
			continue;
		SJoint* joint = AllJoints[i];
		// Joints with keys get their matrix rebuilt by the next animateMesh, so the node pose is
		// skinned by calling skinMesh without animating in between.
		joint->LocalAnimatedMatrix.setRotationDegrees(node->getRotation());
		joint->LocalAnimatedMatrix.setTranslation(node->getPosition());
		joint->PositionHint = node->PositionHint;
		joint->ScaleHint = node->ScaleHint;
		joint->RotationHint = node->RotationHint;
		joint->GlobalSkinningSpace = node->getSkinningSpace() == EBSS_GLOBAL;
	}
	// Clears the frame memory so that the next animateMesh or getMesh evaluates again, even at the
	// same frame.
	LastAnimatedFrame = -1.0f;
	LastSkinnedFrame = -1.0f;
}

void CSkinnedMesh::transferJointHintsToMesh(const core::array<IBoneSceneNode*>& jointNodes)
{
	const u32 count = std::min(jointNodes.size(), AllJoints.size());
	for (u32 i = 0; i < count; ++i)
	{
		const IBoneSceneNode* node = jointNodes[i];
		if (!node)
			continue;
		// Only the search positions are copied. The pose is left as it is.
		AllJoints[i]->PositionHint = node->PositionHint;
		AllJoints[i]->ScaleHint = node->ScaleHint;
		AllJoints[i]->RotationHint = node->RotationHint;
	}
}
} // namespace orv::scene
