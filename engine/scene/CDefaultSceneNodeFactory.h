// The factory for the stock node types. It names all eighteen stock type
// codes (so that a node's type name can be looked up), but creates only the
// types the engine has: "empty", "mesh" (without a mesh) and "camera". The
// creatable types are what its count and index operations list; a name alone
// is no promise that addSceneNode makes the type.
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

	//! Null for a type the engine has no node for.
	ISceneNode* addSceneNode(u32 type, ISceneNode* parent = nullptr) override;
	ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
	//! The creatable types only.
	u32 getCreatableSceneNodeTypeCount() const override;
	u32 getCreateableSceneNodeType(u32 index) const override;
	const c8* getCreateableSceneNodeTypeNameByIndex(u32 index) const override;
	//! Any of the stock type codes, creatable or not.
	const c8* getCreateableSceneNodeTypeName(u32 type) const override;

private:
	ISceneManager* Manager;
};
} // namespace orv::scene
