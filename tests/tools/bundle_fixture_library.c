/* A library of the stand-in players: one is linked with a copy of it that the
   dynamic loader cannot find, one with a copy it finds but no run path to lib/. */
int bundle_fixture_function(void)
{
	return 0;
}
