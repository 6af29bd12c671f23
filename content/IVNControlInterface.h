// The services that behaviours, actions and scripts ask of the player:
// switching and reloading scenes, the pending camera, variables, the script
// engine, persistence and the action-list registry. The player implements it;
// COrvEditServices hands it out.
#pragma once

namespace orv::kelv
{
class IVNControlInterface
{
public:
	virtual ~IVNControlInterface() = default;
};
} // namespace orv::kelv
