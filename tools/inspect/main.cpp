// vantorix-inspect FILE [--json]: shows what the player reads from a document
// or a published executable. Exit status 0 when the document loads, 1 when it
// does not (or the file cannot be read), 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/inspect/CKelvInspector.h"

namespace
{
void usage(std::FILE* to)
{
	std::fputs("usage: vantorix-inspect FILE [--json]\n"
	           "  Prints the trailer of a published executable (and inspects the document it\n"
	           "  carries), the document's file header, the load result (0 loaded, 1 version\n"
	           "  too new, 2 not a document, 3 no file), its top-level chunks and its\n"
	           "  embedded files. --json prints one JSON object instead.\n",
	           to);
}
} // namespace

int main(int argc, char** argv)
{
	const char* path = nullptr;
	bool json = false;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "--json") == 0)
			json = true;
		else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
		{
			usage(stdout);
			return 0;
		}
		else if (!path)
			path = argv[i];
		else
		{
			usage(stderr);
			return 2;
		}
	}
	if (!path)
	{
		usage(stderr);
		return 2;
	}

	orv::tools::SInspectReport report;
	const bool opened = orv::tools::inspectFile(path, report);
	const std::string out = json ? orv::tools::formatInspectJson(report) + "\n" : orv::tools::formatInspectText(report);
	std::fwrite(out.data(), 1, out.size(), stdout);
	if (!opened)
		std::fprintf(stderr, "vantorix-inspect: %s: %s\n", path, report.Error.c_str());
	return report.Result == orv::kelv::EKLR_SUCCESS ? 0 : 1;
}
