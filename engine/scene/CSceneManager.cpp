/*
 * Acts as the scene's root node and as the holder of the shared services. It keeps references on
 * the driver, file system, GUI, cursor, timer, mesh cache and collision objects, and releases them
 * in its destructor. getMesh looks in the cache first and otherwise tries the registered loaders.
 * Each frame, drawScene animates the tree and lets the nodes register into per-pass lists through
 * registerForPass, which culls against the active camera. It then renders the passes in a fixed
 * order, processes the deletion queue and writes the counts into Parameters. The pass lists are
 * emptied with set_used(0), so their storage is reused from frame to frame.
 */
#include "engine/scene/CSceneManager.h"

#include <algorithm>

#include "engine/core/ILogger.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/ITimer.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CTriangleBBSelector.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
namespace
{
//! In-place heap sort: no allocation, equal keys in no particular order. A
//! list that is already in order (the usual case of a still scene, whose
//! nodes register in the same order every frame) is left as it is, which
//! costs one comparison per entry instead of a sort.
template <class T>
void heapSort(core::array<T>& list)
{
	if (list.size() < 2)
		return;
	T* first = &list[0];
	T* last = first + list.size();
	if (std::is_sorted(first, last))
		return;
	// make_heap followed by sort_heap leaves the list ascending by the entries' operator<.
	std::make_heap(first, last);
	std::sort_heap(first, last);
}

template <class T>
void grabIfSet(T* p)
{
	if (p)
		p->grab();
}

template <class T>
void dropIfSet(T* p)
{
	if (p)
		p->drop();
}
} // namespace

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment, IMeshCache* meshCache)
	: ISceneNode(nullptr, nullptr, -1), Driver(driver), FileSystem(fileSystem), GUIEnvironment(guiEnvironment),
	  CursorControl(cursorControl), Parameters(new io::CAttributes()), MeshCache(meshCache),
	  MeshManipulator(new CMeshManipulator())
{
	// As the tree's root, the manager is its own scene manager.
	setSceneManager(this);
	animatesLikeBase<CSceneManager>();
	grabIfSet(Driver);
	grabIfSet(FileSystem);
	grabIfSet(GUIEnvironment);
	grabIfSet(CursorControl);
	// A cache passed in is shared and grabbed; otherwise the manager makes one and holds its
	// creation reference.
	if (MeshCache)
		MeshCache->grab();
	else
		MeshCache = new CMeshCache();

	// The statistics exist from the start so that writing them every frame
	// only changes values.
	Parameters->setAttribute("culled", 0);
	Parameters->setAttribute("calls", 0);
	Parameters->setAttribute("drawn", 0);

	ISceneNodeFactory* factory = new CDefaultSceneNodeFactory(this);
	registerSceneNodeFactory(factory);
	// The list's grab keeps the factory alive; the creation reference is released here.
	factory->drop();
}

CSceneManager::~CSceneManager()
{
	// Nodes may still ask for the driver while they go, so the tree and
	// everything that holds nodes go first.
	for (u32 i = 0; i < DeletionList.size(); ++i)
		DeletionList[i].Node->drop();
	DeletionList.clear();
	// Releases the manager's reference on the camera before the tree goes.
	setActiveCamera(nullptr);
	removeAll();
	removeAnimators();

	for (u32 i = 0; i < EventReceivers.size(); ++i)
		EventReceivers[i]->drop();
	for (u32 i = 0; i < MeshLoaderList.size(); ++i)
		MeshLoaderList[i]->drop();
	for (u32 i = 0; i < NodeFactories.size(); ++i)
		NodeFactories[i]->drop();
	for (u32 i = 0; i < AnimatorFactories.size(); ++i)
		AnimatorFactories[i]->drop();

	dropIfSet(CollisionWorld);
	dropIfSet(CollisionManager);
	MeshCache->drop();
	MeshManipulator->drop();
	Parameters->drop();
	dropIfSet(Timer);
	dropIfSet(CursorControl);
	dropIfSet(GUIEnvironment);
	dropIfSet(FileSystem);
	// The driver goes last, after every object that may still use it.
	dropIfSet(Driver);
}

u32 CSceneManager::getTime() const
{
	// Without a timer the time reads 0.
	return Timer ? Timer->getTime() : 0;
}

void CSceneManager::setTimer(ITimer* timer)
{
	// Grabbing before dropping keeps the timer alive when the same timer is set again.
	grabIfSet(timer);
	dropIfSet(Timer);
	Timer = timer;
}

// Meshes.

IAnimatedMesh* CSceneManager::getMesh(const c8* filename)
{
	if (!filename)
		return nullptr;
	// A cached mesh is returned without opening the file.
	if (IAnimatedMesh* mesh = MeshCache->getMeshByName(filename))
		return mesh;

	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
	if (!file)
	{
		os::Printer::log("Could not load mesh, because file could not be opened.", filename, ELL_ERROR);
		return nullptr;
	}
	IAnimatedMesh* mesh = getMesh(file);
	file->drop();
	return mesh;
}

IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	if (IAnimatedMesh* mesh = MeshCache->getMeshByName(name))
		return mesh;

	const core::stringc lowerName = core::toLowerAscii(name ? name : "");
	// Loaders are tried from the most recently added back, so a later loader wins a format over an
	// earlier one.
	for (u32 i = MeshLoaderList.size(); i-- > 0;)
	{
		if (!MeshLoaderList[i]->isALoadableFileExtension(lowerName.c_str()))
			continue;
		// Rewound before each loader, because one that failed may have read part of the file.
		file->seek(0);
		IAnimatedMesh* mesh = MeshLoaderList[i]->createMesh(file);
		if (mesh)
		{
			MeshCache->addMesh(name, mesh);
			// The cache keeps the mesh; the caller receives a pointer it does not own.
			mesh->drop();
			os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
			return mesh;
		}
	}
	// Also reached when no loader accepts the extension.
	os::Printer::log("Could not load mesh, file format seems to be unsupported", name, ELL_ERROR);
	return nullptr;
}

void CSceneManager::addMeshLoader(IMeshLoader* loader)
{
	if (!loader)
		return;
	loader->grab();
	MeshLoaderList.push_back(loader);
}

IMeshManipulator* CSceneManager::getMeshManipulator()
{
	// The driver's manipulator, when there is one, takes precedence over the manager's own.
	if (Driver && Driver->getMeshManipulator())
		return Driver->getMeshManipulator();
	return MeshManipulator;
}

// Stock nodes.

IMeshSceneNode* CSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
	const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale,
	bool alsoAddIfMeshPointerZero)
{
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	CMeshSceneNode* node = new CMeshSceneNode(mesh, parent ? parent : this, this, id, position, rotation, scale);
	// The creation reference is released, so the caller receives a pointer it does not own.
	node->drop();
	return node;
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(
	ISceneNode* parent, const core::vector3df& position, const core::vector3df& lookat, s32 id)
{
	CCameraSceneNode* node = new CCameraSceneNode(parent ? parent : this, this, id, position, lookat);
	// A new camera becomes the active one.
	setActiveCamera(node);
	node->drop();
	return node;
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id)
{
	CEmptySceneNode* node = new CEmptySceneNode(parent ? parent : this, this, id);
	node->drop();
	return node;
}

// Searches.

namespace
{
template <class Match>
ISceneNode* findDepthFirst(ISceneNode* node, const Match& match)
{
	// The search is pre-order and tests the start node itself first. Without a start,
	// findNodeById(-1) returns the manager itself while its id is still the -1 its constructor
	// gave.
	if (match(node))
		return node;
	const core::array<ISceneNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (ISceneNode* found = findDepthFirst(children[i], match))
			return found;
	return nullptr;
}

void collectOfType(ISceneNode* node, u32 type, core::array<ISceneNode*>& out)
{
	// Appends to out without clearing it; ESNT_ANY collects every node, the start included.
	if (type == ESNT_ANY || node->getType() == type)
		out.push_back(node);
	const core::array<ISceneNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		collectOfType(children[i], type, out);
}
} // namespace

ISceneNode* CSceneManager::findNodeById(s32 id, ISceneNode* start)
{
	return findDepthFirst(start ? start : this, [id](ISceneNode* n) { return n->getId() == id; });
}

ISceneNode* CSceneManager::findNodeByName(const c8* name, ISceneNode* start)
{
	if (!name)
		return nullptr;
	return findDepthFirst(start ? start : this, [name](ISceneNode* n) { return std::strcmp(n->getName(), name) == 0; });
}

ISceneNode* CSceneManager::findNodeByType(u32 type, ISceneNode* start)
{
	return findDepthFirst(
		start ? start : this, [type](ISceneNode* n) { return type == ESNT_ANY || n->getType() == type; });
}

void CSceneManager::findNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start)
{
	collectOfType(start ? start : this, type, outNodes);
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
	grabIfSet(camera);
	dropIfSet(ActiveCamera);
	ActiveCamera = camera;
	// The cached frustum belonged to the old camera, so cullsNode fetches the frustum again from
	// the new one.
	CullFrustum = nullptr;
}

// Registration and culling.

bool CSceneManager::isCulled(const ISceneNode* node) const
{
	// Without an active camera nothing is culled.
	if (!ActiveCamera || !node)
		return false;
	return cullsNode(node);
}

inline bool CSceneManager::cullsNode(const ISceneNode* node) const
{
	const u32 mode = node->getAutomaticCulling();
	if (mode == EAC_BOX)
	{
		// During registration the active camera's frustum is fetched once
		// per frame; the camera updates it in place.
		const SViewFrustum* frustum = CullFrustum ? CullFrustum : ActiveCamera->getViewFrustum();
		// The node's world box is tested against the frustum's bounding box. A node that misses
		// the frustum but meets that box stays registered.
		return !node->transformedBox().intersectsWithBox(frustum->getBoundingBox());
	}
	// Any other culling mode never culls here.
	return mode == EAC_FRUSTUM_BOX && isOutsideFrustum(node);
}

bool CSceneManager::isOutsideFrustum(const ISceneNode* node) const
{
	core::matrix4 inverse;
	// A transformation without an inverse leaves the node unculled.
	if (!node->getAbsoluteTransformation().getInverse(inverse))
		return false;
	const SViewFrustum* frustum = ActiveCamera->getViewFrustum();
	core::vector3df corners[8];
	node->getBoundingBox().getEdges(corners);
	for (u32 p = 0; p < SViewFrustum::VF_PLANE_COUNT; ++p)
	{
		core::plane3df plane = frustum->Planes[p];
		// The planes move into node-local space, so the eight local corners need no transform.
		inverse.transformPlane(plane);
		bool allInFront = true;
		for (u32 c = 0; c < 8 && allInFront; ++c)
			allInFront = plane.Normal.dotProduct(corners[c]) + plane.D > core::ROUNDING_ERROR_f32;
		if (allInFront)
			return true;
	}
	return false;
}

CSceneManager::DefaultNodeEntry CSceneManager::makeDefaultEntry(ISceneNode* node) const
{
	DefaultNodeEntry entry{node, 0};
	// TextureValue is the address of material 0's first texture, as a number; it stays 0 when the
	// node has no materials.
	if (node->getMaterialCount() > 0)
		if (const video::SMaterial* material = node->getMaterial(0))
			entry.TextureValue = reinterpret_cast<uintptr_t>(material->getTexture(0));
	return entry;
}

CSceneManager::TransparentNodeEntry CSceneManager::makeTransparentEntry(ISceneNode* node) const
{
	// The squared distance from the camera position that drawScene stored.
	return TransparentNodeEntry{node, node->getAbsolutePosition().getDistanceFromSQ(CamWorldPos)};
}

bool CSceneManager::registerForPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
	// Most nodes of a large scene are meshes outside the view, tested
	// against the current box of a node that did not move: that case needs
	// no call and comes first.
	if (node && CullFrustum && (pass == ESNRP_AUTOMATIC || pass == ESNRP_SOLID) &&
		node->getAutomaticCulling() == EAC_BOX)
	{
		// A null box falls through to the full test in registerChecked.
		const core::aabbox3df* box = node->currentTransformedBox();
		if (box && !box->intersectsWithBox(CullFrustum->getBoundingBox()))
		{
			// Counted as one call and one culled node, just as registerChecked would count it.
			++CallCount;
			++CulledCount;
			return false;
		}
	}
	return registerChecked(node, pass);
}

bool CSceneManager::registerChecked(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
	// A null node is not counted at all.
	if (!node)
		return false;

	++CallCount;
	// The passes meshes take come first, and most nodes of a large scene
	// are culled.
	if (pass == ESNRP_AUTOMATIC || pass == ESNRP_SOLID)
	{
		if (ActiveCamera && cullsNode(node))
		{
			++CulledCount;
			return false;
		}
		if (pass == ESNRP_AUTOMATIC)
			registerAutomatic(node);
		else
			SolidNodeList.push_back(makeDefaultEntry(node));
		return true;
	}
	if (registerInOtherPass(node, pass))
		return true;
	// A refusal in the other passes, such as a repeated camera or an unknown pass, counts as
	// culled.
	++CulledCount;
	return false;
}

void CSceneManager::registerAutomatic(ISceneNode* node)
{
	// One walk over the materials gives both the texture key of material 0
	// and the first material with a transparent renderer.
	uintptr_t textureValue = 0;
	const u32 count = node->getMaterialCount();
	for (u32 i = 0; i < count; ++i)
	{
		const video::SMaterial* material = node->getMaterial(i);
		if (!material)
			continue;
		if (i == 0)
			textureValue = reinterpret_cast<uintptr_t>(material->getTexture(0));
		// A negative material type has no renderer, so that material counts as solid.
		video::IMaterialRenderer* renderer = (Driver && material->MaterialType >= 0)
			? Driver->getMaterialRenderer(static_cast<u32>(material->MaterialType))
			: nullptr;
		if (renderer && renderer->isTransparent())
		{
			// One transparent material sends the whole node to the transparent list; material 0
			// solid with material 1 transparent still lands there.
			TransparentNodeList.push_back(makeTransparentEntry(node));
			return;
		}
	}
	// textureValue stays 0 when material 0 is null.
	SolidNodeList.push_back(DefaultNodeEntry{node, textureValue});
}

template <class Entry> void CSceneManager::renderList(const core::array<Entry>& list)
{
	// Sorted lists visit the nodes out of their order in memory: each is
	// loaded a few entries ahead.
	constexpr u32 distance = ISceneNode::PrefetchDistance;
	for (u32 i = 0; i < list.size(); ++i)
	{
		if (i + distance < list.size())
			ISceneNode::prefetchForDrawing(list[i + distance].Node);
		list[i].Node->render();
	}
}

bool CSceneManager::registerInOtherPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
	switch (pass)
	{
	case ESNRP_CAMERA:
		// A camera is accepted once per frame and refused after that; this is how the active
		// camera is turned away when the tree walk reaches it again.
		if (CameraList.linear_search(node) >= 0)
			return false;
		CameraList.push_back(node);
		return true;
	case ESNRP_LIGHT:
	{
		const core::aabbox3df& box = node->getBoundingBox();
		// The key is the squared distance to the camera minus half the squared box diagonal, in
		// f64. A light 10 away with a diagonal of 4 gets 100 - 8 = 92, so larger lights sort as
		// nearer.
		const f64 distance = (f64)node->getAbsolutePosition().getDistanceFromSQ(CamWorldPos) -
			0.5 * (f64)(box.MaxEdge - box.MinEdge).getLengthSQ();
		LightList.push_back(DistanceNodeEntry{node, distance});
		return true;
	}
	case ESNRP_SKY_BOX:
		// Sky boxes and transparent effects are never culled.
		SkyBoxList.push_back(node);
		return true;
	case ESNRP_SHADOW:
		if (isCulled(node))
			return false;
		ShadowNodeList.push_back(node);
		return true;
	case ESNRP_TRANSPARENT:
		if (isCulled(node))
			return false;
		TransparentNodeList.push_back(makeTransparentEntry(node));
		return true;
	case ESNRP_TRANSPARENT_EFFECT:
		TransparentEffectNodeList.push_back(node);
		return true;
	default:
		return false;
	}
}

// The frame.

void CSceneManager::drawScene(ISceneDrawHook* hook, const core::matrix4* projection2D)
{
	if (!Driver)
		return;

	const u32 now = getTime();
	// Set once, at the first frame whose time is non-zero.
	if (SceneStartTime == 0)
		SceneStartTime = now;

	CallCount = 0;
	CulledCount = 0;
	DrawnCount = 0;

	const core::matrix4 identity;
	Driver->setTransform(video::ETS_PROJECTION, identity);
	Driver->setTransform(video::ETS_VIEW, identity);
	Driver->setTransform(video::ETS_WORLD, identity);
	for (s32 i = video::ETS_TEXTURE_0; i <= video::ETS_TEXTURE_3; ++i)
		Driver->setTransform(static_cast<video::E_TRANSFORMATION_STATE>(i), identity);
	// Read from Parameters each frame, so a change takes effect at the next frame.
	Driver->setAllowZWriteOnTransparent(Parameters->getAttributeAsBool("Allow_ZWrite_On_Transparent"));

	// Keep the manager alive for the frame: a node's animator may drop the
	// last outside reference (for example by switching scenes).
	grab();

	animateTree(now);

	// The active camera registers first: it computes its view, and its
	// visible children register with it, so that what a camera carries is
	// drawn even when the camera hangs outside the root's tree. When the
	// tree traversal reaches the camera again, the camera itself is refused
	// and its children register a second time. The camera position is
	// stored only after the camera registered, so children registering with
	// it are measured from (0, 0, 0).
	CamWorldPos.set(0.0f, 0.0f, 0.0f);
	// Fetched once for registration, for the fast path in registerForPass and for cullsNode.
	CullFrustum = ActiveCamera ? ActiveCamera->getViewFrustum() : nullptr;
	if (ActiveCamera)
	{
		ActiveCamera->registerForRendering();
		CamWorldPos = ActiveCamera->getAbsolutePosition();
	}
	registerForRendering();
	// Cleared so that culling outside registration fetches the frustum from the camera again.
	CullFrustum = nullptr;

	CurrentRenderPass = ESNRP_CAMERA;
	for (u32 i = 0; i < CameraList.size(); ++i)
		CameraList[i]->render();
	CameraList.set_used(0);

	CurrentRenderPass = ESNRP_LIGHT;
	// Dynamic lights of the previous frame are cleared before this frame's lights render.
	Driver->deleteAllDynamicLights();
	Driver->setAmbientLight(AmbientLight);
	heapSort(LightList);
	// Only as many lights render as the driver allows, taken from the front of the sorted list.
	// With 12 registered and a limit of 8, the 4 that sort last are left out.
	const u32 lightCount = std::min(Driver->getMaximalDynamicLightAmount(), LightList.size());
	for (u32 i = 0; i < lightCount; ++i)
		LightList[i].Node->render();
	// Lights left out are cleared from the list as well.
	LightList.set_used(0);

	CurrentRenderPass = ESNRP_SKY_BOX;
	for (u32 i = 0; i < SkyBoxList.size(); ++i)
		SkyBoxList[i]->render();
	SkyBoxList.set_used(0);

	CurrentRenderPass = ESNRP_SOLID;
	heapSort(SolidNodeList);
	renderList(SolidNodeList);
	// DrawnCount counts the solid nodes only.
	DrawnCount = static_cast<s32>(SolidNodeList.size());
	SolidNodeList.set_used(0);

	CurrentRenderPass = ESNRP_SHADOW;
	for (u32 i = 0; i < ShadowNodeList.size(); ++i)
		ShadowNodeList[i]->render();
	// One stencil shadow draw follows all shadow nodes.
	if (!ShadowNodeList.empty())
		Driver->drawStencilShadow(true, ShadowColor, ShadowColor, ShadowColor, ShadowColor);
	ShadowNodeList.set_used(0);

	// The hook runs after shadows and before transparent nodes.
	if (hook)
		hook->onDraw(Driver);

	CurrentRenderPass = ESNRP_TRANSPARENT;
	heapSort(TransparentNodeList);
	renderList(TransparentNodeList);
	TransparentNodeList.set_used(0);

	if (!TransparentEffectNodeList.empty())
	{
		CurrentRenderPass = ESNRP_TRANSPARENT_EFFECT;
		// The 2D projection is set only when given, and reset to identity afterwards.
		if (projection2D)
			Driver->set2DTransform(true, *projection2D);
		for (u32 i = 0; i < TransparentEffectNodeList.size(); ++i)
			TransparentEffectNodeList[i]->render();
		if (projection2D)
			Driver->set2DTransform(false, identity);
		TransparentEffectNodeList.set_used(0);
	}

	// Due deletions run after all drawing, so no node leaves while a pass list still holds it.
	processDeletionQueue(false);
	CurrentRenderPass = ESNRP_NONE;
	flushStatistics();
	// This may free the manager if something in the frame dropped the last outside reference.
	drop();
}

void CSceneManager::flushStatistics() const
{
	Parameters->setAttribute("culled", CulledCount);
	Parameters->setAttribute("calls", CallCount);
	Parameters->setAttribute("drawn", DrawnCount);
}

io::IAttributes* CSceneManager::getParameters()
{
	// Writes the current counters first, so the returned attributes carry them.
	flushStatistics();
	return Parameters;
}

// Deletion queue.

void CSceneManager::queueForDeletion(ISceneNode* node, u32 delayMs)
{
	if (!node)
		return;
	// The queue holds its own reference until the entry is processed.
	node->grab();
	DeletionList.push_back(SDeletionEntry{node, getTime() + delayMs});
}

void CSceneManager::processDeletionQueue(bool force)
{
	const u32 now = getTime();
	for (u32 i = 0; i < DeletionList.size();)
	{
		// An entry is due only when its time is strictly before now. A delay of 0 queued at time
		// 500 survives a frame at 500 and goes at 501.
		if (!force && !(DeletionList[i].DeletionTime < now))
		{
			++i;
			continue;
		}
		// Take the entry out first: detaching and dropping the node may run
		// code that queues further deletions.
		const SDeletionEntry entry = DeletionList[i];
		// i is not advanced, because the next entry has moved into place i.
		DeletionList.erase(i);
		dropDeletionEntry(entry);
	}
}

void CSceneManager::dropDeletionEntry(const SDeletionEntry& entry)
{
	ISceneNode* node = entry.Node;
	ITriangleSelector* selector = node->getTriangleSelector();
	// Only a selector owned by this node is marked removed, but any selector the node carries
	// leaves the collision world.
	if (selector && selector->getOwnerNode() == node)
		selector->setNodeRemoved(true);
	if (CollisionWorld && selector)
		CollisionWorld->removeSelector(selector);
	node->remove();
	// Releases the reference that queueForDeletion took.
	node->drop();
}

// Events.

bool CSceneManager::postUserEvent(const SEvent& event)
{
	// The active camera sees each event first and can consume it.
	if (ActiveCamera && ActiveCamera->OnEvent(event))
		return true;
	for (u32 i = 0; i < EventReceivers.size();)
	{
		ISceneNodeAnimator* receiver = EventReceivers[i];
		// Held for the call, so a receiver that unregisters itself is not freed mid-call.
		receiver->grab();
		const bool consumed = receiver->OnEvent(event);
		// If the receiver removed itself, the next receiver has moved into place i and would
		// otherwise be skipped.
		if (i < EventReceivers.size() && EventReceivers[i] == receiver)
			++i;
		receiver->drop();
		if (consumed)
			return true;
	}
	return false;
}

s32 CSceneManager::registerEventReceiver(ISceneNodeAnimator* animator)
{
	if (!animator)
		return -1;
	const s32 index = EventReceivers.linear_search(animator);
	// A receiver registered again keeps its index and gains no extra reference.
	if (index >= 0)
		return index;
	animator->grab();
	EventReceivers.push_back(animator);
	return static_cast<s32>(EventReceivers.size() - 1);
}

void CSceneManager::unregisterEventReceiver(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	for (u32 i = 0; i < EventReceivers.size();)
	{
		// Removes every occurrence, dropping one reference for each.
		if (EventReceivers[i] == animator)
		{
			EventReceivers.erase(i);
			animator->drop();
		}
		else
			++i;
	}
}

ITriangleSelector* CSceneManager::createTriangleSelector(const IMesh* mesh, ISceneNode* node)
{
	// Returned with its creation reference, which the caller owns; a null mesh or node gives null.
	return mesh && node ? new CTriangleSelector(mesh, node) : nullptr;
}

ITriangleSelector* CSceneManager::createOctTreeTriangleSelector(const IMesh* mesh, ISceneNode* node,
	s32 minimalPolysPerNode)
{
	return mesh && node ? new COctTreeTriangleSelector(mesh, node, minimalPolysPerNode) : nullptr;
}

ITriangleSelector* CSceneManager::createBoxTriangleSelector(ISceneNode* node)
{
	return node ? new CTriangleBBSelector(node) : nullptr;
}

IMetaTriangleSelector* CSceneManager::createMetaTriangleSelector()
{
	return new CMetaTriangleSelector();
}

ISceneCollisionManager* CSceneManager::getCollisionManager()
{
	// Made on first use: most scenes of a document never ask.
	if (!CollisionManager)
		CollisionManager = new CSceneCollisionManager(this, Driver);
	return CollisionManager;
}

void CSceneManager::setCollisionWorldSelector(IMetaTriangleSelector* selector)
{
	// Grabbed before the old one is dropped, as in setTimer.
	grabIfSet(selector);
	dropIfSet(CollisionWorld);
	CollisionWorld = selector;
}

// Factories.

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	factoryToAdd->grab();
	NodeFactories.push_back(factoryToAdd);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(u32 index)
{
	return index < NodeFactories.size() ? NodeFactories[index] : nullptr;
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	factoryToAdd->grab();
	AnimatorFactories.push_back(factoryToAdd);
}

ISceneNodeAnimatorFactory* CSceneManager::getSceneNodeAnimatorFactory(u32 index)
{
	return index < AnimatorFactories.size() ? AnimatorFactories[index] : nullptr;
}

const c8* CSceneManager::getSceneNodeTypeName(u32 type)
{
	// The newest factory is asked first, as with mesh loaders; getAnimatorTypeName below asks the
	// oldest first.
	for (u32 i = NodeFactories.size(); i-- > 0;)
		if (const c8* name = NodeFactories[i]->getCreateableSceneNodeTypeName(type))
			return name;
	return nullptr;
}

const c8* CSceneManager::getAnimatorTypeName(s32 type)
{
	for (u32 i = 0; i < AnimatorFactories.size(); ++i)
		if (const c8* name = AnimatorFactories[i]->getCreateableSceneNodeAnimatorTypeName(type))
			return name;
	return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent)
{
	for (u32 i = NodeFactories.size(); i-- > 0;)
		if (ISceneNode* node = NodeFactories[i]->addSceneNode(sceneNodeTypeName, parent))
			return node;
	return nullptr;
}

ISceneManager* CSceneManager::createSiblingManager()
{
	// The sibling shares the driver, file system, cursor, GUI and mesh cache, each grabbed by its
	// constructor, and it gets the same timer.
	CSceneManager* manager = new CSceneManager(Driver, FileSystem, CursorControl, GUIEnvironment, MeshCache);
	manager->setTimer(Timer);
	return manager;
}

// Attributes of the manager itself.

void CSceneManager::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// Id and name are written only when the options ask for engine names.
	if (io::usesEngineNames(options))
	{
		out->addInt("Id", getId());
		out->addString("Name", Name.c_str());
	}
	out->addColorf("AmbientLight", AmbientLight);
	out->addColor("BackgroundColor", BackgroundColor);
}

void CSceneManager::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (io::usesEngineNames(options))
	{
		setId(in->getAttributeAsInt("Id"));
		Name = in->getAttributeAsString("Name");
	}
	AmbientLight = in->getAttributeAsColorf("AmbientLight");
	BackgroundColor = in->getAttributeAsColor("BackgroundColor");

	// Reading also resets the manager's own node state: identity transform, visible, box culling
	// and no debug data.
	setPosition(core::vector3df(0, 0, 0));
	setRotation(core::vector3df(0, 0, 0));
	setScale(core::vector3df(1, 1, 1));
	setVisible(true);
	setAutomaticCulling(EAC_BOX);
	setDebugDataVisible(0);
	updateAbsoluteTransformation();
}

ISceneManager* createBuiltInSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment, ITimer* timer)
{
	// The caller owns the returned manager; setTimer grabs the timer.
	CSceneManager* manager = new CSceneManager(driver, fileSystem, cursorControl, guiEnvironment);
	manager->setTimer(timer);
	return manager;
}
} // namespace orv::scene
