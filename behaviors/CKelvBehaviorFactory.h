// Makes the behaviour class of each stored type id, and reads the behaviour
// records of a document's node trees into behaviours attached to their
// nodes.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "content/CKelvNodeTreeReader.h"
#include "document/CKelvBehaviorRecordReader.h"

namespace orv::scene
{
//! A new behaviour of the type with its construction defaults (one reference
//! for the caller), or null outside 100 to 117.
CKelvAnimatorBase* createKelvBehavior(s32 type, ISceneManager* manager);

class CKelvBehaviorReader : public kelv::IKelvBehaviorReader
{
public:
	//! Reads the record, makes its behaviour and adds it to the target.
	//! Unknown types and damaged records are logged and skipped; the file
	//! always stands at the end of the chunk afterwards.
	bool readBehavior(kelv::CKelvDeserializer& in, ISceneNode* target, ISceneManager* manager) override;

private:
	kelv::CKelvBehaviorRecordReader Records;
};
} // namespace orv::scene
