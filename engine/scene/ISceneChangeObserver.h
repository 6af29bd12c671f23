// An optional listener for structural and transform changes of scene nodes.
// The authoring tool uses one to record undo steps; the player passes none.
#pragma once

#include "engine/core/vector3d.h"

namespace orv::scene
{
class ISceneNode;
class ISceneNodeAnimator;

enum E_SCENE_CHANGE_KIND : s32
{
	ESCK_CHILD_ADDED = 1,
	ESCK_CHILD_REMOVED = 2,
	ESCK_ANIMATOR_ADDED = 3,
	ESCK_ANIMATOR_REMOVED = 4
};

//! The member a transform change applies to.
enum E_SCENE_CHANGE_MEMBER : s32
{
	ESCM_POSITION = 0,
	ESCM_ROTATION = 1,
	ESCM_SCALE = 2,
	ESCM_TARGET = 3
};

class ISceneChangeObserver
{
public:
	virtual ~ISceneChangeObserver() = default;

	//! Kind 1 or 2: child added to or removed from parent at index.
	virtual void onChildChanged(E_SCENE_CHANGE_KIND kind, ISceneNode* child, ISceneNode* parent, u32 index) = 0;
	//! Kind 3 or 4: animator added to or removed from node at index.
	virtual void onAnimatorChanged(
		E_SCENE_CHANGE_KIND kind, ISceneNode* node, ISceneNodeAnimator* animator, u32 index) = 0;
	//! A position, rotation, scale or camera target changed.
	virtual void onTransformChanged(ISceneNode* node, E_SCENE_CHANGE_MEMBER member, const core::vector3df& oldValue,
		const core::vector3df& newValue) = 0;
};
} // namespace orv::scene
