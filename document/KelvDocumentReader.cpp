/*
 * Reads a document in two passes over one deserializer. The first pass checks the preamble and
 * reads the archive chunk that follows the document chunk, so that embedded resources exist before
 * any record names them. The stream is then rewound and the preamble read again. The document
 * chunk's sub-chunks then go to the record reader. The whole read relies on readKelvPreamble
 * leaving the deserializer at the start of the document chunk's payload.
 */
#include "document/KelvDocumentReader.h"

#include <cstdio>

#include "engine/core/ILogger.h"
#include "engine/io/IReadFile.h"

namespace orv::kelv
{
namespace
{
//! Four header bytes as printable text for messages.
void printable(const c8* bytes4, c8* out5)
{
	for (s32 i = 0; i < 4; ++i)
	{
		const u8 c = static_cast<u8>(bytes4[i]);
		// Bytes outside printable ASCII become '?', so a corrupt version field cannot put control
		// characters into the log message.
		out5[i] = (c >= 0x20 && c < 0x7f) ? static_cast<c8>(c) : '?';
	}
	out5[4] = 0;
}
} // namespace

s32 readKelvPreamble(CKelvDeserializer& in, SKelvFileHeader* headerOut)
{
	const c8* fileName = in.getFile() ? in.getFile()->getFileName() : "";
	SKelvFileHeader header;
	// The header is handed out even when the magic check fails, and its Complete flag picks the
	// wording of the error.
	const bool magicOk = in.readFileHeader(header);
	if (headerOut)
		*headerOut = header;
	if (!magicOk)
	{
		os::Printer::log(header.Complete ? "Not a Vantorix document (wrong magic)"
		                                 : "Not a Vantorix document (shorter than its header)",
		                 fileName, ELL_ERROR);
		return EKLR_NOT_A_DOCUMENT;
	}
	if (!CKelvDeserializer::isVersionSupported(header.Version))
	{
		c8 version[5];
		printable(header.Version, version);
		c8 msg[128];
		std::snprintf(msg, sizeof(msg), "Document version %s is newer than this player's %.4s", version,
		              KELV_PLAYER_VERSION);
		os::Printer::log(msg, fileName, ELL_ERROR);
		return EKLR_VERSION_TOO_NEW;
	}
	if (in.readChunkHeader() != EKT_DOCUMENT)
	{
		os::Printer::log("Not a Vantorix document (the first chunk is not the document chunk)", fileName, ELL_ERROR);
		return EKLR_NOT_A_DOCUMENT;
	}
	return EKLR_SUCCESS;
}

s32 readKelvDocument(io::IReadFile* file, SKelvReadContext& context)
{
	if (!file)
		return EKLR_NO_FILE;

	Ref<CKelvDeserializer> in = Ref<CKelvDeserializer>::adopt(
		new CKelvDeserializer(file, context.Device, context.SoundEngine));

	const s32 result = readKelvPreamble(*in, &context.Header);
	if (result != EKLR_SUCCESS)
	{
		// Truncated is filled in even on failure, so a caller can tell a file cut short from one
		// that is simply not a document.
		context.Truncated = in->hasReadPastEnd();
		return result;
	}

	// The archive comes right after the document chunk, but is read first so
	// that the records find the resources they name.
	in->skipChunk();
	if (!in->atEnd() && in->readChunkHeader() == EKT_ARCHIVE)
	{
		context.HasArchive = true;
		readKelvArchive(*in, context);
	}
	in->rewind();
	// The result is not checked, since the first pass already accepted these same bytes from the
	// start of the file.
	readKelvPreamble(*in);

	in->readSubChunks(in->currentChunkEnd(), [&](u16 tag) {
		return context.Records ? context.Records->readDocumentRecord(*in, tag) : false;
	});

	context.Truncated = in->hasReadPastEnd();
	context.FileName = file->getFileName();
	return EKLR_SUCCESS;
}
} // namespace orv::kelv
