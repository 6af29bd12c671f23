// The hotspot node of panorama scenes ("hspt"): an image drawn on the screen
// where the node's position projects to, with a caption and what a click on
// it does (open a website, go to a scene, run a script), which the mouse
// behaviours carry out.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/core/position2d.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
class ITexture;
}

namespace orv::scene
{
class ICameraSceneNode;
}

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvHotspotNode : public scene::ISceneNode
{
public:
	CKelvHotspotNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);
	~CKelvHotspotNode() override;

	//! Reads the data record (chunk 10) whose header `in` has just read and
	//! looks its image up in the driver.
	void readRecord(CKelvDeserializer& in);

	void registerForRendering() override;
	//! Draws the image stretched around the projected position.
	void render() override;
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;
	video::SMaterial* getMaterial(u32 index) override { return index == 0 ? &Material : nullptr; }
	u32 getMaterialCount() const override { return 1; }

	//! The screen pixel of the node's absolute position seen through the
	//! camera (null: the active camera), scaled from the viewport to the
	//! screen; (-10000, -10000) behind the camera or without camera or
	//! driver.
	core::position2di projectToScreen(scene::ICameraSceneNode* camera = nullptr) const;

	//! Where the image is drawn around a projected point: the hotspot's size
	//! scaled from the viewport to the screen, centred on the point. Empty
	//! without a driver or viewport.
	core::recti getScreenRect(const core::position2di& point) const;

	const SKelvHotspotRecord& getRecord() const { return Record; }
	video::ITexture* getImage() const { return Image; }
	//! Grabs the texture (null removes the image).
	void setImage(video::ITexture* image);

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Width (pixels)", "Height (pixels)", "Caption", then each on-click
	//! switch with its texts: "OnClick open website" ("Website", "Target"),
	//! "OnClick goto scene" ("Scene"), "OnClick execute JScript" ("JScript").
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	SKelvHotspotRecord Record;
	video::ITexture* Image = nullptr;
	video::SMaterial Material;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};
} // namespace orv::kelv
