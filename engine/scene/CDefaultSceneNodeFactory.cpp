#include "engine/scene/CDefaultSceneNodeFactory.h"

#include <cstring>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
struct SType
{
	u32 Type;
	const c8* Name;
};

constexpr SType Types[] = {{ESNT_EMPTY, "empty"}, {ESNT_MESH, "mesh"}, {ESNT_CAMERA, "camera"}};
constexpr u32 TypeCount = sizeof(Types) / sizeof(Types[0]);
} // namespace

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(u32 type, ISceneNode* parent)
{
	switch (type)
	{
	case ESNT_EMPTY:
		return Manager->addEmptySceneNode(parent);
	case ESNT_MESH:
		return Manager->addMeshSceneNode(nullptr, parent, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
			core::vector3df(1, 1, 1), true);
	case ESNT_CAMERA:
		return Manager->addCameraSceneNode(parent);
	default:
		return nullptr;
	}
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const c8* typeName, ISceneNode* parent)
{
	if (!typeName)
		return nullptr;
	for (const SType& t : Types)
		if (std::strcmp(t.Name, typeName) == 0)
			return addSceneNode(t.Type, parent);
	return nullptr;
}

u32 CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const
{
	return TypeCount;
}

u32 CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 index) const
{
	return index < TypeCount ? Types[index].Type : ESNT_UNKNOWN;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeNameByIndex(u32 index) const
{
	return index < TypeCount ? Types[index].Name : nullptr;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 type) const
{
	for (const SType& t : Types)
		if (t.Type == type)
			return t.Name;
	return nullptr;
}
} // namespace orv::scene
