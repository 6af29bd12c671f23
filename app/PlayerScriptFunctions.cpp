/*
 * Registers the natives that scripts call to reach the player, its device and the active scene,
 * then installs a small script-side registry of per-frame callbacks. Most natives read their
 * arguments through SScriptCallArguments and build an SPlayerContext from the player singleton.
 * Every native returns 0 and hands back results only through the engine's setReturn calls, so a
 * wrong argument count or a missing context yields no return value. Natives that take a node check
 * it with isInActiveScene before touching it. The drawing natives act only while the player is
 * inside its frame callbacks.
 */
#include "app/PlayerScriptFunctions.h"

#include "actions/IVNActionHandler.h"
#include "actions/IVNVariable.h"
#include "actions/VNActionSupport.h"
#include "app/CPlayer.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/IVNControlInterface.h"
#include "engine/core/orvMath.h"
#include "engine/core/orvRandom.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvScreenProjection.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "scripting/IScriptEngine.h"
#include "scripting/SScriptCallArguments.h"

namespace orv::app
{
// A script-side list of frame callbacks: vntInternalCallFrameEventFunctions calls them in
// registration order; unregistering removes only the first match and ignores a function that was
// never registered.
const c8* const FrameEventRegistryScript =
	"var vntRegisteredFunctionArray = new Array(); \n"
	"function vntRegisterOnFrameEvent(fobj) {\tvntRegisteredFunctionArray.push(fobj); }  \n"
	"function vntUnregisterOnFrameEvent(fobj) {\tvar pos = vntRegisteredFunctionArray.indexOf(fobj); "
	"if (pos == -1) return; vntRegisteredFunctionArray.splice(pos, 1); }  \n"
	"function vntInternalCallFrameEventFunctions() {\tfor (var i=0; i<vntRegisteredFunctionArray.length; ++i) "
	"vntRegisteredFunctionArray[i](); } \n";

// Acts on the behaviour whose script is running now, as given by the control interface; a current
// behaviour that is not an extension-script behaviour is ignored, and the two booleans are passed
// on in order.
s32 registerBehaviorEventReceiver(script::IScriptEngine* engine)
{
	script::SScriptCallArguments args(engine);
	kelv::IVNControlInterface* control = kelv::getVNControlInterface();
	if (args.count() != 2 || !control)
		return 0;
	auto* behaviour = dynamic_cast<scene::CKelvAnimatorExtensionScript*>(control->getCurrentScriptBehaviour());
	if (behaviour)
		behaviour->setEventReceiving(args.boolean(0), args.boolean(1));
	return 0;
}

namespace
{
using SArguments = script::SScriptCallArguments;

//! The player, its device and its active scene manager as a native sees them.
struct SPlayerContext
{
	// Each later member stays null when the one it comes from is null; Manager comes from the
	// player, not from the device.
	SPlayerContext() : Player(CPlayer::getInstance())
	{
		Device = Player ? Player->getDevice() : nullptr;
		Driver = Device ? Device->getVideoDriver() : nullptr;
		Manager = Player ? Player->getActiveSceneManager() : nullptr;
	}
	CPlayer* Player;
	OrvaneDevice* Device = nullptr;
	video::IVideoDriver* Driver = nullptr;
	scene::ISceneManager* Manager = nullptr;
};

//! The node lies in the active scene: it is the root or below it. The active
//! scene is the script engine's, whose check finds the node by pointer, so a
//! node object whose node is gone is refused without touching the node.
bool isInActiveScene(script::IScriptEngine* engine, const SPlayerContext& p, const scene::ISceneNode* node)
{
	// The engine's own scene manager must be the player's active one, so a node from another scene
	// manager is refused before the pointer check.
	return p.Manager && engine->getSceneManager() == p.Manager && engine->isSceneNodeValid(node);
}

s32 cloneSceneNode(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 1 || !p.Manager)
		return 0;
	scene::ISceneNode* node = args.node(0);
	// The root cannot be cloned; the clone is made in the active scene manager.
	if (!isInActiveScene(engine, p, node) || node == p.Manager->getRoot())
		return 0;
	scene::ISceneNode* clone = kelv::cloneVNSceneNode(node, p.Manager, false);
	if (!clone)
		return 0;
	engine->setReturnSceneNode(clone);
	return 0;
}

// One native is made per handler kind in the table; only the first argument's text is stored, and
// any further arguments are ignored.
template <CPlayer::EScriptHandler Handler>
s32 registerHandler(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() >= 1 && p.Player)
		p.Player->setScriptHandler(Handler, args.text(0));
	return 0;
}

s32 switchToScene(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() >= 1 && p.Player)
		p.Player->switchToScene(args.text(0).c_str());
	return 0;
}

//! The cursor position (Horizontal: x, else y) in pixels.
template <bool Horizontal>
s32 getMousePos(script::IScriptEngine* engine)
{
	SPlayerContext p;
	if (p.Device && p.Device->getCursorControl())
	{
		// Takes no arguments; with no device or cursor control, no value is returned.
		const core::position2di& at = p.Device->getCursorControl()->getPosition();
		engine->setReturnInt(Horizontal ? at.X : at.Y);
	}
	return 0;
}

//! The driver's screen width (Horizontal) or height.
template <bool Horizontal>
s32 getScreenSize(script::IScriptEngine* engine)
{
	SPlayerContext p;
	if (p.Driver)
	{
		const core::dimension2du& size = p.Driver->getScreenSize();
		// The driver's unsigned screen size is cast to s32 for the script.
		engine->setReturnInt(static_cast<s32>(Horizontal ? size.Width : size.Height));
	}
	return 0;
}

s32 invokeAction(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() < 1 || !p.Manager)
		return 0;
	// p.Player cannot be null here, because Manager is only set from a player.
	kelv::IVNActionHandler* list = p.Player->getRegisteredActionHandler(args.integer(0));
	if (!list)
		return 0;
	scene::ISceneNode* node = args.count() >= 2 ? args.node(1) : nullptr;
	// Falls back to the root when there is no second argument, when it is not a user pointer, or
	// when its node is outside the active scene: vntInvokeAction(3) runs handler list 3 on the
	// root.
	if (args.count() < 2 || args.Bag->getAttributeType(1) != io::EAT_USER_POINTER || !isInActiveScene(engine, p, node))
		node = p.Manager->getRoot();
	// The list stays alive while it runs, whatever its actions do.
	list->grab();
	list->execute(node, p.Manager);
	list->drop();
	return 0;
}

s32 drawColoredRectangle(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	// Driver is only set when Player is, so the frame-callback check is safe to dereference. The
	// arguments are a packed colour, then two corners converted through args.screen.
	if (args.count() != 5 || !p.Driver || !p.Player->isInsideFrameCallbacks())
		return 0;
	p.Driver->draw2DRectangle(video::SColor(static_cast<u32>(args.integer(0))),
		core::recti(args.screen(1), args.screen(2), args.screen(3), args.screen(4)));
	return 0;
}

void drawTextureRectangle(script::IScriptEngine* engine, bool useAlpha)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 5 || !p.Driver || !p.Player->isInsideFrameCallbacks())
		return;
	video::ITexture* texture = p.Driver->getTexture(args.text(0));
	if (!texture)
		return;
	const core::dimension2du size = texture->getOriginalSize();
	// The whole texture at its original size is stretched into the given rectangle; the alpha flag
	// is the only difference between the two natives.
	p.Driver->draw2DImage(texture, core::recti(args.screen(1), args.screen(2), args.screen(3), args.screen(4)),
		core::recti(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)), nullptr, nullptr, useAlpha);
}

s32 drawTexture(script::IScriptEngine* engine)
{
	drawTextureRectangle(engine, false);
	return 0;
}

s32 drawTextureWithAlpha(script::IScriptEngine* engine)
{
	drawTextureRectangle(engine, true);
	return 0;
}

s32 endProgram(script::IScriptEngine*)
{
	SPlayerContext p;
	if (p.Device)
		p.Device->closeDevice();
	return 0;
}

s32 setCloseOnEscapePressed(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() == 1 && p.Player)
		p.Player->setTestingMode(args.boolean(0));
	return 0;
}

s32 setCursorVisible(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() == 1 && p.Device && p.Device->getCursorControl())
		p.Device->getCursorControl()->setVisible(args.boolean(0));
	return 0;
}

s32 setActiveCamera(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 1 || !p.Manager)
		return 0;
	scene::ISceneNode* node = args.node(0);
	if (!isInActiveScene(engine, p, node))
		return 0;
	// Only the engine camera type and the Kelv camera type are accepted; any other node is ignored
	// without a return value.
	if (node->getType() == scene::ESNT_CAMERA || node->getType() == scene::KELV_CAMERA_TYPE)
		p.Manager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(node));
	return 0;
}

s32 getActiveCamera(script::IScriptEngine* engine)
{
	SPlayerContext p;
	if (p.Manager)
		engine->setReturnSceneNode(p.Manager->getActiveCamera());
	return 0;
}

s32 get3DPosFrom2DPos(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 2 || !p.Manager)
		return 0;
	const core::line3df ray = scene::rayFromScreen(p.Manager, args.screen(0), args.screen(1));
	// Returns the far end of the ray through the screen point, not a point where it hits anything.
	engine->setReturnVector(ray.end.X, ray.end.Y, ray.end.Z);
	return 0;
}

s32 get2DPosFrom3DPos(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 3 || !p.Manager)
		return 0;
	const core::position2di at =
		scene::screenFromPosition(p.Manager, core::vector3df(args.number(0), args.number(1), args.number(2)));
	// The screen point is returned as a vector with z set to 0.
	engine->setReturnVector(static_cast<f32>(at.X), static_cast<f32>(at.Y), 0.0f);
	return 0;
}

s32 doesLineCollideWithBoundingBox(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 7 || !p.Manager)
		return 0;
	scene::ISceneNode* node = args.node(0);
	if (!isInActiveScene(engine, p, node))
		return 0;
	// A segment from (args 1–3) to (args 4–6), tested against the node's world-space bounding box.
	const core::line3df line(args.number(1), args.number(2), args.number(3), args.number(4), args.number(5),
		args.number(6));
	engine->setReturnBool(node->getTransformedBoundingBox().intersectsWithLine(line));
	return 0;
}

s32 getCollisionPointOfWorldWithLine(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 6 || !p.Manager || !p.Player->getCollisionWorld())
		return 0;
	const core::line3df line(args.number(0), args.number(1), args.number(2), args.number(3), args.number(4),
		args.number(5));
	core::vector3df point;
	core::triangle3df triangle;
	// A return value is set only on a hit; a miss leaves none.
	if (p.Manager->getCollisionManager()->getCollisionPoint(line, p.Player->getCollisionWorld(), point, triangle))
		engine->setReturnVector(point.X, point.Y, point.Z);
	return 0;
}

s32 getVariable(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 1 || !p.Player)
		return 0;
	// getVariable's reference is adopted and dropped when the Ref goes out of scope; this call
	// passes false, while setVariable passes true.
	Ref<kelv::IVNVariable> variable =
		Ref<kelv::IVNVariable>::adopt(p.Player->getVariable(args.text(0).c_str(), false));
	// Checked in order text, float, integer; a missing variable reads as integer 0.
	if (!variable)
		engine->setReturnInt(0);
	else if (variable->isText())
		engine->setReturnString(variable->getText().c_str());
	else if (variable->isFloat())
		engine->setReturnFloat(variable->getFloat());
	else
		engine->setReturnInt(variable->getInteger());
	return 0;
}

s32 setVariable(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	if (args.count() != 2 || !p.Player)
		return 0;
	Ref<kelv::IVNVariable> variable =
		Ref<kelv::IVNVariable>::adopt(p.Player->getVariable(args.text(0).c_str(), true));
	if (!variable)
		return 0;
	// A special variable made for this call is not written back into its
	// node: scripts set node properties through their own functions.
	switch (args.Bag->getAttributeType(1))
	{
	// Integer and float arguments keep their type; any other argument, strings included, is stored
	// as text.
	case io::EAT_INT:
		variable->setInteger(args.integer(1));
		break;
	case io::EAT_FLOAT:
		variable->setFloat(args.number(1));
		break;
	default:
		variable->setText(args.text(1).c_str());
		break;
	}
	return 0;
}

s32 print(script::IScriptEngine* engine)
{
	SArguments args(engine);
	SPlayerContext p;
	// With no argument, an empty string is printed.
	if (p.Player)
		p.Player->printToConsole(args.count() > 0 ? args.text(0) : core::stringc(), true);
	return 0;
}

struct SFunction
{
	script::NativeScriptFunction Native;
	const c8* Name;
};

// Each native is paired with the name scripts call it by; the template instantiations give
// separate natives per handler kind, per axis and per screen dimension.
const SFunction PlayerFunctions[] = {
	{cloneSceneNode, "vntCloneSceneNode"},
	{registerBehaviorEventReceiver, "vntRegisterBehaviorEventReceiver"},
	{registerHandler<CPlayer::ESH_KEY_DOWN>, "vntRegisterKeyDownEvent"},
	{registerHandler<CPlayer::ESH_KEY_UP>, "vntRegisterKeyUpEvent"},
	{registerHandler<CPlayer::ESH_MOUSE_DOWN>, "vntRegisterMouseDownEvent"},
	{registerHandler<CPlayer::ESH_MOUSE_UP>, "vntRegisterMouseUpEvent"},
	{switchToScene, "vntSwitchToScene"},
	{getMousePos<true>, "vntGetMousePosX"},
	{getMousePos<false>, "vntGetMousePosY"},
	{getScreenSize<true>, "vntGetScreenWidth"},
	{getScreenSize<false>, "vntGetScreenHeight"},
	{invokeAction, "vntInvokeAction"},
	{drawColoredRectangle, "vntDrawColoredRectangle"},
	{drawTexture, "vntDrawTextureRectangle"},
	{drawTextureWithAlpha, "vntDrawTextureRectangleWithAlpha"},
	{endProgram, "vntEndProgram"},
	{setCloseOnEscapePressed, "vntSetCloseOnEscapePressed"},
	{setCursorVisible, "vntSetCursorVisible"},
	{setActiveCamera, "vntSetActiveCamera"},
	{getActiveCamera, "vntGetActiveCamera"},
	{get3DPosFrom2DPos, "vntGet3DPosFrom2DPos"},
	{get2DPosFrom3DPos, "vntGet2DPosFrom3DPos"},
	{doesLineCollideWithBoundingBox, "vntDoesLineCollideWithBoundingBoxOfSceneNode"},
	{getCollisionPointOfWorldWithLine, "vntGetCollisionPointOfWorldWithLine"},
	{getVariable, "vntGetVantorixVariable"},
	{setVariable, "vntSetVantorixVariable"},
	{print, "print"},
};
} // namespace

void registerPlayerScriptFunctions(script::IScriptEngine* engine)
{
	if (!engine)
		return;
	// A null engine registers nothing.
	for (const SFunction& f : PlayerFunctions)
		engine->registerFunction(f.Native, f.Name);
	// Runs after the natives are registered; running it again would recreate
	// vntRegisteredFunctionArray and lose every registered callback.
	engine->executeCode(FrameEventRegistryScript, "frame events");
}
} // namespace orv::app
