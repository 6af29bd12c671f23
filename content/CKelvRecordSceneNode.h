// Nodes of the types whose runtime is not built yet: particle systems. Each
// keeps its transform, id and name in the tree (so children, behaviours and
// scripts find it), draws nothing, and carries its data record exactly as
// read for the runtime that takes it over.
#pragma once

#include "document/KelvNodeRecords.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::kelv
{
class CKelvDeserializer;

class CKelvRecordSceneNodeBase : public scene::ISceneNode
{
public:
	CKelvRecordSceneNodeBase(u32 type, u32 materialCount, scene::ISceneNode* parent, scene::ISceneManager* manager,
		s32 id, const core::vector3df& position);

	void render() override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	u32 getType() const override { return Type; }
	video::SMaterial* getMaterial(u32 index) override { return index < Materials.size() ? &Materials[index] : nullptr; }
	u32 getMaterialCount() const override { return Materials.size(); }

	//! Reads the data record (chunk 10) whose header `in` has just read.
	virtual void readRecord(CKelvDeserializer& in) = 0;

protected:
	void setMaterialCount(u32 count);

	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);

private:
	u32 Type;
	core::array<video::SMaterial> Materials;
};

//! A node carrying one record type; `Read` is the record's reader.
template <class TRecord, void (*Read)(CKelvDeserializer&, TRecord&)>
class CKelvRecordSceneNode : public CKelvRecordSceneNodeBase
{
public:
	using CKelvRecordSceneNodeBase::CKelvRecordSceneNodeBase;

	void readRecord(CKelvDeserializer& in) override
	{
		Read(in, Record);
		takeBox(&Record, 0);
	}
	const TRecord& getRecord() const { return Record; }

private:
	// Records with a box give it to the node; the int/long pair picks the
	// first overload when it compiles.
	template <class T>
	auto takeBox(const T* r, int) -> decltype(r->Box, void())
	{
		Box = r->Box;
	}
	void takeBox(const void*, long) {}

	TRecord Record;
};

using CKelvParticleSystemRecordNode =
	CKelvRecordSceneNode<SKelvParticleSystemRecord, readKelvParticleSystemRecord>;

} // namespace orv::kelv
