// The camera of a document: the engine camera plus what documents store, an
// automatic aspect ratio taken from the screen, the "active" flag that names
// a scene's starting camera and a stored bounding box, and property access
// by the names of the authoring tool and the scripts.
#pragma once

#include "engine/scene/CCameraSceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
//! Type code of the document camera.
constexpr u32 KELV_CAMERA_TYPE = makeTypeCode('k', 'c', 'a', 'm');

//! The camera fields of a document record, in record order.
struct SKelvCameraRecord
{
	core::aabbox3df Box = core::aabbox3df(0, 0, 0, 0, 0, 0);
	core::vector3df Target = core::vector3df(0, 0, 100);
	core::vector3df UpVector = core::vector3df(0, 1, 0);
	//! Radians.
	f32 FieldOfView = 1.2566371f;
	//! 0 means automatic (the screen's aspect).
	f32 Aspect = 0.0f;
	f32 Near = 1.0f;
	f32 Far = 3000.0f;
	bool Active = false;
};

//! The "AspectRatio" choices: names (null-terminated) and values; entry 0
//! is automatic.
extern const c8* const KelvAspectRatioNames[];
extern const f32 KelvAspectRatioValues[];
constexpr u32 KELV_ASPECT_RATIO_COUNT = 7;

class CKelvCameraSceneNode : public CCameraSceneNode
{
public:
	CKelvCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& lookat = core::vector3df(0, 0, 100));

	void registerForRendering() override;
	//! Only the active camera sets the driver's matrices.
	void render() override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) { Box = box; }
	//! The authoring tool's icon material; the count stays 0.
	video::SMaterial* getMaterial(u32 index) override
	{
		(void)index;
		return &Material;
	}
	u32 getMaterialCount() const override { return 0; }
	u32 getType() const override { return KELV_CAMERA_TYPE; }

	//! An inactive copy with the same settings and frustum.
	ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr) override;

	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	bool isActive() const { return Active; }
	void setActive(bool active) { Active = active; }
	bool isAutomaticAspect() const { return AutomaticAspect; }

	//! Takes the record's values; an aspect of 0 makes the aspect automatic.
	//! Rebuilds the projection and the frustum.
	void applyRecord(const SKelvCameraRecord& record);
	//! The values to store; the aspect is 0 when it is automatic.
	SKelvCameraRecord makeRecord() const;

	//! Sizes of the authoring tool's icon (a zero size becomes 1); unused in
	//! the player.
	void setIconSize(u32 width, u32 height)
	{
		IconWidth = width ? width : 1;
		IconHeight = height ? height : 1;
	}

private:
	//! Sets the automatic flag and takes the aspect from the screen (4:3
	//! when the screen has no area), then rebuilds the projection.
	void useScreenAspect();
	//! An aspect of 0 (within 0.000001) selects the screen's aspect.
	void setDocumentAspect(f32 aspect);
	//! Index of the "AspectRatio" choice to write.
	s32 aspectRatioIndex() const;

	core::aabbox3df Box = core::aabbox3df(0, 0, 0, 0, 0, 0);
	video::SMaterial Material;
	bool Active = false;
	bool AutomaticAspect = true;
	u32 IconWidth = 1;
	u32 IconHeight = 1;
};
} // namespace orv::scene
