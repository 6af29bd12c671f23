/*
 * Moves a node along a named path node's spline over TimeNeeded milliseconds. animate resolves the
 * path by name on demand and turns the elapsed time into a parameter t, where 0 is the first point
 * and 1 the end. It then places the node at the spline point carried into world space. Past the
 * end of an open path, handleEnd chooses between wrapping, stopping, switching the active camera,
 * and running the end action list repeatedly or once. A camera can be held at the first point
 * until it is active, and turnAlongPath aims a camera's target, or rotates any other node, toward
 * a point just ahead.
 */
#include "behaviors/CKelvAnimatorFollowPath.h"

#include <cmath>

#include "behaviors/KelvPathSpline.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvPathSceneNode.h"
#include "document/KelvRecordTags.h"
#include "engine/core/orvMath.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
constexpr u32 EndList = 0;
} // namespace

CKelvAnimatorFollowPath::CKelvAnimatorFollowPath(ISceneManager* manager) : CKelvAnimatorBase(manager, 1)
{
	setDebugName("CKelvAnimatorFollowPath");
}

CKelvAnimatorFollowPath::~CKelvAnimatorFollowPath()
{
	// Releases the reference held on the path node.
	setPathNode(nullptr);
}

void CKelvAnimatorFollowPath::setPathNode(kelv::CKelvPathSceneNode* path)
{
	// Setting the same path keeps the timing. A new path, or none, resets StartTime to 0, which
	// animate later replaces.
	if (path == PathNode)
		return;
	if (path)
		path->grab();
	if (PathNode)
		PathNode->drop();
	PathNode = path;
	StartTime = 0;
}

void CKelvAnimatorFollowPath::lookUpPath()
{
	// A failed lookup is never tried again, so a path created later under that name is not found.
	if (LookupFailed || PathName.empty())
		return;
	ISceneNode* found = Manager->findNodeByName(PathName.c_str());
	// Only a node of path type whose dynamic type matches is accepted.
	auto* path = found && found->getType() == kelv::EKNODE_PATH ? dynamic_cast<kelv::CKelvPathSceneNode*>(found)
	                                                             : nullptr;
	if (path)
		setPathNode(path);
	else
		LookupFailed = true;
}

core::vector3df CKelvAnimatorFollowPath::pointAt(f32 t) const
{
	core::vector3df point =
		getKelvPathPoint(PathNode->getPoints(), PathNode->getTightness(), PathNode->isClosedCircle(), t);
	// Spline points are in the path's local space; its absolute transformation carries them into
	// world space.
	PathNode->getAbsoluteTransformation().transformVect(point);
	return point;
}

void CKelvAnimatorFollowPath::animate(ISceneNode* node, u32 timeMs)
{
	if (!node || !Manager || TimeNeeded == 0)
		return;
	// The first frame on a new node only records the node and whether it is a camera; movement
	// begins on the next frame.
	if (node != LastNode)
	{
		LastNode = node;
		NodeIsCamera = node->getType() == KELV_CAMERA_TYPE;
		return;
	}
	lookUpPath();
	if (!PathNode)
		return;

	if (NodeIsCamera && OnlyMoveWhenCameraActive)
	{
		if (Manager->getActiveCamera() != node)
		{
			// An inactive camera waits at the path's first point, and its timing restarts once it
			// becomes active.
			if (!PathNode->getPoints().empty())
				node->setPosition(pointAt(0.0f));
			CameraWasInactive = true;
			return;
		}
		const bool wasInactive = CameraWasInactive;
		CameraWasInactive = false;
		if (StartTime == 0 || wasInactive)
			StartTime = timeMs;
	}
	if (StartTime == 0)
		StartTime = Manager->getSceneStartTime();

	// Example: TimeNeeded 5000, TimeDisplacement 1000 and 4000 ms since the start give t = 1.0;
	// one millisecond more gives t just above 1, which goes to handleEnd on an open path. A closed
	// path passes any t straight to the spline.
	const u32 elapsed = timeMs + static_cast<u32>(TimeDisplacement) - StartTime;
	f32 t = static_cast<f32>(elapsed) / static_cast<f32>(TimeNeeded);
	if (t > 1.0f && !PathNode->isClosedCircle())
		t = handleEnd(node, t);
	else
		CameraSwitched = false;

	const core::vector3df position = pointAt(t);
	node->setPosition(position);
	if (LookIntoMovementDirection && !PathNode->getPoints().empty())
		turnAlongPath(node, position, t);
}

f32 CKelvAnimatorFollowPath::handleEnd(ISceneNode* node, f32 t)
{
	switch (WhenEndReached)
	{
	case 0:
		// Wraps around: t 2.3 becomes 0.3.
		return std::fmod(t, 1.0f);
	case 2:
		if (!CameraSwitched)
		{
			// Switches only once per stay past the end, and never in the editor.
			CameraSwitched = true;
			ISceneNode* camera = CameraName.empty() ? nullptr : Manager->findNodeByName(CameraName.c_str());
			if (camera && camera->getType() == KELV_CAMERA_TYPE && !isEditor())
				Manager->setActiveCamera(static_cast<ICameraSceneNode*>(camera));
		}
		return 1.0f;
	case 3:
		// Runs the list at most once per whole unit of t since its last run, then wraps as in case
		// 0. Example: a run at t 1.01 records it, and the next run needs t above 2.01.
		if (t > LastActionPass + 1.0f && getActionList(EndList) && !isEditor())
		{
			LastActionPass = t;
			runActionList(EndList, node);
		}
		return std::fmod(t, 1.0f);
	case 4:
		if (!EndActionDone)
		{
			// EndActionDone is not reset anywhere in this class, so the list runs once for the
			// behaviour's lifetime.
			EndActionDone = true;
			if (!isEditor())
				runActionList(EndList, node);
		}
		return 1.0f;
	default:
		// Any other value, 1 included, stops at the end.
		return 1.0f;
	}
}

void CKelvAnimatorFollowPath::turnAlongPath(ISceneNode* node, const core::vector3df& position, f32 t)
{
	// The direction comes from a point 0.001 further along; a zero difference leaves the node as
	// it is.
	const core::vector3df ahead = pointAt(t + 0.001f);
	core::vector3df d = ahead - position;
	if (d.equals(core::vector3df(0, 0, 0), 0.000001f))
		return;
	d.setLength(100.0f);
	if (NodeIsCamera)
	{
		// A camera keeps its position and looks 100 units ahead along the path.
		static_cast<ICameraSceneNode*>(node)->setTarget(position + d);
		return;
	}
	core::matrix4 turn;
	turn.setRotationDegrees(d.getHorizontalAngle());
	core::matrix4 extra;
	extra.setRotationDegrees(AdditionalRotation);
	// The extra rotation is composed with the facing rotation through the matrix product before
	// being turned back into Euler degrees.
	node->setRotation((turn * extra).getRotationDegrees());
}

ISceneNodeAnimator* CKelvAnimatorFollowPath::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy shares the path node, with its own reference, and the path name. Record fields such
	// as TimeNeeded, the end mode and timing are not copied and stay at their defaults.
	auto* copy = new CKelvAnimatorFollowPath(newManager ? newManager : Manager);
	copy->setPathNode(PathNode);
	copy->PathName = PathName;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorFollowPath::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvFollowPathRecord>();
	if (!r)
		return;
	TimeNeeded = r->TimeNeeded;
	LookIntoMovementDirection = r->LookIntoMovementDirection;
	PathName = r->PathToFollow;
	OnlyMoveWhenCameraActive = r->OnlyMoveWhenCameraActive;
	AdditionalRotation = r->AdditionalRotation;
	WhenEndReached = r->WhenEndReached;
	CameraName = r->Camera;
	TimeDisplacement = r->TimeDisplacement;
	// The end action list is rebuilt from the record on each apply.
	setActionList(EndList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
