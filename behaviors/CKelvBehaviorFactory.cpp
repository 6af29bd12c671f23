/*
 * Turns behaviour records read from a document into animators on scene nodes. createKelvBehavior
 * maps a type id to a new behaviour object. readBehavior reads one record and creates the matching
 * behaviour. The behaviour then takes its settings and action lists from the record, using a
 * context built from the deserializer and scene manager, and is attached to the target node.
 */
#include "behaviors/CKelvBehaviorFactory.h"

#include "behaviors/CKelvAnimator3rdPersonCamera.h"
#include "behaviors/CKelvAnimatorAnimateTextures.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "behaviors/CKelvAnimatorCameraModelViewer.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"
#include "behaviors/CKelvAnimatorFlyCircle.h"
#include "behaviors/CKelvAnimatorFlyStraight.h"
#include "behaviors/CKelvAnimatorFollowPath.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/CKelvAnimatorKeyboardControlled.h"
#include "behaviors/CKelvAnimatorOnClick.h"
#include "behaviors/CKelvAnimatorOnCollide.h"
#include "behaviors/CKelvAnimatorOnFirstFrame.h"
#include "behaviors/CKelvAnimatorOnKeyPress.h"
#include "behaviors/CKelvAnimatorOnMouseMove.h"
#include "behaviors/CKelvAnimatorRotation.h"
#include "behaviors/CKelvAnimatorTimer.h"
#include "document/CKelvDeserializer.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
// Returns a new object whose caller holds one reference to it, or null for a type id with no case,
// which readBehavior treats as a record to skip.
CKelvAnimatorBase* createKelvBehavior(s32 type, ISceneManager* manager)
{
	switch (type)
	{
	case kelv::EKBT_ROTATION:
		return new CKelvAnimatorRotation(manager);
	case kelv::EKBT_FLY_STRAIGHT:
		return new CKelvAnimatorFlyStraight(manager);
	case kelv::EKBT_FLY_CIRCLE:
		return new CKelvAnimatorFlyCircle(manager);
	case kelv::EKBT_COLLISION_RESPONSE:
		return new CKelvAnimatorCollisionResponse(manager);
	case kelv::EKBT_CAMERA_FPS:
		return new CKelvAnimatorCameraFPS(manager);
	case kelv::EKBT_CAMERA_MODEL_VIEWER:
		return new CKelvAnimatorCameraModelViewer(manager);
	case kelv::EKBT_FOLLOW_PATH:
		return new CKelvAnimatorFollowPath(manager);
	case kelv::EKBT_ON_CLICK:
		return new CKelvAnimatorOnClick(manager);
	case kelv::EKBT_ON_COLLIDE:
		return new CKelvAnimatorOnCollide(manager);
	case kelv::EKBT_ANIMATE_TEXTURES:
		return new CKelvAnimatorAnimateTextures(manager);
	case kelv::EKBT_MOUSE_OVER:
		return new CKelvAnimatorOnMouseMove(manager);
	case kelv::EKBT_TIMER:
		return new CKelvAnimatorTimer(manager);
	case kelv::EKBT_KEY_PRESS:
		return new CKelvAnimatorOnKeyPress(manager);
	case kelv::EKBT_GAME_ACTOR:
		return new CKelvAnimatorGameAI(manager);
	case kelv::EKBT_CAMERA_THIRD_PERSON:
		return new CKelvAnimator3rdPersonCamera(manager);
	case kelv::EKBT_KEYBOARD_CONTROLLED:
		return new CKelvAnimatorKeyboardControlled(manager);
	case kelv::EKBT_ON_FIRST_FRAME:
		return new CKelvAnimatorOnFirstFrame(manager);
	case kelv::EKBT_EXTENSION_SCRIPT:
		return new CKelvAnimatorExtensionScript(manager);
	default:
		return nullptr;
	}
}

bool CKelvBehaviorReader::readBehavior(kelv::CKelvDeserializer& in, ISceneNode* target, ISceneManager* manager)
{
	kelv::SKelvBehaviorRecord record;
	// Reading nested lists moves the chunk end the caller would skip to, so
	// the chunk counts as read whatever happens: the reader stands at its end.
	if (!Records.readBehavior(in, record) || !target)
		return true;
	CKelvAnimatorBase* behavior = createKelvBehavior(record.Type, manager);
	if (!behavior)
		return true;
	// The context carries the sound engine, device and video driver that actions built from the
	// record use; without a manager the driver is null.
	kelv::SVNActionContext context;
	context.SoundEngine = in.getSoundEngine();
	context.Device = in.getDevice();
	context.Driver = manager ? manager->getVideoDriver() : nullptr;
	// Applied before attaching, so the behaviour already has its settings when it is added to the
	// node.
	behavior->applyRecord(record, context);
	target->addAnimator(behavior);
	// Gives up the reference from new, leaving the behaviour's lifetime to the node it was added
	// to.
	behavior->drop();
	return true;
}
} // namespace orv::scene
