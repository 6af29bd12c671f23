// The scenes of a document. Every scene owns its own scene manager holding
// its node tree, so switching scenes only changes which manager is animated
// and drawn, and a scene keeps its state while it is not shown.
// CKelv3DScene is a scene of nodes; CKelvPanoramaScene a textured cube seen
// from inside, with hotspot nodes.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/vector3d.h"

namespace orv
{
namespace scene
{
class ISceneManager;
class ISceneNode;
class IMetaTriangleSelector;
class CKelvCameraSceneNode;
} // namespace scene
namespace video
{
class ITexture;
}
} // namespace orv

namespace orv::kelv
{
class CKelvDeserializer;
class CKelvMeshSceneNode;
class IKelvBehaviorReader;

//! Meshes of up to this many triangles get a plain triangle selector.
constexpr s32 KELV_PLAIN_SELECTOR_MAX_POLYGONS = 64;
//! The smallest number of triangles an oct-tree node of a larger mesh keeps.
constexpr s32 KELV_OCTREE_MIN_POLYGONS_PER_NODE = 32;

class CKelvScene : public virtual IReferenceCounted
{
public:
	//! Grabs the manager (may be null).
	explicit CKelvScene(scene::ISceneManager* manager);
	~CKelvScene() override;

	//! 0 for 3D scenes, 1 for panorama scenes.
	virtual u32 getSceneType() const = 0;
	//! Removes every node below the scene manager's root.
	virtual void resetContent();
	//! Reads the scene's sub-chunks; the scene chunk's header and type have
	//! been read. When reloading, the name, colour and the values the scene
	//! keeps from its first load are passed over. Behaviour chunks go to
	//! `behaviors` (skipped when null).
	virtual void load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors = nullptr);

	const core::stringc& getName() const { return Name; }
	void setName(const core::stringc& name) { Name = name; }
	scene::ISceneManager* getSceneManager() const { return SceneManager; }
	//! Drops the old manager, grabs the new one.
	void setSceneManager(scene::ISceneManager* manager);
	//! The manager's background colour, 0 without a manager.
	video::SColor getBackgroundColor() const;

	//! The mesh nodes that take part in collisions: mesh nodes ("kmsh") with
	//! the collision switch on and a mesh, in depth-first order.
	void collectCollisionNodes(core::array<CKelvMeshSceneNode*>& out) const;
	//! The collision world of the scene (one reference for the caller; null
	//! without a scene manager): a selector for each node of
	//! collectCollisionNodes, a plain one for meshes of up to 64 triangles
	//! and an oct-tree one above. With assignToNodes, a node without a
	//! selector of its own gets its one.
	scene::IMetaTriangleSelector* buildCollisionWorld(bool assignToNodes);
	//! The first camera ("kcam") whose active flag is set; null if none.
	scene::CKelvCameraSceneNode* findActiveCamera() const;

protected:
	//! Reads the name chunk (26) that should come first; another chunk is
	//! stepped back over and left for the scene's own loop.
	void readNameRecord(CKelvDeserializer& in, bool reloading);

	core::stringc Name;
	scene::ISceneManager* SceneManager = nullptr;
};

//! Scene options of record 24; kept, not used by the player.
struct SKelvSceneOptions
{
	u32 Value1 = 4;
	u32 Value2 = 256;
	u32 Value3 = 1000;
	f32 Value4 = 0.8f;
	u32 Value5 = 1;
	bool Switch1 = false;
	bool Switch2 = true;
};

class CKelv3DScene : public CKelvScene
{
public:
	using CKelvScene::CKelvScene;

	u32 getSceneType() const override { return 0; }
	void load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors = nullptr) override;

	//! Where the player puts the camera it creates for a scene without one.
	const core::vector3df& getDefaultCameraPosition() const { return DefaultCameraPosition; }
	const core::vector3df& getDefaultCameraTarget() const { return DefaultCameraTarget; }
	const SKelvSceneOptions& getOptions() const { return Options; }

private:
	core::vector3df DefaultCameraPosition = core::vector3df(0, 0, 0);
	core::vector3df DefaultCameraTarget = core::vector3df(0, 0, 0);
	SKelvSceneOptions Options;
	//! Not stored in documents.
	bool FurtherSwitch = true;
};

class CKelvPanoramaScene : public CKelvScene
{
public:
	using CKelvScene::CKelvScene;
	~CKelvPanoramaScene() override;

	u32 getSceneType() const override { return 1; }
	//! Removes every node, then builds the panorama cube: six quads of half
	//! size 50 around the origin, each its own mesh buffer.
	void resetContent() override;
	void load(CKelvDeserializer& in, bool reloading, IKelvBehaviorReader* behaviors = nullptr) override;

	scene::ISceneNode* getPanoramaNode() const { return PanoramaNode; }
	const core::array<scene::ISceneNode*>& getHotspots() const { return Hotspots; }
	video::ITexture* getPanoramaTexture() const { return PanoramaTexture; }

	//! Record 1002.
	u32 Values1002[2] = {32, 32};
	//! Record 1005.
	u32 Values1005[2] = {1, 100};
	bool Switch1005 = true;

private:
	void setPanoramaNode(scene::ISceneNode* node);
	void clearHotspots();

	scene::ISceneNode* PanoramaNode = nullptr;
	core::array<scene::ISceneNode*> Hotspots;
	video::ITexture* PanoramaTexture = nullptr;
};
} // namespace orv::kelv
