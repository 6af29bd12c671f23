// The sky box node of documents ("ksky"): a mesh node whose mesh holds six
// buffers, one per cube face, drawn in the sky box pass around the camera so
// that it never comes nearer, whatever the camera does.
#pragma once

#include "content/CKelvMeshSceneNode.h"

namespace orv::kelv
{
class CKelvSkyBoxSceneNode : public CKelvMeshSceneNode
{
public:
	CKelvSkyBoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
		const core::vector3df& position);

	u32 getType() const override;
	void registerForRendering() override;
	//! With an orthogonal camera the one face the view looks at fills the
	//! screen; otherwise the six faces are drawn centred on the camera.
	void render() override;

	ISceneNode* clone(ISceneNode* newParent = nullptr, scene::ISceneManager* newManager = nullptr,
		scene::ISceneChangeObserver* observer = nullptr) override;

	//! The face an orthogonal camera looking along viewDirection shows: +x 0,
	//! -x 2, +y 4, -y 5, +z 1, -z 3, by the largest absolute component.
	static u32 faceSeenAlong(const core::vector3df& viewDirection);
};
} // namespace orv::kelv
