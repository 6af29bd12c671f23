/*
 * Draws the sky box mesh node during the scene manager's sky box pass. registerForRendering queues
 * the visible node for that pass and then lets the base class continue. render either stretches
 * the one face an orthogonal camera looks at over the whole render target, or draws every mesh
 * buffer with its material, centred on the camera and scaled between its near and far planes.
 * clone builds a new node and copies this one into it through the shared mesh node helpers.
 */
#include "content/CKelvSkyBoxSceneNode.h"

#include <cmath>

#include "content/KelvNodeAttributes.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
CKelvSkyBoxSceneNode::CKelvSkyBoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: CKelvMeshSceneNode(parent, manager, id, position)
{
	setDebugName("CKelvSkyBoxSceneNode");
	animatesLikeBase<CKelvSkyBoxSceneNode>();
}

u32 CKelvSkyBoxSceneNode::getType() const
{
	return EKNODE_SKY_BOX;
}

void CKelvSkyBoxSceneNode::registerForRendering()
{
	if (!isVisible())
		return;
	if (getSceneManager())
		getSceneManager()->registerForPass(this, scene::ESNRP_SKY_BOX);
	ISceneNode::registerForRendering();
}

// Ties go to x first, then y. For example, (3, -3, 1) picks x and gives 0, and (0, -2, 2) picks y
// and gives 5.
u32 CKelvSkyBoxSceneNode::faceSeenAlong(const core::vector3df& viewDirection)
{
	core::vector3df v = viewDirection;
	v.normalize();
	const f32 ax = std::fabs(v.X), ay = std::fabs(v.Y), az = std::fabs(v.Z);
	if (ax >= ay && ax >= az)
		return v.X > 0 ? 0 : 2;
	if (ay >= az)
		return v.Y > 0 ? 4 : 5;
	return v.Z > 0 ? 1 : 3;
}

void CKelvSkyBoxSceneNode::render()
{
	scene::ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	scene::ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
	scene::IMesh* mesh = getMesh();
	if (!driver || !camera || !mesh)
		return;

	if (camera->isOrthogonal())
	{
		// The face number serves as both mesh buffer index and material index, so both counts must
		// exceed it.
		const u32 face = faceSeenAlong(camera->getTarget() - camera->getAbsolutePosition());
		if (face >= mesh->getMeshBufferCount() || face >= getMaterialCount())
			return;
		const video::ITexture* texture = getMaterial(face)->getTexture(0);
		if (!texture)
			return;
		const core::dimension2du& screen = driver->getCurrentRenderTargetSize();
		const core::dimension2du& size = texture->getOriginalSize();
		// The whole texture is stretched over the whole target, whatever the two aspect ratios
		// are.
		driver->draw2DImage(texture, core::recti(0, 0, (s32)screen.Width, (s32)screen.Height),
			core::recti(0, 0, (s32)size.Width, (s32)size.Height));
		return;
	}

	core::matrix4 world = getAbsoluteTransformation();
	// Only the translation is replaced, so the node's rotation still applies while the cube stays
	// centred on the eye.
	world.setTranslation(camera->getAbsolutePosition());
	// With near 1 and far 1000 the scale is 500.5, so a vertex one unit from the centre lands
	// midway between the clip planes.
	const f32 scale = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
	core::matrix4 scaling;
	scaling.setScale(core::vector3df(scale, scale, scale));
	// The scaling is applied to the vertices before the world transform.
	driver->setTransform(video::ETS_WORLD, world * scaling);
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		const video::SMaterial* material = getMaterial(i);
		// Buffers without a material of the same index are skipped.
		if (!buffer || !material)
			continue;
		driver->setMaterial(*material);
		driver->drawMeshBuffer(buffer);
	}
}

scene::ISceneNode* CKelvSkyBoxSceneNode::clone(
	ISceneNode* newParent, scene::ISceneManager* newManager, scene::ISceneChangeObserver* observer)
{
	(void)observer;
	// The observer is not used by this node.
	kelvCloneTarget(*this, newParent, newManager);
	auto* node = new CKelvSkyBoxSceneNode(newParent, newManager, getId(), getPosition());
	copyInto(node, newManager);
	return finishKelvClone(node);
}
} // namespace orv::kelv
