#include "engine/scene/ISceneNode.h"

#include "engine/core/ILogger.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITriangleSelector.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define ORV_TRANSFORM_BOX_SSE 1
#else
#define ORV_TRANSFORM_BOX_SSE 0
#endif

namespace orv::scene
{
ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position,
	const core::vector3df& rotation, const core::vector3df& scale, ISceneChangeObserver* observer)
	: SceneManager(manager), RelativeTranslation(position), RelativeRotation(rotation), RelativeScale(scale),
	  Id(id)
{
	if (parent)
		parent->addChild(this, observer);
	updateAbsoluteTransformation();
}

ISceneNode::~ISceneNode()
{
	removeAll();
	for (u32 i = 0; i < Animators.size(); ++i)
		Animators[i]->drop();
	Animators.clear();
	if (TriangleSelector)
		TriangleSelector->drop();
}

// Out of line: inlined into itself for children of the same type, the
// loop would keep its state on the stack on every level.
ORV_NOINLINE void ISceneNode::registerForRendering()
{
	if (!Visible)
		return;
	// Index loop with an identity check: a child that leaves the list during
	// its own call does not make the loop skip its successor.
	for (u32 i = 0; i < Children.size();)
	{
		ISceneNode* child = Children[i];
		prefetchChildAhead(i);
		child->registerForRendering();
		if (i < Children.size() && Children[i] == child)
			++i;
	}
}

void ISceneNode::animateTree(u32 timeMs)
{
	if (Quiet)
		return;
	if (!Visible)
	{
		settleAfterAnimation(true);
		return;
	}
	// A leaf without animators runs no code that could detach it.
	if (Animators.empty() && Children.empty())
	{
		updateAbsoluteTransformation();
		// The stock update leaves the leaf with nothing to do.
		if (StockAnimation == EAS_STOCK)
			Quiet = true;
		else if (StockAnimation == EAS_UNKNOWN)
			settleAfterAnimation(true);
	}
	else
		animateWithChildren(timeMs);
}

void ISceneNode::animateWithChildren(u32 timeMs)
{
	// Keep the node alive for the whole call: an animator (or a script it
	// runs, here or in a descendant) may detach it from its parent, which
	// would otherwise destroy it in the middle of its own traversal.
	grab();

	for (u32 i = 0; i < Animators.size();)
	{
		ISceneNodeAnimator* animator = Animators[i];
		animator->grab();
		animator->animate(this, timeMs);
		if (i < Animators.size() && Animators[i] == animator)
			++i;
		animator->drop();
	}

	updateAbsoluteTransformation();

	// Quiet children have nothing to do: skipping them saves a call per
	// node of a still subtree.
	ChildWoken = false;
	bool childrenQuiet = true;
	for (u32 i = 0; i < Children.size();)
	{
		ISceneNode* child = Children[i];
		prefetchChildAhead(i);
		if (!child->Quiet)
		{
			child->animateTree(timeMs);
			// A child that left the list may be gone: not looked at again.
			if (i >= Children.size() || Children[i] != child)
				continue;
			childrenQuiet = childrenQuiet && child->Quiet;
		}
		++i;
	}

	settleAfterAnimation(childrenQuiet);
	drop();
}

void ISceneNode::settleAfterAnimation(bool childrenQuiet)
{
	if (!hasStockAnimation())
		return;
	if (Visible)
	{
		if (TransformStale || !Animators.empty() || !childrenQuiet)
			return;
		// A child woken after its own animation (by a later sibling's
		// animator, say) is not quiet any more, nor is one added during the
		// pass: look at all of them again.
		if (ChildWoken)
			for (u32 i = 0; i < Children.size(); ++i)
				if (!Children[i]->Quiet)
					return;
	}
	Quiet = true;
}

namespace
{
bool sameBox(const core::aabbox3df& a, const core::aabbox3df& b)
{
	return a.MinEdge.X == b.MinEdge.X && a.MinEdge.Y == b.MinEdge.Y && a.MinEdge.Z == b.MinEdge.Z &&
		a.MaxEdge.X == b.MaxEdge.X && a.MaxEdge.Y == b.MaxEdge.Y && a.MaxEdge.Z == b.MaxEdge.Z;
}

//! The box around the eight corners of box transformed by m: per axis, the
//! translation plus the smaller (or larger) of each column term at the two
//! box edges. The same sums as transforming the corners, without branches.
void transformBox(const core::matrix4& m, const core::aabbox3df& box, core::aabbox3df& out)
{
	const f32 lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const f32 hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	f32 minSum[4];
	f32 maxSum[4];
#if ORV_TRANSFORM_BOX_SSE
	// The three axes at once, one matrix row per box axis; the smaller and
	// larger term are chosen exactly as the plain version below chooses
	// them (a < b ? a : b and a < b ? b : a), so both give the same bits.
	const f32* rows = m.pointer();
	// The translation row; its fourth lane is not used.
	__m128 low = _mm_loadu_ps(rows + 12);
	__m128 high = low;
	for (u32 j = 0; j < 3; ++j)
	{
		const __m128 row = _mm_loadu_ps(rows + j * 4);
		const __m128 a = _mm_mul_ps(row, _mm_set1_ps(lo[j]));
		const __m128 b = _mm_mul_ps(row, _mm_set1_ps(hi[j]));
		low = _mm_add_ps(low, _mm_min_ps(a, b));
		high = _mm_add_ps(high, _mm_max_ps(b, a));
	}
	_mm_storeu_ps(minSum, low);
	_mm_storeu_ps(maxSum, high);
#else
	for (u32 i = 0; i < 3; ++i)
		minSum[i] = maxSum[i] = m[12 + i];
	for (u32 j = 0; j < 3; ++j)
	{
		for (u32 i = 0; i < 3; ++i)
		{
			const f32 a = m[j * 4 + i] * lo[j];
			const f32 b = m[j * 4 + i] * hi[j];
			minSum[i] += a < b ? a : b;
			maxSum[i] += a < b ? b : a;
		}
	}
#endif
	out.MinEdge.set(minSum[0], minSum[1], minSum[2]);
	out.MaxEdge.set(maxSum[0], maxSum[1], maxSum[2]);
}
} // namespace

const core::aabbox3df& ISceneNode::refreshTransformedBox() const
{
	const core::aabbox3df& local = getBoundingBox();
	if (TransformedBoxValid && (BoxTracked || sameBox(local, TransformedBoxSource)))
		return TransformedBox;
	TransformedBoxSource = local;
	transformBox(AbsoluteTransformation, local, TransformedBox);
	TransformedBoxValid = true;
	return TransformedBox;
}

core::matrix4 ISceneNode::getRelativeTransformation() const
{
	return stockRelativeTransformation();
}

const core::matrix4& ISceneNode::stockRelativeTransformation() const
{
	if (RelativeDirty)
	{
		RelativeTransformation.makeIdentity();
		RelativeTransformation.setRotationDegrees(RelativeRotation);
		RelativeTransformation.setTranslation(RelativeTranslation);
		if (!RelativeScale.equals(core::vector3df(1.0f, 1.0f, 1.0f)))
		{
			core::matrix4 scale;
			scale.setScale(RelativeScale);
			RelativeTransformation *= scale;
		}
		RelativeDirty = false;
	}
	return RelativeTransformation;
}

bool ISceneNode::isVisibleWithAncestors() const
{
	for (const ISceneNode* node = this; node; node = node->Parent)
		if (!node->isVisible())
			return false;
	return true;
}

bool ISceneNode::isSelfOrAncestor(const ISceneNode* node) const
{
	for (const ISceneNode* n = this; n; n = n->Parent)
		if (n == node)
			return true;
	return false;
}

s32 ISceneNode::findChild(const ISceneNode* child) const
{
	for (u32 i = 0; i < Children.size(); ++i)
		if (Children[i] == child)
			return static_cast<s32>(i);
	return -1;
}

s32 ISceneNode::findAnimator(const ISceneNodeAnimator* animator) const
{
	for (u32 i = 0; i < Animators.size(); ++i)
		if (Animators[i] == animator)
			return static_cast<s32>(i);
	return -1;
}

void ISceneNode::addChild(ISceneNode* child, ISceneChangeObserver* observer)
{
	if (!child || child == this)
		return;
	if (isSelfOrAncestor(child))
	{
		os::Printer::log("Refused to add a scene node below one of its own descendants", child->getName(),
			ELL_WARNING);
		return;
	}
	if (child->SceneManager != SceneManager)
		child->setSceneManager(SceneManager);

	child->grab();
	child->remove(observer);
	if (observer)
		observer->onChildChanged(ESCK_CHILD_ADDED, child, this, Children.size());
	Children.push_back(child);
	setParentOf(child, this);
}

void ISceneNode::insertChild(ISceneNode* child, u32 index, ISceneChangeObserver* observer)
{
	if (!child || child == this)
		return;
	if (isSelfOrAncestor(child))
	{
		os::Printer::log("Refused to add a scene node below one of its own descendants", child->getName(),
			ELL_WARNING);
		return;
	}
	child->grab();
	child->remove(observer);
	if (index == 0 || index > Children.size())
		index = 0;
	Children.insert(child, index);
	setParentOf(child, this);
	if (observer)
		observer->onChildChanged(ESCK_CHILD_ADDED, child, this, index);
}

bool ISceneNode::removeChild(ISceneNode* child, ISceneChangeObserver* observer)
{
	const s32 index = findChild(child);
	if (index < 0)
		return false;
	if (observer)
		observer->onChildChanged(ESCK_CHILD_REMOVED, child, this, static_cast<u32>(index));
	setParentOf(child, nullptr);
	Children.erase(static_cast<u32>(index));
	child->drop();
	return true;
}

void ISceneNode::removeAll()
{
	// Detach the list first: dropping a child may run code that looks at
	// this node's children.
	while (!Children.empty())
	{
		ISceneNode* child = Children.getLast();
		Children.erase(Children.size() - 1);
		setParentOf(child, nullptr);
		child->drop();
	}
}

void ISceneNode::remove(ISceneChangeObserver* observer)
{
	if (Parent)
		Parent->removeChild(this, observer);
}

void ISceneNode::addAnimator(ISceneNodeAnimator* animator, ISceneChangeObserver* observer)
{
	if (animator)
		insertAnimator(animator, Animators.size(), observer);
}

void ISceneNode::insertAnimator(ISceneNodeAnimator* animator, u32 index, ISceneChangeObserver* observer)
{
	if (!animator)
		return;
	animator->grab();
	if (index > Animators.size())
		index = 0;
	Animators.insert(animator, index);
	wake(this);
	if (observer)
		observer->onAnimatorChanged(ESCK_ANIMATOR_ADDED, this, animator, index);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator, ISceneChangeObserver* observer)
{
	const s32 index = findAnimator(animator);
	if (index < 0)
		return;
	if (observer)
		observer->onAnimatorChanged(ESCK_ANIMATOR_REMOVED, this, animator, static_cast<u32>(index));
	Animators.erase(static_cast<u32>(index));
	animator->drop();
}

void ISceneNode::removeAnimators(ISceneChangeObserver* observer)
{
	if (observer)
	{
		while (!Animators.empty())
			removeAnimator(Animators[0], observer);
		return;
	}
	while (!Animators.empty())
	{
		ISceneNodeAnimator* animator = Animators.getLast();
		Animators.erase(Animators.size() - 1);
		animator->drop();
	}
}

ISceneNodeAnimator* ISceneNode::findAnimatorOfType(s32 typeCode) const
{
	for (u32 i = 0; i < Animators.size(); ++i)
		if (Animators[i]->typeId() == typeCode)
			return Animators[i];
	return nullptr;
}

void ISceneNode::setScale(const core::vector3df& scale)
{
	RelativeScale = scale;
	transformationChanged();
}

void ISceneNode::setRotation(const core::vector3df& rotation)
{
	RelativeRotation = rotation;
	transformationChanged();
}

void ISceneNode::setPosition(const core::vector3df& position)
{
	RelativeTranslation = position;
	transformationChanged();
}

void ISceneNode::changeScale(const core::vector3df& scale, ISceneChangeObserver* observer)
{
	if (scale.equals(RelativeScale))
		return;
	if (observer)
		observer->onTransformChanged(this, ESCM_SCALE, RelativeScale, scale);
	RelativeScale = scale;
	transformationChanged();
}

void ISceneNode::changeRotation(const core::vector3df& rotation, ISceneChangeObserver* observer)
{
	if (rotation.equals(RelativeRotation))
		return;
	if (observer)
		observer->onTransformChanged(this, ESCM_ROTATION, RelativeRotation, rotation);
	RelativeRotation = rotation;
	transformationChanged();
}

void ISceneNode::changePosition(const core::vector3df& position, ISceneChangeObserver* observer)
{
	if (position.equals(RelativeTranslation))
		return;
	if (observer)
		observer->onTransformChanged(this, ESCM_POSITION, RelativeTranslation, position);
	RelativeTranslation = position;
	transformationChanged();
}

void ISceneNode::setParent(ISceneNode* newParent, ISceneChangeObserver* observer)
{
	if (newParent == Parent)
		return;
	if (newParent && newParent->isSelfOrAncestor(this))
	{
		os::Printer::log("Refused to add a scene node below one of its own descendants", getName(), ELL_WARNING);
		return;
	}
	grab();
	remove(observer);
	if (newParent)
		newParent->addChild(this, observer);
	drop();
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
	if (selector == TriangleSelector)
		return;
	if (selector)
		selector->grab();
	if (TriangleSelector)
		TriangleSelector->drop();
	TriangleSelector = selector;
}

void ISceneNode::updateAbsoluteTransformation()
{
	// Nothing to do when neither factor changed since the last product. A
	// plain product otherwise: testing both factors for identity first costs
	// more than it saves in a scene of transformed nodes.
	if (!TransformStale)
		return;
	// Node types that declared the stock animation keep the stock relative
	// transformation too: no virtual call and no copy of the matrix. Only the
	// answer the animation pass looked up is used; this may run in a
	// constructor, where the dynamic type is not yet the node's.
	if (Parent && StockAnimation == EAS_STOCK)
		AbsoluteTransformation.setbyproduct_nocheck(Parent->AbsoluteTransformation, stockRelativeTransformation());
	else if (Parent)
		AbsoluteTransformation.setbyproduct_nocheck(Parent->AbsoluteTransformation, getRelativeTransformation());
	else
		AbsoluteTransformation = getRelativeTransformation();
	absoluteTransformationRewritten();
}

void ISceneNode::absoluteTransformationRewritten()
{
	TransformStale = false;
	TransformedBoxValid = false;
	// A node whose matrix was stale is not quiet, so neither are its
	// ancestors up to an invisible one: the children need no further wake.
	for (u32 i = 0; i < Children.size(); ++i)
	{
		Children[i]->TransformStale = true;
		Children[i]->Quiet = false;
	}
}

void ISceneNode::setSceneManager(ISceneManager* manager)
{
	SceneManager = manager;
	for (u32 i = 0; i < Children.size(); ++i)
		Children[i]->setSceneManager(manager);
}

void ISceneNode::cloneMembers(ISceneNode* source, ISceneManager* newManager)
{
	Name = source->Name;
	AbsoluteTransformation = source->AbsoluteTransformation;
	RelativeTranslation = source->RelativeTranslation;
	RelativeRotation = source->RelativeRotation;
	RelativeScale = source->RelativeScale;
	absoluteTransformationRewritten();
	transformationChanged();
	Id = source->Id;
	AutomaticCulling = source->AutomaticCulling;
	Visible = source->Visible;
	wake(this);
	DebugDataVisible = source->DebugDataVisible;
	IsDebugObject = source->IsDebugObject;
	SceneManager = newManager ? newManager : source->SceneManager;

	for (u32 i = 0; i < source->Children.size(); ++i)
		source->Children[i]->clone(this, newManager);

	for (u32 i = 0; i < source->Animators.size(); ++i)
	{
		ISceneNodeAnimator* animator = source->Animators[i]->clone(this, SceneManager);
		if (animator)
		{
			addAnimator(animator);
			animator->drop();
		}
	}
}

void ISceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addString("Name", Name.c_str());
	out->addInt("Id", Id);
	out->addVector3d("Position", getPosition());
	out->addVector3d("Rotation", getRotation());
	out->addVector3d("Scale", getScale());
	out->addBool("Visible", Visible);
	out->addEnum("AutomaticCulling", static_cast<s32>(AutomaticCulling), AutomaticCullingNames);
	out->addInt("DebugDataVisible", static_cast<s32>(DebugDataVisible));
	out->addBool("IsDebugObject", IsDebugObject);
}

void ISceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Name = in->getAttributeAsString("Name");
	if (in->existsAttribute("Id"))
		setId(in->getAttributeAsInt("Id"));
	setPosition(in->getAttributeAsVector3d("Position"));
	setRotation(in->getAttributeAsVector3d("Rotation"));
	setScale(in->getAttributeAsVector3d("Scale"));
	Visible = in->getAttributeAsBool("Visible");
	if (Visible)
		wake(this);
	const s32 culling = in->getAttributeAsEnumeration("AutomaticCulling", AutomaticCullingNames);
	// An unknown name leaves the mode as it was.
	if (culling >= 0)
		AutomaticCulling = static_cast<u32>(culling);
	DebugDataVisible = static_cast<u32>(in->getAttributeAsInt("DebugDataVisible"));
	IsDebugObject = in->getAttributeAsBool("IsDebugObject");
	updateAbsoluteTransformation();
}
} // namespace orv::scene
