// XML pull reader in an 8-bit (UTF-8) and a 16-bit (UTF-16) flavour. The whole
// file is read into memory first; a byte-order mark picks the source encoding
// (UTF-32 BE/LE, UTF-16 BE/LE, otherwise UTF-8) and the text is converted to
// the reader's character width before parsing.
#pragma once

#include <string>
#include <vector>

#include "engine/io/IXMLReader.h"

namespace orv::io
{
//! Reads a read file whole for the XML reader (a reference is held while reading).
class COrvXMLFileReadCallBack
{
public:
	explicit COrvXMLFileReadCallBack(IReadFile* file);
	~COrvXMLFileReadCallBack();
	COrvXMLFileReadCallBack(const COrvXMLFileReadCallBack&) = delete;
	COrvXMLFileReadCallBack& operator=(const COrvXMLFileReadCallBack&) = delete;

	//! All bytes from the file's start to its end.
	std::vector<u8> readAll();

private:
	IReadFile* File = nullptr;
};

template <class char_type>
class CXMLReaderImpl : public IOrvXMLReaderT<char_type>
{
public:
	using string_type = std::basic_string<char_type>;

	//! Parses the given raw bytes (any of the supported encodings).
	explicit CXMLReaderImpl(const std::vector<u8>& bytes);

	bool read() override;
	EXML_NODE getNodeType() const override { return NodeType; }
	const char_type* getNodeName() const override { return NodeName.c_str(); }
	const char_type* getNodeData() const override { return NodeData.c_str(); }
	bool isEmptyElement() const override { return EmptyElement; }

	int getAttributeCount() const override { return static_cast<int>(Attributes.size()); }
	const char_type* getAttributeName(int idx) const override;
	const char_type* getAttributeValue(int idx) const override;
	const char_type* getAttributeValue(const char_type* name) const override;
	const char_type* getAttributeValueSafe(const char_type* name) const override;
	int getAttributeValueAsInt(const char_type* name) const override;
	float getAttributeValueAsFloat(const char_type* name) const override;
	int getAttributeValueAsInt(int idx) const override;
	float getAttributeValueAsFloat(int idx) const override;

private:
	struct SAttribute
	{
		string_type Name;
		string_type Value;
	};

	void setNode(EXML_NODE type);
	bool parseText();
	bool parseTag();
	bool parseElement();
	bool parseElementEnd();
	bool parseDelimited(EXML_NODE type, size_t skip, const char_type* terminator);
	bool parseDeclaration();
	bool startsWith(const char* literal) const;
	size_t find(const char_type* terminator, size_t from) const;
	string_type replaceEntities(size_t begin, size_t end) const;
	const SAttribute* findAttribute(const char_type* name) const;

	string_type Text;
	size_t Pos = 0;

	EXML_NODE NodeType = EXN_NONE;
	string_type NodeName;
	string_type NodeData;
	bool EmptyElement = false;
	std::vector<SAttribute> Attributes;
	static const char_type EmptyText[1];
};

extern template class CXMLReaderImpl<c8>;
extern template class CXMLReaderImpl<c16>;
} // namespace orv::io
