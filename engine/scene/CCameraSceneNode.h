// The engine camera: perspective projection (left-handed, depth 0 to 1), a
// look-at view matrix rebuilt at every registration, and the frustum used for
// culling and picking.
#pragma once

#include "engine/scene/ICameraSceneNode.h"

namespace orv::scene
{
class CCameraSceneNode : public ICameraSceneNode
{
public:
	CCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& lookat = core::vector3df(0, 0, 100));

	void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
	const core::matrix4& getProjectionMatrix() const override;
	void lockViewMatrix(bool locked) override { ViewMatrixLocked = locked; }
	void setViewMatrix(const core::matrix4& view) override;
	const core::matrix4& getViewMatrix() const override;
	void setTarget(const core::vector3df& position, ISceneChangeObserver* observer = nullptr) override;
	const core::vector3df& getTarget() const override { return Target; }
	void setUpVector(const core::vector3df& up) override { UpVector = up; }
	const core::vector3df& getUpVector() const override { return UpVector; }
	f32 getNearValue() const override { return ZNear; }
	f32 getFarValue() const override { return ZFar; }
	f32 getAspectRatio() const override { return Aspect; }
	f32 getFieldOfView() const override { return Fovy; }
	void setNearValue(f32 value) override;
	void setFarValue(f32 value) override;
	void setAspectRatio(f32 aspect) override;
	void setFieldOfView(f32 radians) override;
	const SViewFrustum* getViewFrustum() const override { return &ViewArea; }
	void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
	bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }
	void bindTargetAndRotation(bool bound) override { TargetAndRotationAreBound = bound; }
	bool isTargetAndRotationBound() const override { return TargetAndRotationAreBound; }

	//! Offers the event to the camera's event-receiving animators in order.
	bool OnEvent(const SEvent& event) override;

	//! Rebuilds view and frustum, registers for the camera pass when active.
	void registerForRendering() override;
	//! Hands projection and view to the driver.
	void render() override;
	//! The frustum's box.
	const core::aabbox3df& getBoundingBox() const override { return ViewArea.getBoundingBox(); }
	void setRotation(const core::vector3df& rotation) override;
	u32 getType() const override { return ESNT_CAMERA; }

	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Rebuilds the view matrix (unless locked) and the frustum from the
	//! current position and target; registration calls it.
	void updateMatrices();

protected:
	//! Rebuilds the projection from field of view, aspect, near and far.
	//! Near equal to far gives no usable depth range; that is logged once
	//! and the matrix is built anyway so that nothing divides by zero.
	void recalculateProjectionMatrix();
	//! The frustum from the current view-projection and absolute position.
	void recalculateViewArea();

	core::vector3df Target;
	core::vector3df UpVector = core::vector3df(0.0f, 1.0f, 0.0f);
	f32 Fovy = 1.2566371f;
	f32 Aspect = 1.3333334f;
	f32 ZNear = 1.0f;
	f32 ZFar = 3000.0f;
	SViewFrustum ViewArea;
	bool InputReceiverEnabled = true;
	bool TargetAndRotationAreBound = false;
	bool ViewMatrixLocked = false;
	//! Avoids logging the same bad setting every frame.
	bool WarnedAboutProjection = false;
};
} // namespace orv::scene
