// The path node of documents ("kpth"): a list of points with a tightness and
// a closed-circle switch. Behaviours that move nodes along a path read the
// points through this class. The player shows a path only when its debug
// data is visible, as lines through its points.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvPathSceneNode : public scene::ISceneNode
{
public:
	CKelvPathSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);

	//! Reads the data record (chunk 10) whose header `in` has just read.
	void readRecord(CKelvDeserializer& in);

	void registerForRendering() override;
	void render() override;
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override;

	const core::array<core::vector3df>& getPoints() const { return Points; }
	f32 getTightness() const { return Tightness; }
	bool isClosedCircle() const { return ClosedCircle; }
	void setPoints(const core::array<core::vector3df>& points) { Points = points; }
	void setTightness(f32 tightness) { Tightness = tightness; }
	void setClosedCircle(bool closed) { ClosedCircle = closed; }

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! "Tightness" and "IsClosedCircle" after the common node properties.
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	f32 Tightness = 0.5f;
	bool ClosedCircle = false;
	core::array<core::vector3df> Points;
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};
} // namespace orv::kelv
