// Reads behaviour records, action lists and action records into the record
// structures of KelvBehaviorRecords.h and KelvActionRecords.h.
//
// Every record lies in a chunk, and the next record is read right after the
// bytes a record's fields take. A damaged document may disagree with that:
// - an unknown behaviour or action type id skips its chunk (logged once per
//   id and reader);
// - a record whose fields end before its chunk does is kept, and the rest of
//   the chunk is skipped; one whose fields run past its chunk is dropped;
//   either way reading goes on at the end of the chunk, so that nothing after
//   it is lost;
// - action lists nested deeper than KELV_MAX_ACTION_LIST_DEPTH are skipped,
//   so that no document can exhaust the stack of the reader, of the lists
//   built from the records, or of the lists running.
#pragma once

#include <functional>

#include "document/KelvBehaviorRecords.h"

namespace orv::kelv
{
class CKelvDeserializer;

//! An action list field of a record and its name.
struct SKelvNamedActionList
{
	const c8* Name;
	SKelvActionListRecord* List;
};

//! The action list fields of the record, in stored order (also lists that a
//! record of its settings leaves out of the document).
std::vector<SKelvNamedActionList> collectKelvActionLists(SKelvBehaviorRecord& record);
std::vector<SKelvNamedActionList> collectKelvActionLists(SKelvActionRecord& record);

//! How deeply action lists may nest (a list inside an action of a list ...).
constexpr u32 KELV_MAX_ACTION_LIST_DEPTH = 48;

class CKelvBehaviorRecordReader
{
public:
	//! Reads a behaviour record whose chunk header (tag 25) was just read:
	//! the type id, then the fields of that type. False when there is no
	//! usable behaviour (unknown type id, or a record running past its chunk);
	//! `out` is then to be ignored. Either way the file stands at the end of
	//! the chunk afterwards.
	bool readBehavior(CKelvDeserializer& in, SKelvBehaviorRecord& out);

	//! Reads the fields of an action record of `out.Type` (set by the
	//! caller) at the file's position, as the action's own readRecord does.
	//! `bound` is where the enclosing chunk ends. False for an unknown type.
	bool readActionFields(CKelvDeserializer& in, SKelvActionRecord& out, s32 bound);
	//! The same for the fields of a behaviour record of `out.Type`.
	bool readBehaviorFields(CKelvDeserializer& in, SKelvBehaviorRecord& out, s32 bound);

	//! Reads an action list record: a chunk header that should carry tag 29,
	//! then its actions. Another tag skips that chunk and leaves the list
	//! absent. Returns whether a list was read.
	bool readActionList(CKelvDeserializer& in, SKelvActionListRecord& out);
	//! Reads a has-list field and, when it is not 0, the list after it.
	void readHasList(CKelvDeserializer& in, SKelvActionListRecord& out);

	//! Reads the property block of a script-defined behaviour or action: a
	//! count (nothing follows when it is 0 or less), then per property its
	//! kind, name and value. A count, kind, length or list that does not fit
	//! before `bound` ends the block with an error logged; the properties
	//! read until then are kept and the file stays inside the record.
	void readScriptProperties(CKelvDeserializer& in, std::vector<SKelvScriptProperty>& out, s32 bound);

private:
	//! Reads one action chunk (tag 30) whose header was just read; false
	//! when it gives no action.
	bool readActionChunk(CKelvDeserializer& in, SKelvActionRecord& out);
	//! Checks that a record ended exactly at `end`, logs when not, and moves
	//! to `end`. False when the record ran past it.
	bool finishRecord(CKelvDeserializer& in, s32 end, const c8* what, s32 type);
	//! Reads the type id of the chunk whose header was just read, then its
	//! fields through `readFields` (given the chunk's end; false for an
	//! unknown type), and ends at the chunk's end. False when the chunk gives
	//! no record.
	bool readTypedChunk(CKelvDeserializer& in, s32& type, const c8* what, std::vector<s32>& logged,
		const std::function<bool(s32)>& readFields);
	//! Logs an unknown type id, once per kind and id.
	void logUnknownType(const c8* what, s32 type, std::vector<s32>& logged);

	u32 ListDepth = 0;
	bool DepthLogged = false;
	std::vector<s32> LoggedBehaviorTypes;
	std::vector<s32> LoggedActionTypes;
};
} // namespace orv::kelv
