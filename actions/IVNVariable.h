// A document variable: a named value of text, integer or float type that
// converts itself to the other types on demand. Variables live in the
// player's store (reached through IVNControlInterface); actions and scripts
// set, change, compare, store and load them.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"

namespace orv::kelv
{
class IVNVariable : public virtual IReferenceCounted
{
public:
	enum E_TYPE : s32
	{
		EVT_TEXT = 0,
		EVT_INTEGER = 1,
		EVT_FLOAT = 2
	};

	virtual const c8* getName() const = 0;
	virtual const core::stringc& getNameString() const = 0;
	virtual bool isText() const = 0;
	virtual bool isInteger() const = 0;
	virtual bool isFloat() const = 0;
	//! Copies type and values from `other` (not its name); null is ignored.
	virtual void copyFrom(const IVNVariable* other) = 0;
	//! The value as text; the text is kept and stays valid until the
	//! variable changes.
	virtual const core::stringc& getText() = 0;
	virtual s32 getInteger() const = 0;
	virtual f32 getFloat() const = 0;
	//! Null counts as empty. The variable becomes a text variable.
	virtual void setText(const c8* text) = 0;
	virtual void setInteger(s32 value) = 0;
	virtual void setFloat(f32 value) = 0;
	//! Null counts as empty.
	virtual void setName(const c8* name) = 0;
	virtual E_TYPE getType() const = 0;
};
} // namespace orv::kelv
