// The collision manager of a scene manager: line and ellipsoid queries
// against triangle selectors, screen rays and projections through a camera,
// and picking nodes by their bounding boxes. All queries share one triangle
// array, grown to the largest selector asked and then reused.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/CEllipsoidSweep.h"
#include "engine/scene/ISceneCollisionManager.h"

namespace orv::video
{
class IVideoDriver;
}

namespace orv::scene
{
class ISceneManager;

class CSceneCollisionManager : public ISceneCollisionManager
{
public:
	//! Keeps a pointer to the manager (which owns this object) and a
	//! reference on the driver.
	CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver);
	~CSceneCollisionManager() override;
	CSceneCollisionManager(const CSceneCollisionManager&) = delete;
	CSceneCollisionManager& operator=(const CSceneCollisionManager&) = delete;

	bool getCollisionPoint(const core::line3df& line, const ITriangleSelector* selector,
		core::vector3df& outCollisionPoint, core::triangle3df& outTriangle, bool frontFacesOnly = false) override;
	core::vector3df collideAndSlide(const ITriangleSelector* selector, const core::vector3df& position,
		const core::vector3df& radius, const core::vector3df& velocity, core::triangle3df& outTriangle,
		bool& outFalling, f32 slidingSpeed = 0.0005f,
		const core::vector3df& gravity = core::vector3df(0, 0, 0)) override;
	core::line3df rayFromScreen(s32 x, s32 y, ICameraSceneNode* camera = nullptr) override;
	core::position2di screenFromPosition(const core::vector3df& position, ICameraSceneNode* camera = nullptr) override;
	ISceneNode* pickNodeAtScreen(s32 x, s32 y, s32 idMask = 0, bool noDebugObjects = false) override;
	ISceneNode* pickNodeOnRay(const core::line3df& line, s32 idMask = 0, bool noDebugObjects = false) override;
	ISceneNode* pickNodeInView(ICameraSceneNode* camera, s32 idMask = 0, bool noDebugObjects = false) override;

private:
	void pickBelow(ISceneNode* parent, const core::line3df& line, s32 idMask, bool noDebugObjects, f32& best,
		ISceneNode*& result) const;

	ISceneManager* Manager;
	video::IVideoDriver* Driver;
	core::array<core::triangle3df> Triangles;
	CEllipsoidSweep Sweep;
};
} // namespace orv::scene
