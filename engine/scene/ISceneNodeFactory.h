// Factories that create scene nodes and animators by type code or type name,
// so that scene files and the authoring tool can create node types they do
// not know at compile time.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::scene
{
class ISceneNode;
class ISceneNodeAnimator;

class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
	//! The new node under parent (null: the root), owned by the parent; null
	//! for a type this factory does not make.
	virtual ISceneNode* addSceneNode(u32 type, ISceneNode* parent = nullptr) = 0;
	virtual ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) = 0;
	virtual u32 getCreatableSceneNodeTypeCount() const = 0;
	virtual u32 getCreateableSceneNodeType(u32 index) const = 0;
	//! Null when the index is out of range.
	virtual const c8* getCreateableSceneNodeTypeNameByIndex(u32 index) const = 0;
	//! Null when the factory does not know the type.
	virtual const c8* getCreateableSceneNodeTypeName(u32 type) const = 0;
};

class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
	//! A new animator added to target (the target holds it); null for an
	//! unknown type.
	virtual ISceneNodeAnimator* createSceneNodeAnimator(s32 type, ISceneNode* target) = 0;
	virtual ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) = 0;
	virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
	virtual s32 getCreateableSceneNodeAnimatorType(u32 index) const = 0;
	virtual const c8* getCreateableSceneNodeAnimatorTypeNameByIndex(u32 index) const = 0;
	//! Null when the factory does not know the type.
	virtual const c8* getCreateableSceneNodeAnimatorTypeName(s32 type) const = 0;
};
} // namespace orv::scene
