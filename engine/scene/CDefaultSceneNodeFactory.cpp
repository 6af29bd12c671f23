/*
 * Maps the stock type codes to their names through one table, and creates nodes through the scene
 * manager for the three types it has. A name lookup scans the table with a case-sensitive compare
 * and then creates by code, so the known name of a type without a node still gives null. The count
 * and index queries walk the shorter creatable list.
 */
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

//! Every stock type code with its name, in the order the factory has always
//! listed them.
constexpr SType StockTypes[] = {{ESNT_CUBE, "cube"}, {ESNT_SPHERE, "sphere"}, {ESNT_TEXT, "text"},
	{ESNT_WATER_SURFACE, "waterSurface"}, {ESNT_TERRAIN, "terrain"}, {ESNT_SKY_BOX, "skyBox"},
	{ESNT_SHADOW_VOLUME, "shadowVolume"}, {ESNT_OCT_TREE, "octTree"}, {ESNT_MESH, "mesh"}, {ESNT_LIGHT, "light"},
	{ESNT_EMPTY, "empty"}, {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"}, {ESNT_CAMERA, "camera"},
	{ESNT_BILLBOARD, "billBoard"}, {ESNT_ANIMATED_MESH, "animatedMesh"}, {ESNT_PARTICLE_SYSTEM, "particleSystem"},
	{ESNT_CAMERA_MAYA, "cameraMaya"}, {ESNT_CAMERA_FPS, "cameraFPS"}};

//! The stock types this engine has a node for, in the same order.
constexpr u32 CreatableTypes[] = {ESNT_MESH, ESNT_EMPTY, ESNT_CAMERA};
// Counted from the array, so adding a type there updates the count. Each entry also needs a row in
// StockTypes to have a name.
constexpr u32 CreatableCount = sizeof(CreatableTypes) / sizeof(CreatableTypes[0]);

// Linear search; null for a code with no row.
const c8* stockTypeName(u32 type)
{
	for (const SType& t : StockTypes)
		if (t.Type == type)
			return t.Name;
	return nullptr;
}
} // namespace

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(u32 type, ISceneNode* parent)
{
	switch (type)
	{
	case ESNT_EMPTY:
		return Manager->addEmptySceneNode(parent);
	case ESNT_MESH:
		// A mesh node with no mesh, at the origin, unrotated and at scale 1.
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
	// E.g. "cube" is found but gives null from the code-based creation; "Cube" is not found at
	// all.
	for (const SType& t : StockTypes)
		if (std::strcmp(t.Name, typeName) == 0)
			return addSceneNode(t.Type, parent);
	return nullptr;
}

u32 CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const
{
	return CreatableCount;
}

// E.g. index 1 gives ESNT_EMPTY, for which getCreateableSceneNodeTypeNameByIndex(1) gives "empty";
// index 3 or more gives ESNT_UNKNOWN.
u32 CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 index) const
{
	return index < CreatableCount ? CreatableTypes[index] : ESNT_UNKNOWN;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeNameByIndex(u32 index) const
{
	return index < CreatableCount ? stockTypeName(CreatableTypes[index]) : nullptr;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 type) const
{
	return stockTypeName(type);
}
} // namespace orv::scene
