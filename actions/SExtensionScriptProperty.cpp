/*
 * Turns configured script properties into the values a script instance receives, and exchanges
 * them with an authoring tool. applyRecord builds properties from a record, makeAssignments joins
 * each property's value text into script statements, and writeAttributes and readAttributes pass
 * the same values to and from the tool by position. Each property owns one reference on its action
 * list and one on its texture, and the setters and destructor keep those counts balanced; copies
 * clone the list and add a texture reference. replaceSceneNodeId keeps node ids and nested lists
 * pointing at a node's copy after cloning.
 */
#include "actions/SExtensionScriptProperty.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "actions/CVNActionHandler.h"
#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"
#include "document/KelvMeshRecords.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"

namespace orv::kelv
{
namespace
{
//! A number printed with "%0.6f" (as long as the number needs).
core::stringc printFloat(f32 value)
{
	// With a null buffer and size 0, snprintf returns the length without the terminator; for 2.5
	// that is 8 ("2.500000").
	const int size = std::snprintf(nullptr, 0, "%0.6f", static_cast<double>(value));
	if (size <= 0)
		return "0.000000";
	// The extra byte holds the terminator that snprintf writes, and resize then cuts it off, so
	// 2.5 uses a buffer of 9 and ends as 8 characters.
	core::stringc text(static_cast<size_t>(size) + 1, '\0');
	std::snprintf(text.data(), text.size(), "%0.6f", static_cast<double>(value));
	text.resize(static_cast<size_t>(size));
	return text;
}

//! The text in double quotes, each double quote inside it after a backslash.
core::stringc quote(const core::stringc& text)
{
	core::stringc out = "\"";
	// Example: He said "hi" becomes "He said \"hi\"", outer quotes included.
	for (char c : text)
	{
		if (c == '"')
			out += '\\';
		out += c;
	}
	out += '"';
	return out;
}
} // namespace

SExtensionScriptProperty::SExtensionScriptProperty(const SExtensionScriptProperty& other)
	: Kind(other.Kind), Name(other.Name), Text(other.Text), Vector(other.Vector), Float(other.Float),
	  Integer(other.Integer)
{
	// ActionList and Texture are not in the initializer list, so they start null from their
	// default initializers and the setters have no old value to drop; the property takes over the
	// reference of the freshly cloned list.
	setActionList(cloneVNActionList(other.ActionList));
	// setTexture grabs, so the source and the copy each hold a reference of their own.
	setTexture(other.Texture);
}

SExtensionScriptProperty::~SExtensionScriptProperty()
{
	// Setting null drops the owned list and texture.
	setActionList(nullptr);
	setTexture(nullptr);
}

void SExtensionScriptProperty::setActionList(CVNActionHandler* list)
{
	if (ActionList)
		ActionList->drop();
	ActionList = list;
}

void SExtensionScriptProperty::setTexture(video::ITexture* texture)
{
	// Grabbing before dropping keeps the texture alive when it is set again to the one it already
	// holds.
	if (texture)
		texture->grab();
	if (Texture)
		Texture->drop();
	Texture = texture;
}

core::stringc makeExtensionScriptValueText(const SExtensionScriptProperty& p)
{
	switch (p.Kind)
	{
	case EESP_INTEGER:
	case EESP_INTEGER2:
	// A colour prints as the signed value of its ARGB bits, so 0xFFFF0000 becomes -65536.
	case EESP_COLOR:
		return std::to_string(p.Integer);
	case EESP_FLOAT:
		return printFloat(p.Float);
	case EESP_TEXT:
		return quote(p.Text);
	case EESP_BOOL:
		return p.Integer ? "true" : "false";
	case EESP_VECTOR:
		return "new vector3d(" + printFloat(p.Vector.X) + ", " + printFloat(p.Vector.Y) + ", " +
			printFloat(p.Vector.Z) + ")";
	case EESP_TEXTURE:
		// The texture name goes between quotes without the escaping that quote applies.
		return p.Texture ? "\"" + p.Texture->getName() + "\"" : "\"\"";
	case EESP_SCENE_NODE:
		return "vntGetSceneNodeFromId(" + std::to_string(p.Integer) + ")";
	case EESP_ACTION_LIST:
	{
		// The list is registered each time this runs, and the script receives the number that
		// registration returns.
		IVNControlInterface* control = getVNControlInterface();
		return std::to_string(control ? control->registerActionHandler(p.ActionList) : -1);
	}
	default:
		// Unknown kinds, which applyRecord keeps, end up here.
		return "undefined";
	}
}

void CExtensionScriptProperties::add(SExtensionScriptProperty* property)
{
	if (property)
		Items.push_back(property);
}

void CExtensionScriptProperties::clear()
{
	// Deleting runs each property's destructor, which drops its list and texture.
	for (u32 i = 0; i < Items.size(); ++i)
		delete Items[i];
	Items.clear();
}

void CExtensionScriptProperties::copyFrom(const CExtensionScriptProperties& other)
{
	// Without this check, clear would delete the very properties about to be copied.
	if (&other == this)
		return;
	clear();
	Items.reallocate(other.Items.size());
	for (u32 i = 0; i < other.Items.size(); ++i)
		Items.push_back(new SExtensionScriptProperty(*other.Items[i]));
}

void CExtensionScriptProperties::applyRecord(const std::vector<SKelvScriptProperty>& record,
	const SVNActionContext& context)
{
	clear();
	Items.reallocate(static_cast<u32>(record.size()));
	for (const SKelvScriptProperty& r : record)
	{
		auto* p = new SExtensionScriptProperty();
		p->Kind = r.Kind;
		p->Name = r.Name;
		p->Vector = r.Vector;
		p->Float = r.Float;
		p->Integer = r.Integer;
		// For textures the record's text is the texture name. An empty name gives no texture and
		// skips the lookup, and Text stays empty.
		if (r.Kind == EESP_TEXTURE)
			p->setTexture(r.Text.empty() ? nullptr : getKelvTexture(context.Driver, r.Text));
		else
			p->Text = r.Text;
		// Only list properties turn their nested record into a list; for any other kind the
		// record's list is ignored.
		if (r.Kind == EESP_ACTION_LIST)
			p->setActionList(CVNActionHandler::fromRecord(r.List, context));
		Items.push_back(p);
	}
}

core::stringc CExtensionScriptProperties::makeAssignments(const core::stringc& prefix) const
{
	core::stringc text;
	// Example with prefix "p.": a text Name "Bob" and a bool Visible 1 give p.Name = "Bob";
	// p.Visible = true; .
	for (u32 i = 0; i < Items.size(); ++i)
	{
		text += prefix;
		text += Items[i]->Name;
		text += " = ";
		text += makeExtensionScriptValueText(*Items[i]);
		text += "; ";
	}
	return text;
}

IVNAction* CExtensionScriptProperties::findActionOfType(s32 type) const
{
	// Searches the list of every property that has one, whatever its kind, one level deep, and the
	// earliest property wins.
	for (u32 i = 0; i < Items.size(); ++i)
		if (Items[i]->ActionList)
			if (IVNAction* action = Items[i]->ActionList->findActionOfType(type))
				return action;
	return nullptr;
}

void CExtensionScriptProperties::replaceSceneNodeId(s32 oldId, s32 newId)
{
	for (u32 i = 0; i < Items.size(); ++i)
	{
		SExtensionScriptProperty& p = *Items[i];
		if (p.Kind == EESP_ACTION_LIST && p.ActionList)
			p.ActionList->replaceSceneNodeId(oldId, newId);
		else if (p.Kind == EESP_SCENE_NODE && p.Integer == oldId)
			p.Integer = newId;
	}
}

void CExtensionScriptProperties::writeAttributes(io::IAttributes* out, scene::ISceneManager* manager) const
{
	if (!out)
		return;
	for (u32 i = 0; i < Items.size(); ++i)
	{
		const SExtensionScriptProperty& p = *Items[i];
		const c8* name = p.Name.c_str();
		switch (p.Kind)
		{
		case EESP_INTEGER:
		case EESP_INTEGER2:
			out->addInt(name, p.Integer);
			break;
		case EESP_FLOAT:
			out->addFloat(name, p.Float);
			break;
		case EESP_TEXT:
			out->addString(name, p.Text.c_str());
			break;
		case EESP_BOOL:
			out->addBool(name, p.Integer != 0);
			break;
		case EESP_COLOR:
			// The stored integer is reinterpreted as ARGB bits, and readAttributes stores a colour
			// back the same way.
			out->addColor(name, video::SColor(static_cast<u32>(p.Integer)));
			break;
		case EESP_VECTOR:
			out->addVector3d(name, p.Vector);
			break;
		case EESP_TEXTURE:
			out->addTexture(name, p.Texture);
			break;
		case EESP_ACTION_LIST:
			out->addRefCountedUserPointer(name, p.ActionList);
			break;
		case EESP_SCENE_NODE:
		{
			// The empty entry, "<select>" and the stored node by name when
			// the scene has it (then it is the selected entry).
			scene::ISceneNode* node = manager && p.Integer != -1 ? manager->findNodeById(p.Integer) : nullptr;
			// The array ends at its first null. Without a node it holds only the empty entry and
			// "<select>", and the empty value selects the first entry.
			const c8* literals[] = {"", "<select>", node ? node->getName() : nullptr, nullptr};
			out->addEnum(name, node ? node->getName() : "", literals);
			break;
		}
		default:
			break;
		}
	}
}

void CExtensionScriptProperties::readAttributes(io::IAttributes* in)
{
	if (!in)
		return;
	// Only the shorter of the two counts is read, so extra attributes are ignored and extra
	// properties keep their values.
	const u32 count = in->getAttributeCount() < Items.size() ? in->getAttributeCount() : Items.size();
	for (u32 i = 0; i < count; ++i)
	{
		SExtensionScriptProperty& p = *Items[i];
		const s32 index = static_cast<s32>(i);
		switch (p.Kind)
		{
		case EESP_INTEGER:
		case EESP_INTEGER2:
			p.Integer = in->getAttributeAsInt(index);
			break;
		case EESP_FLOAT:
			p.Float = in->getAttributeAsFloat(index);
			break;
		case EESP_TEXT:
			p.Text = in->getAttributeAsString(index);
			break;
		case EESP_BOOL:
			p.Integer = in->getAttributeAsBool(index) ? 1 : 0;
			break;
		case EESP_COLOR:
			p.Integer = static_cast<s32>(in->getAttributeAsColor(index).color);
			break;
		case EESP_VECTOR:
			p.Vector = in->getAttributeAsVector3d(index);
			break;
		case EESP_TEXTURE:
			p.setTexture(in->getAttributeAsTexture(index));
			break;
		case EESP_ACTION_LIST:
			// An attribute of any other type leaves the list unchanged.
			if (in->getAttributeType(index) == io::EAT_REFCOUNTED_USER_POINTER)
			{
				// Only an action list (or nothing) can stand for a list.
				IReferenceCounted* object = in->getAttributeAsRefCountedUserPointer(index);
				auto* list = dynamic_cast<CVNActionHandler*>(object);
				// An object that is not an action list is ignored; a null pointer removes the
				// list.
				if (list || !object)
				{
					// setActionList takes over a reference, so one is grabbed here for the
					// property and the attribute's own stays untouched.
					if (list)
						list->grab();
					p.setActionList(list);
				}
			}
			break;
		case EESP_SCENE_NODE:
			// An unchanged node entry reads back as the node's name, which parses to 0 and keeps
			// the stored id.
			p.Integer = readExtensionScriptNodeChoice(in->getAttributeAsEnumeration(index), p.Integer);
			break;
		default:
			break;
		}
	}
}

s32 readExtensionScriptNodeChoice(const c8* text, s32 current)
{
	// Examples: "" gives -1, "42" gives 42, "5" and "-3" give -1, and "Door" or "<select>" parse
	// to 0 and keep current.
	if (!text || !*text)
		return -1;
	errno = 0;
	const long value = std::strtol(text, nullptr, 10);
	if (value == 0 && errno == 0)
		return current;
	if (value >= 10 && value <= INT_MAX)
		return static_cast<s32>(value);
	return -1;
}
} // namespace orv::kelv
