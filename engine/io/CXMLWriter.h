// XML writer producing UTF-16 little-endian text. Elements are indented with
// one tab per open element; a closing tag right after text stays on the
// text's line.
#pragma once

#include "engine/io/IXMLWriter.h"

namespace orv::io
{
class CXMLWriter : public IXMLWriter
{
public:
	explicit CXMLWriter(IWriteFile* file);
	~CXMLWriter() override;

	void writeXMLHeader() override;
	void writeElement(const c16* name, bool empty = false,
		const c16* attr1Name = 0, const c16* attr1Value = 0,
		const c16* attr2Name = 0, const c16* attr2Value = 0,
		const c16* attr3Name = 0, const c16* attr3Value = 0,
		const c16* attr4Name = 0, const c16* attr4Value = 0,
		const c16* attr5Name = 0, const c16* attr5Value = 0) override;
	void writeElement(const c16* name, bool empty,
		const core::array<core::stringw>& names, const core::array<core::stringw>& values) override;
	void writeComment(const c16* comment) override;
	void writeClosingTag(const c16* name) override;
	void writeText(const c16* text) override;
	void writeLineBreak() override;

private:
	void writeRaw(std::u16string_view text);
	void writeEscaped(const c16* text);
	void writeIndent();
	void writeAttribute(const c16* name, const c16* value);
	void openElement(const c16* name);
	void closeElement(bool empty);

	IWriteFile* File = nullptr;
	s32 Tabs = 0;
	bool TextWrittenLast = false;
};
} // namespace orv::io
