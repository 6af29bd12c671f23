// Writers of behaviour records, action lists and action records, from the
// record structures the document reader fills. They walk the same visit
// functions as the reader, so what they write reads back field for field.
// Flags words are written as the document writer sets them (for example the
// if action always announces its else list). A script-defined behaviour or
// action also queues its class's file when the writer has a script folder.
#pragma once

#include "document/KelvBehaviorRecords.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

namespace orv::tools
{
//! Chunk 25: the behaviour type id and its fields (only the id for a type
//! outside 100 to 117).
void writeBehavior(CKelvDocumentWriter& w, const kelv::SKelvBehaviorRecord& behavior);
//! The behaviour's fields without chunk or type id.
void writeBehaviorFields(CKelvDocumentWriter& w, const kelv::SKelvBehaviorRecord& behavior);
//! Chunk 29 with one chunk 30 per action.
void writeActionList(CKelvDocumentWriter& w, const kelv::SKelvActionListRecord& list);
//! A has-list field (1 or 0) and, when the list is present, the list.
void writeHasList(CKelvDocumentWriter& w, const kelv::SKelvActionListRecord& list);
//! Chunk 30: the action type id and its fields.
void writeAction(CKelvDocumentWriter& w, const kelv::SKelvActionRecord& action);
//! The action's fields without chunk or type id.
void writeActionFields(CKelvDocumentWriter& w, const kelv::SKelvActionRecord& action);

//! A list record holding the given actions.
kelv::SKelvActionListRecord makeActionList(std::vector<kelv::SKelvActionRecord> actions);
} // namespace orv::tools
