/*
 * A particle system node whose engine settings come from two sources. The document's binary record
 * is taken as stored. Named attributes are clamped into ranges as they are read. The record's flag
 * word gives the three switches fade out, gravity and change scale. writeAttributes writes each
 * switch's own values only when that switch is on, and readAttributes reads them under the same
 * condition, so the two stay paired. Cloning copies the first material and the settings.
 */
#include "content/CKelvParticleSystemSceneNode.h"

#include <algorithm>

#include "content/KelvNodeAttributes.h"
#include "document/KelvNodeRecords.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
CKelvParticleSystemSceneNode::CKelvParticleSystemSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager,
	s32 id, const core::vector3df& position)
	: scene::CParticleSystemSceneNode(parent, manager, id, position)
{
	setDebugName("CKelvParticleSystemSceneNode");
}

u32 CKelvParticleSystemSceneNode::getType() const
{
	return EKNODE_PARTICLE_SYSTEM;
}

void CKelvParticleSystemSceneNode::readRecord(CKelvDeserializer& in)
{
	SKelvParticleSystemRecord r;
	// The record's separate widths and heights are paired into start sizes, and its flag word is
	// split into the three switches.
	readKelvParticleSystemRecord(in, r);
	scene::SParticleSystemSettings s;
	s.Direction = r.Direction;
	s.MaxAngleDegrees = r.MaxAngleDegrees;
	s.EmittingArea = r.EmittingArea;
	s.MinLifeTime = r.MinLifeTime;
	s.MaxLifeTime = r.MaxLifeTime;
	s.MaxParticles = r.MaxParticles;
	s.MinParticlesPerSecond = r.MinParticlesPerSecond;
	s.MaxParticlesPerSecond = r.MaxParticlesPerSecond;
	s.MinStartColor = r.MinStartColor;
	s.MaxStartColor = r.MaxStartColor;
	s.MinStartSize = core::dimension2df(r.MinStartWidth, r.MinStartHeight);
	s.MaxStartSize = core::dimension2df(r.MaxStartWidth, r.MaxStartHeight);
	s.FadeOut = (r.Flags & KELV_PARTICLE_FADE_OUT) != 0;
	s.FadeTime = r.FadeTime;
	s.FadeTargetColor = r.FadeTargetColor;
	s.Gravity = (r.Flags & KELV_PARTICLE_GRAVITY) != 0;
	s.GravityAffectingTime = r.GravityAffectingTime;
	s.GravityForce = r.GravityForce;
	s.ChangeScale = (r.Flags & KELV_PARTICLE_SCALE) != 0;
	s.ScaleToX = r.ScaleToWidth;
	s.ScaleToY = r.ScaleToHeight;
	setSettings(s);
}

scene::ISceneNode* CKelvParticleSystemSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvParticleSystemSceneNode(newParent, newManager, getId(), getPosition());
	node->cloneMembers(this, newManager);
	*node->getMaterial(0) = *getMaterial(0);
	node->Settings = Settings;
	return finishKelvClone(node);
}

void CKelvParticleSystemSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	writeKelvNodeAttributes(*this, out, options);
	const scene::SParticleSystemSettings& s = Settings;
	out->addVector3d("Direction", s.Direction);
	out->addInt("MaxAngleDegrees", s.MaxAngleDegrees);
	// This key must stay identical to the one readAttributes looks up.
	out->addVector3d("EmittArea", s.EmittingArea);
	out->addInt("MinLifeTime", s.MinLifeTime);
	out->addInt("MaxLifeTime", s.MaxLifeTime);
	out->addInt("MaxParticles", s.MaxParticles);
	out->addInt("MinParticlesPerSecond", s.MinParticlesPerSecond);
	out->addInt("MaxParticlesPerSecond", s.MaxParticlesPerSecond);
	out->addColor("MinStartColor", s.MinStartColor);
	out->addColor("MaxStartColor", s.MaxStartColor);
	out->addFloat("MinStartSize.X", s.MinStartSize.Width);
	out->addFloat("MinStartSize.Y", s.MinStartSize.Height);
	out->addFloat("MaxStartSize.X", s.MaxStartSize.Width);
	out->addFloat("MaxStartSize.Y", s.MaxStartSize.Height);
	out->addBool("FadeOut", s.FadeOut);
	if (s.FadeOut)
	{
		out->addInt("FadeTime", s.FadeTime);
		out->addColor("FadeTargetColor", s.FadeTargetColor);
		// The fade colour's alpha is also written as an int of its own, which readAttributes
		// applies after the colour.
		out->addInt("FadeTargetAlpha", static_cast<s32>(s.FadeTargetColor.getAlpha()));
	}
	out->addBool("Gravity", s.Gravity);
	if (s.Gravity)
	{
		out->addInt("GravityAffectingTime", s.GravityAffectingTime);
		out->addVector3d("GravityForce", s.GravityForce);
	}
	out->addBool("ChangeScale", s.ChangeScale);
	if (s.ChangeScale)
	{
		out->addFloat("ScaleToX", s.ScaleToX);
		out->addFloat("ScaleToY", s.ScaleToY);
	}
}

void CKelvParticleSystemSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readKelvNodeAttributes(*this, in, options);
	// Starts from the current settings, and setSettings applies the combined result once at the
	// end.
	scene::SParticleSystemSettings s = Settings;
	readKelvAttribute(in, "Direction", s.Direction);
	// A zero direction would emit nothing useful, so it falls back to a small upward default of
	// (0, 0.03, 0).
	if (s.Direction.equals(core::vector3df(0, 0, 0)))
		s.Direction.set(0, 0.03f, 0);
	readKelvAttribute(in, "MaxAngleDegrees", s.MaxAngleDegrees);
	readKelvAttribute(in, "EmittArea", s.EmittingArea);
	// Max is read and clamped before min, so that min can be capped by it. Example: MaxLifeTime
	// 500 and MinLifeTime 800 give a min of 500; a MinLifeTime of 0 becomes 1.
	readKelvAttribute(in, "MaxLifeTime", s.MaxLifeTime);
	s.MaxLifeTime = std::clamp(s.MaxLifeTime, 1, 100000);
	readKelvAttribute(in, "MinLifeTime", s.MinLifeTime);
	s.MinLifeTime = std::min(std::clamp(s.MinLifeTime, 1, 100000), s.MaxLifeTime);
	readKelvAttribute(in, "MaxParticles", s.MaxParticles);
	// The particle count is held between 1 and MaxParticleLimit.
	s.MaxParticles = std::clamp(s.MaxParticles, 1, MaxParticleLimit);
	readKelvAttribute(in, "MaxParticlesPerSecond", s.MaxParticlesPerSecond);
	// Rates follow the same pattern: max is clamped to 0 to 1000, then min may not exceed it. For
	// example, max 1500 becomes 1000, and min 1200 then becomes 1000.
	s.MaxParticlesPerSecond = std::clamp(s.MaxParticlesPerSecond, 0, 1000);
	readKelvAttribute(in, "MinParticlesPerSecond", s.MinParticlesPerSecond);
	s.MinParticlesPerSecond = std::min(std::clamp(s.MinParticlesPerSecond, 0, 1000), s.MaxParticlesPerSecond);
	readKelvAttribute(in, "MinStartColor", s.MinStartColor);
	readKelvAttribute(in, "MaxStartColor", s.MaxStartColor);
	readKelvAttribute(in, "MinStartSize.X", s.MinStartSize.Width);
	readKelvAttribute(in, "MinStartSize.Y", s.MinStartSize.Height);
	readKelvAttribute(in, "MaxStartSize.X", s.MaxStartSize.Width);
	readKelvAttribute(in, "MaxStartSize.Y", s.MaxStartSize.Height);
	readKelvAttribute(in, "FadeOut", s.FadeOut);
	// Fade values are read only when FadeOut is on after reading; when it is off, the stored fade
	// time and colour stay as they were.
	if (s.FadeOut)
	{
		readKelvAttribute(in, "FadeTime", s.FadeTime);
		readKelvAttribute(in, "FadeTargetColor", s.FadeTargetColor);
		// When present, FadeTargetAlpha replaces the alpha of FadeTargetColor; for example, 300 is
		// clamped to 255.
		if (in->existsAttribute("FadeTargetAlpha"))
			s.FadeTargetColor.setAlpha(
				static_cast<u32>(std::clamp(in->getAttributeAsInt("FadeTargetAlpha"), 0, 255)));
	}
	readKelvAttribute(in, "Gravity", s.Gravity);
	// Gravity values are likewise read only while Gravity is on.
	if (s.Gravity)
	{
		readKelvAttribute(in, "GravityAffectingTime", s.GravityAffectingTime);
		readKelvAttribute(in, "GravityForce", s.GravityForce);
	}
	readKelvAttribute(in, "ChangeScale", s.ChangeScale);
	// The scale targets are read only while ChangeScale is on.
	if (s.ChangeScale)
	{
		readKelvAttribute(in, "ScaleToX", s.ScaleToX);
		readKelvAttribute(in, "ScaleToY", s.ScaleToY);
	}
	setSettings(s);
}
} // namespace orv::kelv
