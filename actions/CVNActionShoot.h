// The shoot action (type 13): deals damage to game actors along a shot line,
// either at once to the first living actor the line meets ("Directly hit, no
// bullet") or through a clone of a bullet node that flies along the line and
// hits what it touches ("Use a scene node clone as bullet"). The line starts
// at the attacking actor (along its attack line), at a chosen node (along its
// facing direction, or towards the camera's target), or at the active camera,
// is as long as the weapon range and ends at the world. The special variable
// "damage" reads and writes its damage.
#pragma once

#include "actions/CVNRecordAction.h"
#include "engine/core/line3d.h"
#include "engine/core/orvArray.h"

namespace orv::scene
{
class ITriangleSelector;
}

namespace orv::kelv
{
class CVNActionHandler;

class CVNActionShoot : public CVNRecordActionBase<CVNActionShoot, SKelvShootAction, EKAT_SHOOT>
{
public:
	CVNActionShoot() { setDebugName("CVNActionShoot"); }
	~CVNActionShoot() override;

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	//! The shoot-from id only.
	void replaceSceneNodeId(s32 oldId, s32 newId) override;

	//! The actions a bullet runs where it ends; may be null.
	CVNActionHandler* getImpactList() const { return Impact; }

	void copyStateTo(CVNActionShoot& copy) const;
	//! Makes the impact list of the record.
	void takeRecord(const SVNActionContext& context);

private:
	//! The weapon range, held to 10^15 units (a range that is not a number
	//! counts as that).
	f32 range() const;
	//! Where the shot goes: the line and who shoots. False when there is
	//! nothing to shoot from.
	bool aim(scene::ISceneNode* current, scene::ISceneManager* manager, core::line3df& line,
		scene::ISceneNode*& shooter);
	//! Ends the line at the world of the first actor, if any.
	void clipByWorld(scene::ISceneManager* manager, core::line3df& line) const;
	//! The nearest living actor other than the shooter that the line meets
	//! within the weapon range; the line then ends at it. Null when none.
	scene::ISceneNode* firstActorHit(
		scene::ISceneManager* manager, core::line3df& line, const scene::ISceneNode* shooter) const;
	void fireBullet(scene::ISceneManager* manager, const core::line3df& line, scene::ISceneNode* shooter);

	CVNActionHandler* Impact = nullptr;
	//! Every node with a game actor, collected anew by each shot.
	core::array<scene::ISceneNode*> Actors;
};
} // namespace orv::kelv
