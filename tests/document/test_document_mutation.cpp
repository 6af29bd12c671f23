// Damaged documents: a writer-made document mutated by a seeded generator
// (truncations, bit flips, chunk sizes and string lengths overwritten), read in
// full every time. Each mutant lives in a buffer of exactly its size, so the
// sanitizers catch any read outside it; the test itself checks that every read
// finishes with a valid result and stays within the file.
#include <gtest/gtest.h>

#include <vector>

#include "document/KelvDocumentReader.h"
#include "document/KelvTestDocuments.h"
#include "fuzz/document_content_exercise.h"
#include "fuzz/document_exercise.h"
#include "fuzz/document_mutation.h"

using namespace orv;
using namespace orv::kelv;

using test::CMutationRandom;
using test::mutate;

TEST(KelvDocumentMutation, MutantsOfEveryRecordLoadIntoTheDocumentSafely)
{
	tools::CKelvDocumentWriter writer;
	writer.writeFileHeader();
	writer.beginChunk(kelv::EKT_DOCUMENT);
	tools::writeStartScene(writer, 0);
	tools::writeSettings(writer, kelv::SDocumentSettings());
	test::writeRichScene(writer);
	tools::writeDocumentScript(writer, "var x = 1;");
	writer.endChunk();
	writer.beginArchive();
	writer.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "t0.png", test::fakePng(1, 40));
	Ref<kelv::CKelvSkinnedMeshData> skinned = Ref<kelv::CKelvSkinnedMeshData>::adopt(new kelv::CKelvSkinnedMeshData());
	kelv::SKelvJoint joint;
	joint.PositionKeys.push_back({0.0f, {1, 2, 3}});
	joint.Weights.push_back({0, 1, 0.5f});
	skinned->Joints.push_back(joint);
	skinned->Animations.push_back({"a", 0, 10, 0.03f});
	const std::vector<u8> skinnedBytes = tools::makeSkinnedMeshFile(*skinned);
	writer.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_MESH, "#mesh_level", skinnedBytes.data(),
		skinnedBytes.size());
	writer.endArchive();
	writer.writeEndChunk();
	const std::vector<size_t> offsets = writer.getChunkOffsets();
	const std::vector<u8> original = writer.getData();

	s32 result = -1;
	ASSERT_TRUE(test::exerciseKelvDocumentContent(original.data(), original.size(), &result));
	ASSERT_EQ(result, EKLR_SUCCESS);

	CMutationRandom rnd(20240719);
	int loaded = 0;
	for (u32 n = 0; n < 1500; ++n)
	{
		const std::vector<u8> bytes = mutate(original, offsets, rnd);
		ASSERT_TRUE(test::exerciseKelvDocumentContent(bytes.data(), bytes.size(), &result)) << "mutant " << n;
		if (result == EKLR_SUCCESS)
			++loaded;
	}
	EXPECT_GT(loaded, 700);
}

TEST(KelvDocumentMutation, ThousandsOfMutantsReadSafely)
{
	test::STypicalDocumentOptions o;
	o.Textures = 12;
	o.TextureSize = 40;
	o.Scripts = {{"a.js", "var a;"}, {"b.js", "var b;"}};
	tools::CKelvDocumentWriter writer;
	writer.writeFileHeader();
	test::writeTypicalDocumentChunk(writer);
	writer.beginArchive();
	for (u32 i = 0; i < o.Textures; ++i)
		writer.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "t" + std::to_string(i) + ".png",
		                         test::fakePng(i, o.TextureSize));
	for (const auto& s : o.Scripts)
		writer.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, s.first, s.second);
	writer.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SOUND, "s.wav", "RIFF....");
	writer.endArchive();
	writer.writeEndChunk();
	const std::vector<size_t> offsets = writer.getChunkOffsets();
	const std::vector<u8> original = writer.getData();

	CMutationRandom rnd(20240601);
	int loaded = 0;
	for (u32 n = 0; n < 5000; ++n)
	{
		const std::vector<u8> bytes = mutate(original, offsets, rnd);
		s32 result = -1;
		ASSERT_TRUE(test::exerciseKelvDocument(bytes.data(), bytes.size(), &result)) << "mutant " << n;
		if (result == EKLR_SUCCESS)
			++loaded;
	}
	// The mutants must reach the record and archive readers, not just fail the
	// header check.
	EXPECT_GT(loaded, 2500);
}
