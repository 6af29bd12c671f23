// A camera: a scene node with a view matrix, a projection matrix and the view
// frustum derived from them. The active camera of a scene manager registers
// first every frame and hands its matrices to the driver; input events reach
// its event-receiving animators (the camera behaviours) through onEvent.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/SViewFrustum.h"

namespace orv::scene
{
class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
	ICameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1))
		: ISceneNode(parent, manager, id, position, rotation, scale)
	{
	}

	//! Stores the matrix; the view-projection is left as it is until the next
	//! setViewMatrix or registration.
	virtual void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) = 0;
	virtual const core::matrix4& getProjectionMatrix() const = 0;
	//! While locked the view matrix is not rebuilt from position and target.
	virtual void lockViewMatrix(bool locked) = 0;
	//! Stores the view matrix and recomputes view-projection and inverse view.
	virtual void setViewMatrix(const core::matrix4& view) = 0;
	virtual const core::matrix4& getViewMatrix() const = 0;
	virtual void setTarget(const core::vector3df& position, ISceneChangeObserver* observer = nullptr) = 0;
	virtual const core::vector3df& getTarget() const = 0;
	virtual void setUpVector(const core::vector3df& up) = 0;
	virtual const core::vector3df& getUpVector() const = 0;
	virtual f32 getNearValue() const = 0;
	virtual f32 getFarValue() const = 0;
	virtual f32 getAspectRatio() const = 0;
	//! Vertical, in radians.
	virtual f32 getFieldOfView() const = 0;
	virtual void setNearValue(f32 value) = 0;
	virtual void setFarValue(f32 value) = 0;
	virtual void setAspectRatio(f32 aspect) = 0;
	virtual void setFieldOfView(f32 radians) = 0;
	virtual const SViewFrustum* getViewFrustum() const = 0;
	virtual void setInputReceiverEnabled(bool enabled) = 0;
	virtual bool isInputReceiverEnabled() const = 0;
	virtual bool isOrthogonal() const { return IsOrthogonal; }
	//! When bound, setting the target turns the camera and setting the
	//! rotation moves the target.
	virtual void bindTargetAndRotation(bool bound) = 0;
	virtual bool isTargetAndRotationBound() const = 0;

protected:
	bool IsOrthogonal = false;
};
} // namespace orv::scene
