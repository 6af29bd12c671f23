#include "actions/CVNActionOpenWebpage.h"

#include "engine/device/IURLOpener.h"

namespace orv::kelv
{
void CVNActionOpenWebpage::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	(void)current;
	(void)manager;
	// The opener refuses and logs anything but a web address.
	if (IURLOpener* opener = getURLOpener())
		opener->openURL(Record.URL.c_str());
}
} // namespace orv::kelv
