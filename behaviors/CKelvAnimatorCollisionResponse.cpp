/*
 * Moves a node with collision and gravity by comparing its position with the one recorded at the
 * end of the previous frame. The difference, made by whatever else moved the node, goes into the
 * collision manager's collideAndSlide together with a gravity step, and the result becomes the
 * node's position. Falling, FallingStartTime and JumpTime carry state between frames and shape
 * that gravity step; jump only sets the budget, and animate spends it. The first call for a node,
 * and the first after restart, only records where the node is.
 */
#include "behaviors/CKelvAnimatorCollisionResponse.h"

#include <cmath>

#include "content/CKelvCameraSceneNode.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/orvCollisionMath.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
CKelvAnimatorCollisionResponse::CKelvAnimatorCollisionResponse(ISceneManager* manager, ITriangleSelector* world,
	ISceneNode* node, const core::vector3df& radius, const core::vector3df& gravity,
	const core::vector3df& translation, f32 slidingSpeed)
	: CKelvAnimatorBase(manager), Radius(radius), Gravity(gravity), Translation(translation), Node(node),
	  LastTime(now()), SlidingSpeed(slidingSpeed)
{
	setDebugName("CKelvAnimatorCollisionResponse");
	// World is grabbed here and dropped in the destructor or when setWorld replaces it.
	if (world)
		world->grab();
	World = world;
	if (Node)
	{
		LastPosition = Node->getPosition();
		IsCamera = Node->getType() == KELV_CAMERA_TYPE;
	}
}

CKelvAnimatorCollisionResponse::~CKelvAnimatorCollisionResponse()
{
	if (World)
		World->drop();
}

void CKelvAnimatorCollisionResponse::setWorld(ITriangleSelector* world)
{
	Falling = false;
	LastTime = now();
	// The new world is grabbed before the old one is dropped, so passing the current world again
	// keeps it alive.
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

void CKelvAnimatorCollisionResponse::jump(f32 speed)
{
	// Calls made during a jump change nothing; speed 4 gives a budget of 400 ms only when none
	// remains.
	if (core::iszero(JumpTime))
		JumpTime = speed * 100.0f;
}

void CKelvAnimatorCollisionResponse::restart()
{
	// Clearing Node makes the next animate take the new-node branch.
	Node = nullptr;
	LastTime = now();
}

void CKelvAnimatorCollisionResponse::animate(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	if (node != Node)
	{
		// A new node (or a restart): take it where it is.
		Node = node;
		LastPosition = node->getPosition();
		IsCamera = node->getType() == KELV_CAMERA_TYPE;
		LastTime = timeMs;
		return;
	}
	if (!World || !Manager)
		return;

	// The gap is capped at MaxFrameGap, so a one-second stall counts as 150 ms.
	const f32 dt = static_cast<f32>(core::min_(timeMs - LastTime, MaxFrameGap));
	LastTime = timeMs;

	const core::vector3df position = node->getPosition();
	const core::vector3df wanted = position - LastPosition;
	ICameraSceneNode* camera = IsCamera ? static_cast<ICameraSceneNode*>(node) : nullptr;
	// Measured before the move, so the camera target can be shifted by the same amount afterwards.
	const core::vector3df targetOffset = camera ? camera->getTarget() - position : core::vector3df(0, 0, 0);

	// Gravity pulls a falling node ever faster (up to five seconds' worth);
	// a standing one only feels for the ground.
	core::vector3df g = Gravity * dt;
	if (Falling)
		g *= core::min_(5.0f, static_cast<f32>(timeMs - FallingStartTime) / 1000.0f);
	else
		g *= 0.001f;

	if (JumpTime > 0.0f)
	{
		// With a budget of 400 and dt 16 this adds 6.4 upwards; the budget falls by 16 each frame,
		// so the lift shrinks to nothing.
		g -= Gravity * dt * JumpTime * 0.001f;
		JumpTime = core::max_(0.0f, JumpTime - dt);
	}

	core::vector3df newPosition = position;
	const core::vector3df step = wanted + g;
	// With no movement and no gravity the sweep is skipped.
	if (!step.equals(core::vector3df(0, 0, 0)))
	{
		// The slide tolerance follows the step size: a step of length 5 gives 0.0005.
		if (!FixedSlidingSpeed)
			SlidingSpeed = step.getLength() * 0.0001f;

		core::triangle3df contact = ContactTriangle;
		bool sweepFalling = false;
		World->setExcludedNode(node);
		// The sweep starts from last frame's ellipsoid centre, not the current position, so the
		// movement since then is what gets checked.
		const core::vector3df centre = Manager->getCollisionManager()->collideAndSlide(World,
			LastPosition - Translation, Radius, wanted, contact, sweepFalling, SlidingSpeed, g);
		World->setExcludedNode(nullptr);

		newPosition = centre + Translation;
		if (sweepFalling)
		{
			// FallingStartTime is set only when a fall begins, so the gravity multiplier keeps
			// growing through a long fall.
			if (!Falling)
				FallingStartTime = timeMs;
			Falling = true;
		}
		else
		{
			Falling = false;
		}
		// The sweep never hands out a position that is not a number, but
		// the node's own position may already be one.
		if (isFinite(newPosition))
			node->setPosition(newPosition);
		else
			newPosition = position;

		// Tilting happens only on the ground and only when the sweep reports a triangle that
		// differs from ContactTriangle.
		if (EnableInclination && !Falling &&
			!(contact.pointA.equals(ContactTriangle.pointA) && contact.pointB.equals(ContactTriangle.pointB) &&
				contact.pointC.equals(ContactTriangle.pointC)))
			incline(node, contact);
	}

	// The first-person camera steers its own target; other cameras keep
	// looking the way they looked.
	if (camera && !node->findAnimatorOfType(kelv::EKBT_CAMERA_MODEL_VIEWER))
		camera->setTarget(newPosition + targetOffset);

	// Reading the position back means next frame's wanted movement counts only what others do in
	// between.
	LastPosition = node->getPosition();
}

void CKelvAnimatorCollisionResponse::incline(ISceneNode* node, const core::triangle3df& contact) const
{
	core::triangle3df turned = contact;
	const core::vector3df centre = (contact.pointA + contact.pointB + contact.pointC) / 3.0f;
	// Turning the triangle about its centre by the node's yaw puts its normal in the node's own
	// heading before pitch and roll are taken from it.
	const f64 yaw = node->getRotation().Y;
	turned.pointA.rotateXZBy(yaw, centre);
	turned.pointB.rotateXZBy(yaw, centre);
	turned.pointC.rotateXZBy(yaw, centre);
	const core::vector3df n = turned.getNormal();
	core::vector3df rotation = node->getRotation();
	// A flat floor with normal (0, 1, 0) gives 0 for both angles.
	rotation.X = static_cast<f32>(std::atan2(n.Z, n.Y) * core::RADTODEG64);
	rotation.Z = static_cast<f32>(-std::atan2(n.X, n.Y) * core::RADTODEG64);
	node->setRotation(rotation);
}

ISceneNodeAnimator* CKelvAnimatorCollisionResponse::clone(ISceneNode* node, ISceneManager* newManager)
{
	// The copy follows the given node and shares World, taking its own reference; falling and jump
	// state start fresh.
	auto* copy = new CKelvAnimatorCollisionResponse(newManager ? newManager : Manager, World, node, Radius, Gravity,
		Translation, SlidingSpeed);
	copy->EnableInclination = EnableInclination;
	copy->FixedSlidingSpeed = FixedSlidingSpeed;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorCollisionResponse::writeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Size", Radius);
	out->addVector3d("Gravity", Gravity);
	out->addVector3d("RelativePosition", Translation);
	out->addBool("EnableInclination", EnableInclination);
}

void CKelvAnimatorCollisionResponse::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Radius = in->getAttributeAsVector3d("Size");
	Gravity = in->getAttributeAsVector3d("Gravity");
	Translation = in->getAttributeAsVector3d("RelativePosition");
	EnableInclination = in->getAttributeAsBool("EnableInclination");
}

void CKelvAnimatorCollisionResponse::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvCollisionResponseRecord>();
	if (!r)
		return;
	Radius = r->Size;
	Gravity = r->Gravity;
	Translation = r->RelativePosition;
	// Bit 1 of Flags enables inclination.
	EnableInclination = (r->Flags & 1) != 0;
	SlidingSpeed = r->SlidingSpeed;
}
} // namespace orv::scene
