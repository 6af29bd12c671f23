// Helpers the document node types share: the common named properties that
// open every node's property list, readers that leave a member alone when
// the bag does not name it (scripts often pass only the properties they
// change), and the last step of every clone.
#pragma once

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
//! Writes "Name", "Position", "Rotation", "Scale" and "Visible", or with
//! the options' engine names the base node's properties.
void writeKelvNodeAttributes(
	const scene::ISceneNode& node, io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr);
//! Reads the properties of writeKelvNodeAttributes that the bag holds and
//! brings the absolute transformation up to date.
void readKelvNodeAttributes(
	scene::ISceneNode& node, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

inline void readKelvAttribute(io::IAttributes* in, const c8* name, bool& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsBool(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, f32& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsFloat(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, s32& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsInt(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, video::SColor& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsColor(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, video::SColorf& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsColorf(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, core::vector3df& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsVector3d(name);
}
inline void readKelvAttribute(io::IAttributes* in, const c8* name, core::stringc& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsString(name);
}
//! An enumeration by its literal; an unknown literal leaves the value.
inline void readKelvAttribute(io::IAttributes* in, const c8* name, const c8* const* literals, s32& value)
{
	const s32 index = in->getAttributeAsEnumeration(name, literals);
	if (index >= 0)
		value = index;
}

//! Where a clone goes: the source's parent and manager unless others are
//! given.
inline void kelvCloneTarget(
	const scene::ISceneNode& source, scene::ISceneNode*& newParent, scene::ISceneManager*& newManager)
{
	if (!newParent)
		newParent = source.getParent();
	if (!newManager)
		newManager = source.getSceneManager();
}

//! The end of every clone: the new parent holds the copy, so the creation
//! reference goes; without a parent the caller keeps it.
template <class T> T* finishKelvClone(T* node)
{
	if (node->getParent())
		node->drop();
	return node;
}
} // namespace orv::kelv
