/*
 * Reads and holds per-node metadata entries. The container walks the sub-chunks of its record and
 * makes an entry for each kind createEntry knows, then lets that entry read itself up to its chunk
 * end. It keeps one reference to each entry it adds and drops that reference when the entry is
 * removed or the container is destroyed. The room mesh entry reads a grid of cells, texture names
 * and trailing values, and caps the cell count by the bytes left in the entry.
 */
#include "content/CKelvMetaDataContainer.h"

#include <algorithm>

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/io/IReadFile.h"

namespace orv::kelv
{
void CKelvMetaDataEntryRoomMesh::read(CKelvDeserializer& in, s32 bound)
{
	// A leading value is read and not kept.
	in.readU32();
	GridWidth = in.readU32();
	GridHeight = in.readU32();
	// The grid size is not trusted: no more cells than the entry holds.
	const u64 claimed = static_cast<u64>(GridWidth) * GridHeight;
	// Bytes left before the entry end or the file end, whichever is nearer, and never negative.
	// Example: a 100 × 100 grid claims 10000 cells, but with 300 bytes left n is 300.
	const s32 left = std::max<s32>(std::min(bound, in.getSize()) - in.getPos(), 0);
	const u32 n = static_cast<u32>(std::min<u64>(claimed, static_cast<u64>(left)));
	Cells.clear();
	Cells.reallocate(n);
	for (u32 i = 0; i < n; ++i)
		Cells.push_back(in.readU8());
	for (u32 slot = 0; slot < TEXTURE_SLOTS; ++slot)
	{
		core::stringc name = readKelvTextureName(in);
		if (slot > 0)
			TextureNames[slot] = std::move(name);
	}
	const u32 mode = in.readU32();
	// A mode above 2 leaves Mode unchanged, which is 0 for a new entry.
	if (mode <= 2)
		Mode = mode;
	TextureName = readKelvTextureName(in);
	Value = in.readFloat();
	Vector = in.readVector3();
}

IKelvMetaDataEntry* CKelvMetaDataEntryRoomMesh::clone() const
{
	auto* copy = new CKelvMetaDataEntryRoomMesh();
	copy->GridWidth = GridWidth;
	copy->GridHeight = GridHeight;
	copy->Cells = Cells;
	for (u32 slot = 0; slot < TEXTURE_SLOTS; ++slot)
		copy->TextureNames[slot] = TextureNames[slot];
	copy->Mode = Mode;
	copy->TextureName = TextureName;
	copy->Value = Value;
	copy->Vector = Vector;
	return copy;
}

// Releases the one reference that addEntry took for each entry.
CKelvMetaDataContainer::~CKelvMetaDataContainer()
{
	for (u32 i = 0; i < Entries.size(); ++i)
		Entries[i]->drop();
}

IKelvMetaDataEntry* CKelvMetaDataContainer::getEntry(s32 index) const
{
	if (index < 0 || static_cast<u32>(index) >= Entries.size())
		return nullptr;
	return Entries[static_cast<u32>(index)];
}

void CKelvMetaDataContainer::addEntry(IKelvMetaDataEntry* entry)
{
	if (!entry)
		return;
	entry->grab();
	Entries.push_back(entry);
}

void CKelvMetaDataContainer::removeEntry(IKelvMetaDataEntry* entry)
{
	// Only the first matching pointer is removed, so an entry added twice is still held once.
	const s32 index = Entries.linear_search(entry);
	if (index < 0)
		return;
	Entries.erase(static_cast<u32>(index));
	entry->drop();
}

IKelvMetaDataEntry* CKelvMetaDataContainer::createEntry(u32 kind)
{
	return kind == KELV_METADATA_ROOM_MESH ? new CKelvMetaDataEntryRoomMesh() : nullptr;
}

void CKelvMetaDataContainer::read(CKelvDeserializer& in)
{
	in.readSubChunks(in.currentChunkEnd(), [&](u16 tag) {
		if (tag != EKNT_METADATA_ENTRY)
			return false;
		const s32 entryEnd = in.currentChunkEnd();
		// adopt takes over the reference that createEntry hands back, and addEntry grabs the
		// container's own.
		Ref<IKelvMetaDataEntry> entry = Ref<IKelvMetaDataEntry>::adopt(createEntry(in.readU32()));
		if (!entry)
		{
			// An unknown kind is passed over by seeking to its chunk end, and still counts as
			// read.
			in.seekTo(entryEnd);
			return true;
		}
		entry->read(in, entryEnd);
		addEntry(entry.get());
		return true;
	});
}
} // namespace orv::kelv
