// Per-node metadata of mesh and sky box nodes: a list of entries, of which
// documents know one kind, the room mesh entry (a byte grid with texture
// slots, written by the authoring tool's room editor). The player keeps the
// entries with the node and does not otherwise use them.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/vector3d.h"

namespace orv::kelv
{
class CKelvDeserializer;

//! Entry kinds.
constexpr u32 KELV_METADATA_ROOM_MESH = 0;

class IKelvMetaDataEntry : public virtual IReferenceCounted
{
public:
	virtual u32 getKind() const = 0;
	//! Reads the entry's record (after its kind) up to `bound` at most.
	virtual void read(CKelvDeserializer& in, s32 bound) = 0;
	//! A new entry with the same content, one reference for the caller.
	virtual IKelvMetaDataEntry* clone() const = 0;
};

class CKelvMetaDataEntryRoomMesh : public IKelvMetaDataEntry
{
public:
	static constexpr u32 TEXTURE_SLOTS = 21;

	u32 getKind() const override { return KELV_METADATA_ROOM_MESH; }
	void read(CKelvDeserializer& in, s32 bound) override;
	IKelvMetaDataEntry* clone() const override;

	u32 GridWidth = 0;
	u32 GridHeight = 0;
	//! Row by row; fewer than width × height when the file ended early.
	core::array<u8> Cells;
	//! Slots 1 to 20 (slot 0 stays empty: the file's first reference is
	//! read and dropped).
	core::stringc TextureNames[TEXTURE_SLOTS];
	u32 Mode = 0;
	core::stringc TextureName;
	f32 Value = 0.0f;
	core::vector3df Vector;
};

class CKelvMetaDataContainer : public virtual IReferenceCounted
{
public:
	CKelvMetaDataContainer() { setDebugName("CKelvMetaDataContainer"); }
	~CKelvMetaDataContainer() override;

	u32 getEntryCount() const { return Entries.size(); }
	//! Null outside the range.
	IKelvMetaDataEntry* getEntry(s32 index) const;
	//! Grabs the entry; null is ignored.
	void addEntry(IKelvMetaDataEntry* entry);
	//! Drops the entry and closes the gap.
	void removeEntry(IKelvMetaDataEntry* entry);
	//! A new entry of the kind (one reference for the caller), or null for a
	//! kind this player does not know.
	static IKelvMetaDataEntry* createEntry(u32 kind);

	//! Reads the container record (chunk 31) whose header `in` has just read,
	//! appending its entries.
	void read(CKelvDeserializer& in);

private:
	core::array<IKelvMetaDataEntry*> Entries;
};
} // namespace orv::kelv
