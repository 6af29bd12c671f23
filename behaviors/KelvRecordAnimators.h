// The behaviour types that only carry their record until their runtime is
// built.
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
using CKelvAnimatorExtensionScript =
	CKelvRecordAnimator<kelv::SKelvExtensionScriptRecord, kelv::EKBT_EXTENSION_SCRIPT>;
} // namespace orv::scene
