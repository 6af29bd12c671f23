// A 2D position is a 2D vector under another name.
#pragma once

#include "engine/core/vector2d.h"

namespace orv
{
namespace core
{
template <class T>
using position2d = vector2d<T>;

using position2di = position2d<s32>;
using position2df = position2d<f32>;

} // namespace core
} // namespace orv
