// An action written in JavaScript (type 24): each run makes a new instance
// of its script class in the global _vntScriptTmp, gives it the configured
// property values and calls its execute with the current node. Nothing of
// an instance survives to the next run.
#pragma once

#include "actions/SExtensionScriptProperty.h"

namespace orv::kelv
{
class CVNActionExtensionScript : public IVNAction
{
public:
	CVNActionExtensionScript() { setDebugName("CVNActionExtensionScript"); }

	s32 typeId() const override { return EKAT_EXTENSION_SCRIPT; }
	IVNAction* clone() const override;
	//! Nothing without a current node, a scene manager, a class name, the
	//! player's control interface or its script engine.
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override { Properties.replaceSceneNodeId(oldId, newId); }
	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override;

	//! The authoring tool's attributes: one per property (the manager turns
	//! node ids into names).
	void writeAttributes(io::IAttributes* out, scene::ISceneManager* manager) const
	{
		Properties.writeAttributes(out, manager);
	}
	void readAttributes(io::IAttributes* in) { Properties.readAttributes(in); }

	const core::stringc& getClassName() const { return ClassName; }
	void setClassName(const core::stringc& name) { ClassName = name; }
	CExtensionScriptProperties& getProperties() { return Properties; }
	const CExtensionScriptProperties& getProperties() const { return Properties; }

private:
	core::stringc ClassName;
	CExtensionScriptProperties Properties;
};
} // namespace orv::kelv
