// The variable of documents. Conversions between the types:
// - text of an integer: decimal; of a float: the integer part when the float
//   holds a whole number (within 0.000001), else six decimals ("%f");
// - integer of a text: leading blanks, a sign and decimal digits (no digits
//   give 0); of a float: truncated toward zero;
// - float of a text: an optional '-', digits, a fraction and an exponent,
//   without skipping blanks ("+1" and " 1" give 0).
#pragma once

#include "actions/IVNVariable.h"

namespace orv::kelv
{
class CKelvVariable : public IVNVariable
{
public:
	//! An integer variable holding 0.
	explicit CKelvVariable(const c8* name = nullptr);

	const c8* getName() const override { return Name.c_str(); }
	const core::stringc& getNameString() const override { return Name; }
	bool isText() const override { return Type == EVT_TEXT; }
	bool isInteger() const override { return Type == EVT_INTEGER; }
	bool isFloat() const override { return Type == EVT_FLOAT; }
	void copyFrom(const IVNVariable* other) override;
	const core::stringc& getText() override;
	s32 getInteger() const override;
	f32 getFloat() const override;
	void setText(const c8* text) override;
	void setInteger(s32 value) override;
	void setFloat(f32 value) override;
	void setName(const c8* name) override { Name = name ? name : ""; }
	E_TYPE getType() const override { return Type; }

private:
	core::stringc Name;
	E_TYPE Type = EVT_INTEGER;
	core::stringc Text;
	s32 Integer = 0;
	f32 Float = 0.0f;
};
} // namespace orv::kelv
