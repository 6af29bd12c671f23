// The particle system node of documents ("kptc"): the engine's particle
// system with the document's record and the named properties that the
// editor and scripts exchange. The record sets the settings as stored; the
// properties are held to their limits when read.
#pragma once

#include "engine/scene/CParticleSystemSceneNode.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvParticleSystemSceneNode : public scene::CParticleSystemSceneNode
{
public:
	CKelvParticleSystemSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0));

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	u32 getType() const override;

	//! Same id, placement, base members, material and settings; no particles.
	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! The common node properties, then "Direction", "MaxAngleDegrees",
	//! "EmittArea", the life times, counts, rates, start colours and sizes,
	//! and "FadeOut", "Gravity" and "ChangeScale" each followed by its
	//! settings only when on.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};
} // namespace orv::kelv
