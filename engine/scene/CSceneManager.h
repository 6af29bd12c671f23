// The scene manager and root node of a scene. See ISceneManager for the
// frame; the render lists are arrays emptied (not freed) after each pass, so
// a steady scene draws without allocating.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"

namespace orv::io
{
class CAttributes;
}

namespace orv::scene
{
class CMeshManipulator;
struct SViewFrustum;

class CSceneManager : public ISceneManager, public ISceneNode
{
public:
	//! Takes a reference on every non-null argument; creates a mesh cache
	//! when none is given.
	CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem, gui::ICursorControl* cursorControl,
		gui::IGUIEnvironment* guiEnvironment, IMeshCache* meshCache = nullptr);
	~CSceneManager() override;

	// ISceneManager
	IAnimatedMesh* getMesh(io::IReadFile* file) override;
	IAnimatedMesh* getMesh(const c8* filename) override;
	IMeshCache* getMeshCache() override { return MeshCache; }
	video::IVideoDriver* getVideoDriver() override { return Driver; }
	io::IFileSystem* getFileSystem() override { return FileSystem; }
	gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }
	gui::ICursorControl* getCursorControl() override { return CursorControl; }
	IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1), bool alsoAddIfMeshPointerZero = false) override;
	ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& lookat = core::vector3df(0, 0, 100), s32 id = -1) override;
	ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) override;
	ISceneNode* getRoot() override { return this; }
	ISceneNode* findNodeById(s32 id, ISceneNode* start = nullptr) override;
	ISceneNode* findNodeByName(const c8* name, ISceneNode* start = nullptr) override;
	ISceneNode* findNodeByType(u32 type, ISceneNode* start = nullptr) override;
	void findNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start = nullptr) override;
	ICameraSceneNode* getActiveCamera() const override { return ActiveCamera; }
	void setActiveCamera(ICameraSceneNode* camera) override;
	void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) override { ShadowColor = color; }
	video::SColor getShadowColor() const override { return ShadowColor; }
	bool registerForPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC) override;
	void drawScene(ISceneDrawHook* hook = nullptr, const core::matrix4* projection2D = nullptr) override;
	void addMeshLoader(IMeshLoader* loader) override;
	IMeshManipulator* getMeshManipulator() override;
	void queueForDeletion(ISceneNode* node, u32 delayMs = 0) override;
	void processDeletionQueue(bool force = false) override;
	bool postUserEvent(const SEvent& event) override;
	void clear() override { removeAll(); }
	io::IAttributes* getParameters() override;
	E_SCENE_NODE_RENDER_PASS getCurrentRenderPass() const override { return CurrentRenderPass; }
	ISceneNodeFactory* getDefaultSceneNodeFactory() override { return getSceneNodeFactory(0); }
	void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) override;
	u32 getRegisteredSceneNodeFactoryCount() const override { return NodeFactories.size(); }
	ISceneNodeFactory* getSceneNodeFactory(u32 index) override;
	ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override
	{
		return getSceneNodeAnimatorFactory(0);
	}
	void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) override;
	u32 getRegisteredSceneNodeAnimatorFactoryCount() const override { return AnimatorFactories.size(); }
	ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) override;
	const c8* getSceneNodeTypeName(u32 type) override;
	const c8* getAnimatorTypeName(s32 type) override;
	ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent = nullptr) override;
	ISceneManager* createSiblingManager() override;
	void setAmbientLight(const video::SColorf& ambientColor) override { AmbientLight = ambientColor; }
	const video::SColorf& getAmbientLight() const override { return AmbientLight; }
	void setBackgroundColor(video::SColor color) override { BackgroundColor = color; }
	video::SColor getBackgroundColor() const override { return BackgroundColor; }
	u32 getSceneStartTime() const override { return SceneStartTime; }
	s32 registerEventReceiver(ISceneNodeAnimator* animator) override;
	void unregisterEventReceiver(ISceneNodeAnimator* animator) override;
	ITriangleSelector* createTriangleSelector(const IMesh* mesh, ISceneNode* node) override;
	ITriangleSelector* createOctTreeTriangleSelector(const IMesh* mesh, ISceneNode* node,
		s32 minimalPolysPerNode = 32) override;
	ITriangleSelector* createBoxTriangleSelector(ISceneNode* node) override;
	IMetaTriangleSelector* createMetaTriangleSelector() override;
	ISceneCollisionManager* getCollisionManager() override;
	void setCollisionWorldSelector(IMetaTriangleSelector* selector) override;
	IMetaTriangleSelector* getCollisionWorldSelector() const override { return CollisionWorld; }
	void setTimer(ITimer* timer) override;
	ITimer* getTimer() const override { return Timer; }

	//! Input events from the device: the same as postUserEvent.
	bool OnEvent(const SEvent& event) override { return postUserEvent(event); }

	// ISceneNode: the root draws nothing and has a fixed box.
	void render() override {}
	const core::aabbox3df& getBoundingBox() const override { return RootBox; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! True when the node would be culled against the active camera.
	bool isCulled(const ISceneNode* node) const;

private:
	struct DistanceNodeEntry
	{
		ISceneNode* Node;
		f64 Distance;
		bool operator<(const DistanceNodeEntry& other) const { return Distance < other.Distance; }
	};

	struct DefaultNodeEntry
	{
		ISceneNode* Node;
		//! Identity of the texture in layer 0 of material 0.
		uintptr_t TextureValue;
		bool operator<(const DefaultNodeEntry& other) const { return TextureValue < other.TextureValue; }
	};

	struct TransparentNodeEntry
	{
		ISceneNode* Node;
		f32 Distance;
		//! Farthest first.
		bool operator<(const TransparentNodeEntry& other) const { return Distance > other.Distance; }
	};

	struct SDeletionEntry
	{
		ISceneNode* Node;
		u32 DeletionTime;
	};

	u32 getTime() const;
	//! isCulled for a node, with an active camera.
	bool cullsNode(const ISceneNode* node) const;
	//! The frustum box test: some frustum plane has the whole local box in
	//! front of it.
	bool isOutsideFrustum(const ISceneNode* node) const;
	//! Appends node, not culled, to the list the automatic pass chooses: the
	//! transparent one when some material has a transparent renderer.
	void registerAutomatic(ISceneNode* node);
	//! Renders the nodes of a sorted list in order.
	template <class Entry> void renderList(const core::array<Entry>& list);
	//! registerForPass after its shortcut for culled still meshes.
	bool registerChecked(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass);
	//! registerForPass for the passes other than automatic and solid, after
	//! counting the call; false when refused.
	bool registerInOtherPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass);
	DefaultNodeEntry makeDefaultEntry(ISceneNode* node) const;
	TransparentNodeEntry makeTransparentEntry(ISceneNode* node) const;
	//! Writes the frame counters into the parameters bag.
	void flushStatistics() const;
	void dropDeletionEntry(const SDeletionEntry& entry);

	video::IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	gui::IGUIEnvironment* GUIEnvironment;
	gui::ICursorControl* CursorControl;
	IMetaTriangleSelector* CollisionWorld = nullptr;
	ISceneCollisionManager* CollisionManager = nullptr;

	core::array<ISceneNode*> CameraList;
	core::array<DistanceNodeEntry> LightList;
	core::array<ISceneNode*> ShadowNodeList;
	core::array<ISceneNode*> SkyBoxList;
	core::array<DefaultNodeEntry> SolidNodeList;
	core::array<ISceneNode*> TransparentEffectNodeList;
	core::array<TransparentNodeEntry> TransparentNodeList;

	core::array<IMeshLoader*> MeshLoaderList;
	core::array<SDeletionEntry> DeletionList;
	core::array<ISceneNodeFactory*> NodeFactories;
	core::array<ISceneNodeAnimatorFactory*> AnimatorFactories;
	core::array<ISceneNodeAnimator*> EventReceivers;

	ICameraSceneNode* ActiveCamera = nullptr;
	//! The active camera's frustum while the tree registers; null otherwise
	//! (and whenever the active camera changes).
	const SViewFrustum* CullFrustum = nullptr;
	core::vector3df CamWorldPos = core::vector3df(0.0f, 0.0f, 0.0f);
	video::SColor ShadowColor = video::SColor(150, 0, 0, 0);
	video::SColorf AmbientLight = video::SColorf(0.0f, 0.0f, 0.0f, 0.0f);
	video::SColor BackgroundColor = video::SColor(128, 65, 65, 65);
	io::CAttributes* Parameters;
	IMeshCache* MeshCache;
	CMeshManipulator* MeshManipulator;
	ITimer* Timer = nullptr;
	E_SCENE_NODE_RENDER_PASS CurrentRenderPass = ESNRP_NONE;
	u32 SceneStartTime = 0;

	// Frame statistics, kept here and written into Parameters on access.
	s32 CallCount = 0;
	s32 CulledCount = 0;
	s32 DrawnCount = 0;

	core::aabbox3df RootBox = core::aabbox3df(-1, -1, -1, 1, 1, 1);
};

//! A new scene manager with a new mesh cache (one reference for the caller).
ISceneManager* createBuiltInSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment, ITimer* timer = nullptr);
} // namespace orv::scene
