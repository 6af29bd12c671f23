/*
 * Plays a frame range of an animated mesh as a function of engine time. readRecord and
 * readAttributes set the mesh and range through setMesh and setFrameLoop; setFrameLoop clamps the
 * range and calls setCurrentFrame, which back-dates BeginFrameTime so that buildFrameNr, run by
 * animateTree on each pass, returns that frame. registerForRendering picks the passes from the
 * materials, and render asks getMeshForCurrentFrame for the posed or skinned mesh, then draws only
 * the buffers that belong to the current pass. Bone nodes are built lazily by checkJoints, each
 * holding one reference that releaseJoints, removeChild or the destructor gives back.
 */
#include "content/CKelvAnimatedMeshSceneNode.h"

#include <algorithm>
#include <cmath>

#include "content/KelvNodeAttributes.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/device/ITimer.h"
#include "engine/scene/IBoneSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISkinnedMesh.h"
#include "engine/scene/SSkinMeshBuffer.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
// Literals of the "Animation" enumeration: setAnimationByName matches "All" and "None" in any
// case, while readAttributes compares all three exactly.
constexpr const c8* EditName = "<edit>";
constexpr const c8* AllName = "All";
constexpr const c8* NoneName = "None";

//! Milliseconds, truncated and kept within what a time difference holds.
u32 truncatedMs(f64 ms)
{
	// Negative, zero and NaN inputs give 0, since every comparison with NaN is false; 1500.7 gives
	// 1500 and 3e9 gives 2147483647.
	if (!(ms > 0.0))
		return 0;
	return ms >= 2147483647.0 ? 2147483647u : static_cast<u32>(ms);
}
} // namespace

CKelvAnimatedMeshSceneNode::CKelvAnimatedMeshSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager,
	s32 id, const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale)
	: scene::IAnimatedMeshSceneNode(parent, manager, id, position, rotation, scale)
{
	setDebugName("CKelvAnimatedMeshSceneNode");
	// Until a range is set, the node plays from the time it was created.
	BeginFrameTime = now();
}

CKelvAnimatedMeshSceneNode::~CKelvAnimatedMeshSceneNode()
{
	// Gives back the one reference held for each bone node; entries that removeChild set to null
	// have already been dropped.
	for (u32 i = 0; i < JointNodes.size(); ++i)
		if (JointNodes[i])
			JointNodes[i]->drop();
	if (EndCallback)
		EndCallback->drop();
	if (Mesh)
		Mesh->drop();
}

u32 CKelvAnimatedMeshSceneNode::getType() const
{
	return EKNODE_ANIMATED_MESH;
}

u32 CKelvAnimatedMeshSceneNode::now() const
{
	const scene::ISceneManager* manager = getSceneManager();
	const ITimer* timer = manager ? manager->getTimer() : nullptr;
	// Without a manager or timer the time is 0, so frames are then computed from 0.
	return timer ? timer->getTime() : 0;
}

void CKelvAnimatedMeshSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvAnimatedMeshRecord record;
	readKelvAnimatedMeshRecord(in, record);
	Box = record.Box;
	ReadOnlyMaterials = record.ReadOnlyMaterials;
	scene::ISceneManager* manager = getSceneManager();
	scene::IMeshCache* cache = manager ? manager->getMeshCache() : nullptr;
	scene::IAnimatedMesh* mesh =
		cache && !record.MeshName.empty() ? cache->getMeshByName(record.MeshName.c_str()) : nullptr;
	if (!mesh && !record.MeshName.empty())
		os::Printer::log("Animated mesh node without mesh: no embedded mesh of that name", record.MeshName.c_str(),
			ELL_WARNING);
	// setMesh ignores null, so when the mesh is missing the old mesh stays and setFrameLoop
	// returns false; FramesPerMs is assigned afterwards, so the record's speed wins over the
	// skinned mesh's speed that setMesh applied.
	setMesh(mesh);
	setFrameLoop(record.StartFrame, record.EndFrame);
	FramesPerMs = record.FramesPerMillisecond;
	Looping = record.Looping;
	// Only read (1) and control (2) are applied; setJointMode builds the bone nodes first, and any
	// other value leaves them unbuilt.
	if (record.JointMode == scene::EJUOR_READ || record.JointMode == scene::EJUOR_CONTROL)
		setJointMode(static_cast<scene::E_JOINT_UPDATE_ON_RENDER>(record.JointMode));
}

void CKelvAnimatedMeshSceneNode::setMesh(scene::IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	// Grabbing before dropping keeps the mesh alive when the same mesh is set again.
	mesh->grab();
	if (Mesh)
		Mesh->drop();
	// The old bone nodes mirror the old mesh's joints, so they are removed before the mesh
	// changes.
	releaseJoints();
	Mesh = mesh;
	Skinned = mesh->getMeshType() == scene::EAMT_SKINNED ? dynamic_cast<scene::ISkinnedMesh*>(mesh) : nullptr;
	// Clears the frame cache, so getMeshForCurrentFrame fetches again from the new mesh.
	LastFrameMesh = nullptr;
	LastFrame = -1.0f;
	Box = mesh->getBoundingBox();

	// The node keeps its own copies of the frame-0 materials; edits touch the mesh only in
	// read-only mode.
	Materials.set_used(0);
	if (scene::IMesh* frame0 = mesh->getMesh(0, 255, -1, -1))
		for (u32 i = 0; i < frame0->getMeshBufferCount(); ++i)
			Materials.push_back(frame0->getMeshBuffer(i)->getMaterial());

	// The range is set anew even when it has the same numbers.
	StartFrame = -1;
	EndFrame = -1;
	// The frame count passed as end is clamped to the last frame: 30 frames give 0..29.
	setFrameLoop(0, static_cast<s32>(Mesh->getFrameCount()));
	// A skinned mesh whose speed is 0, or a mesh that is not skinned, keeps the previous
	// FramesPerMs.
	if (Skinned && Skinned->getAnimationSpeed() != 0.0f)
		FramesPerMs = Skinned->getAnimationSpeed();
}

void CKelvAnimatedMeshSceneNode::clampRange(s32 begin, s32 end, s32& start, s32& stop) const
{
	// A mesh without frames still has frame 0.
	const s32 last = std::max(static_cast<s32>(Mesh ? Mesh->getFrameCount() : 0) - 1, 0);
	auto clamp = [last](s32 x) { return std::min(std::max(x, 0), last); };
	// Reversed arguments are swapped and each end is clamped: with 30 frames, begin 20 and end 5
	// give 5..20, and begin -3 and end 50 give 0..29.
	if (end < begin)
	{
		start = clamp(end);
		stop = clamp(begin);
	}
	else
	{
		start = clamp(begin);
		stop = clamp(end);
	}
	stop = std::max(stop, start);
}

bool CKelvAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	// Without a mesh nothing changes, and false is returned.
	if (!Mesh)
		return false;
	s32 start = 0;
	s32 stop = 0;
	clampRange(begin, end, start, stop);
	// Only a changed range moves to its start and restarts the clock, so setting the playing range
	// again does not interrupt it.
	const bool changed = start != StartFrame || stop != EndFrame;
	StartFrame = start;
	EndFrame = stop;
	if (changed)
		setCurrentFrame(static_cast<f32>(StartFrame));
	return true;
}

void CKelvAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
	const f32 start = static_cast<f32>(StartFrame);
	const f32 end = static_cast<f32>(EndFrame);
	// NaN starts at the range's start; other values are clamped into the range.
	CurrentFrame = std::isnan(frame) ? start : core::clamp(frame, start, end);
	// The range started as long ago as playing up to the frame takes. When
	// playing backwards that count would lie in the future for any frame
	// but the start; there the time from the range's end is taken.
	f64 played = 0.0;
	// Forward example: start 10, frame 30, 0.02 frames/ms gives 1000 ms, and buildFrameNr then
	// yields 10 + 0.02 * 1000 = 30. Backward example: range 0..40, frame 30, -0.02 gives (40 - 30)
	// / 0.02 = 500 ms, then 40 - 500 * 0.02 = 30. At speed 0, played stays 0.
	if (FramesPerMs > 0.0f)
		played = (CurrentFrame - start) / FramesPerMs;
	else if (FramesPerMs < 0.0f && CurrentFrame > start)
		played = (end - CurrentFrame) / -FramesPerMs;
	// When now() is smaller than played, the unsigned subtraction wraps, but timeMs -
	// BeginFrameTime in buildFrameNr wraps back to the right difference.
	BeginFrameTime = now() - truncatedMs(played);
	// Every frame change starts a transition, but a blend only runs when bone nodes exist and a
	// transition time is set.
	beginTransition();
}

void CKelvAnimatedMeshSceneNode::beginTransition()
{
	if (JointsUsed && TransitionTime != 0)
	{
		PretransitingSave.set_used(JointNodes.size());
		for (u32 i = 0; i < JointNodes.size(); ++i)
			if (JointNodes[i])
				PretransitingSave[i] = JointNodes[i]->getRelativeTransformation();
		// The blend gained per millisecond: a 250 ms transition gives 0.004.
		Transiting = 1.0f / static_cast<f32>(TransitionTime);
	}
	TransitingBlend = 0.0f;
}

f32 CKelvAnimatedMeshSceneNode::buildFrameNr(u32 timeMs)
{
	// The unsigned difference stays correct across a wrap of the timer.
	const u32 elapsed = timeMs - BeginFrameTime;
	if (Transiting != 0.0f)
	{
		// With 0.004 per ms, 100 ms gives a blend of 0.4; past 250 ms the blend exceeds 1 and the
		// transition ends.
		TransitingBlend = Transiting * static_cast<f32>(elapsed);
		if (TransitingBlend > 1.0f)
		{
			Transiting = 0.0f;
			TransitingBlend = 0.0f;
		}
	}
	const f32 start = static_cast<f32>(StartFrame);
	const f32 end = static_cast<f32>(EndFrame);
	// A one-frame range, or a speed of 0, stands at the start frame.
	if (StartFrame == EndFrame || FramesPerMs == 0.0f)
		return start;

	const f32 speed = std::fabs(FramesPerMs);
	if (!Looping)
	{
		f32 frame = 0.0f;
		bool ended = false;
		if (FramesPerMs > 0.0f)
		{
			// Range 0..40 at 0.02 frames/ms and 2500 ms elapsed gives 50, which is held at 40 and
			// counts as ended; the callback then runs on every later pass as well.
			frame = start + speed * static_cast<f32>(elapsed);
			ended = frame >= end;
			frame = std::min(frame, end);
		}
		else
		{
			// Backward play runs from the end down to the start.
			frame = end - static_cast<f32>(elapsed) * speed;
			ended = frame <= start;
			frame = std::max(frame, start);
		}
		if (ended && EndCallback)
			EndCallback->onAnimationEnd(this);
		return frame;
	}

	// The loop length in milliseconds: (40 - 0) / 0.02 = 2000. It is 0 when the range takes under
	// 1 ms, and then the node stands at the start.
	const u32 length = truncatedMs(static_cast<f64>(end - start) / speed);
	if (length == 0)
		return start;
	const f32 into = static_cast<f32>(elapsed % length);
	// With 2500 ms elapsed, into is 500: forward gives 0 + 0.02 * 500 = 10, backward gives 40 -
	// 500 * 0.02 = 30.
	return FramesPerMs > 0.0f ? start + speed * into : end - into * speed;
}

void CKelvAnimatedMeshSceneNode::animateTree(u32 timeMs)
{
	// An invisible node, or one without a mesh, keeps its frame, but the base still animates its
	// animators and children.
	if (isVisible() && Mesh)
	{
		CurrentFrame = buildFrameNr(timeMs);
		// Bone nodes that drive the mesh are posed here, so that a
		// transition blends without anyone else asking for it.
		if (JointMode == scene::EJUOR_CONTROL && JointsUsed)
			animateJoints(false);
	}
	scene::IAnimatedMeshSceneNode::animateTree(timeMs);
}

bool CKelvAnimatedMeshSceneNode::isTransparent(const video::SMaterial& material) const
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	// Without a driver, or with a negative material type, the material counts as solid, as it does
	// when no renderer is found.
	if (!driver || material.MaterialType < 0)
		return false;
	const video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
	return renderer && renderer->isTransparent();
}

const video::SMaterial& CKelvAnimatedMeshSceneNode::materialOf(scene::IMesh* mesh, u32 i) const
{
	// In read-only mode, or for a buffer beyond the copies, the mesh's own material is used.
	if (ReadOnlyMaterials || i >= Materials.size())
		return mesh->getMeshBuffer(i)->getMaterial();
	return Materials[i];
}

void CKelvAnimatedMeshSceneNode::registerForRendering()
{
	if (!isVisible())
		return;
	// Reset on each registration; render counts its calls since then.
	PassCount = 0;
	scene::ISceneManager* manager = getSceneManager();
	if (Mesh && manager)
	{
		bool solid = false;
		bool transparent = false;
		// In read-only mode the mesh's buffers decide, otherwise the copied materials do; the scan
		// stops once both kinds have been found.
		const u32 count = ReadOnlyMaterials ? Mesh->getMeshBufferCount() : Materials.size();
		for (u32 i = 0; i < count && !(solid && transparent); ++i)
		{
			const video::SMaterial& material =
				ReadOnlyMaterials ? Mesh->getMeshBuffer(i)->getMaterial() : Materials[i];
			if (isTransparent(material))
				transparent = true;
			else
				solid = true;
		}
		if (solid)
			manager->registerForPass(this, scene::ESNRP_SOLID);
		if (transparent)
			manager->registerForPass(this, scene::ESNRP_TRANSPARENT);
	}
	scene::IAnimatedMeshSceneNode::registerForRendering();
}

scene::IMesh* CKelvAnimatedMeshSceneNode::getMeshForCurrentFrame()
{
	if (!Skinned)
	{
		// A mesh that is not skinned is fetched again only when the frame moves by more than
		// 0.000001; getMesh receives the frame truncated to an integer.
		if (!LastFrameMesh || std::fabs(CurrentFrame - LastFrame) > 0.000001f)
		{
			LastFrameMesh = Mesh->getMesh(static_cast<s32>(CurrentFrame), 255, StartFrame, EndFrame);
			LastFrame = CurrentFrame;
		}
		return LastFrameMesh;
	}
	// In control mode the bone nodes pose the mesh; otherwise the mesh is posed from its keys at
	// the current frame.
	if (JointMode == scene::EJUOR_CONTROL)
		Skinned->transferJointsToMesh(JointNodes);
	else
		Skinned->animateMesh(CurrentFrame, 1.0f);
	Skinned->skinMesh();
	Skinned->updateBoundingBox();
	// Read mode copies the skinned pose back into the bone nodes and updates the top-level ones
	// with their subtrees, so attached nodes follow the limbs as they are drawn.
	if (JointMode == scene::EJUOR_READ)
	{
		Skinned->recoverJointsFromMesh(JointNodes);
		for (u32 i = 0; i < JointNodes.size(); ++i)
			if (JointNodes[i] && JointNodes[i]->getParent() == this)
			{
				JointNodes[i]->updateAbsoluteTransformation();
				JointNodes[i]->updateAbsolutePositionOfAllChildren();
			}
	}
	LastFrameMesh = Skinned;
	LastFrame = CurrentFrame;
	return Skinned;
}

void CKelvAnimatedMeshSceneNode::render()
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	++PassCount;
	scene::IMesh* mesh = getMeshForCurrentFrame();
	if (!mesh)
		return;
	// The bounding box follows the posed mesh of this draw.
	Box = mesh->getBoundingBox();

	// A node registered for both passes draws each buffer only in the pass that matches the
	// buffer's transparency, so each buffer is drawn once per frame.
	const bool transparentPass = manager->getCurrentRenderPass() == scene::ESNRP_TRANSPARENT;
	const core::matrix4 identity;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	const u32 count = mesh->getMeshBufferCount();
	for (u32 i = 0; i < count; ++i)
	{
		scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
		if (!mb)
			continue;
		const video::SMaterial& material = materialOf(mesh, i);
		if (isTransparent(material) != transparentPass)
			continue;
		// The world transform is the identity, or the node's transform times the skinned buffer's
		// own transformation, or stays the node's transform set above.
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, identity);
		else if (Skinned && i < Skinned->getMeshBuffers().size())
		{
			const core::matrix4& moved = Skinned->getMeshBuffers()[i]->Transformation;
			driver->setTransform(video::ETS_WORLD, AbsoluteTransformation * moved);
		}
		driver->setMaterial(material);
		driver->drawMeshBuffer(mb);
	}
	// Restores the node's transform so that later drawing is not left on a buffer's transform.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
}

video::SMaterial* CKelvAnimatedMeshSceneNode::getMaterial(u32 index)
{
	if (!Mesh)
		return index < Materials.size() ? &Materials[index] : nullptr;
	// In read-only mode the frame-0 buffer's material is returned, so an edit changes the mesh
	// itself.
	if (ReadOnlyMaterials)
	{
		scene::IMesh* frame0 = Mesh->getMesh(0, 255, -1, -1);
		return frame0 && index < frame0->getMeshBufferCount() ? &frame0->getMeshBuffer(index)->getMaterial()
															  : nullptr;
	}
	return index < Materials.size() ? &Materials[index] : nullptr;
}

u32 CKelvAnimatedMeshSceneNode::getMaterialCount() const
{
	// This is always the number of copies, even in read-only mode.
	return Materials.size();
}

void CKelvAnimatedMeshSceneNode::setAnimationEndCallback(scene::IAnimationEndCallBack* callback)
{
	// Grabbing before dropping keeps a callback alive when it is set again.
	if (callback)
		callback->grab();
	if (EndCallback)
		EndCallback->drop();
	EndCallback = callback;
}

// Joints.

void CKelvAnimatedMeshSceneNode::checkJoints()
{
	// Does nothing for a mesh that is not skinned, or once the bone nodes exist.
	if (!Skinned || JointsUsed)
		return;
	releaseJoints();
	// Built aside: the bones below the root bones move away from this node
	// while they are made, which removeChild must not take for a removal.
	core::array<scene::IBoneSceneNode*> nodes;
	Skinned->addJoints(nodes, this, getSceneManager());
	// One reference per entry, matched by the drops in releaseJoints, removeChild and the
	// destructor.
	for (u32 i = 0; i < nodes.size(); ++i)
		nodes[i]->grab();
	JointNodes = nodes;
	// The bone nodes start in the mesh's current pose.
	Skinned->recoverJointsFromMesh(JointNodes);
	JointsUsed = true;
	// Read is the default mode; setJointMode sets its own mode after this call.
	JointMode = scene::EJUOR_READ;
}

void CKelvAnimatedMeshSceneNode::releaseJoints()
{
	// The list is copied and cleared before the nodes are removed, so that if remove reaches
	// removeChild it finds no entry and does not drop a second time.
	core::array<scene::IBoneSceneNode*> nodes = JointNodes;
	JointNodes.clear();
	PretransitingSave.clear();
	for (u32 i = 0; i < nodes.size(); ++i)
		if (nodes[i])
		{
			nodes[i]->remove();
			nodes[i]->drop();
		}
	JointsUsed = false;
	JointMode = scene::EJUOR_NONE;
	Transiting = 0.0f;
	TransitingBlend = 0.0f;
}

scene::IBoneSceneNode* CKelvAnimatedMeshSceneNode::getJointNode(u32 index)
{
	if (!Skinned)
	{
		os::Printer::log("No mesh, or mesh not of skinned mesh type", ELL_WARNING);
		return nullptr;
	}
	// The bone nodes are built on demand, on the first request for any joint.
	checkJoints();
	if (index >= JointNodes.size())
	{
		os::Printer::log("Joint not loaded into node", ELL_WARNING);
		return nullptr;
	}
	return JointNodes[index];
}

scene::IBoneSceneNode* CKelvAnimatedMeshSceneNode::getJointNode(const c8* jointName)
{
	if (!Skinned)
	{
		os::Printer::log("No mesh, or mesh not of skinned mesh type", ELL_WARNING);
		return nullptr;
	}
	checkJoints();
	// A negative number means the mesh has no joint of that name.
	const s32 number = Skinned->getJointNumber(jointName);
	if (number < 0)
	{
		os::Printer::log("Joint with specified name not found in skinned mesh.", jointName ? jointName : "",
			ELL_WARNING);
		return nullptr;
	}
	if (static_cast<u32>(number) >= JointNodes.size())
	{
		os::Printer::log("Joint was found in mesh, but is not loaded into node", jointName, ELL_WARNING);
		return nullptr;
	}
	return JointNodes[static_cast<u32>(number)];
}

u32 CKelvAnimatedMeshSceneNode::getJointCount() const
{
	// The count comes from the mesh, so it is valid before any bone node exists.
	return Skinned ? Skinned->getJointCount() : 0;
}

void CKelvAnimatedMeshSceneNode::setJointMode(scene::E_JOINT_UPDATE_ON_RENDER mode)
{
	// The bone nodes are built whatever the mode, so EJUOR_NONE builds them too.
	checkJoints();
	JointMode = mode;
}

void CKelvAnimatedMeshSceneNode::setTransitionTime(f32 seconds)
{
	// Zero (and anything that is not a positive time) changes nothing.
	if (!(seconds > 0.0f))
		return;
	checkJoints();
	setJointMode(scene::EJUOR_CONTROL);
	// 0.25 seconds gives 250 ms (rounded down). With a mesh that is not skinned no bone nodes are
	// built, so beginTransition never blends.
	TransitionTime = truncatedMs(std::floor(static_cast<f64>(seconds) * 1000.0));
}

void CKelvAnimatedMeshSceneNode::animateJoints(bool calculateAbsolutePositions)
{
	if (!Skinned || JointNodes.empty())
		return;
	// The hints go from the bone nodes into the mesh, the mesh is posed at the current frame, and
	// the pose is read back into the bone nodes; the blend below then mixes that pose with the
	// saved one.
	Skinned->transferJointHintsToMesh(JointNodes);
	Skinned->animateMesh(CurrentFrame, 1.0f);
	Skinned->recoverJointsFromMesh(JointNodes);

	if (Transiting != 0.0f)
	{
		// Missing start poses (bone nodes made after the transition
		// began) are the identity.
		if (PretransitingSave.size() < JointNodes.size())
		{
			const u32 had = PretransitingSave.size();
			PretransitingSave.set_used(JointNodes.size());
			for (u32 i = had; i < JointNodes.size(); ++i)
				PretransitingSave[i].makeIdentity();
		}
		const f32 blend = TransitingBlend;
		for (u32 i = 0; i < JointNodes.size(); ++i)
		{
			scene::IBoneSceneNode* node = JointNodes[i];
			if (!node)
				continue;
			const core::matrix4& saved = PretransitingSave[i];
			// Positions are interpolated linearly: a blend of 0.4 takes 60% of the saved
			// translation and 40% of the animated one.
			node->setPosition(saved.getTranslation() * (1.0f - blend) + node->getPosition() * blend);
			const core::quaternion from(saved);
			// Rotations are spherically interpolated from the saved matrix's rotation to the
			// animated one; bone rotations are Euler angles in degrees, hence the conversions on
			// the way in and out.
			const core::quaternion to(node->getRotation() * core::DEGTORAD);
			core::quaternion blended;
			blended.slerp(from, to, blend);
			core::vector3df euler;
			blended.normalize().toEuler(euler);
			node->setRotation(euler * core::RADTODEG);
		}
	}

	// Only the bone nodes directly below this node are updated, and each of them updates its
	// subtree.
	if (calculateAbsolutePositions)
		for (u32 i = 0; i < JointNodes.size(); ++i)
			if (JointNodes[i] && JointNodes[i]->getParent() == this)
			{
				JointNodes[i]->updateAbsoluteTransformation();
				JointNodes[i]->updateAbsolutePositionOfAllChildren();
			}
}

bool CKelvAnimatedMeshSceneNode::removeChild(scene::ISceneNode* child, scene::ISceneChangeObserver* observer)
{
	if (!scene::IAnimatedMeshSceneNode::removeChild(child, observer))
		return false;
	// The entry is set to null rather than erased, so each index keeps matching its joint number.
	for (u32 i = 0; i < JointNodes.size(); ++i)
		if (JointNodes[i] == child)
		{
			JointNodes[i]->drop();
			JointNodes[i] = nullptr;
		}
	return true;
}

// Animations by name.

bool CKelvAnimatedMeshSceneNode::setAnimationByName(const c8* name)
{
	if (!Skinned || !name)
		return false;
	if (const scene::SNamedAnimationRange* range = Skinned->getNamedAnimation(name, true))
	{
		// The named range is clamped like any other range; its speed is used only when it is not
		// 0.
		setFrameLoop(static_cast<s32>(range->StartFrame), static_cast<s32>(range->EndFrame));
		if (range->Speed != 0.0f)
			setAnimationSpeed(range->Speed);
		return true;
	}
	if (core::equalsIgnoreCaseAscii(name, AllName))
	{
		setFrameLoop(0, static_cast<s32>(Skinned->getFrameCount()));
		if (Skinned->getAnimationSpeed() != 0.0f)
			setAnimationSpeed(Skinned->getAnimationSpeed());
		return true;
	}
	if (core::equalsIgnoreCaseAscii(name, NoneName))
	{
		setFrameLoop(0, 0);
		return true;
	}
	return false;
}

const c8* CKelvAnimatedMeshSceneNode::getAnimationName() const
{
	if (Skinned)
		for (u32 i = 0; i < Skinned->getNamedAnimationCount(); ++i)
		{
			const scene::SNamedAnimationRange* range = Skinned->getNamedAnimation(i);
			s32 start = 0;
			s32 stop = 0;
			// Ranges are clamped the same way before they are compared, so a range stored past the
			// mesh's end still matches.
			clampRange(static_cast<s32>(range->StartFrame), static_cast<s32>(range->EndFrame), start, stop);
			if (start == StartFrame && stop == EndFrame)
				return range->Name.c_str();
		}
	// A one-frame range that matches no named range reports "None", even when it is not at frame
	// 0.
	return StartFrame == EndFrame ? NoneName : AllName;
}

void CKelvAnimatedMeshSceneNode::animationLiterals(core::array<const c8*>& literals) const
{
	if (Skinned)
		for (u32 i = 0; i < Skinned->getNamedAnimationCount(); ++i)
			literals.push_back(Skinned->getNamedAnimation(i)->Name.c_str());
	// The mesh's range names come first, then the three fixed literals and the null terminator;
	// the names are valid only while the mesh is.
	literals.push_back(EditName);
	literals.push_back(AllName);
	literals.push_back(NoneName);
	literals.push_back(nullptr);
}

void CKelvAnimatedMeshSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	if (io::usesEngineNames(options))
	{
		scene::IAnimatedMeshSceneNode::writeAttributes(out, options);
		scene::ISceneManager* manager = getSceneManager();
		// The mesh name is written as an empty string when the mesh cache does not know the mesh.
		const c8* meshName = Mesh && manager ? manager->getMeshCache()->getMeshName(Mesh) : nullptr;
		out->addString("Mesh", meshName ? meshName : "");
		out->addBool("Looping", Looping);
		out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
		out->addFloat("FramesPerSecond", FramesPerMs);
		return;
	}
	writeKelvNodeAttributes(*this, out);
	out->addBool("Looping", Looping);
	// Written per second: 0.25 frames/ms is written as 250.
	out->addFloat("FramesPerSecond", FramesPerMs * 1000.0f);
	core::array<const c8*> literals;
	animationLiterals(literals);
	out->addEnum("Animation", getAnimationName(), literals.const_pointer());
}

void CKelvAnimatedMeshSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (io::usesEngineNames(options))
	{
		scene::IAnimatedMeshSceneNode::readAttributes(in, options);
		scene::ISceneManager* manager = getSceneManager();
		if (in->existsAttribute("Mesh") && manager)
		{
			const core::stringc name = in->getAttributeAsString("Mesh");
			scene::IAnimatedMesh* mesh = manager->getMeshCache()->getMeshByName(name.c_str());
			// Only a different mesh found in the cache replaces the current one; an unknown name
			// keeps it.
			if (mesh && mesh != Mesh)
				setMesh(mesh);
		}
		readKelvAttribute(in, "Looping", Looping);
		readKelvAttribute(in, "ReadOnlyMaterials", ReadOnlyMaterials);
		readKelvAttribute(in, "FramesPerSecond", FramesPerMs);
		return;
	}
	readKelvNodeAttributes(*this, in);
	readKelvAttribute(in, "Looping", Looping);
	if (in->existsAttribute("FramesPerSecond"))
		FramesPerMs = in->getAttributeAsFloat("FramesPerSecond") * 0.001f;
	if (!in->existsAttribute("Animation"))
		return;
	const core::stringc name = in->getAttributeAsString("Animation");
	if (name == EditName)
		return;
	if (name == NoneName)
	{
		setFrameLoop(0, 0);
		return;
	}
	if (name == AllName)
	{
		if (!Mesh)
			return;
		if (Skinned && Skinned->getAnimationSpeed() != 0.0f)
			FramesPerMs = Skinned->getAnimationSpeed();
		const s32 last = static_cast<s32>(Mesh->getFrameCount()) - 1;
		s32 start = 0;
		s32 stop = 0;
		clampRange(0, last, start, stop);
		if (start != StartFrame || stop != EndFrame)
			setFrameLoop(0, last);
		return;
	}
	const scene::SNamedAnimationRange* range = Skinned ? Skinned->getNamedAnimation(name.c_str(), true) : nullptr;
	// An unknown name, or the name already reported, changes neither the range nor the speed.
	if (!range || name == getAnimationName())
		return;
	if (range->Speed != 0.0f)
		FramesPerMs = range->Speed;
	setFrameLoop(static_cast<s32>(range->StartFrame), static_cast<s32>(range->EndFrame));
}

// Cloning.

scene::ISceneNode* CKelvAnimatedMeshSceneNode::clone(
	scene::ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvAnimatedMeshSceneNode(newParent, newManager, getId(), getPosition(), getRotation(), getScale());
	// setMesh resets the range and speed; the assignments below then overwrite them with this
	// node's state.
	node->setMesh(Mesh);
	// Bone nodes cannot be cloned, so the children copied here are the
	// others; the clone makes its own bone nodes below, and what hangs below
	// them is copied onto those.
	node->cloneMembers(this, newManager);
	node->Materials = Materials;
	node->Box = Box;
	// Copying the start time lets the clone continue at the same point in the animation.
	node->BeginFrameTime = BeginFrameTime;
	node->StartFrame = StartFrame;
	node->EndFrame = EndFrame;
	node->FramesPerMs = FramesPerMs;
	node->CurrentFrame = CurrentFrame;
	node->TransitionTime = TransitionTime;
	node->Looping = Looping;
	node->ReadOnlyMaterials = ReadOnlyMaterials;
	node->RenderFromIdentity = RenderFromIdentity;
	if (JointsUsed)
	{
		// setJointMode builds the clone's own bone nodes; the non-bone children of each bone are
		// then cloned onto the clone's bone with the same index.
		node->setJointMode(JointMode);
		for (u32 i = 0; i < JointNodes.size() && i < node->JointNodes.size(); ++i)
		{
			if (!JointNodes[i] || !node->JointNodes[i])
				continue;
			const core::array<scene::ISceneNode*>& attached = JointNodes[i]->getChildren();
			for (u32 c = 0; c < attached.size(); ++c)
				if (attached[c]->getType() != scene::ESNT_BONE)
					attached[c]->clone(node->JointNodes[i], newManager);
		}
	}
	return finishKelvClone(node);
}
} // namespace orv::kelv
