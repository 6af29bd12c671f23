/*
 * Holds one value tagged as text, integer or float. Each setter switches the tag and writes only
 * its own field, so the fields of the other types keep old values. Each getter converts from
 * whatever the tag says. copyFrom takes every field from another CKelvVariable; from any other
 * variable it asks for the value in that variable's own type.
 */
#include "actions/CKelvVariable.h"

#include <cmath>
#include <cstdio>

#include "engine/io/orvAttributeText.h"

namespace orv::kelv
{
CKelvVariable::CKelvVariable(const c8* name) : Name(name ? name : "")
{
	setDebugName("CKelvVariable");
}

void CKelvVariable::copyFrom(const IVNVariable* other)
{
	const auto* o = dynamic_cast<const CKelvVariable*>(other);
	if (o)
	{
		Type = o->Type;
		Text = o->Text;
		Integer = o->Integer;
		Float = o->Float;
		return;
	}
	if (!other)
		return;
	// Another implementation: take its value in its own type.
	if (other->isText())
		setText(const_cast<IVNVariable*>(other)->getText().c_str());
	else if (other->isFloat())
		setFloat(other->getFloat());
	else
		setInteger(other->getInteger());
}

const core::stringc& CKelvVariable::getText()
{
	if (Type == EVT_TEXT)
		return Text;
	c8 buffer[64];
	// Example: Float 3.0 has fmod 0 and prints "3"; Float 2.5 prints "2.500000".
	if (Type == EVT_INTEGER)
		std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(Integer));
	else if (std::fabs(std::fmod(Float, 1.0f)) <= 0.000001f)
		std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(io::truncateToS32(Float)));
	else
		std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(Float));
	// The converted text is cached in Text, which is why getText is not const. The tag stays
	// integer or float, so the next call converts again.
	Text = buffer;
	return Text;
}

s32 CKelvVariable::getInteger() const
{
	switch (Type)
	{
	case EVT_TEXT:
		return io::parseInt(Text.c_str());
	case EVT_FLOAT:
		return io::truncateToS32(Float);
	default:
		return Integer;
	}
}

f32 CKelvVariable::getFloat() const
{
	switch (Type)
	{
	case EVT_TEXT:
		return io::parseFloat(Text.c_str());
	case EVT_FLOAT:
		return Float;
	default:
		return static_cast<f32>(Integer);
	}
}

void CKelvVariable::setText(const c8* text)
{
	Type = EVT_TEXT;
	Text = text ? text : "";
}

void CKelvVariable::setInteger(s32 value)
{
	Type = EVT_INTEGER;
	Integer = value;
}

void CKelvVariable::setFloat(f32 value)
{
	Type = EVT_FLOAT;
	Float = value;
}
} // namespace orv::kelv
