// Pull reader for XML text: read() moves to the next node, and the node's
// type, name, data and attributes are then available until the next read().
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::io
{
class IReadFile;

enum EXML_NODE
{
	//! No node read yet, or the end of the text was reached.
	EXN_NONE,
	//! An opening tag such as <name a="b">, or an empty element <name/>.
	EXN_ELEMENT,
	//! A closing tag such as </name>.
	EXN_ELEMENT_END,
	//! Text between tags, entities replaced.
	EXN_TEXT,
	//! <!-- ... -->; the data is the comment text.
	EXN_COMMENT,
	//! <![CDATA[ ... ]]>; the data is the raw text.
	EXN_CDATA,
	//! Anything else, for example <?xml ...?> or <!DOCTYPE ...>.
	EXN_UNKNOWN
};

template <class char_type>
class IOrvXMLReaderT : public virtual IReferenceCounted
{
public:
	//! Moves to the next node; false at the end of the text.
	virtual bool read() = 0;
	virtual EXML_NODE getNodeType() const = 0;
	//! Element name for elements and element ends; empty text otherwise.
	virtual const char_type* getNodeName() const = 0;
	//! Text of text, comment, CDATA and unknown nodes.
	virtual const char_type* getNodeData() const = 0;
	//! True for an element closed by a slash (<name/>).
	virtual bool isEmptyElement() const = 0;

	virtual int getAttributeCount() const = 0;
	//! Null when the index is out of range.
	virtual const char_type* getAttributeName(int idx) const = 0;
	//! Null when the index is out of range.
	virtual const char_type* getAttributeValue(int idx) const = 0;
	//! Null when the current element has no such attribute.
	virtual const char_type* getAttributeValue(const char_type* name) const = 0;
	//! Empty text when the current element has no such attribute.
	virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
	//! 0 when missing or not a number.
	virtual int getAttributeValueAsInt(const char_type* name) const = 0;
	virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
	virtual int getAttributeValueAsInt(int idx) const = 0;
	virtual float getAttributeValueAsFloat(int idx) const = 0;
};

using IOrvXMLReader = IOrvXMLReaderT<c16>;
using IOrvXMLReaderUTF8 = IOrvXMLReaderT<c8>;

//! Reader with 16-bit characters over the whole of `file`; null for a null file.
IOrvXMLReader* createXMLReader(IReadFile* file);
//! Reader with 8-bit (UTF-8) characters; null for a null file.
IOrvXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file);
} // namespace orv::io
