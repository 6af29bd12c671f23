// Whether the mouse cursor hides while a camera is the active one. Cameras
// that look around by moving the mouse without a button held keep the cursor
// out of sight; every other camera shows it.
#pragma once

namespace orv::scene
{
class ICameraSceneNode;
class ISceneNodeAnimator;
} // namespace orv::scene

namespace orv::app
{
//! Behaviour type ids that take part in the rule.
constexpr int CURSOR_RULE_ENGINE_FIRST_PERSON = 7;
constexpr int CURSOR_RULE_FIRST_PERSON = 104;
constexpr int CURSOR_RULE_MODEL_VIEWER = 105;

//! The behaviour's "LookOnlyWhenMouseDown", read through its properties so
//! that any camera behaviour with that property takes part (false when it
//! has none).
bool looksOnlyWhenMouseDown(const scene::ISceneNodeAnimator* behaviour);

//! True when the camera has a first-person or model-viewer behaviour whose
//! "LookOnlyWhenMouseDown" is false, or, with `engineFirstPersonHides`, the
//! engine's own first-person animator. False for a null camera.
bool cameraHidesCursor(const scene::ICameraSceneNode* camera, bool engineFirstPersonHides);
} // namespace orv::app
