// A library that follows the plug-in name rule but exports no entry point.
extern "C" int vlpNoEntryMarker()
{
	return 7;
}
