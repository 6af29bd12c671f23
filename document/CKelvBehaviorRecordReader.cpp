/*
 * Reads behaviour and action records from a chunked document stream. The field layout of each
 * record type lives in visitBehaviorFields and visitActionFields. CFieldReader fills fields from
 * the stream, SNoVisit leaves them at their defaults, and SListCollector gathers nested action
 * lists. readTypedChunk reads a record's type, lets the visitor read fields bounded by the chunk
 * end, and finishRecord reconciles the position with that end so the next chunk starts in the
 * right place. Action lists recurse through actions back into lists, limited by ListDepth, and
 * script property blocks are checked field by field against the record's bound.
 */
#include "document/CKelvBehaviorRecordReader.h"

#include <algorithm>
#include <cstdio>

#include "document/CKelvDeserializer.h"
#include "engine/core/ILogger.h"

namespace orv::kelv
{
namespace
{
//! The visitor that fills a record from the document.
class CFieldReader
{
public:
	// Distinguishes this visitor from SNoVisit, whose flag is false.
	static constexpr bool Reading = true;

	CFieldReader(CKelvDeserializer& in, CKelvBehaviorRecordReader& owner, s32 bound)
		: In(in), Owner(owner), Bound(bound)
	{
	}

	void field(const c8*, s32& v) { v = In.readS32(); }
	void field(const c8*, f32& v) { v = In.readFloat(); }
	void field(const c8*, bool& v) { v = In.readBool(); }
	void field(const c8*, u8& v) { v = In.readU8(); }
	void field(const c8*, core::stringc& v) { In.readString(v); }
	void field(const c8*, core::vector3df& v) { v = In.readVector3(); }
	void nodeId(const c8*, s32& v) { v = In.readS32(); }
	void path(const c8*, core::stringc& v) { v = In.readPath(); }
	// Consumes and discards a four-byte field.
	void reserved() { In.readS32(); }
	void flags(const c8*, s32& v, s32) { v = In.readS32(); }
	void list(const c8*, SKelvActionListRecord& l) { Owner.readHasList(In, l); }

	void textures(const c8*, std::vector<core::stringc>& names)
	{
		names.clear();
		const s32 count = In.readS32();
		// Each reference takes at least its 4-byte length: the count cannot
		// make the loop outlast the chunk.
		for (s32 i = 0; i < count && canRead(); ++i)
			names.push_back(In.readPath());
	}

	void scriptProperties(std::vector<SKelvScriptProperty>& properties)
	{
		Owner.readScriptProperties(In, properties, Bound);
	}

private:
	// Texture reading stops at the chunk's bound, at the end of the data, or once an overrun has
	// been flagged, whichever comes first.
	bool canRead() const { return !In.atEnd() && !In.hasReadPastEnd() && In.getPos() < Bound; }

	CKelvDeserializer& In;
	CKelvBehaviorRecordReader& Owner;
	s32 Bound;
};
//! Visiting a record with a visitor that does nothing puts the fields of the
//! record's type in place with their defaults.
struct SNoVisit
{
	static constexpr bool Reading = false;
	template <class T> void field(const c8*, T&) {}
	void nodeId(const c8*, s32&) {}
	void path(const c8*, core::stringc&) {}
	void reserved() {}
	void flags(const c8*, s32&, s32) {}
	void list(const c8*, SKelvActionListRecord&) {}
	void textures(const c8*, std::vector<core::stringc>&) {}
	void scriptProperties(std::vector<SKelvScriptProperty>&) {}
};
} // namespace

// Each type is logged once per reader and record kind, so a document full of one unknown type
// produces a single line.
void CKelvBehaviorRecordReader::logUnknownType(const c8* what, s32 type, std::vector<s32>& logged)
{
	if (std::find(logged.begin(), logged.end(), type) != logged.end())
		return;
	logged.push_back(type);
	c8 msg[128];
	std::snprintf(msg, sizeof(msg), "Unknown %s type %d skipped", what, static_cast<int>(type));
	os::Printer::log(msg, ELL_WARNING);
}

bool CKelvBehaviorRecordReader::finishRecord(CKelvDeserializer& in, s32 end, const c8* what, s32 type)
{
	// There are three outcomes. An exact end is accepted. An overrun rejects the record and seeks
	// to the end. A short read is accepted with a warning and the trailing bytes are skipped; for
	// end 120 and position 112, the warning reports 8 bytes.
	const s32 pos = in.getPos();
	if (pos == end && !in.hasReadPastEnd())
		return true;
	c8 msg[192];
	if (pos > end || in.hasReadPastEnd())
	{
		std::snprintf(msg, sizeof(msg), "The %s record of type %d runs past the end of its chunk; it is skipped", what,
			static_cast<int>(type));
		os::Printer::log(msg, ELL_ERROR);
		in.seekTo(end);
		return false;
	}
	std::snprintf(msg, sizeof(msg), "The %s record of type %d ends %d bytes before its chunk; the rest is skipped",
		what, static_cast<int>(type), static_cast<int>(end - pos));
	os::Printer::log(msg, ELL_WARNING);
	in.seekTo(end);
	return true;
}

bool CKelvBehaviorRecordReader::readTypedChunk(CKelvDeserializer& in, s32& type, const c8* what,
	std::vector<s32>& logged, const std::function<bool(s32)>& readFields)
{
	// The chunk end is taken before the type is read, so the field readers get the record's true
	// bound. A false from them means the type is unknown, and the whole record is skipped.
	const s32 end = in.currentChunkEnd();
	type = in.readS32();
	if (!readFields(end))
	{
		logUnknownType(what, type, logged);
		in.seekTo(end);
		return false;
	}
	return finishRecord(in, end, what, type);
}

bool CKelvBehaviorRecordReader::readBehavior(CKelvDeserializer& in, SKelvBehaviorRecord& out)
{
	// The record is reset first, so nothing from a previous read survives a skipped or partial
	// record.
	out = SKelvBehaviorRecord();
	return readTypedChunk(in, out.Type, "behaviour", LoggedBehaviorTypes,
		[&](s32 end) { return readBehaviorFields(in, out, end); });
}

bool CKelvBehaviorRecordReader::readBehaviorFields(CKelvDeserializer& in, SKelvBehaviorRecord& out, s32 bound)
{
	CFieldReader reader(in, *this, bound);
	return visitBehaviorFields(reader, out);
}

bool CKelvBehaviorRecordReader::readActionFields(CKelvDeserializer& in, SKelvActionRecord& out, s32 bound)
{
	CFieldReader reader(in, *this, bound);
	return visitActionFields(reader, out);
}

void CKelvBehaviorRecordReader::readHasList(CKelvDeserializer& in, SKelvActionListRecord& out)
{
	out = SKelvActionListRecord();
	// A zero flag means no list follows, and the record stays empty with Present false.
	if (in.readS32() != 0)
		readActionList(in, out);
}

bool CKelvBehaviorRecordReader::readActionList(CKelvDeserializer& in, SKelvActionListRecord& out)
{
	out = SKelvActionListRecord();
	const u16 tag = in.readChunkHeader();
	if (tag != EKAT_ACTION_LIST)
	{
		// A zero tag at the end of the data is taken as no record and skipped silently; any other
		// mismatch is warned about.
		if (!in.atEnd() || tag != 0)
			os::Printer::log("An action list is announced but another record follows; it is skipped", ELL_WARNING);
		in.skipChunk();
		return false;
	}
	const s32 end = in.currentChunkEnd();
	// Lists recurse through action records back into readHasList, so this cap bounds the
	// recursion. A deeper list is skipped whole, and only the first such list is logged.
	if (ListDepth >= KELV_MAX_ACTION_LIST_DEPTH)
	{
		if (!DepthLogged)
		{
			c8 msg[128];
			std::snprintf(msg, sizeof(msg), "Action lists nested deeper than %u are skipped",
				static_cast<unsigned>(KELV_MAX_ACTION_LIST_DEPTH));
			os::Printer::log(msg, ELL_ERROR);
			DepthLogged = true;
		}
		in.seekTo(end);
		return false;
	}

	++ListDepth;
	// Present is set even when the list turns out to hold no actions.
	out.Present = true;
	while (!in.atEnd() && in.getPos() < end)
	{
		const u16 actionTag = in.readChunkHeader();
		// A child chunk that reaches past its list stops the loop; the final seek to end
		// resynchronises the stream.
		if (in.currentChunkEnd() > end)
		{
			os::Printer::log("An action record runs past the end of its list; the rest of the list is skipped",
				ELL_ERROR);
			break;
		}
		SKelvActionRecord action;
		if (actionTag == EKAT_ACTION && readActionChunk(in, action))
			out.Actions.push_back(std::move(action));
		else if (actionTag != EKAT_ACTION)
			in.skipChunk();
	}
	--ListDepth;
	in.seekTo(end);
	return true;
}

bool CKelvBehaviorRecordReader::readActionChunk(CKelvDeserializer& in, SKelvActionRecord& out)
{
	return readTypedChunk(in, out.Type, "action", LoggedActionTypes,
		[&](s32 end) { return readActionFields(in, out, end); });
}

namespace
{
//! The bytes left before `bound` (and the end of the file).
s32 bytesLeft(const CKelvDeserializer& in, s32 bound)
{
	// Never negative, because a position already past the bound gives 0. The bound is also limited
	// to the file size.
	return std::max<s32>(std::min(bound, in.getSize()) - in.getPos(), 0);
}

//! Whether the string at the file's position (length and bytes) ends before
//! `bound`; the position does not move.
bool stringFits(CKelvDeserializer& in, s32 bound)
{
	if (bytesLeft(in, bound) < 4)
		return false;
	const s32 start = in.getPos();
	// Peeks at the length and seeks back, so the caller then reads the whole string. With bound
	// 100 and position 90, 10 bytes are left, and lengths 0 to 6 fit.
	const s32 length = in.readS32();
	in.seekTo(start);
	return length >= 0 && length <= bytesLeft(in, bound) - 4;
}

//! Whether the stored value of a property of the kind fits before `bound`
//! (an action list only as far as its has-list field and chunk header: the
//! list is bounded by its own chunk, checked once it was read).
bool scriptValueFits(CKelvDeserializer& in, s32 kind, s32 bound)
{
	switch (kind)
	{
	case 2:
	case 7:
		return stringFits(in, bound);
	case 6:
		// Kind 6 needs twelve bytes, and every kind not listed needs four.
		return bytesLeft(in, bound) >= 12;
	case 9:
	{
		if (bytesLeft(in, bound) < 4)
			return false;
		const s32 start = in.getPos();
		const bool hasList = in.readS32() != 0;
		in.seekTo(start);
		return !hasList || bytesLeft(in, bound) >= 4 + KELV_CHUNK_HEADER_SIZE;
	}
	default:
		return bytesLeft(in, bound) >= 4;
	}
}

void logDamagedScriptProperties(const c8* why, size_t read, s32 count)
{
	c8 msg[192];
	std::snprintf(msg, sizeof(msg), "Script property block: %s after %d of %d properties; the rest are skipped", why,
		static_cast<int>(read), static_cast<int>(count));
	os::Printer::log(msg, ELL_ERROR);
}
} // namespace

void CKelvBehaviorRecordReader::readScriptProperties(CKelvDeserializer& in, std::vector<SKelvScriptProperty>& out,
	s32 bound)
{
	out.clear();
	if (bytesLeft(in, bound) < 4)
	{
		logDamagedScriptProperties("the record ends before the count", 0, 0);
		return;
	}
	const s32 count = in.readS32();
	// Nothing in the block is trusted: every field is checked to lie inside
	// the record before it is read, so a lying count or length ends the
	// block with the properties read so far.
	for (s32 i = 0; i < count; ++i)
	{
		if (bytesLeft(in, bound) < 4)
			return logDamagedScriptProperties("the record ends", out.size(), count);
		SKelvScriptProperty p;
		p.Kind = in.readS32();
		// An unknown kind ends the block, because the size of its value cannot be known.
		if (p.Kind < 0 || p.Kind > KELV_SCRIPT_PROPERTY_KIND_MAX)
			return logDamagedScriptProperties("a property of unknown kind follows", out.size(), count);
		if (!stringFits(in, bound))
			return logDamagedScriptProperties("a property name runs past the record", out.size(), count);
		in.readString(p.Name);
		if (!scriptValueFits(in, p.Kind, bound))
			return logDamagedScriptProperties("a property value runs past the record", out.size(), count);
		CFieldReader reader(in, *this, bound);
		visitScriptPropertyValue(reader, p);
		// Only a nested action list can carry the position past bound, since every other value was
		// checked to fit.
		if (in.getPos() > bound)
		{
			in.seekTo(bound);
			return logDamagedScriptProperties("an action list runs past the record", out.size(), count);
		}
		out.push_back(std::move(p));
	}
}

const c8* kelvActionTypeName(s32 type)
{
	// Indexed by action type; any type outside 0 to EKAT_COUNT - 1 yields null.
	static const c8* const names[EKAT_COUNT] = {"change visibility", "change position", "change rotation",
		"change scale", "change texture", "play sound", "stop sound", "run script", "open web page",
		"set animation", "switch to scene", "set active camera", "set camera target", "shoot", "quit",
		"set overlay text", "set or change a variable", "if", "restart behaviours", "store or load a variable",
		"reload scene", "change visibility later", "clone", "delete", "script action"};
	return type >= 0 && type < EKAT_COUNT ? names[type] : nullptr;
}

const c8* kelvBehaviorTypeName(s32 type)
{
	static const c8* const names[EKBT_LAST - EKBT_FIRST + 1] = {"rotation", "fly straight", "fly circle",
		"collision response", "first-person camera", "model-viewer camera", "follow path", "on click", "proximity",
		"animate textures", "mouse over", "timer", "key press", "game actor", "third-person camera",
		"keyboard controlled", "on first frame", "script behaviour"};
	// Behaviour types start at EKBT_FIRST, so the index is offset by it.
	return type >= EKBT_FIRST && type <= EKBT_LAST ? names[type - EKBT_FIRST] : nullptr;
}

namespace
{
//! Collects the list fields of a record; a script record's properties of
//! kind 9 count as lists too.
struct SListCollector : SNoVisit
{
	// The entries point at lists inside the visited record, so they stay valid only while that
	// record is neither reshaped nor destroyed.
	void list(const c8* name, SKelvActionListRecord& l) { Lists.push_back({name, &l}); }
	void scriptProperties(std::vector<SKelvScriptProperty>& properties)
	{
		for (SKelvScriptProperty& p : properties)
			if (p.Kind == 9)
				Lists.push_back({p.Name.c_str(), &p.List});
	}
	std::vector<SKelvNamedActionList> Lists;
};
} // namespace

std::vector<SKelvNamedActionList> collectKelvActionLists(SKelvBehaviorRecord& record)
{
	SListCollector collector;
	visitBehaviorFields(collector, record);
	return collector.Lists;
}

std::vector<SKelvNamedActionList> collectKelvActionLists(SKelvActionRecord& record)
{
	SListCollector collector;
	visitActionFields(collector, record);
	return collector.Lists;
}

SKelvActionRecord makeKelvActionRecord(s32 type)
{
	SNoVisit none;
	SKelvActionRecord r;
	// Type is set before the visit so that the visit lays out the fields of that type.
	r.Type = type;
	visitActionFields(none, r);
	return r;
}

SKelvBehaviorRecord makeKelvBehaviorRecord(s32 type)
{
	SNoVisit none;
	SKelvBehaviorRecord r;
	r.Type = type;
	visitBehaviorFields(none, r);
	return r;
}
} // namespace orv::kelv
