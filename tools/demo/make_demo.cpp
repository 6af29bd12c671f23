// vantorix-make-demo: writes the bundled demo document. The document is built
// from code so it can always be regenerated and grows with the player.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/docwriter/CKelvDocumentWriter.h"

using namespace orv;

namespace
{
void putU16(std::vector<u8>& b, u16 v)
{
	b.push_back(static_cast<u8>(v));
	b.push_back(static_cast<u8>(v >> 8));
}

void putU32(std::vector<u8>& b, u32 v)
{
	putU16(b, static_cast<u16>(v));
	putU16(b, static_cast<u16>(v >> 16));
}

//! A 24-bit bottom-up BMP with a soft two-colour checker pattern.
std::vector<u8> makeCheckerBmp(u32 size)
{
	const u32 rowBytes = (size * 3 + 3) & ~3u;
	std::vector<u8> b;
	b.push_back('B');
	b.push_back('M');
	putU32(b, 54 + rowBytes * size);
	putU32(b, 0);
	putU32(b, 54);
	putU32(b, 40);
	putU32(b, size);
	putU32(b, size);
	putU16(b, 1);
	putU16(b, 24);
	putU32(b, 0);
	putU32(b, rowBytes * size);
	putU32(b, 2835);
	putU32(b, 2835);
	putU32(b, 0);
	putU32(b, 0);
	for (u32 y = 0; y < size; ++y)
	{
		for (u32 x = 0; x < size; ++x)
		{
			const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
			const f32 shade = 0.75f + 0.25f * std::sin(static_cast<f32>(x + y) * 0.1f);
			b.push_back(static_cast<u8>((dark ? 90 : 230) * shade));  // blue
			b.push_back(static_cast<u8>((dark ? 60 : 200) * shade));  // green
			b.push_back(static_cast<u8>((dark ? 40 : 120) * shade));  // red
		}
		for (u32 p = size * 3; p < rowBytes; ++p)
			b.push_back(0);
	}
	return b;
}

const char* DemoScript = R"(// Vantorix demo: greets the player once the scene runs.
var demoFrames = 0;
function vntOnFrame()
{
	demoFrames = demoFrames + 1;
}
print("Welcome to the Vantorix demo");
)";
} // namespace

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		std::fputs("usage: vantorix-make-demo OUTPUT\n", stderr);
		return 2;
	}
	tools::CKelvDocumentWriter w;
	w.writeFileHeader("kelv", "0450", 0);
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();

	w.beginArchive();
	const std::vector<u8> checker = makeCheckerBmp(64);
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "demo/checker.bmp", checker.data(),
	                    checker.size());
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "demo.js", DemoScript);
	w.endArchive();
	w.writeEndChunk();

	if (!w.saveToFile(argv[1]))
	{
		std::fprintf(stderr, "vantorix-make-demo: cannot write %s\n", argv[1]);
		return 1;
	}
	std::printf("wrote %s (%zu bytes)\n", argv[1], w.getSize());
	return 0;
}
