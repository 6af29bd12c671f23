/*
 * A document camera that extends the engine camera with a stored bounding box, an "active" flag
 * and an aspect ratio that can follow the screen. AutomaticAspect and Aspect are kept together:
 * useScreenAspect and setDocumentAspect are the only paths that set them, and each rebuilds the
 * projection. Records and attributes round-trip through these paths, where an aspect of 0 or enum
 * entry 0 means automatic. Attributes come in two naming schemes, selected by usesEngineNames:
 * engine names with radians, or the authoring tool's and scripts' names with degrees and an aspect
 * choice.
 */
#include "content/CKelvCameraSceneNode.h"

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
// The names array is null-terminated for the enum attribute calls, and its entries line up by
// index with the values below.
const c8* const KelvAspectRatioNames[] = {
	"Auto (screen resolution)", "4:3", "16:9", "3:2", "2:1", "2.35:1", "1:1", nullptr};
// Entry 0 is 0, the automatic case; the others are the named ratios, for example 1.7777778 for
// 16:9.
const f32 KelvAspectRatioValues[] = {0.0f, 1.3333334f, 1.7777778f, 1.5f, 2.0f, 2.35f, 1.0f};

namespace
{
constexpr f32 FALLBACK_ASPECT = 1.3333334f;
// Degrees per radian, and below it radians per degree.
constexpr f32 TO_DEGREES = 57.29578f;
constexpr f32 TO_RADIANS = 0.017453292f;
} // namespace

CKelvCameraSceneNode::CKelvCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
	const core::vector3df& position, const core::vector3df& lookat)
	: CCameraSceneNode(parent, manager, id, position, lookat)
{
}

void CKelvCameraSceneNode::registerForRendering()
{
	// Box culling is forced again at each registration, overriding any other setting.
	setAutomaticCulling(EAC_BOX);
	CCameraSceneNode::registerForRendering();
}

void CKelvCameraSceneNode::render()
{
	ISceneManager* manager = getSceneManager();
	if (manager && manager->getActiveCamera() == this)
		CCameraSceneNode::render();
}

void CKelvCameraSceneNode::useScreenAspect()
{
	AutomaticAspect = true;
	f32 aspect = 0.0f;
	ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (driver)
	{
		const core::dimension2du& size = driver->getScreenSize();
		// Computed in double, so 1920 by 1080 gives 1.7777778; a height of 0 leaves the aspect at
		// 0 and falls back to 4:3.
		if (size.Height != 0)
			aspect = (f32)((f64)size.Width / (f64)size.Height);
	}
	if (core::iszero(aspect))
		aspect = FALLBACK_ASPECT;
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CKelvCameraSceneNode::setDocumentAspect(f32 aspect)
{
	if (core::iszero(aspect))
	{
		useScreenAspect();
		return;
	}
	AutomaticAspect = false;
	Aspect = aspect;
	recalculateProjectionMatrix();
}

s32 CKelvCameraSceneNode::aspectRatioIndex() const
{
	if (AutomaticAspect)
		return 0;
	// The search starts at 1 because entry 0 is automatic. An aspect not in the table, such as
	// 1.6, yields 0, so it is written out as automatic.
	for (u32 i = 1; i < KELV_ASPECT_RATIO_COUNT; ++i)
		if (core::equals(Aspect, KelvAspectRatioValues[i]))
			return static_cast<s32>(i);
	return 0;
}

void CKelvCameraSceneNode::applyRecord(const SKelvCameraRecord& record)
{
	Box = record.Box;
	Target = record.Target;
	UpVector = record.UpVector;
	Fovy = record.FieldOfView;
	ZNear = record.Near;
	ZFar = record.Far;
	Active = record.Active;
	// setDocumentAspect already rebuilds the projection; the view area is refreshed afterward
	// because Target and UpVector changed.
	setDocumentAspect(record.Aspect);
	recalculateProjectionMatrix();
	recalculateViewArea();
}

SKelvCameraRecord CKelvCameraSceneNode::makeRecord() const
{
	SKelvCameraRecord record;
	record.Box = Box;
	record.Target = Target;
	record.UpVector = UpVector;
	record.FieldOfView = Fovy;
	// Storing automatic as 0 makes applyRecord turn it back into automatic.
	record.Aspect = AutomaticAspect ? 0.0f : Aspect;
	record.Near = ZNear;
	record.Far = ZFar;
	record.Active = Active;
	return record;
}

ISceneNode* CKelvCameraSceneNode::clone(
	ISceneNode* newParent, ISceneManager* newManager, ISceneChangeObserver* observer)
{
	(void)observer;
	// A null parent or manager defaults to this node's own.
	if (!newParent)
		newParent = getParent();
	if (!newManager)
		newManager = getSceneManager();
	CKelvCameraSceneNode* node =
		new CKelvCameraSceneNode(newParent, newManager, getId(), getPosition(), Target);
	node->cloneMembers(this, newManager);
	node->Box = Box;
	node->Target = Target;
	node->UpVector = UpVector;
	node->Fovy = Fovy;
	node->Aspect = Aspect;
	node->AutomaticAspect = AutomaticAspect;
	node->ZNear = ZNear;
	node->ZFar = ZFar;
	node->ViewArea = ViewArea;
	node->IsOrthogonal = IsOrthogonal;
	node->InputReceiverEnabled = InputReceiverEnabled;
	node->TargetAndRotationAreBound = TargetAndRotationAreBound;
	// The copy never starts active, whatever the source's flag.
	node->Active = false;
	// The parent holds the copy; without one the caller keeps the creation
	// reference.
	if (node->getParent())
		node->drop();
	return node;
}

void CKelvCameraSceneNode::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	if (io::usesEngineNames(options))
	{
		ISceneNode::writeAttributes(out, options);
		out->addVector3d("Target", Target);
		out->addVector3d("UpVector", UpVector);
		out->addFloat("Fovy", Fovy);
		// Engine names always receive a nonzero aspect, 4:3 when it is 0.
		out->addFloat("Aspect", core::iszero(Aspect) ? FALLBACK_ASPECT : Aspect);
		out->addFloat("ZNear", ZNear);
		out->addFloat("ZFar", ZFar);
		out->addBool("Binding", TargetAndRotationAreBound);
		return;
	}
	out->addString("Name", getName());
	out->addVector3d("Position", getPosition());
	out->addVector3d("Rotation", getRotation());
	out->addVector3d("Scale", getScale());
	out->addBool("Visible", isVisible());
	out->addVector3d("Target", Target);
	out->addVector3d("UpVector", UpVector);
	// For example, 1.2566371 radians is written as 72 degrees.
	out->addFloat("FieldOfView_Degrees", Fovy * TO_DEGREES);
	out->addEnum("AspectRatio", aspectRatioIndex(), KelvAspectRatioNames);
	out->addFloat("NearPlane", ZNear);
	out->addFloat("FarPlane", ZFar);
	out->addBool("Active", Active);
}

void CKelvCameraSceneNode::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (io::usesEngineNames(options))
	{
		ISceneNode::readAttributes(in, options);
		Target = in->getAttributeAsVector3d("Target");
		UpVector = in->getAttributeAsVector3d("UpVector");
		Fovy = in->getAttributeAsFloat("Fovy");
		ZNear = in->getAttributeAsFloat("ZNear");
		ZFar = in->getAttributeAsFloat("ZFar");
		TargetAndRotationAreBound = in->getAttributeAsBool("Binding");
		// An engine-named aspect of 0 makes the camera automatic.
		setDocumentAspect(in->getAttributeAsFloat("Aspect"));
		recalculateProjectionMatrix();
		recalculateViewArea();
		return;
	}
	setName(in->getAttributeAsString("Name"));
	setPosition(in->getAttributeAsVector3d("Position"));
	setRotation(in->getAttributeAsVector3d("Rotation"));
	setScale(in->getAttributeAsVector3d("Scale"));
	setVisible(in->getAttributeAsBool("Visible"));
	// Updates the absolute transformation immediately, so it reflects the name, position, rotation
	// and scale just read.
	updateAbsoluteTransformation();
	Target = in->getAttributeAsVector3d("Target");
	UpVector = in->getAttributeAsVector3d("UpVector");
	// Degrees back to radians: 72 becomes 1.2566371.
	Fovy = in->getAttributeAsFloat("FieldOfView_Degrees") * TO_RADIANS;
	ZNear = in->getAttributeAsFloat("NearPlane");
	ZFar = in->getAttributeAsFloat("FarPlane");
	// A negative index, or one at or past the count, leaves the aspect as it was.
	const s32 index = in->getAttributeAsEnumeration("AspectRatio", KelvAspectRatioNames);
	// The projection is rebuilt in both cases, so that what a script reads
	// back is what the camera shows.
	if (index > 0 && static_cast<u32>(index) < KELV_ASPECT_RATIO_COUNT)
		setDocumentAspect(KelvAspectRatioValues[index]);
	else if (index == 0)
		useScreenAspect();
	// Only this camera's flag is set; other cameras in the scene are not touched.
	Active = in->getAttributeAsBool("Active");
}
} // namespace orv::scene
