/*
 * Moves a camera node after a followed node each frame. The followed node is looked up by id on
 * the first animate after the id changes. On its first update the head offset is taken from the
 * node's bounding box. Every frame the target moves; outside the editor and for the active camera,
 * a new position is also computed by follow mode. keepOutOfWorld pulls that position in when a
 * world is set, and it is applied if it changed and is finite. The camera's first offset from the
 * node, stored in the node's frame, sets the follow distance.
 */
#include "behaviors/CKelvAnimator3rdPersonCamera.h"

#include <cmath>

#include "content/CKelvCameraSceneNode.h"
#include "engine/device/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/orvCollisionMath.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
CKelvAnimator3rdPersonCamera::CKelvAnimator3rdPersonCamera(ISceneManager* manager)
	: CKelvAnimatorBase(manager), CursorControl(manager ? manager->getCursorControl() : nullptr)
{
	setDebugName("CKelvAnimator3rdPersonCamera");
	// The cursor control reference is held until the destructor drops it.
	if (CursorControl)
		CursorControl->grab();
}

CKelvAnimator3rdPersonCamera::~CKelvAnimator3rdPersonCamera()
{
	if (Followed)
		Followed->drop();
	if (World)
		World->drop();
	if (CursorControl)
		CursorControl->drop();
}

void CKelvAnimator3rdPersonCamera::setWorld(ITriangleSelector* world)
{
	// Grabbing before dropping keeps a selector alive when the same one is set again.
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

void CKelvAnimator3rdPersonCamera::follow(ISceneNode* node)
{
	// Following the current node again leaves FirstUpdate as it is, so the head offset and clock
	// are not reset.
	if (node == Followed)
		return;
	node->grab();
	if (Followed)
		Followed->drop();
	Followed = node;
	FirstUpdate = true;
	FollowedNodeId = node->getId();
}

void CKelvAnimator3rdPersonCamera::animate(ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != KELV_CAMERA_TYPE)
		return;
	auto* camera = static_cast<ICameraSceneNode*>(node);

	// The id is looked up once per setFollowedNodeId call. A node that is not found is not
	// searched for again, and the node already followed, if any, is kept.
	if (!LookedUp)
	{
		if (FollowedNodeId != -1 && Manager)
			if (ISceneNode* found = Manager->findNodeById(FollowedNodeId))
				follow(found);
		LookedUp = true;
	}
	if (!Followed)
		return;

	camera->setTarget(Followed->getAbsolutePosition() + HeadOffset + core::vector3df(0, TargetHeight, 0));

	if (FirstUpdate)
	{
		Followed->updateAbsoluteTransformation();
		camera->updateAbsoluteTransformation();
		// Half the height of the node's bounding box: a box 2 units tall raises the target by 1.
		HeadOffset.set(0, Followed->getBoundingBox().getExtent().Y * 0.5f, 0);
		LastTime = timeMs;
		FirstUpdate = false;
	}

	// In the editor or for an inactive camera only the target follows; the position and LastTime
	// stay as they are.
	if (isEditor() || (Manager && Manager->getActiveCamera() != camera))
		return;

	core::matrix4 followedRotation;
	followedRotation.setRotationDegrees(Followed->getRotation());
	// Taken only while the offset is zero, so the first active frame fixes the distance from where
	// the camera was placed.
	if (RelativeOffset.equals(core::vector3df(0, 0, 0)))
	{
		// The offset is kept in the followed node's frame.
		RelativeOffset = Followed->getAbsolutePosition() - camera->getAbsolutePosition();
		followedRotation.inverseRotateVect(RelativeOffset);
	}

	const f32 dt = static_cast<f32>(timeMs - LastTime);
	LastTime = timeMs;

	core::matrix4 additional;
	additional.setRotationDegrees(AdditionalRotation);
	const core::matrix4 rotation = followedRotation * additional;
	core::vector3df q = camera->getPosition();

	switch (FollowMode)
	{
	case EFM_FOLLOW_FROM_BEHIND:
	{
		core::vector3df offset = RelativeOffset;
		rotation.rotateVect(offset);
		const core::vector3df behind = Followed->getAbsolutePosition() - offset;
		const f32 distance = camera->getAbsolutePosition().getDistanceFrom(behind);
		// Smoothing applies only with a nonzero speed and when the camera is within 2.2 offset
		// lengths of the spot behind; farther away it jumps there. Example: distance 4, dt 16 ms
		// and speed 15 give a step of min(4, 2 * 0.016 * 15) = 0.48.
		if (!core::iszero(FollowSmoothingSpeed) && distance <= RelativeOffset.getLength() * 2.2f)
		{
			// Catch up the faster the farther behind.
			const f32 step = core::min_(distance, std::sqrt(distance) * (dt / 1000.0f) * FollowSmoothingSpeed);
			core::vector3df way = behind - camera->getPosition();
			way.setLength(step);
			q = camera->getPosition() + way;
		}
		else
		{
			q = behind;
		}
		break;
	}
	case EFM_FOLLOW_FIXED_ROTATION:
		// The stored offset is used as it is, turned by neither the node's rotation nor the
		// additional rotation.
		q = Followed->getAbsolutePosition() - RelativeOffset;
		break;
	default:
		// Fixed: the camera only turns towards the node.
		return;
	}

	if (CollideWithWorld && World && !q.equals(camera->getPosition()))
		keepOutOfWorld(camera, q);

	if (!q.equals(camera->getPosition()) && isFinite(q))
		camera->setPosition(q);
}

void CKelvAnimator3rdPersonCamera::keepOutOfWorld(ICameraSceneNode* camera, core::vector3df& q)
{
	if (!Manager)
		return;
	// The followed node is left out so that the ray does not stop on it; the exclusion is cleared
	// after the test.
	World->setExcludedNode(Followed);
	const core::vector3df target = camera->getTarget();
	core::vector3df way = q - target;
	const f32 length = way.getLength();
	const f32 margin = RelativeOffset.getLength() / 10.0f;
	core::vector3df beyond = way;
	beyond.setLength(margin);
	core::vector3df hit;
	core::triangle3df triangle;
	// The ray runs from the target to one margin (a tenth of the offset length) past q. Example:
	// margin 1, way 8, hit 5 from the target gives n = 4, and the camera stands 4 from the target.
	// A hit closer than the margin puts the camera on the target.
	if (Manager->getCollisionManager()->getCollisionPoint(core::line3df(target, q + beyond), World, hit, triangle))
	{
		f32 n = hit.getDistanceFrom(target);
		n = core::max_(n, margin) - margin;
		n = core::min_(n, length);
		way.setLength(n);
		q = target + way;
	}
	World->setExcludedNode(nullptr);
}

void CKelvAnimator3rdPersonCamera::replaceSceneNodeId(s32 oldId, s32 newId)
{
	if (FollowedNodeId == oldId)
		FollowedNodeId = newId;
	CKelvAnimatorBase::replaceSceneNodeId(oldId, newId);
}

ISceneNodeAnimator* CKelvAnimator3rdPersonCamera::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy gets the settings and its own reference on the world, but no followed node or
	// offsets; it looks its node up by id on its first animate.
	auto* copy = new CKelvAnimator3rdPersonCamera(newManager ? newManager : Manager);
	copy->FollowedNodeId = FollowedNodeId;
	copy->FollowSmoothingSpeed = FollowSmoothingSpeed;
	copy->AdditionalRotation = AdditionalRotation;
	copy->FollowMode = FollowMode;
	copy->TargetHeight = TargetHeight;
	copy->setWorld(World);
	copy->CollideWithWorld = CollideWithWorld;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimator3rdPersonCamera::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addInt("Object to Follow", FollowedNodeId);
	out->addFloat("FollowSmoothingSpeed", FollowSmoothingSpeed);
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	out->addInt("FollowMode", FollowMode);
	out->addFloat("TargetHeight", TargetHeight);
	out->addBool("CollideWithWorld", CollideWithWorld);
}

void CKelvAnimator3rdPersonCamera::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	// This goes through setFollowedNodeId, so the node is looked up again on the next animate.
	setFollowedNodeId(in->getAttributeAsInt("Object to Follow"));
	FollowSmoothingSpeed = in->getAttributeAsFloat("FollowSmoothingSpeed");
	AdditionalRotation = in->getAttributeAsVector3d("AdditionalRotationForLooking");
	FollowMode = in->getAttributeAsInt("FollowMode");
	TargetHeight = in->getAttributeAsFloat("TargetHeight");
	CollideWithWorld = in->getAttributeAsBool("CollideWithWorld");
}

void CKelvAnimator3rdPersonCamera::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvThirdPersonCameraRecord>();
	if (!r)
		return;
	setFollowedNodeId(r->FollowNodeId);
	AdditionalRotation = r->AdditionalRotationForLooking;
	FollowMode = r->FollowMode;
	FollowSmoothingSpeed = r->FollowSmoothingSpeed;
	TargetHeight = r->TargetHeight;
	// Bit 0 of the record's flags switches collision with the world on.
	CollideWithWorld = (r->Flags & 1) != 0;
}
} // namespace orv::scene
