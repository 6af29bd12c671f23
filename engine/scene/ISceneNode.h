// The scene node base: name, id, local transform (position, rotation in
// degrees, scale), the cached absolute transformation, visibility, culling
// mode, children, animators and an optional triangle selector.
//
// A node holds one reference on each child and each animator; the parent
// pointer does not own. The relative transformation is cached and rebuilt
// only after position, rotation or scale changed. A node recomputes its
// absolute transformation only when its relative transformation, its parent
// or its parent's absolute transformation changed (a node that recomputes
// its matrix marks its children for it), so a steady frame of a still scene
// multiplies no matrices.
// The transformed bounding box is cached until the absolute transformation
// is rewritten, checked against the local box it was made from; node types
// whose local box is a member that changes only together with a call to
// boundingBoxChanged() declare it with trackBoundingBox, and the cache then
// trusts it without comparing values.
//
// Nodes start on a cache line: the members a frame reads fill the first two
// lines, so that visiting a node of a large tree costs few memory fetches.
//
// Node types that compute their relative transformation themselves (by
// overriding getRelativeTransformation) or write AbsoluteTransformation
// directly must call transformationChanged() so that the caches and the
// children follow.
//
// The animation pass skips quiet subtrees: a node is quiet when animating it
// would do nothing, that is when it is invisible, or when it has no
// animators, its absolute transformation is up to date and all its children
// are quiet. Only node types that declare with animatesLikeBase<Self>() that
// they keep the stock animateTree and updateAbsoluteTransformation can be
// quiet; an instance of a subclass that did not declare the same is never
// quiet, so that its own animateTree keeps running. The pass marks a node
// quiet after animating it; whatever could give it work again (a stale
// transformation, a new animator or child, becoming visible) wakes it and
// its quiet ancestors.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/core/aabbox3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvHints.h"
#include "engine/core/orvString.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/scene/IAttributeExchangingObject.h"
#include "engine/scene/ISceneChangeObserver.h"

namespace orv::video
{
class SMaterial;
}

namespace orv::scene
{
class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

class alignas(64) ISceneNode : public virtual io::IAttributeExchangingObject
{
public:
	static constexpr u32 CacheLine = 64;

	ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1), ISceneChangeObserver* observer = nullptr);
	~ISceneNode() override;

	//! Registers the node for the render passes it draws in; the base only
	//! visits the children, and only when the node is visible.
	virtual void registerForRendering();
	//! Runs the animators, updates the absolute transformation and recurses.
	//! An invisible node freezes with its whole subtree.
	virtual void animateTree(u32 timeMs);
	//! Draws the node in the pass the scene manager is drawing.
	virtual void render() = 0;

	virtual const c8* getName() const { return Name.c_str(); }
	virtual void setName(const core::stringc& name) { Name = name; }
	virtual void setName(const c8* name) { Name = name ? name : ""; }

	//! Local-space box.
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	//! The local box transformed by the absolute transformation.
	virtual core::aabbox3df getTransformedBoundingBox() const { return refreshTransformedBox(); }
	//! The same box by reference, the cached one without further checks
	//! while the local box is tracked and the transformation unchanged.
	const core::aabbox3df& transformedBox() const
	{
		if (const core::aabbox3df* box = currentTransformedBox())
			return *box;
		return refreshTransformedBox();
	}
	//! The cached transformed box when it is current without further
	//! checks, else null.
	const core::aabbox3df* currentTransformedBox() const
	{
		return BoxTracked && TransformedBoxValid ? &TransformedBox : nullptr;
	}
	virtual const core::matrix4& getAbsoluteTransformation() const { return AbsoluteTransformation; }
	//! Rotation (degrees), then translation, with the scale applied first.
	virtual core::matrix4 getRelativeTransformation() const;

	virtual bool isVisible() const { return Visible; }
	//! True when this node and all its ancestors are visible.
	virtual bool isVisibleWithAncestors() const;
	virtual void setVisible(bool visible)
	{
		Visible = visible;
		if (visible)
			wake(this);
	}

	virtual s32 getId() const { return Id; }
	virtual void setId(s32 id) { Id = id; }

	//! Appends child, taking it from its old parent. Null, the node itself and
	//! any ancestor of the node are refused: a cycle would make the tree
	//! unreachable and every traversal endless.
	virtual void addChild(ISceneNode* child, ISceneChangeObserver* observer = nullptr);
	//! Puts child at index (first when index is 0 or beyond the end).
	virtual void insertChild(ISceneNode* child, u32 index, ISceneChangeObserver* observer = nullptr);
	//! False when child is not a child of this node.
	virtual bool removeChild(ISceneNode* child, ISceneChangeObserver* observer = nullptr);
	//! Drops every child without notification.
	virtual void removeAll();
	//! Detaches the node from its parent.
	virtual void remove(ISceneChangeObserver* observer = nullptr);

	virtual void addAnimator(ISceneNodeAnimator* animator, ISceneChangeObserver* observer = nullptr);
	virtual void insertAnimator(ISceneNodeAnimator* animator, u32 index, ISceneChangeObserver* observer = nullptr);
	virtual void removeAnimator(ISceneNodeAnimator* animator, ISceneChangeObserver* observer = nullptr);
	virtual void removeAnimators(ISceneChangeObserver* observer = nullptr);
	//! First animator whose typeId is typeCode, or null.
	virtual ISceneNodeAnimator* findAnimatorOfType(s32 typeCode) const;

	virtual video::SMaterial* getMaterial(u32 index)
	{
		(void)index;
		return nullptr;
	}
	virtual u32 getMaterialCount() const { return 0; }

	virtual const core::vector3df& getScale() const { return RelativeScale; }
	virtual void setScale(const core::vector3df& scale);
	//! Stores and notifies only when the value really changes.
	virtual void changeScale(const core::vector3df& scale, ISceneChangeObserver* observer = nullptr);
	virtual const core::vector3df& getRotation() const { return RelativeRotation; }
	virtual void setRotation(const core::vector3df& rotation);
	virtual void changeRotation(const core::vector3df& rotation, ISceneChangeObserver* observer = nullptr);
	virtual const core::vector3df& getPosition() const { return RelativeTranslation; }
	virtual void setPosition(const core::vector3df& position);
	virtual void changePosition(const core::vector3df& position, ISceneChangeObserver* observer = nullptr);
	virtual core::vector3df getAbsolutePosition() const { return AbsoluteTransformation.getTranslation(); }

	virtual void setDebugDataVisible(u32 bits) { DebugDataVisible = bits; }

	//! Moves the node under newParent (null detaches it).
	virtual void setParent(ISceneNode* newParent, ISceneChangeObserver* observer = nullptr);

	virtual ITriangleSelector* getTriangleSelector() const { return TriangleSelector; }
	virtual void setTriangleSelector(ITriangleSelector* selector);

	//! Parent's absolute × relative, or relative for a root.
	virtual void updateAbsoluteTransformation();

	virtual u32 getType() const { return ESNT_UNKNOWN; }

	//! A copy under newParent in newManager (null: the same ones), with the
	//! creation reference already released; null when the type cannot be
	//! copied.
	virtual ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr)
	{
		(void)newParent;
		(void)newManager;
		(void)observer;
		return nullptr;
	}

	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	ISceneNode* getParent() const { return Parent; }
	const core::array<ISceneNode*>& getChildren() const { return Children; }
	const core::array<ISceneNodeAnimator*>& getAnimators() const { return Animators; }
	u32 getAutomaticCulling() const { return AutomaticCulling; }
	void setAutomaticCulling(u32 mode) { AutomaticCulling = mode; }
	u32 getDebugDataVisible() const { return DebugDataVisible; }
	bool isDebugObject() const { return IsDebugObject; }
	void setIsDebugObject(bool flag) { IsDebugObject = flag; }
	ISceneManager* getSceneManager() const { return SceneManager; }
	//! Sets the manager on this node and on all its descendants.
	void setSceneManager(ISceneManager* manager);

	//! True when node is this node or one of its ancestors.
	bool isSelfOrAncestor(const ISceneNode* node) const;
	//! True when the animation pass would skip the node and its subtree
	//! until something changes in it.
	bool isAnimationQuiet() const { return Quiet; }

protected:
	//! Copies the base members of source and clones its children and
	//! animators onto this node; node types call it from clone.
	void cloneMembers(ISceneNode* source, ISceneManager* newManager);

	//! Makes the next updateAbsoluteTransformation recompute this node's
	//! matrix (and so its children's).
	void transformationChanged()
	{
		RelativeDirty = true;
		TransformStale = true;
		wake(this);
	}

	//! Declares that Self, the type being constructed, keeps the stock
	//! animateTree and updateAbsoluteTransformation, so that its instances
	//! (not those of its subclasses, unless they declare the same) may be
	//! skipped by the animation pass while quiet.
	template <class Self> void animatesLikeBase()
	{
		static_assert(std::is_same_v<decltype(&Self::animateTree), void (ISceneNode::*)(u32)>,
			"a node type with its own animateTree cannot be skipped");
		static_assert(std::is_same_v<decltype(&Self::updateAbsoluteTransformation), void (ISceneNode::*)()>,
			"a node type with its own updateAbsoluteTransformation cannot be skipped");
		static_assert(std::is_same_v<decltype(&Self::getRelativeTransformation), core::matrix4 (ISceneNode::*)() const>,
			"the stock update reads the relative transformation of a node type that keeps the stock one");
		StockAnimationType = &typeid(Self);
		StockAnimation = EAS_UNKNOWN;
	}

	//! Declares that getBoundingBox returns a member that changes only
	//! together with a call to boundingBoxChanged(). The node type makes its
	//! getBoundingBox final, so that no subclass returns another box.
	void trackBoundingBox()
	{
		BoxTracked = true;
		TransformedBoxValid = false;
	}
	//! Tells the transformed box cache that the tracked local box changed.
	void boundingBoxChanged() { TransformedBoxValid = false; }

	// Loading a node ahead of a traversal (a large scene's nodes do not stay
	// in the caches, and a traversal would otherwise wait for each node it
	// visits). Loading ahead never faults.

	//! The node's first two lines, which hold all a traversal reads of the
	//! base, and the first line after the base, where node types keep the
	//! members their own registration reads.
	static ORV_FORCE_INLINE void prefetchForTraversal(const ISceneNode* node)
	{
		const char* bytes = reinterpret_cast<const char*>(node);
		core::prefetch(bytes);
		core::prefetch(bytes + CacheLine);
		core::prefetch(bytes + sizeof(ISceneNode) / CacheLine * CacheLine);
	}
	//! The same and the absolute transformation, for drawing the node.
	static ORV_FORCE_INLINE void prefetchForDrawing(const ISceneNode* node)
	{
		prefetchForTraversal(node);
		const char* matrix = reinterpret_cast<const char*>(&node->AbsoluteTransformation);
		core::prefetch(matrix);
		core::prefetch(matrix + sizeof(core::matrix4) - 1);
	}
	//! How many nodes ahead of its visit a traversal loads a node.
	static constexpr u32 PrefetchDistance = 4;

	// The members a still frame reads come first: what the animation of a
	// leaf reads lies in the first 64 bytes, what registration reads in the
	// first 128 (two cache lines, the node being aligned), so that a node's
	// traversal touches as few lines as possible.
private:
	bool Visible = true;
	//! See the class comment: animateTree would do nothing on the node and
	//! its subtree. On a visible node it implies that TransformStale is
	//! false.
	bool Quiet = false;
	//! Set when wake stopped at this node: some descendant lost Quiet.
	bool ChildWoken = false;
	//! Set when the relative transformation, the parent or the parent's
	//! absolute transformation changed since AbsoluteTransformation was
	//! last computed: a node that recomputes its matrix marks its children.
	bool TransformStale = true;
	//! TransformedBox belongs to the current AbsoluteTransformation.
	mutable bool TransformedBoxValid = false;
	//! See trackBoundingBox.
	bool BoxTracked = false;
	u32 AutomaticCulling = EAC_BOX;
	core::array<ISceneNode*> Children;
	core::array<ISceneNodeAnimator*> Animators;
	ISceneManager* SceneManager;
	//! getTransformedBoundingBox's cache.
	mutable core::aabbox3df TransformedBox;
	ISceneNode* Parent = nullptr;

protected:
	core::matrix4 AbsoluteTransformation;
	core::stringc Name;

private:
	//! The local box TransformedBox was made from, for nodes without a
	//! tracked box.
	mutable core::aabbox3df TransformedBoxSource;

	//! animateTree for a visible node with animators or children.
	void animateWithChildren(u32 timeMs);
	//! Clears Quiet on node and its quiet ancestors. A visible quiet node has
	//! only quiet children, so the walk stops at the first node that is not
	//! quiet; that node is told, as it may be in the middle of animating its
	//! children and have counted the woken one as quiet already.
	static void wake(ISceneNode* node)
	{
		for (; node && node->Quiet; node = node->Parent)
			node->Quiet = false;
		if (node)
			node->ChildWoken = true;
	}
	//! Whether the node's dynamic type declared animatesLikeBase, looked up
	//! once (not from a constructor, where the dynamic type is not final).
	bool hasStockAnimation()
	{
		if (StockAnimation == EAS_UNKNOWN)
			StockAnimation = StockAnimationType && typeid(*this) == *StockAnimationType ? EAS_STOCK : EAS_OWN;
		return StockAnimation == EAS_STOCK;
	}
	//! Marks the node quiet when it can be; childrenQuiet tells whether all
	//! children were quiet right after their animation.
	void settleAfterAnimation(bool childrenQuiet);
	//! Clears the node's staleness and its transformed box and marks its
	//! children stale, after AbsoluteTransformation was rewritten.
	void absoluteTransformationRewritten();
	//! The cached transformed box, brought up to date first.
	const core::aabbox3df& refreshTransformedBox() const;
	//! Loads the child PrefetchDistance places after index, if any.
	ORV_FORCE_INLINE void prefetchChildAhead(u32 index) const
	{
		if (index + PrefetchDistance < Children.size())
			prefetchForTraversal(Children[index + PrefetchDistance]);
	}
	//! The stock relative transformation, by reference: the cache brought
	//! up to date.
	const core::matrix4& stockRelativeTransformation() const;
	//! Index of child in Children, or -1.
	s32 findChild(const ISceneNode* child) const;
	s32 findAnimator(const ISceneNodeAnimator* animator) const;
	//! Marks child as moved to another parent.
	static void setParentOf(ISceneNode* child, ISceneNode* parent)
	{
		child->Parent = parent;
		child->TransformStale = true;
		child->Quiet = false;
		wake(parent);
	}

	mutable core::matrix4 RelativeTransformation;
	//! Cache of getRelativeTransformation, valid while RelativeDirty is false.
	mutable bool RelativeDirty = true;
	core::vector3df RelativeTranslation;
	core::vector3df RelativeRotation;
	core::vector3df RelativeScale;

	s32 Id;
	ITriangleSelector* TriangleSelector = nullptr;
	u32 DebugDataVisible = 0;
	bool IsDebugObject = false;
	enum E_ANIMATION_STOCK : u8
	{
		EAS_UNKNOWN,
		EAS_STOCK,
		EAS_OWN
	};
	//! hasStockAnimation's answer, once known.
	E_ANIMATION_STOCK StockAnimation = EAS_UNKNOWN;
	//! The type that last declared animatesLikeBase while the node was
	//! constructed.
	const std::type_info* StockAnimationType = nullptr;
};
} // namespace orv::scene
