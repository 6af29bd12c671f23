// Objects that exchange their settings with an attribute bag: scene nodes,
// animators and the scene manager write their properties into a bag and read
// them back (copy and paste in the authoring tool, scene files, scripts).
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"
#include "engine/io/IAttributes.h"

namespace orv::io
{
//! Flags of SAttributeReadWriteOptions.
enum E_ATTRIBUTE_READ_WRITE_FLAGS : s32
{
	//! Written for a file.
	EARWF_FOR_FILE = 0x00000001,
	//! Written for an editor's property view.
	EARWF_FOR_EDITOR = 0x00000002,
	//! File names are stored relative to Filename.
	EARWF_USE_RELATIVE_PATHS = 0x00000004,
	//! Use the engine's attribute names (copy and paste between engine
	//! objects) instead of the names documents and scripts use.
	EARWF_ENGINE_NAMES = 0x00000008
};

struct SAttributeReadWriteOptions
{
	//! A combination of E_ATTRIBUTE_READ_WRITE_FLAGS.
	s32 Flags = 0;
	//! Base file for relative paths; may be null.
	const c8* Filename = nullptr;
};

//! True when the options ask for the engine's attribute names.
inline bool usesEngineNames(const SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & EARWF_ENGINE_NAMES) != 0;
}

class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
	//! Writes the object's settings into out (null is ignored).
	virtual void writeAttributes(IAttributes* out, SAttributeReadWriteOptions* options = nullptr) const
	{
		(void)out;
		(void)options;
	}
	//! Reads the settings back (null is ignored).
	virtual void readAttributes(IAttributes* in, SAttributeReadWriteOptions* options = nullptr)
	{
		(void)in;
		(void)options;
	}
};
} // namespace orv::io
