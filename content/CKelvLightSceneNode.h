// The light node of documents ("klgh"): a point, spot or directional light
// at the node's position, shining along the node's z axis. The scene manager
// hands the nearest lights to the driver in its light pass.
#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/SLight.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvLightSceneNode : public scene::ISceneNode
{
public:
	CKelvLightSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	//! Takes the position and direction from the absolute transformation and
	//! registers for the light pass.
	void registerForRendering() override;
	//! In the light pass: adds the light to the driver.
	void render() override;
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;

	video::SLight& getLightData() { return LightData; }
	const video::SLight& getLightData() const { return LightData; }
	void setLightData(const video::SLight& light) { LightData = light; }
	//! Stores the radius and sets the attenuation to (0, 1 / radius, 0).
	void setRadius(f32 radius);
	f32 getRadius() const { return LightData.Radius; }

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "AmbientColor", "DiffuseColor", "SpecularColor", "Attenuation",
	//! "OuterCone", "InnerCone", "Falloff", "Radius", "LightType" ("Point",
	//! "Spot", "Directional") and "CastShadows" after the common node
	//! properties.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	video::SLight LightData;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};

//! The light type names of "LightType", null-terminated.
extern const c8* const KelvLightTypeNames[];
} // namespace orv::kelv
