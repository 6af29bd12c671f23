// The factory for the stock node types a scene manager can create by name:
// "empty", "mesh" (without a mesh) and "camera".
#pragma once

#include "engine/scene/ISceneNodeFactory.h"

namespace orv::scene
{
class ISceneManager;

class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
	//! The manager owns the factory, so the factory does not hold it.
	explicit CDefaultSceneNodeFactory(ISceneManager* manager) : Manager(manager) {}

	ISceneNode* addSceneNode(u32 type, ISceneNode* parent = nullptr) override;
	ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
	u32 getCreatableSceneNodeTypeCount() const override;
	u32 getCreateableSceneNodeType(u32 index) const override;
	const c8* getCreateableSceneNodeTypeNameByIndex(u32 index) const override;
	const c8* getCreateableSceneNodeTypeName(u32 type) const override;

private:
	ISceneManager* Manager;
};
} // namespace orv::scene
