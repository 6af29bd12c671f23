// Record writers on top of CKelvDocumentWriter: settings, scenes, node chunks,
// the data record of every node type, materials, static meshes with their
// buffers and skinned mesh files. Each writes exactly the fields the document
// readers read, from the same record structures, so tests, benchmarks and the
// demo build documents from code.
//
// Chunks with sub-chunks come in begin/end pairs (beginScene/endScene, ...);
// the caller puts the sub-chunks in between.
#pragma once

#include <string>

#include "document/CKelvSkinnedMeshData.h"
#include "document/KelvNodeRecords.h"
#include "document/SKelvDocumentSettings.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

namespace orv::tools
{
//! A material with the names its texture layers refer to.
struct SKelvMaterialToWrite
{
	video::SMaterial Material;
	std::string TextureNames[video::MATERIAL_MAX_TEXTURES];
};

//! The camera record's fields.
struct SKelvCameraToWrite
{
	core::aabbox3df Box = core::aabbox3df(0, 0, 0, 0, 0, 0);
	core::vector3df Target = core::vector3df(0, 0, 100);
	core::vector3df UpVector = core::vector3df(0, 1, 0);
	f32 FieldOfView = 1.2566371f;
	f32 Aspect = 0.0f;
	f32 Near = 1.0f;
	f32 Far = 3000.0f;
	bool Active = false;
};

// --- document chunk records --------------------------------------------------

void writeStartScene(CKelvDocumentWriter& w, u32 index);
//! Chunk 20 with every sub-record (37 with the loading values when flag bit 1
//! is set, 21, 22, 35, 36, 38, 39).
void writeSettings(CKelvDocumentWriter& w, const kelv::SDocumentSettings& s);
void writeDocumentScript(CKelvDocumentWriter& w, std::string_view script);

//! Opens chunk 2 with the scene type and writes its name record (26).
void beginScene(CKelvDocumentWriter& w, u32 type, std::string_view name, u32 background);
inline bool endScene(CKelvDocumentWriter& w) { return w.endChunk(); }
void writeDefaultCamera(CKelvDocumentWriter& w, const core::vector3df& position, const core::vector3df& target);
//! Chunk 24 with the scene options (4, 256, 1000, 0.8, 1, false, true by default).
void writeSceneOptions(CKelvDocumentWriter& w);

inline void beginNodeTree(CKelvDocumentWriter& w) { w.beginChunk(8); }
inline bool endNodeTree(CKelvDocumentWriter& w) { return w.endChunk(); }
//! Opens chunk 9 and writes the node header.
void beginNode(CKelvDocumentWriter& w, const kelv::SKelvNodeHeader& header);
inline bool endNode(CKelvDocumentWriter& w) { return w.endChunk(); }
//! A convenience header.
kelv::SKelvNodeHeader nodeHeader(u32 type, s32 id, std::string_view name,
	const core::vector3df& position = core::vector3df(0, 0, 0));

// --- node data records (chunk 10) ----------------------------------------------

//! The root's data record: the scene's ambient light.
void writeRootData(CKelvDocumentWriter& w, const video::SColorf& ambient);
//! Mesh and sky box data: the switches, the source name (chunk 27, when not
//! empty) and the static mesh (chunk 14, when given).
void writeMeshNodeData(CKelvDocumentWriter& w, const kelv::SKelvStaticMeshNodeFlags& flags,
	std::string_view sourceName, const scene::IMesh* mesh,
	const SKelvMaterialToWrite* bufferMaterials = nullptr);
void writeCameraData(CKelvDocumentWriter& w, const SKelvCameraToWrite& camera);
void writeAnimatedMeshData(CKelvDocumentWriter& w, const kelv::SKelvAnimatedMeshRecord& r);
void writeLightData(CKelvDocumentWriter& w, const kelv::SKelvLightRecord& r);
void writeBillboardData(CKelvDocumentWriter& w, const kelv::SKelvBillboardRecord& r);
void writePathData(CKelvDocumentWriter& w, const kelv::SKelvPathRecord& r);
void writeDummyTransformationData(CKelvDocumentWriter& w, const kelv::SKelvDummyTransformationRecord& r);
void writeParticleSystemData(CKelvDocumentWriter& w, const kelv::SKelvParticleSystemRecord& r);
void writeSoundData(CKelvDocumentWriter& w, const kelv::SKelvSoundRecord& r);
void writeOverlayData(CKelvDocumentWriter& w, const kelv::SKelvOverlayRecord& r);
void writeMobileInputData(CKelvDocumentWriter& w, const kelv::SKelvMobileInputRecord& r);
void writeHotspotData(CKelvDocumentWriter& w, const kelv::SKelvHotspotRecord& r);

// --- materials and meshes -------------------------------------------------------

//! Chunk 11.
void writeMaterial(CKelvDocumentWriter& w, const SKelvMaterialToWrite& m);
//! The material record's fields without the chunk header.
void writeMaterialFields(CKelvDocumentWriter& w, const SKelvMaterialToWrite& m);
//! Chunk 15: box, material (the buffer's own, with `material`'s texture
//! names when given), indices (16) and the vertices of its type (17/18/19).
void writeMeshBuffer(CKelvDocumentWriter& w, const scene::IMeshBuffer& buffer,
	const SKelvMaterialToWrite* material = nullptr);
//! Chunk 14 with every buffer; `materials`, when given, has one entry per
//! buffer.
void writeStaticMesh(CKelvDocumentWriter& w, const scene::IMesh& mesh, const SKelvMaterialToWrite* materials = nullptr);
//! The bytes of an embedded skinned mesh file (archive entry of kind 4).
std::vector<u8> makeSkinnedMeshFile(const kelv::CKelvSkinnedMeshData& mesh);
} // namespace orv::tools
