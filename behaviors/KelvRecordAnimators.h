// The behaviour types that only carry their record until their runtime is
// built, beside the two whose values the special variables reach
// (CKelvAnimatorGameAI, CKelvAnimatorKeyboardControlled).
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
using CKelvAnimatorOnClick = CKelvRecordAnimator<kelv::SKelvOnClickRecord, kelv::EKBT_ON_CLICK>;
using CKelvAnimatorOnCollide = CKelvRecordAnimator<kelv::SKelvProximityRecord, kelv::EKBT_ON_COLLIDE>;
using CKelvAnimatorOnMouseMove = CKelvRecordAnimator<kelv::SKelvMouseOverRecord, kelv::EKBT_MOUSE_OVER>;
using CKelvAnimatorTimer = CKelvRecordAnimator<kelv::SKelvTimerRecord, kelv::EKBT_TIMER>;
using CKelvAnimatorOnKeyPress = CKelvRecordAnimator<kelv::SKelvKeyPressRecord, kelv::EKBT_KEY_PRESS>;
using CKelvAnimatorExtensionScript =
	CKelvRecordAnimator<kelv::SKelvExtensionScriptRecord, kelv::EKBT_EXTENSION_SCRIPT>;
} // namespace orv::scene
