// The scene manager as the device sees it: a reference-counted receiver of the
// input events that the application and the GUI leave.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"

namespace orv
{
namespace scene
{
class ISceneManager : public virtual IReferenceCounted, public IEventReceiver
{
};
} // namespace scene
} // namespace orv
