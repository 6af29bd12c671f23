/* A stand-in player for the bundle tests: it only needs its libraries. */
extern int bundle_fixture_function(void);

int main(void)
{
	return bundle_fixture_function();
}
