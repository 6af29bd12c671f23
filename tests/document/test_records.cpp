// The records of the document chunk read field for field from writer-made
// bytes: settings with every sub-record, the node header and the data records
// of the node types, materials, mesh buffers of the three vertex formats,
// static meshes and skinned mesh files.
#include <gtest/gtest.h>

#include <functional>

#include "document/CKelvDeserializer.h"
#include "document/CKelvSkinnedMeshData.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "document/KelvTestDocuments.h"
#include "document/LogCapture.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/video/CNullDriver.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/docwriter/KelvSampleMeshes.h"

using namespace orv;
using namespace orv::kelv;
using tools::CKelvDocumentWriter;

namespace
{
//! Writes one chunk with `write`, then reads it back with `read` right
//! after its header; returns the deserializer's position minus the chunk
//! end (0 when the reader consumed exactly the record).
s32 roundTrip(const std::function<void(CKelvDocumentWriter&)>& write,
	const std::function<void(CKelvDeserializer&)>& read, bool* pastEnd = nullptr)
{
	// The writer's output starts with the record's own chunk header, so the record must be the
	// first chunk written.
	CKelvDocumentWriter w;
	write(w);
	Ref<io::IReadFile> file = test::memoryFile(w.getData());
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	// Reads the record's 6-byte chunk header, so currentChunkEnd is the record's end and read
	// starts at the first payload byte.
	in.readChunkHeader();
	const s32 end = in.currentChunkEnd();
	read(in);
	if (pastEnd)
		*pastEnd = in.hasReadPastEnd();
	// A result of 0 means the record was consumed exactly. A positive result means the reader went
	// past its chunk, and a negative one means it stopped short without skipping the rest.
	return in.getPos() - end;
}

//! The bytes of one data record as the writer makes them.
std::vector<u8> bytesOf(const std::function<void(CKelvDocumentWriter&)>& write)
{
	CKelvDocumentWriter w;
	write(w);
	// The bytes include the 6-byte chunk header, which is why the particle test subtracts 6 to get
	// the payload size.
	return w.takeData();
}
} // namespace

TEST(KelvSettingsRecord, EverySubRecordReadsBackAndUnknownOnesAreSkipped)
{
	SDocumentSettings s;
	s.Title = "Demo";
	s.Flags = 3;
	s.LoadingBackground = video::SColor(0xFF112233);
	s.LoadingText = "Wait";
	s.WindowsPlayer = {800, 600, 4, 32, 0, 16, 2, {true, false, false, true}};
	s.Target22.Values[4] = 1;
	s.Target22.TextureName = "#icon";
	s.Target35.Text = "x";
	s.Target35.Last = 7;
	s.Target36.Switches[1] = true;
	s.Target38.Values[3] = 11;
	s.Target38.Values[4] = 12;
	s.Target38.ApplicationId = "com.example.app1";
	s.HeadMountedDisplay.Scale = 10.0f;
	s.HeadMountedDisplay.Rest[3] = 5;

	SDocumentSettings r;
	EXPECT_EQ(roundTrip(
				  [&](CKelvDocumentWriter& w) {
					  tools::writeSettings(w, s);
					  // An unknown sub-chunk at the end of the record.
					  w.patchU32(2, static_cast<u32>(w.getSize() - 6 + 10));
					  w.writeChunkHeader(99, 4);
					  w.writeU32(0xDEAD);
				  },
				  [&](CKelvDeserializer& in) { readKelvSettings(in, r); }),
		0);
	EXPECT_EQ(r.Title, "Demo");
	EXPECT_EQ(r.Flags, 3u);
	EXPECT_EQ(r.LoadingBackground.color, 0xFF112233u);
	EXPECT_EQ(r.LoadingText, "Wait");
	EXPECT_EQ(r.WindowsPlayer.Width, 800u);
	EXPECT_EQ(r.WindowsPlayer.ColorBits, 32u);
	EXPECT_EQ(r.WindowsPlayer.Flags, 2u);
	EXPECT_TRUE(r.WindowsPlayer.Switches[0]);
	EXPECT_FALSE(r.WindowsPlayer.Switches[1]);
	EXPECT_TRUE(r.WindowsPlayer.Switches[3]);
	EXPECT_EQ(r.Target22.TextureName, "#icon");
	EXPECT_EQ(r.Target35.Last, 7u);
	// DriverType was never set on s; 5 is the default, which the round trip keeps.
	EXPECT_EQ(r.Target36.DriverType, 5u);
	EXPECT_TRUE(r.Target36.Switches[1]);
	EXPECT_EQ(r.Target38.Values[3], 11u);
	EXPECT_EQ(r.Target38.Values[4], 12u);
	EXPECT_EQ(r.Target38.ApplicationId, "com.example.app1");
	EXPECT_FLOAT_EQ(r.HeadMountedDisplay.Scale, 10.0f);
	EXPECT_EQ(r.HeadMountedDisplay.Rest[3], 5u);
}

TEST(KelvSettingsRecord, DefaultsAndTheStoredOrderOfSwitchesAndRecord38)
{
	const SDocumentSettings d;
	EXPECT_EQ(d.Flags, 2u);
	EXPECT_EQ(d.LoadingBackground.color, 0xFF000000u);
	EXPECT_EQ(d.LoadingText, "Loading $PROGRESS$...");
	EXPECT_EQ(d.WindowsPlayer.DriverType, 4u);
	EXPECT_EQ(d.Target36.DriverType, 5u);
	EXPECT_EQ(d.Target22.Values[4], 128u);
	EXPECT_EQ(d.Target38.VersionText, "1.0");
	// An rfind starting at position 0 returns 0 only when ApplicationId begins with the default
	// prefix.
	EXPECT_EQ(d.Target38.ApplicationId.rfind(KELV_DEFAULT_APPLICATION_PREFIX, 0), 0u);
	EXPECT_FLOAT_EQ(d.HeadMountedDisplay.Scale, 1.0f);

	// Raw bytes: record 21 stores its switches last to first, record 38 its
	// fourth and fifth values swapped; record 37 without bit 1 has no
	// loading values.
	SDocumentSettings r;
	roundTrip(
		[](CKelvDocumentWriter& w) {
			w.beginChunk(EKDT_SETTINGS);
			w.writeU32(1);
			w.writeString("T");
			w.beginChunk(EKST_LOADING);
			// The loading sub-record holds flags 1 and then 0, with no loading values after them,
			// so LoadingText keeps its default (checked below).
			w.writeU32(1);
			w.writeU32(0);
			w.endChunk();
			w.beginChunk(EKST_WINDOWS_PLAYER);
			// Seven u32 values 1 to 7; DepthBits reads back as 6, the sixth stored value.
			for (u32 v = 1; v <= 7; ++v)
				w.writeU32(v);
			// Switches are stored last to first, so the first stored true becomes Switches[3] and
			// Switches[0] stays false.
			for (bool b : {true, false, false, false})
				w.writeBool(b);
			w.endChunk();
			w.beginChunk(EKST_TARGET_38);
			// The fourth and fifth values are stored swapped as 5, 4, so the reader's swap back
			// yields Values 1 to 5 in order.
			for (u32 v : {1u, 2u, 3u, 5u, 4u})
				w.writeU32(v);
			w.writeString("id");
			w.writeString("");
			// The third string becomes VersionText, so "2.0" replaces the default "1.0".
			w.writeString("2.0");
			w.endChunk();
			w.endChunk();
		},
		[&](CKelvDeserializer& in) { readKelvSettings(in, r); });
	EXPECT_EQ(r.Flags, 1u);
	EXPECT_EQ(r.LoadingText, "Loading $PROGRESS$...");
	EXPECT_EQ(r.WindowsPlayer.DepthBits, 6u);
	EXPECT_TRUE(r.WindowsPlayer.Switches[3]);
	EXPECT_FALSE(r.WindowsPlayer.Switches[0]);
	for (u32 i = 0; i < 5; ++i)
		EXPECT_EQ(r.Target38.Values[i], i + 1);
	EXPECT_EQ(r.Target38.VersionText, "2.0");
}

TEST(KelvNodeRecords, ParticleRecordSizesFollowTheFlags)
{
	struct Case
	{
		u32 Flags;
		size_t PayloadBytes;
	};
	// The payload is 76 bytes with no flags. Gravity adds 16 bytes (92), fade out adds 8 (84) and
	// scale adds 8 (84); flags 7 give 76 + 16 + 8 + 8 = 108, every optional part together.
	const Case cases[] = {{0, 76}, {KELV_PARTICLE_GRAVITY, 92}, {KELV_PARTICLE_FADE_OUT, 84},
		{KELV_PARTICLE_SCALE, 84}, {7, 108}};
	for (const Case& c : cases)
	{
		SKelvParticleSystemRecord p;
		p.Flags = c.Flags;
		p.MaxAngleDegrees = 30;
		p.GravityForce = {0, -2, 0};
		p.FadeTargetColor = video::SColor(0x10203040);
		p.ScaleToWidth = 3;
		const std::vector<u8> bytes = bytesOf([&](CKelvDocumentWriter& w) { tools::writeParticleSystemData(w, p); });
		EXPECT_EQ(bytes.size() - 6, c.PayloadBytes) << "flags " << c.Flags;

		SKelvParticleSystemRecord r;
		EXPECT_EQ(roundTrip([&](CKelvDocumentWriter& w) { tools::writeParticleSystemData(w, p); },
					  [&](CKelvDeserializer& in) { readKelvParticleSystemRecord(in, r); }),
			0);
		EXPECT_EQ(r.Flags, c.Flags);
		EXPECT_EQ(r.MaxAngleDegrees, 30);
		// A part whose flag is clear is not read, so the field keeps the record's default: the
		// default gravity, color 0 or width 1.0.
		EXPECT_EQ(r.GravityForce, (c.Flags & KELV_PARTICLE_GRAVITY) ? core::vector3df(0, -2, 0)
																	: SKelvParticleSystemRecord().GravityForce);
		EXPECT_EQ(r.FadeTargetColor.color, (c.Flags & KELV_PARTICLE_FADE_OUT) ? 0x10203040u : 0u);
		EXPECT_FLOAT_EQ(r.ScaleToWidth, (c.Flags & KELV_PARTICLE_SCALE) ? 3.0f : 1.0f);
	}
}

TEST(KelvNodeRecords, EachDataRecordIsConsumedExactly)
{
	SKelvLightRecord light;
	light.LightType = 1;
	light.Radius = 75;
	light.Direction = {0, -1, 0};
	SKelvBillboardRecord billboard;
	billboard.Width = 4;
	billboard.Flags = 2;
	SKelvPathRecord path;
	path.ClosedCircle = true;
	path.Points.push_back({1, 2, 3});
	path.Points.push_back({4, 5, 6});
	SKelvDummyTransformationRecord dummy;
	dummy.RelativeTransformation.setTranslation({7, 8, 9});
	SKelvSoundRecord sound;
	sound.SoundFileName = "#sounds/wind.ogg";
	sound.PlayMode = 3;
	sound.Volume = 0.5f;
	SKelvOverlayRecord pixels;
	pixels.Placement.InPixels = true;
	pixels.Placement.Pixels[2] = 320;
	pixels.Text = "Hello";
	pixels.OnHoverShowImage = true;
	SKelvOverlayRecord fractions;
	const f32 f[4] = {0.2826f, 0.2083f, 0.44f, 0.6234f};
	std::copy(f, f + 4, fractions.Placement.Fractions);
	SKelvMobileInputRecord mobile;
	mobile.InputMode = 1;
	mobile.KeyCode = 0x26;
	SKelvHotspotRecord hotspot;
	hotspot.Caption = "Door";
	hotspot.OnClickGoToScene = true;
	hotspot.SceneName = "Hall";
	hotspot.OnClickExecuteScript = true;
	hotspot.Script = "go();";
	SKelvAnimatedMeshRecord animated;
	animated.StartFrame = 36;
	animated.EndFrame = 44;
	animated.JointMode = 2;
	animated.MeshName = "#walker";

	SKelvLightRecord lightIn;
	SKelvBillboardRecord billboardIn;
	SKelvPathRecord pathIn;
	SKelvDummyTransformationRecord dummyIn;
	SKelvSoundRecord soundIn;
	SKelvOverlayRecord pixelsIn, fractionsIn;
	SKelvMobileInputRecord mobileIn;
	SKelvHotspotRecord hotspotIn;
	SKelvAnimatedMeshRecord animatedIn;

	struct Case
	{
		const char* Name;
		std::function<void(CKelvDocumentWriter&)> Write;
		std::function<void(CKelvDeserializer&)> Read;
	};
	const Case cases[] = {
		{"light", [&](auto& w) { tools::writeLightData(w, light); }, [&](auto& in) { readKelvLightRecord(in, lightIn); }},
		{"billboard", [&](auto& w) { tools::writeBillboardData(w, billboard); },
			[&](auto& in) { readKelvBillboardRecord(in, billboardIn); }},
		{"path", [&](auto& w) { tools::writePathData(w, path); }, [&](auto& in) { readKelvPathRecord(in, pathIn); }},
		{"dummy", [&](auto& w) { tools::writeDummyTransformationData(w, dummy); },
			[&](auto& in) { readKelvDummyTransformationRecord(in, dummyIn); }},
		{"sound", [&](auto& w) { tools::writeSoundData(w, sound); }, [&](auto& in) { readKelvSoundRecord(in, soundIn); }},
		{"overlay in pixels", [&](auto& w) { tools::writeOverlayData(w, pixels); },
			[&](auto& in) { readKelvOverlayRecord(in, pixelsIn); }},
		{"overlay in fractions", [&](auto& w) { tools::writeOverlayData(w, fractions); },
			[&](auto& in) { readKelvOverlayRecord(in, fractionsIn); }},
		{"mobile input", [&](auto& w) { tools::writeMobileInputData(w, mobile); },
			[&](auto& in) { readKelvMobileInputRecord(in, mobileIn); }},
		{"hotspot", [&](auto& w) { tools::writeHotspotData(w, hotspot); },
			[&](auto& in) { readKelvHotspotRecord(in, hotspotIn); }},
		{"animated mesh", [&](auto& w) { tools::writeAnimatedMeshData(w, animated); },
			[&](auto& in) { readKelvAnimatedMeshRecord(in, animatedIn); }},
	};
	for (const Case& c : cases)
	{
		// Starts as true, so the check below passes only when roundTrip writes false.
		bool pastEnd = true;
		EXPECT_EQ(roundTrip(c.Write, c.Read, &pastEnd), 0) << c.Name;
		EXPECT_FALSE(pastEnd) << c.Name;
	}
	EXPECT_EQ(lightIn.LightType, 1u);
	EXPECT_FLOAT_EQ(lightIn.Radius, 75);
	EXPECT_EQ(lightIn.Direction, core::vector3df(0, -1, 0));
	EXPECT_FLOAT_EQ(billboardIn.Width, 4);
	EXPECT_EQ(billboardIn.Flags, 2);
	EXPECT_TRUE(pathIn.ClosedCircle);
	ASSERT_EQ(pathIn.Points.size(), 2u);
	EXPECT_EQ(pathIn.Points[1], core::vector3df(4, 5, 6));
	EXPECT_EQ(dummyIn.RelativeTransformation.getTranslation(), core::vector3df(7, 8, 9));
	EXPECT_EQ(soundIn.SoundFileName, "#sounds/wind.ogg");
	EXPECT_EQ(soundIn.PlayMode, 3u);
	EXPECT_FLOAT_EQ(soundIn.Volume, 0.5f);
	EXPECT_TRUE(pixelsIn.Placement.InPixels);
	EXPECT_EQ(pixelsIn.Placement.Pixels[2], 320);
	EXPECT_EQ(pixelsIn.Text, "Hello");
	EXPECT_TRUE(pixelsIn.OnHoverShowImage);
	EXPECT_FALSE(fractionsIn.Placement.InPixels);
	EXPECT_FLOAT_EQ(fractionsIn.Placement.Fractions[3], 0.6234f);
	EXPECT_EQ(mobileIn.KeyCode, 0x26u);
	EXPECT_EQ(hotspotIn.Caption, "Door");
	EXPECT_TRUE(hotspotIn.OnClickGoToScene);
	EXPECT_EQ(hotspotIn.SceneName, "Hall");
	EXPECT_FALSE(hotspotIn.OnClickOpenWebsite);
	EXPECT_TRUE(hotspotIn.OnClickExecuteScript);
	EXPECT_EQ(hotspotIn.Script, "go();");
	EXPECT_EQ(animatedIn.StartFrame, 36);
	EXPECT_EQ(animatedIn.JointMode, 2);
	EXPECT_EQ(animatedIn.MeshName, "#walker");
}

TEST(KelvNodeRecords, APathCountLargerThanTheFileReadsOnlyWhatIsThere)
{
	SKelvPathRecord r;
	roundTrip(
		[](CKelvDocumentWriter& w) {
			w.beginChunk(EKNT_DATA);
			w.writeBox(-1, -1, -1, 1, 1, 1);
			w.writeFloat(0.5f);
			w.writeBool(false);
			w.writeU32(0);
			// The point count is 0xFFFFFFF0, but only one vector follows before the chunk and file
			// end. The reader stops at the end of the data and keeps that single point.
			w.writeU32(0xFFFFFFF0u);
			w.writeVector3(1, 1, 1);
			w.endChunk();
		},
		[&](CKelvDeserializer& in) { readKelvPathRecord(in, r); });
	EXPECT_EQ(r.Points.size(), 1u);
}

namespace
{
struct MeshRecordTest : ::testing::Test
{
	// A 64 by 64 null driver gives the material and mesh readers somewhere to add and look up
	// textures; the destructor drops it.
	MeshRecordTest() : Driver(new video::CNullDriver(nullptr, core::dimension2du(64, 64))) {}
	~MeshRecordTest() override { Driver->drop(); }
	video::CNullDriver* Driver;
};

template <class TBuffer>
Ref<TBuffer> makeTriangle()
{
	Ref<TBuffer> b = Ref<TBuffer>::adopt(new TBuffer());
	for (int i = 0; i < 3; ++i)
	{
		// The vertex type is taken from the buffer's Vertices element, so one template fills the
		// standard, lightmap and tangent buffers alike.
		typename std::remove_reference<decltype(b->Vertices[0])>::type v;
		v.Pos = core::vector3df(static_cast<f32>(i), 1, 2);
		v.Normal = core::vector3df(0, 1, 0);
		v.Color = video::SColor(0xFF00FF00);
		v.TCoords = core::vector2df(0.5f, static_cast<f32>(i));
		b->Vertices.push_back(v);
		// The indices are stored reversed (2, 1, 0), so getIndices()[0] == 2 in the tests proves
		// the order survives.
		b->Indices.push_back(static_cast<u16>(2 - i));
	}
	b->Material.MaterialType = 13;
	b->Material.DiffuseColor = video::SColor(0xFF804020);
	// The box is recalculated from the vertices so the read buffer's box can be compared with the
	// source's.
	b->recalculateBoundingBox();
	return b;
}
} // namespace

TEST_F(MeshRecordTest, MaterialFieldsAndTextureLayersReadBack)
{
	tools::SKelvMaterialToWrite m;
	m.Material.MaterialType = 2;
	m.Material.AmbientColor = video::SColor(0xFF010203);
	m.Material.EmissiveColor = video::SColor(0xFF040506);
	m.Material.Shininess = 20;
	m.Material.MaterialTypeParam2 = 0.25f;
	m.Material.Wireframe = true;
	m.Material.Lighting = false;
	m.Material.ZBuffer = 3;
	m.Material.FrontfaceCulling = true;
	m.Material.NormalizeNormals = true;
	m.Material.TextureLayer[1].TextureWrap = video::ETC_CLAMP;
	m.Material.TextureLayer[1].TrilinearFilter = true;
	m.TextureNames[1] = "#internal_lightmap3";
	m.TextureNames[2] = "missing/texture.png";
	// The lightmap is known to the driver by its exact name.
	video::ITexture* lightmap = Driver->addTexture(core::dimension2du(4, 4), "#internal_lightmap3");
	ASSERT_NE(lightmap, nullptr);

	video::SMaterial r;
	// Thickness is set to 9 before reading and comes back as 1.0, which shows that
	// readKelvMaterial resets fields the record does not hold.
	r.Thickness = 9;
	EXPECT_EQ(roundTrip([&](auto& w) { tools::writeMaterial(w, m); },
				  [&](auto& in) { readKelvMaterial(in, r, Driver); }),
		0);
	EXPECT_EQ(r.MaterialType, 2);
	EXPECT_EQ(r.AmbientColor.color, 0xFF010203u);
	EXPECT_EQ(r.EmissiveColor.color, 0xFF040506u);
	EXPECT_FLOAT_EQ(r.Shininess, 20);
	EXPECT_FLOAT_EQ(r.MaterialTypeParam2, 0.25f);
	EXPECT_TRUE(r.Wireframe);
	EXPECT_FALSE(r.Lighting);
	EXPECT_EQ(r.ZBuffer, 3);
	EXPECT_TRUE(r.FrontfaceCulling);
	EXPECT_TRUE(r.NormalizeNormals);
	EXPECT_FLOAT_EQ(r.Thickness, 1.0f) << "fields outside the record are reset";
	// Layer 0 has no name and layer 2's name is unknown to the driver, so both are null; only the
	// exact "#internal_lightmap3" resolves.
	EXPECT_EQ(r.getTexture(0), nullptr);
	EXPECT_EQ(r.getTexture(1), lightmap);
	EXPECT_EQ(r.getTexture(2), nullptr);
	EXPECT_EQ(r.TextureLayer[1].TextureWrap, video::ETC_CLAMP);
	EXPECT_TRUE(r.TextureLayer[1].TrilinearFilter);
}

TEST_F(MeshRecordTest, MeshBuffersOfTheThreeVertexFormats)
{
	Ref<scene::SMeshBuffer> standard = makeTriangle<scene::SMeshBuffer>();
	Ref<scene::SMeshBufferLightMap> lightmapped = makeTriangle<scene::SMeshBufferLightMap>();
	lightmapped->Vertices[1].TCoords2 = {0.25f, 0.75f};
	Ref<scene::SMeshBufferTangents> tangents = makeTriangle<scene::SMeshBufferTangents>();
	tangents->Vertices[2].Tangent = {1, 0, 0};
	tangents->Vertices[2].Binormal = {0, 0, 1};
	const scene::IMeshBuffer* sources[] = {standard.get(), lightmapped.get(), tangents.get()};

	for (const scene::IMeshBuffer* source : sources)
	{
		Ref<scene::IMeshBuffer> b;
		EXPECT_EQ(roundTrip([&](auto& w) { tools::writeMeshBuffer(w, *source); },
					  [&](auto& in) { b = Ref<scene::IMeshBuffer>::adopt(readKelvMeshBuffer(in, Driver)); }),
			0);
		ASSERT_TRUE(b);
		EXPECT_EQ(b->getVertexType(), source->getVertexType());
		ASSERT_EQ(b->getVertexCount(), 3u);
		ASSERT_EQ(b->getIndexCount(), 3u);
		EXPECT_EQ(b->getIndices()[0], 2);
		EXPECT_EQ(b->getPosition(2), core::vector3df(2, 1, 2));
		EXPECT_EQ(b->getTCoords(1), core::vector2df(0.5f, 1));
		EXPECT_EQ(b->getMaterial().MaterialType, 13);
		EXPECT_EQ(b->getMaterial().DiffuseColor.color, 0xFF804020u);
		// The stored bounding box matches the source's for all three vertex formats.
		EXPECT_EQ(b->getBoundingBox(), source->getBoundingBox());
	}
	Ref<scene::IMeshBuffer> b2;
	roundTrip([&](auto& w) { tools::writeMeshBuffer(w, *lightmapped); },
		[&](auto& in) { b2 = Ref<scene::IMeshBuffer>::adopt(readKelvMeshBuffer(in, Driver)); });
	// The cast relies on the read buffer having the 2TCOORDS layout; the second coordinates of
	// vertex 1 must survive.
	EXPECT_EQ(static_cast<const video::S3DVertex2TCoords*>(b2->getVertices())[1].TCoords2,
		core::vector2df(0.25f, 0.75f));
	Ref<scene::IMeshBuffer> b3;
	roundTrip([&](auto& w) { tools::writeMeshBuffer(w, *tangents); },
		[&](auto& in) { b3 = Ref<scene::IMeshBuffer>::adopt(readKelvMeshBuffer(in, Driver)); });
	EXPECT_EQ(static_cast<const video::S3DVertexTangents*>(b3->getVertices())[2].Binormal, core::vector3df(0, 0, 1));
}

TEST_F(MeshRecordTest, OnlyTheFirstIndexChunkCountsAndRemaindersAreIgnored)
{
	Ref<scene::IMeshBuffer> b;
	roundTrip(
		[](CKelvDocumentWriter& w) {
			w.beginChunk(EKMT_MESH_BUFFER);
			w.writeBox(0, 0, 0, 1, 1, 1);
			w.beginChunk(EKMT_INDICES);
			// Three u16 indices plus a lone byte give 3 indices; the odd byte is not half an
			// index.
			for (u16 i : {0, 1, 2})
				w.writeU16(i);
			w.writeU8(9); // an odd byte: no index
			w.endChunk();
			// A second index chunk holding 7 is ignored, so the index count stays 3.
			w.beginChunk(EKMT_INDICES);
			w.writeU16(7);
			w.endChunk();
			w.beginChunk(EKMT_VERTICES);
			// At 36 bytes a vertex, 36 * 3 + 35 = 143 bytes give 3 whole vertices, and the 35 left
			// over are ignored.
			w.writeBytes(std::vector<u8>(36 * 3 + 35, 0).data(), 36 * 3 + 35);
			w.endChunk();
			w.endChunk();
		},
		[&](CKelvDeserializer& in) { b = Ref<scene::IMeshBuffer>::adopt(readKelvMeshBuffer(in, Driver)); });
	ASSERT_TRUE(b);
	EXPECT_EQ(b->getIndexCount(), 3u);
	EXPECT_EQ(b->getVertexCount(), 3u);

	// No vertex chunk: no buffer.
	Ref<scene::IMeshBuffer> none;
	// A buffer with indices but no vertex chunk makes readKelvMeshBuffer return null.
	roundTrip(
		[](CKelvDocumentWriter& w) {
			w.beginChunk(EKMT_MESH_BUFFER);
			w.writeBox(0, 0, 0, 1, 1, 1);
			w.beginChunk(EKMT_INDICES);
			w.writeU16(0);
			w.endChunk();
			w.endChunk();
		},
		[&](CKelvDeserializer& in) { none = Ref<scene::IMeshBuffer>::adopt(readKelvMeshBuffer(in, Driver)); });
	EXPECT_FALSE(none);
}

// Indices past the vertices would make drawing read outside the vertex
// array: the triangles that have them are removed, whatever the vertex
// format, and one line names the mesh.
TEST_F(MeshRecordTest, TrianglesWithIndicesPastTheVerticesAreRemovedAndLogged)
{
	for (video::E_VERTEX_TYPE type : {video::EVT_STANDARD, video::EVT_2TCOORDS, video::EVT_TANGENTS})
	{
		SCOPED_TRACE(type);
		Ref<scene::SMesh> source = tools::makeSquareWithIndices(type, video::SColor(0xFF00FF00),
			{0, 1, 2, 0, 1, 65535, 2, 3, 0, 4});
		test::CLogCapture log;
		Ref<scene::SMesh> r;
		roundTrip([&](CKelvDocumentWriter& w) { tools::writeStaticMesh(w, *source); },
			[&](CKelvDeserializer& in) { r = Ref<scene::SMesh>::adopt(readKelvStaticMesh(in, Driver, "Bad quad")); });
		ASSERT_EQ(r->getMeshBufferCount(), 1u);
		const scene::IMeshBuffer* b = r->getMeshBuffer(0);
		EXPECT_EQ(b->getVertexType(), type);
		ASSERT_EQ(b->getIndexCount(), 6u);
		const std::vector<u16> kept(b->getIndices(), b->getIndices() + 6);
		EXPECT_EQ(kept, (std::vector<u16>{0, 1, 2, 2, 3, 0}));
		EXPECT_TRUE(log.has(ELL_WARNING,
			"Mesh \"Bad quad\": removed 2 triangles whose indices lie past their buffer's vertices"));
		// Exactly one warning per mesh, not one per removed triangle.
		EXPECT_EQ(log.Lines.size(), 1u);
	}

	// A skin buffer keeps its place (joints and weights count buffers), with
	// the bad triangles removed; here every index is bad.
	Ref<CKelvSkinnedMeshData> skinned = Ref<CKelvSkinnedMeshData>::adopt(new CKelvSkinnedMeshData());
	// All three indices lie past the square's vertices, so the buffer ends with 0 indices but
	// stays at index 0.
	Ref<scene::SMesh> square = tools::makeSquareWithIndices(video::EVT_STANDARD, video::SColor(0xFF00FF00), {7, 8, 9});
	skinned->getSkinMesh()->addMeshBuffer(square->getMeshBuffer(0));
	const std::vector<u8> bytes = tools::makeSkinnedMeshFile(*skinned);
	Ref<io::IReadFile> file = test::memoryFile(bytes);
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	test::CLogCapture log;
	Ref<CKelvSkinnedMeshData> r = Ref<CKelvSkinnedMeshData>::adopt(
		readKelvSkinnedMesh(in, Driver, static_cast<s32>(bytes.size()), "#character"));
	ASSERT_EQ(r->getSkinMesh()->getMeshBufferCount(), 1u);
	EXPECT_EQ(r->getSkinMesh()->getMeshBuffer(0)->getIndexCount(), 0u);
	EXPECT_TRUE(log.has(ELL_WARNING, "Mesh \"#character\": removed 1 triangle whose indices lie past"));
}

TEST_F(MeshRecordTest, AStaticMeshKeepsItsBuffersInOrderAndSkipsUnknownChunks)
{
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	Ref<scene::SMeshBufferLightMap> a = makeTriangle<scene::SMeshBufferLightMap>();
	Ref<scene::SMeshBuffer> b = makeTriangle<scene::SMeshBuffer>();
	mesh->addMeshBuffer(a.get());
	mesh->addMeshBuffer(b.get());
	mesh->recalculateBoundingBox();
	Ref<scene::SMesh> r;
	roundTrip(
		[&](CKelvDocumentWriter& w) {
			tools::writeStaticMesh(w, *mesh);
			// Grows the mesh record's size by 8: the 6-byte header and 2-byte value of chunk 77,
			// which readKelvStaticMesh skips.
			w.patchU32(2, static_cast<u32>(w.getSize() - 6 + 8));
			w.writeChunkHeader(77, 2);
			w.writeU16(0);
		},
		[&](CKelvDeserializer& in) { r = Ref<scene::SMesh>::adopt(readKelvStaticMesh(in, Driver)); });
	ASSERT_EQ(r->getMeshBufferCount(), 2u);
	// The buffers come back in their written order, lightmap first and standard second, each with
	// its own vertex type.
	EXPECT_EQ(r->getMeshBuffer(0)->getVertexType(), video::EVT_2TCOORDS);
	EXPECT_EQ(r->getMeshBuffer(1)->getVertexType(), video::EVT_STANDARD);
	EXPECT_EQ(r->getBoundingBox(), mesh->getBoundingBox());
}

TEST_F(MeshRecordTest, SkinnedMeshFileWithJointsKeysWeightsAndAnimations)
{
	Ref<CKelvSkinnedMeshData> source = Ref<CKelvSkinnedMeshData>::adopt(new CKelvSkinnedMeshData());
	source->DefaultAnimationSpeed = 0.03f;
	Ref<scene::SMeshBuffer> skin = makeTriangle<scene::SMeshBuffer>();
	source->getSkinMesh()->addMeshBuffer(skin.get());
	SKelvJoint root;
	root.Name = "root";
	SKelvJoint arm;
	arm.Name = "arm";
	arm.Parent = 0;
	arm.AttachedBuffers.push_back(0);
	arm.PositionKeys.push_back({1.0f, {1, 2, 3}});
	arm.ScaleKeys.push_back({2.0f, {1, 1, 2}});
	SKelvRotationKey rot;
	rot.Frame = 3;
	rot.Rotation = core::quaternion(0.1f, 0.2f, 0.3f, 0.9f);
	arm.RotationKeys.push_back(rot);
	arm.Weights.push_back({0, 2, 0.75f});
	SKelvJoint orphan;
	orphan.Name = "orphan";
	orphan.Parent = 5; // no such earlier joint: a root joint
	source->Joints.push_back(root);
	source->Joints.push_back(arm);
	source->Joints.push_back(orphan);
	source->Animations.push_back({"walk", 0, 36, 0.03f});
	source->Animations.push_back({"run", 36, 44, 0.03f});

	std::vector<u8> bytes = tools::makeSkinnedMeshFile(*source);
	bytes.push_back(0xEE); // a byte past the entry's end is not read
	Ref<io::IReadFile> file = test::memoryFile(bytes);
	CKelvDeserializer in(file.get(), nullptr, nullptr);
	Ref<CKelvSkinnedMeshData> r = Ref<CKelvSkinnedMeshData>::adopt(
		readKelvSkinnedMesh(in, Driver, static_cast<s32>(bytes.size() - 1)));
	// The reader stops exactly at the given end and never touches the extra byte.
	EXPECT_EQ(in.getPos(), static_cast<s32>(bytes.size() - 1));
	EXPECT_FLOAT_EQ(r->DefaultAnimationSpeed, 0.03f);
	EXPECT_EQ(r->getSkinMesh()->getMeshBufferCount(), 1u);
	ASSERT_EQ(r->Joints.size(), 3u);
	// The root has parent -1 and the orphan's parent 5 is read back as -1; only arm keeps its
	// parent 0.
	EXPECT_EQ(r->Joints[0].Parent, -1);
	EXPECT_EQ(r->Joints[1].Parent, 0);
	EXPECT_EQ(r->Joints[2].Parent, -1);
	// The children lists are rebuilt from the parents, so the root lists arm (joint 1) as its only
	// child.
	ASSERT_EQ(r->Joints[0].Children.size(), 1u);
	EXPECT_EQ(r->Joints[0].Children[0], 1u);
	const SKelvJoint& a = r->Joints[1];
	EXPECT_EQ(a.Name, "arm");
	EXPECT_EQ(a.AttachedBuffers[0], 0u);
	EXPECT_EQ(a.PositionKeys[0].Value, core::vector3df(1, 2, 3));
	EXPECT_EQ(a.ScaleKeys[0].Value, core::vector3df(1, 1, 2));
	EXPECT_FLOAT_EQ(a.RotationKeys[0].Rotation.W, 0.9f);
	EXPECT_FLOAT_EQ(a.RotationKeys[0].Rotation.X, 0.1f);
	EXPECT_EQ(a.Weights[0].Vertex, 2u);
	EXPECT_FLOAT_EQ(a.Weights[0].Strength, 0.75f);
	ASSERT_EQ(r->Animations.size(), 2u);
	EXPECT_EQ(r->Animations[1].Name, "run");
	EXPECT_FLOAT_EQ(r->Animations[1].StartFrame, 36);
	EXPECT_FLOAT_EQ(r->Animations[1].EndFrame, 44);

	// The engine's mesh built from it keeps the tree, the names and ranges.
	Ref<scene::CSkinnedMesh> built = Ref<scene::CSkinnedMesh>::adopt(buildKelvSkinnedMesh(*r));
	EXPECT_EQ(built->getMeshType(), scene::EAMT_SKINNED);
	EXPECT_EQ(built->getMeshBufferCount(), 1u);
	ASSERT_EQ(built->getJointCount(), 3u);
	EXPECT_EQ(built->getJointNumber("orphan"), 2);
	ASSERT_EQ(built->getAllJoints()[0]->Children.size(), 1u);
	EXPECT_EQ(built->getAllJoints()[0]->Children[0], built->getAllJoints()[1]);
	EXPECT_FLOAT_EQ(built->getAnimationSpeed(), 0.03f);
	// A lookup with false finds "run" from "RUN", and one with true does not, so the flag switches
	// case matching on.
	ASSERT_NE(built->getNamedAnimation("RUN", false), nullptr);
	EXPECT_EQ(built->getNamedAnimation("RUN", true), nullptr);
	EXPECT_EQ(built->getFrameCount(), 3u);
	// The built mesh returns itself for any frame asked, here frame 5.
	EXPECT_EQ(built->getMesh(5), built.get());
}
