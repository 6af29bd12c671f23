/*
 * Hands the camera that the record's id names to the control interface, which makes it active
 * later rather than at once.
 */
#include "actions/CVNActionSetActiveCamera.h"

#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::kelv
{
void CVNActionSetActiveCamera::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	if (!current || !manager || Record.CameraId == -1)
		return;
	scene::ISceneNode* node = manager->findNodeById(Record.CameraId);
	IVNControlInterface* control = getVNControlInterface();
	// An id that matches no node, or a node that is not a camera, changes nothing.
	if (control && isVNCameraNode(node))
		control->setActiveCameraDeferred(static_cast<scene::ICameraSceneNode*>(node));
}
} // namespace orv::kelv
