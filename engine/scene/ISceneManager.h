// The scene manager: the root of a scene's node tree and the per-scene
// services. Once per frame drawScene animates every node, lets the nodes
// register for render passes (culling them at registration), sorts and draws
// the passes and then removes the nodes whose deletion time has come. The
// device hands it the input events that the application and the GUI leave
// (OnEvent, the same as postUserEvent).
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/scene/IAttributeExchangingObject.h"

namespace orv
{
class ITimer;

namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui

namespace video
{
class IVideoDriver;
}

namespace scene
{
class IAnimatedMesh;
class ICameraSceneNode;
class IMesh;
class IMeshCache;
class IMeshLoader;
class IMeshManipulator;
class IMeshSceneNode;
class IMetaTriangleSelector;
class ISceneCollisionManager;
class ISceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ITriangleSelector;

//! Called by drawScene between the shadow and the transparent passes.
class ISceneDrawHook
{
public:
	virtual ~ISceneDrawHook() = default;
	virtual void onDraw(video::IVideoDriver* driver) = 0;
};

class ISceneManager : public virtual IReferenceCounted, public IEventReceiver
{
public:
	// Meshes.

	//! The cached mesh of the file's name, or the mesh loaded from the file.
	virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;
	//! The cached mesh of that name, or the mesh loaded from the file; null
	//! (and a logged error) when it cannot be opened or read.
	virtual IAnimatedMesh* getMesh(const c8* filename) = 0;
	virtual IMeshCache* getMeshCache() = 0;
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual io::IFileSystem* getFileSystem() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
	//! The device's cursor, or null.
	virtual gui::ICursorControl* getCursorControl() = 0;

	// Stock nodes. Each returns the new node already owned by its parent
	// (null: the root), or null on failure.

	//! Null without a mesh unless alsoAddIfMeshPointerZero is set.
	virtual IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1), bool alsoAddIfMeshPointerZero = false) = 0;
	//! Also makes the new camera the active camera.
	virtual ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& lookat = core::vector3df(0, 0, 100), s32 id = -1) = 0;
	//! A node that draws nothing, for grouping.
	virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;

	virtual ISceneNode* getRoot() = 0;

	// Searches, depth first from start (null: the root), start itself first.

	virtual ISceneNode* findNodeById(s32 id, ISceneNode* start = nullptr) = 0;
	virtual ISceneNode* findNodeByName(const c8* name, ISceneNode* start = nullptr) = 0;
	//! ESNT_ANY matches every node.
	virtual ISceneNode* findNodeByType(u32 type, ISceneNode* start = nullptr) = 0;
	//! Appends every match to outNodes.
	virtual void findNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start = nullptr) = 0;

	virtual ICameraSceneNode* getActiveCamera() const = 0;
	virtual void setActiveCamera(ICameraSceneNode* camera) = 0;
	virtual void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) = 0;
	virtual video::SColor getShadowColor() const = 0;

	//! Adds node to the list of pass; false when it was culled or refused.
	virtual bool registerForPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC) = 0;
	//! Animates, registers, culls, sorts and draws one frame.
	virtual void drawScene(ISceneDrawHook* hook = nullptr, const core::matrix4* projection2D = nullptr) = 0;

	//! Appends a loader and takes a reference; later loaders are asked first.
	virtual void addMeshLoader(IMeshLoader* loader) = 0;
	//! The driver's mesh manipulator, or the scene library's own.
	virtual IMeshManipulator* getMeshManipulator() = 0;

	//! Detaches node at the end of the first frame after now + delayMs.
	virtual void queueForDeletion(ISceneNode* node, u32 delayMs = 0) = 0;
	//! Processes the entries that fell due (all of them when force is set).
	virtual void processDeletionQueue(bool force = false) = 0;
	//! Offers the event to the active camera, then to the registered
	//! event-receiving animators; true when one of them consumed it.
	virtual bool postUserEvent(const SEvent& event) = 0;
	//! Removes every node below the root.
	virtual void clear() = 0;
	//! Frame statistics ("culled", "calls", "drawn") and settings.
	virtual io::IAttributes* getParameters() = 0;
	//! ESNRP_NONE outside drawScene.
	virtual E_SCENE_NODE_RENDER_PASS getCurrentRenderPass() const = 0;

	// Factories.

	virtual ISceneNodeFactory* getDefaultSceneNodeFactory() = 0;
	virtual void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) = 0;
	virtual u32 getRegisteredSceneNodeFactoryCount() const = 0;
	virtual ISceneNodeFactory* getSceneNodeFactory(u32 index) = 0;
	virtual ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() = 0;
	virtual void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) = 0;
	virtual u32 getRegisteredSceneNodeAnimatorFactoryCount() const = 0;
	virtual ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) = 0;
	//! Null when no factory knows the type.
	virtual const c8* getSceneNodeTypeName(u32 type) = 0;
	virtual const c8* getAnimatorTypeName(s32 type) = 0;
	//! A node of the named type under parent, or null.
	virtual ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent = nullptr) = 0;

	//! A new manager (one reference for the caller) sharing this one's
	//! driver, file system, cursor control, GUI environment, mesh cache and
	//! timer.
	virtual ISceneManager* createSiblingManager() = 0;

	virtual void setAmbientLight(const video::SColorf& ambientColor) = 0;
	virtual const video::SColorf& getAmbientLight() const = 0;
	virtual void setBackgroundColor(video::SColor color) = 0;
	virtual video::SColor getBackgroundColor() const = 0;
	//! Engine time of the first drawScene; 0 before it.
	virtual u32 getSceneStartTime() const = 0;

	//! Returns the animator's index in the receiver list; -1 for null.
	virtual s32 registerEventReceiver(ISceneNodeAnimator* animator) = 0;
	virtual void unregisterEventReceiver(ISceneNodeAnimator* animator) = 0;

	// Collision. The create functions return one reference for the caller.

	//! The triangles of the mesh, handed out as the node moves; null when
	//! mesh or node is null.
	virtual ITriangleSelector* createTriangleSelector(const IMesh* mesh, ISceneNode* node) = 0;
	//! The same in an oct-tree of at least minimalPolysPerNode triangles per
	//! tree node; null when mesh or node is null.
	virtual ITriangleSelector* createOctTreeTriangleSelector(const IMesh* mesh, ISceneNode* node,
		s32 minimalPolysPerNode = 32) = 0;
	//! The twelve triangles of the node's bounding box; null for no node.
	virtual ITriangleSelector* createBoxTriangleSelector(ISceneNode* node) = 0;
	//! An empty collection of selectors.
	virtual IMetaTriangleSelector* createMetaTriangleSelector() = 0;
	//! The scene's collision queries.
	virtual ISceneCollisionManager* getCollisionManager() = 0;

	virtual void setCollisionWorldSelector(IMetaTriangleSelector* selector) = 0;
	virtual IMetaTriangleSelector* getCollisionWorldSelector() const = 0;

	//! The engine timer that animation and deletion times come from. Without
	//! one the engine time is 0.
	virtual void setTimer(ITimer* timer) = 0;
	virtual ITimer* getTimer() const = 0;
};
} // namespace scene
} // namespace orv
