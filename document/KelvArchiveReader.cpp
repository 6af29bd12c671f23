// The embedded-file archive (chunk 12): one chunk 13 per file, holding kind,
// name, length and the file's bytes. Textures are handed over as a window onto
// the document file (no copy), sounds and scripts are copied once. Before the
// entries are handed over one by one, the sink is shown the whole list (read
// from the entries' headers alone), so that it can start on them early.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/KelvDocumentReader.h"
#include "engine/core/CLogCapture.h"
#include "engine/core/ILogger.h"
#include "engine/io/IReadFile.h"

namespace orv::kelv
{
namespace
{
void logSkipped(const c8* what, const core::stringc& name, const c8* reason)
{
	const core::stringc msg = core::stringc("Embedded ") + what + " \"" + name + "\" not loaded: " + reason;
	os::Printer::log(msg.c_str(), ELL_INFORMATION);
}

void readEmbeddedScript(CKelvDeserializer& in, SKelvReadContext& context, const SKelvArchiveEntry& entry)
{
	if (!context.LoadReport)
		return;
	core::stringc text(static_cast<size_t>(entry.DataLength), '\0');
	const s32 got = entry.DataLength > 0 ? in.getFile()->read(text.data(), entry.DataLength) : 0;
	text.resize(static_cast<size_t>(std::max<s32>(got, 0)));
	context.LoadReport->addEntry(0, KELV_REPORT_SCRIPT, entry.Name, std::move(text));
}

void readEmbeddedSound(CKelvDeserializer& in, IKelvEmbeddedFileSink& sink, const SKelvArchiveEntry& entry)
{
	std::vector<u8> bytes(static_cast<size_t>(entry.DataLength));
	const s32 got = entry.DataLength > 0 ? in.getFile()->read(bytes.data(), entry.DataLength) : 0;
	sink.addEmbeddedSound(entry.Name, bytes.data(), std::max<s32>(got, 0));
}

void readEmbeddedTexture(CKelvDeserializer& in, IKelvEmbeddedFileSink& sink, const SKelvArchiveEntry& entry)
{
	io::IReadFile* view = io::createLimitReadFile(entry.Name.c_str(), in.getFile(), entry.DataLength);
	if (!view)
		return;
	sink.addEmbeddedTexture(entry, view);
	view->drop();
}

//! Reads an entry's kind, name and length; `in` then stands at its data.
SKelvArchiveEntry readArchiveEntryHeader(CKelvDeserializer& in, s32 entryEnd)
{
	SKelvArchiveEntry entry;
	entry.Kind = in.readU32();
	in.readString(entry.Name);
	entry.Length = in.readU32();
	entry.DataOffset = in.getPos();
	// The data belongs to the entry's chunk: a length that runs past it is cut.
	const s32 available = std::max<s32>(entryEnd - entry.DataOffset, 0);
	entry.DataLength = static_cast<s32>(std::min<u32>(entry.Length, static_cast<u32>(available)));
	return entry;
}

//! Every entry of the archive whose chunk header `in` has just read, from
//! the entries' headers alone. Reads through a reader of its own and puts the
//! file back where it stood, so that the real pass reads and logs as if this
//! one had not happened.
core::array<SKelvArchiveEntry> listArchiveEntries(CKelvDeserializer& in)
{
	core::array<SKelvArchiveEntry> entries;
	io::IReadFile* file = in.getFile();
	const s32 start = file->getPos();
	os::CLogCapture quiet;
	quiet.begin();
	Ref<CKelvDeserializer> scan = Ref<CKelvDeserializer>::adopt(new CKelvDeserializer(file, nullptr, nullptr));
	scan->readSubChunks(in.currentChunkEnd(), [&](u16 tag) {
		if (tag != EKT_ARCHIVE_ENTRY)
			return false;
		const s32 entryEnd = scan->currentChunkEnd();
		entries.push_back(readArchiveEntryHeader(*scan, entryEnd));
		scan->seekTo(entryEnd);
		return true;
	});
	quiet.end();
	file->seek(start);
	return entries;
}

//! Reads one entry's header and hands its data over. The caller moves on to
//! the entry's end afterwards, whatever was read here.
void readArchiveEntry(CKelvDeserializer& in, SKelvReadContext& context, s32 entryEnd)
{
	const SKelvArchiveEntry entry = readArchiveEntryHeader(in, entryEnd);
	if (entry.Length > static_cast<u32>(entry.DataLength))
	{
		c8 msg[160];
		std::snprintf(msg, sizeof(msg), "Embedded file claims %u bytes but its entry holds %d; using those",
		              static_cast<unsigned>(entry.Length), static_cast<int>(entry.DataLength));
		os::Printer::log(msg, entry.Name.c_str(), ELL_ERROR);
	}

	if (context.ArchiveListing)
		context.ArchiveListing->push_back(entry);
	if (entry.Length == 0)
		return;

	IKelvEmbeddedFileSink* sink = context.EmbeddedFiles;
	if (entry.Kind & EKEK_TEXTURE)
	{
		if (!sink)
			logSkipped("texture", entry.Name, "no video driver");
		else if (sink->wantsEmbeddedFile(EKEK_TEXTURE, entry.Name))
			readEmbeddedTexture(in, *sink, entry);
	}
	else if (entry.Kind & EKEK_SOUND)
	{
		if (!sink)
			logSkipped("sound", entry.Name, "no sound engine");
		else if (sink->wantsEmbeddedFile(EKEK_SOUND, entry.Name))
			readEmbeddedSound(in, *sink, entry);
	}
	else if (entry.Kind & EKEK_MESH)
	{
		if (!sink)
			logSkipped("mesh", entry.Name, "no mesh cache");
		else if (sink->wantsEmbeddedFile(EKEK_MESH, entry.Name))
			sink->addEmbeddedMesh(entry.Name, in, entry.DataOffset + entry.DataLength);
	}
	else if (entry.Kind & EKEK_SCRIPT)
		readEmbeddedScript(in, context, entry);
	else
	{
		c8 msg[96];
		std::snprintf(msg, sizeof(msg), "Embedded file of unknown kind %u skipped", static_cast<unsigned>(entry.Kind));
		os::Printer::log(msg, entry.Name.c_str(), ELL_WARNING);
	}
}
} // namespace

void readKelvArchive(CKelvDeserializer& in, SKelvReadContext& context)
{
	IKelvEmbeddedFileSink* sink = context.EmbeddedFiles;
	if (sink)
		sink->beginArchive(in.getFile(), listArchiveEntries(in));
	in.readSubChunks(in.currentChunkEnd(), [&](u16 tag) {
		if (tag != EKT_ARCHIVE_ENTRY)
			return false;
		// An entry's mesh record reads chunks of its own: keep this entry's end.
		const s32 entryEnd = in.currentChunkEnd();
		readArchiveEntry(in, context, entryEnd);
		in.seekTo(entryEnd);
		return true;
	});
	if (sink)
		sink->endArchive();
}
} // namespace orv::kelv
