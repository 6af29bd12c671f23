/*
 * Implements a scene node carrying a dynamic light. A record or the attributes fill its SLight.
 * registerForRendering refreshes the light's position and direction from the absolute
 * transformation on each call, and render hands the light to the driver during the light pass.
 * setRadius keeps radius and attenuation in step, and LightType goes in and out of the attributes
 * as one of three names.
 */
#include "content/CKelvLightSceneNode.h"

#include "content/KelvNodeAttributes.h"
#include "document/KelvNodeRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
// Indexed by light type value; writeAttributes keeps the index between ELT_POINT and
// ELT_DIRECTIONAL, and the null ends the list.
const c8* const KelvLightTypeNames[] = {"Point", "Spot", "Directional", nullptr};

CKelvLightSceneNode::CKelvLightSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: scene::ISceneNode(parent, manager, id, position)
{
	setDebugName("CKelvLightSceneNode");
	trackBoundingBox();
	animatesLikeBase<CKelvLightSceneNode>();
	LightData.DiffuseColor = video::SColorf(video::SColor(0x80FFFFFF));
	// The default radius 50 gives an attenuation of (0, 0.02, 0).
	setRadius(50.0f);
}

u32 CKelvLightSceneNode::getType() const
{
	return EKNODE_LIGHT;
}

void CKelvLightSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvLightRecord r;
	readKelvLightRecord(in, r);
	Box = r.Box;
	boundingBoxChanged();
	// The record's type is cast straight into SLight; writeAttributes writes any out-of-range type
	// as Point.
	LightData.Type = static_cast<s32>(r.LightType);
	LightData.DiffuseColor = r.Diffuse;
	LightData.SpecularColor = r.Specular;
	LightData.CastShadows = r.CastsShadows;
	LightData.Direction = r.Direction;
	// Called last so the attenuation is recomputed from the record's radius.
	setRadius(r.Radius);
}

void CKelvLightSceneNode::setRadius(f32 radius)
{
	LightData.Radius = radius;
	// Only the linear term is set: radius 50 gives (0, 0.02, 0); radius 0 gives (0, 0, 0) rather
	// than a division by zero.
	LightData.Attenuation.set(0.0f, radius != 0.0f ? 1.0f / radius : 0.0f, 0.0f);
}

void CKelvLightSceneNode::registerForRendering()
{
	// Position and direction are refreshed even for an invisible light, before the visibility
	// test.
	const core::matrix4& absolute = getAbsoluteTransformation();
	LightData.Position = absolute.getTranslation();
	// The local +z axis turned into world space is the shining direction; it overwrites the
	// Direction readRecord took from the record.
	core::vector3df direction(0.0f, 0.0f, 1.0f);
	absolute.rotateVect(direction);
	// Normalised because a scaled transformation also lengthens the turned vector.
	direction.normalize();
	LightData.Direction = direction;
	if (!isVisible())
		return;
	if (getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_LIGHT);
	ISceneNode::registerForRendering();
}

void CKelvLightSceneNode::render()
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	// Outside the light pass render adds nothing.
	if (driver && manager->getCurrentRenderPass() == scene::ESNRP_LIGHT)
		driver->addDynamicLight(LightData);
}

scene::ISceneNode* CKelvLightSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvLightSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	// The whole SLight is copied; position and direction are recomputed at the clone's next
	// registerForRendering.
	node->LightData = LightData;
	node->Box = Box;
	node->boundingBoxChanged();
	return finishKelvClone(node);
}

void CKelvLightSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	writeKelvNodeAttributes(*this, out, options);
	out->addColorf("AmbientColor", LightData.AmbientColor);
	out->addColorf("DiffuseColor", LightData.DiffuseColor);
	out->addColorf("SpecularColor", LightData.SpecularColor);
	out->addVector3d("Attenuation", LightData.Attenuation);
	out->addFloat("OuterCone", LightData.OuterCone);
	out->addFloat("InnerCone", LightData.InnerCone);
	out->addFloat("Falloff", LightData.Falloff);
	out->addFloat("Radius", LightData.Radius);
	// An out-of-range type is written as Point, so the enum index always names an entry of
	// KelvLightTypeNames.
	const s32 type = LightData.Type >= video::ELT_POINT && LightData.Type <= video::ELT_DIRECTIONAL
		? LightData.Type
		: video::ELT_POINT;
	out->addEnum("LightType", type, KelvLightTypeNames);
	out->addBool("CastShadows", LightData.CastShadows);
}

void CKelvLightSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readKelvNodeAttributes(*this, in, options);
	readKelvAttribute(in, "AmbientColor", LightData.AmbientColor);
	readKelvAttribute(in, "DiffuseColor", LightData.DiffuseColor);
	readKelvAttribute(in, "SpecularColor", LightData.SpecularColor);
	// A radius sets the attenuation; an attenuation given as well wins.
	if (in->existsAttribute("Radius"))
		setRadius(in->getAttributeAsFloat("Radius"));
	readKelvAttribute(in, "Attenuation", LightData.Attenuation);
	readKelvAttribute(in, "OuterCone", LightData.OuterCone);
	readKelvAttribute(in, "InnerCone", LightData.InnerCone);
	readKelvAttribute(in, "Falloff", LightData.Falloff);
	readKelvAttribute(in, "LightType", KelvLightTypeNames, LightData.Type);
	readKelvAttribute(in, "CastShadows", LightData.CastShadows);
}
} // namespace orv::kelv
