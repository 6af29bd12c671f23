/*
 * Writes behaviour and action records through a visitor: visitBehaviorFields and visitActionFields
 * walk a record's fields and call CFieldWriter once per field, in order, and each call writes the
 * value with the document writer. Behaviours go into chunk 25 and actions into EKAT_ACTION chunks,
 * each starting with the type; action lists nest such chunks inside EKAT_ACTION_LIST and may
 * appear as a field of another record. A record that carries an extension script first queues its
 * class's script file on the writer.
 */
#include "tools/docwriter/KelvBehaviorWriters.h"

namespace orv::tools
{
using namespace kelv;

namespace
{
//! The visitor that writes a record's fields.
class CFieldWriter
{
public:
	// The visitor only writes; it never fills fields from a document.
	static constexpr bool Reading = false;

	explicit CFieldWriter(CKelvDocumentWriter& w) : W(w) {}

	void field(const c8*, s32& v) { W.writeS32(v); }
	void field(const c8*, f32& v) { W.writeFloat(v); }
	void field(const c8*, bool& v) { W.writeBool(v); }
	void field(const c8*, u8& v) { W.writeU8(v); }
	void field(const c8*, core::stringc& v) { W.writeString(v); }
	void field(const c8*, core::vector3df& v) { W.writeVector3(v); }
	void nodeId(const c8*, s32& v) { W.writeS32(v); }
	void path(const c8*, core::stringc& v) { W.writePath(v); }
	void reserved() { W.writeS32(0); }
	// The value written replaces the field's value, so the record visited ends with the flags
	// actually stored.
	void flags(const c8*, s32& v, s32 written)
	{
		v = written;
		W.writeS32(written);
	}
	// A list field nests a whole action list, chunks included, inside the current record.
	void list(const c8*, SKelvActionListRecord& l) { writeHasList(W, l); }
	// A count, then one path per texture.
	void textures(const c8*, std::vector<core::stringc>& names)
	{
		W.writeS32(static_cast<s32>(names.size()));
		for (const core::stringc& name : names)
			W.writePath(name);
	}
	// A count, then for each property its kind, its name and its value, which is written according
	// to the kind by the same visitor.
	void scriptProperties(std::vector<SKelvScriptProperty>& properties)
	{
		W.writeS32(static_cast<s32>(properties.size()));
		for (SKelvScriptProperty& p : properties)
		{
			W.writeS32(p.Kind);
			W.writeString(p.Name);
			visitScriptPropertyValue(*this, p);
		}
	}

private:
	CKelvDocumentWriter& W;
};
} // namespace

void writeBehaviorFields(CKelvDocumentWriter& w, const SKelvBehaviorRecord& behavior)
{
	// Queues the class file only when the writer has a script folder; the record's fields are
	// written either way.
	if (const auto* script = behavior.get<SKelvExtensionScriptRecord>())
		w.addScriptClassFile(script->ClassName);
	// The visit functions take non-const references and flags() writes into them, so a copy keeps
	// the caller's record unchanged.
	SKelvBehaviorRecord copy = behavior;
	CFieldWriter writer(w);
	visitBehaviorFields(writer, copy);
}

void writeBehavior(CKelvDocumentWriter& w, const SKelvBehaviorRecord& behavior)
{
	// The chunk's size is patched when endChunk closes it after all fields.
	w.beginChunk(25);
	w.writeS32(behavior.Type);
	writeBehaviorFields(w, behavior);
	w.endChunk();
}

void writeActionFields(CKelvDocumentWriter& w, const SKelvActionRecord& action)
{
	if (const auto* script = action.get<SKelvExtensionScriptRecord>())
		w.addScriptClassFile(script->ClassName);
	SKelvActionRecord copy = action;
	CFieldWriter writer(w);
	visitActionFields(writer, copy);
}

void writeAction(CKelvDocumentWriter& w, const SKelvActionRecord& action)
{
	w.beginChunk(EKAT_ACTION);
	w.writeS32(action.Type);
	writeActionFields(w, action);
	w.endChunk();
}

void writeActionList(CKelvDocumentWriter& w, const SKelvActionListRecord& list)
{
	w.beginChunk(EKAT_ACTION_LIST);
	for (const SKelvActionRecord& action : list.Actions)
		writeAction(w, action);
	w.endChunk();
}

void writeHasList(CKelvDocumentWriter& w, const SKelvActionListRecord& list)
{
	// A present list writes 1 followed by the list chunk; an absent one writes only 0.
	w.writeS32(list.Present ? 1 : 0);
	if (list.Present)
		writeActionList(w, list);
}

// Present is set even for an empty vector, which then writes 1 and an empty list chunk.
SKelvActionListRecord makeActionList(std::vector<SKelvActionRecord> actions)
{
	SKelvActionListRecord list;
	list.Present = true;
	list.Actions = std::move(actions);
	return list;
}
} // namespace orv::tools
