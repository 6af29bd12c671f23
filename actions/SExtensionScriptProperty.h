// The configured properties of script-defined behaviours and actions. A
// document names a JavaScript class and gives values to some of its
// properties; before the class's code runs, the values are handed to the
// script instance as generated script text ("_vntScriptCache[0].Speed =
// 2.000000; "). The behaviour (type 117) and the action (type 24) share the
// property list, its script text, its authoring attributes and the way a
// record becomes properties.
#pragma once

#include "actions/IVNAction.h"
#include "engine/core/orvArray.h"

namespace orv
{
namespace io
{
class IAttributes;
}
namespace video
{
class ITexture;
}
} // namespace orv

namespace orv::kelv
{
class CVNActionHandler;

//! Property kinds as stored in the property block.
enum E_EXTENSION_SCRIPT_PROPERTY_KIND : s32
{
	EESP_INTEGER = 0,
	EESP_FLOAT = 1,
	EESP_TEXT = 2,
	EESP_BOOL = 3,
	EESP_INTEGER2 = 4,
	EESP_COLOR = 5,
	EESP_VECTOR = 6,
	EESP_TEXTURE = 7,
	EESP_SCENE_NODE = 8,
	EESP_ACTION_LIST = 9
};

//! One configured property: its kind, the script property's name and the
//! value of that kind. It owns one reference on its list and its texture.
struct SExtensionScriptProperty
{
	SExtensionScriptProperty() = default;
	//! A copy with a clone of the list and one more reference on the texture.
	SExtensionScriptProperty(const SExtensionScriptProperty& other);
	SExtensionScriptProperty& operator=(const SExtensionScriptProperty&) = delete;
	~SExtensionScriptProperty();

	//! Takes over the caller's reference (null removes the list).
	void setActionList(CVNActionHandler* list);
	//! Grabs the texture and drops the old one.
	void setTexture(video::ITexture* texture);

	s32 Kind = EESP_INTEGER;
	core::stringc Name;
	//! Kind 2.
	core::stringc Text;
	//! Kind 6.
	core::vector3df Vector = core::vector3df(0, 0, 0);
	//! Kind 1.
	f32 Float = 0.0f;
	//! Kinds 0, 3, 4, 5 (ARGB) and 8 (node id, -1 for none).
	s32 Integer = 0;
	//! Kind 9; may be null.
	CVNActionHandler* ActionList = nullptr;
	//! Kind 7; may be null.
	video::ITexture* Texture = nullptr;
};

//! The script text of a property's value: decimal integers, floats with
//! "%0.6f", texts in double quotes (inner double quotes escaped with a
//! backslash, nothing else), true or false, "new vector3d(x, y, z)", the
//! texture's name in quotes, "vntGetSceneNodeFromId(id)", and for an action
//! list its index in the player's registry (registered now; -1 without a
//! control interface).
core::stringc makeExtensionScriptValueText(const SExtensionScriptProperty& p);

//! The properties of one script-defined behaviour or action, in authoring
//! order; each is owned.
class CExtensionScriptProperties
{
public:
	CExtensionScriptProperties() = default;
	~CExtensionScriptProperties() { clear(); }
	CExtensionScriptProperties(const CExtensionScriptProperties&) = delete;
	CExtensionScriptProperties& operator=(const CExtensionScriptProperties&) = delete;

	u32 size() const { return Items.size(); }
	//! Null outside 0 to size() - 1.
	SExtensionScriptProperty* get(u32 index) const { return index < Items.size() ? Items[index] : nullptr; }
	//! Takes ownership; null is ignored.
	void add(SExtensionScriptProperty* property);
	void clear();
	//! Replaces these properties by copies of the other's.
	void copyFrom(const CExtensionScriptProperties& other);
	//! Replaces these properties by those of a record: lists become action
	//! lists with the context's services, texture names are looked up in the
	//! context's driver. Unknown kinds are kept as they are (they have no
	//! value and give no script text but "undefined").
	void applyRecord(const std::vector<SKelvScriptProperty>& record, const SVNActionContext& context);

	//! prefix + name + " = " + value text + "; " for every property in order.
	core::stringc makeAssignments(const core::stringc& prefix) const;

	//! The first action of the type in the lists of the properties, in order.
	IVNAction* findActionOfType(s32 type) const;
	//! Lists re-point their actions; node properties naming oldId name newId.
	void replaceSceneNodeId(s32 oldId, s32 newId);

	//! One attribute per property, named by it, for the authoring tool; the
	//! manager turns node ids into node names (may be null).
	void writeAttributes(io::IAttributes* out, scene::ISceneManager* manager) const;
	//! Takes attribute i as the value of property i (by position, not name).
	void readAttributes(io::IAttributes* in);

private:
	core::array<SExtensionScriptProperty*> Items;
};

//! The node id an authoring tool's node choice stands for: a text whose
//! integer value is 10 or more is that id; an empty text or a value from 1
//! to 9 or below 0 is -1 (no node); a text whose value is 0 (a node name)
//! keeps `current`.
s32 readExtensionScriptNodeChoice(const c8* text, s32 current);
} // namespace orv::kelv
