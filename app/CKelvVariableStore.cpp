/*
 * Keeps the player's named variables for the whole run, finds them by name without regard to
 * letter case, and builds special variables for one lookup at a time. getVariable hands each
 * caller a reference of its own, and the store drops its own references when it is destroyed.
 * applySpecialVariable writes a special variable's value back to the scene or the sound engine set
 * through setContext. persistKelvVariable copies a variable's text to or from the user's settings,
 * one value per variable name.
 */
#include "app/CKelvVariableStore.h"

#include <vector>

#include "actions/CKelvVariable.h"
#include "app/KelvSpecialVariables.h"
#include "engine/core/ILogger.h"
#include "engine/io/ISettingsStore.h"

namespace orv::app
{
// The settings key used by persistKelvVariable, both for writing and for reading.
const c8* const KELV_VARIABLE_KEY = "Software\\Quillmora\\VantorixApp";

CKelvVariableStore::~CKelvVariableStore()
{
	// Drops only the references the store took when it created variables; references handed to
	// callers stay theirs.
	for (u32 i = 0; i < Variables.size(); ++i)
		Variables[i]->drop();
}

kelv::IVNVariable* CKelvVariableStore::getVariable(const c8* name, bool create)
{
	if (!name)
		return nullptr;
	for (u32 i = 0; i < Variables.size(); ++i)
		if (core::equalsIgnoreCaseAscii(Variables[i]->getNameString(), name))
		{
			// The caller gets a reference of its own, and the store keeps its own.
			Variables[i]->grab();
			return Variables[i];
		}

	SKelvSpecialName special;
	// Special names are tried only after stored names, so a stored variable of the same name wins.
	if (parseKelvSpecialName(name, ActiveScene, special))
	{
		// Not added to the store: the reference from new is the caller's only one, and the
		// variable is gone once the caller drops it.
		auto* variable = new kelv::CKelvVariable(name);
		readKelvSpecialVariable(special, *variable, Sound);
		return variable;
	}
	if (!create)
		return nullptr;
	auto* variable = new kelv::CKelvVariable(name);
	// The reference from new stays with the store, and the grab below is the caller's.
	Variables.push_back(variable);
	variable->grab();
	return variable;
}

void CKelvVariableStore::applySpecialVariable(kelv::IVNVariable* variable)
{
	SKelvSpecialName special;
	if (variable && parseKelvSpecialName(variable->getName(), ActiveScene, special))
		applyKelvSpecialVariable(special, *variable, Sound);
}

void persistKelvVariable(io::ISettingsStore* store, kelv::IVNVariable* variable, bool load)
{
	if (!variable)
		return;
	if (!store)
	{
		os::Printer::log("No settings store: the variable is not stored or loaded", variable->getName(),
			ELL_WARNING);
		return;
	}
	if (!load)
	{
		if (!store->writeString(KELV_VARIABLE_KEY, variable->getName(), variable->getText()))
			os::Printer::log("Could not store the variable in the user's settings", variable->getName(),
				ELL_ERROR);
		return;
	}
	// One byte more than the read limit, so a terminator still fits after a full read.
	std::vector<c8> buffer(KELV_VARIABLE_LOAD_LIMIT + 1, 0);
	u32 length = 0;
	if (!store->readValue(KELV_VARIABLE_KEY, variable->getName(), buffer.data(), KELV_VARIABLE_LOAD_LIMIT, length))
		return;
	// The text ends after the bytes returned (or at a zero byte inside them).
	buffer[length < KELV_VARIABLE_LOAD_LIMIT ? length : KELV_VARIABLE_LOAD_LIMIT] = 0;
	variable->setText(buffer.data());
}
} // namespace orv::app
