// The billboard node of documents ("kbll"): a textured rectangle at the
// node's position that always faces the camera, or only turns about the
// vertical axis when it is vertical, with one colour on its top corners and
// another on its bottom corners.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvBillboardSceneNode : public scene::ISceneNode
{
public:
	CKelvBillboardSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	void registerForRendering() override;
	void render() override;
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;
	video::SMaterial* getMaterial(u32 index) override { return index == 0 ? &Material : nullptr; }
	u32 getMaterialCount() const override { return 1; }

	void setSize(f32 width, f32 height);
	f32 getWidth() const { return Width; }
	f32 getHeight() const { return Height; }
	void setColors(video::SColor top, video::SColor bottom);
	video::SColor getTopColor() const { return TopColor; }
	video::SColor getBottomColor() const { return BottomColor; }
	bool isVertical() const { return Vertical; }
	void setVertical(bool vertical) { Vertical = vertical; }
	bool occludesLight() const { return OccludesLight; }

	//! The four corners as the node draws them for the active camera:
	//! bottom right, top right, top left, bottom left. False without one.
	bool computeCorners(video::S3DVertex corners[4]) const;

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Width", "Height", "Shade_Top", "Shade_Down", "OccludesLight" and
	//! "IsVertical" after the common node properties.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	f32 Width = 10.0f;
	f32 Height = 10.0f;
	video::SColor TopColor = video::SColor(0xFFFFFFFF);
	video::SColor BottomColor = video::SColor(0xFFFFFFFF);
	bool OccludesLight = false;
	bool Vertical = false;
	video::SMaterial Material;
	core::aabbox3df Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
	video::S3DVertex Vertices[4];
};
} // namespace orv::kelv
