// The player's document variables: created on first use by name, kept for
// the whole run (across scene switches and reloads), found without regard to
// the letter case of A to Z; special names ("#" node "." property) build a
// variable for the one lookup. Stored variables persist in the user's
// settings under the key "Software\\Quillmora\\VantorixApp", one text value
// per variable named as the variable.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvTypes.h"

namespace orv
{
namespace io
{
class ISettingsStore;
}
namespace kelv
{
class IVNVariable;
}
namespace scene
{
class ISceneManager;
}
} // namespace orv

namespace snd
{
class ISoundEngine;
}

namespace orv::app
{
//! Where persistent variables are kept.
extern const c8* const KELV_VARIABLE_KEY;
//! Stored values longer than this are not loaded.
constexpr u32 KELV_VARIABLE_LOAD_LIMIT = 4083;

class CKelvVariableStore
{
public:
	CKelvVariableStore() = default;
	~CKelvVariableStore();
	CKelvVariableStore(const CKelvVariableStore&) = delete;
	CKelvVariableStore& operator=(const CKelvVariableStore&) = delete;

	//! The scene special names are looked up in, and the sound engine of
	//! "#system.soundvolume"; either may be null.
	void setContext(scene::ISceneManager* activeScene, snd::ISoundEngine* sound)
	{
		ActiveScene = activeScene;
		Sound = sound;
	}

	//! The variable of that name, else a special variable, else (with
	//! `create`) a new integer variable 0 kept in the store. One reference
	//! for the caller; null for a null name or when nothing is found or made.
	kelv::IVNVariable* getVariable(const c8* name, bool create);
	//! Writes a special variable back; nothing for ordinary ones.
	void applySpecialVariable(kelv::IVNVariable* variable);

	u32 getCount() const { return Variables.size(); }

private:
	core::array<kelv::IVNVariable*> Variables;
	scene::ISceneManager* ActiveScene = nullptr;
	snd::ISoundEngine* Sound = nullptr;
};

//! Stores the variable's text under its name (load false), or sets the
//! variable from the stored text when there is one of at most
//! KELV_VARIABLE_LOAD_LIMIT bytes (load true). A store that cannot be
//! written is logged; null arguments do nothing.
void persistKelvVariable(io::ISettingsStore* store, kelv::IVNVariable* variable, bool load);
} // namespace orv::app
