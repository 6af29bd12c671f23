// The behaviour types that only carry their record until their runtime is
// built, beside the four whose values the special variables reach
// (CKelvAnimatorCollisionResponse, CKelvAnimatorCameraFPS,
// CKelvAnimatorGameAI, CKelvAnimatorKeyboardControlled).
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
using CKelvAnimatorCameraModelViewer =
	CKelvRecordAnimator<kelv::SKelvCameraModelViewerRecord, kelv::EKBT_CAMERA_MODEL_VIEWER>;
using CKelvAnimatorOnClick = CKelvRecordAnimator<kelv::SKelvOnClickRecord, kelv::EKBT_ON_CLICK>;
using CKelvAnimatorOnCollide = CKelvRecordAnimator<kelv::SKelvProximityRecord, kelv::EKBT_ON_COLLIDE>;
using CKelvAnimatorOnMouseMove = CKelvRecordAnimator<kelv::SKelvMouseOverRecord, kelv::EKBT_MOUSE_OVER>;
using CKelvAnimatorTimer = CKelvRecordAnimator<kelv::SKelvTimerRecord, kelv::EKBT_TIMER>;
using CKelvAnimatorOnKeyPress = CKelvRecordAnimator<kelv::SKelvKeyPressRecord, kelv::EKBT_KEY_PRESS>;
using CKelvAnimator3rdPersonCamera =
	CKelvRecordAnimator<kelv::SKelvThirdPersonCameraRecord, kelv::EKBT_CAMERA_THIRD_PERSON>;
using CKelvAnimatorExtensionScript =
	CKelvRecordAnimator<kelv::SKelvExtensionScriptRecord, kelv::EKBT_EXTENSION_SCRIPT>;
} // namespace orv::scene
