// Writes XML as UTF-16 little-endian text to a write file.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv::io
{
class IWriteFile;

class IXMLWriter : public virtual IReferenceCounted
{
public:
	//! Byte-order mark and <?xml version="1.0"?> with a line break.
	virtual void writeXMLHeader() = 0;
	//! Opening tag (or an empty element with empty = true) with up to five
	//! attributes; a pair whose name or value is null is skipped.
	virtual void writeElement(const c16* name, bool empty = false,
		const c16* attr1Name = 0, const c16* attr1Value = 0,
		const c16* attr2Name = 0, const c16* attr2Value = 0,
		const c16* attr3Name = 0, const c16* attr3Value = 0,
		const c16* attr4Name = 0, const c16* attr4Value = 0,
		const c16* attr5Name = 0, const c16* attr5Value = 0) = 0;
	virtual void writeElement(const c16* name, bool empty,
		const core::array<core::stringw>& names, const core::array<core::stringw>& values) = 0;
	virtual void writeComment(const c16* comment) = 0;
	virtual void writeClosingTag(const c16* name) = 0;
	//! Text with &, <, > and " escaped.
	virtual void writeText(const c16* text) = 0;
	//! "\r\n".
	virtual void writeLineBreak() = 0;
};

//! Writer over `file` (a reference is held); null for a null file.
IXMLWriter* createXMLWriter(IWriteFile* file);
} // namespace orv::io
