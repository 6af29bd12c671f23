/*
 * Turns record structures into the chunked byte layout the document readers consume, with one
 * writer per record kind. Every writer appends to the CKelvDocumentWriter it is given, so the
 * output order is the call order. Leaf records open and close their own chunk, while beginScene
 * and beginNode leave theirs open for the caller to fill with sub-chunks and close. Mesh writing
 * nests: writeMeshNodeData calls writeStaticMesh, which writes each buffer through writeMeshBuffer
 * and its material through writeMaterial. makeSkinnedMeshFile instead fills a writer of its own
 * and returns its bytes as a separate file rather than a chunk.
 */
#include "tools/docwriter/KelvRecordWriters.h"

#include "document/KelvRecordTags.h"
#include "engine/video/S3DVertex.h"

namespace orv::tools
{
using namespace kelv;

void writeStartScene(CKelvDocumentWriter& w, u32 index)
{
	w.beginChunk(EKDT_START_SCENE);
	w.writeU32(index);
	w.endChunk();
}

namespace
{
void writeWindowTarget(CKelvDocumentWriter& w, u16 tag, const SKelvWindowTargetSettings& s)
{
	w.beginChunk(tag);
	// The seven values go out in this fixed order, and the reader sees them in exactly this
	// sequence, so reordering the list changes the record.
	for (u32 v : {s.Width, s.Height, s.DriverType, s.ColorBits, s.FullScreen, s.DepthBits, s.Flags})
		w.writeU32(v);
	// The switches are written from index 3 down to 0, so Switches[3] is the first flag after
	// Flags and Switches[0] the last.
	for (s32 i = 3; i >= 0; --i)
		w.writeBool(s.Switches[i]);
	w.endChunk();
}
} // namespace

void writeSettings(CKelvDocumentWriter& w, const SDocumentSettings& s)
{
	w.beginChunk(EKDT_SETTINGS);
	// A constant 1 precedes the title; it is not taken from the settings.
	w.writeU32(1);
	w.writeString(s.Title);

	w.beginChunk(EKST_LOADING);
	w.writeU32(s.Flags);
	// A constant zero word follows the flags. The loading colour and text come after it only when
	// the loading-screen flag is set, so without that flag the chunk holds just the two words.
	w.writeU32(0);
	if (s.Flags & KELV_SETTINGS_FLAG_LOADING_SCREEN)
	{
		w.writeColor(s.LoadingBackground);
		w.writeString(s.LoadingText);
	}
	w.endChunk();

	writeWindowTarget(w, EKST_WINDOWS_PLAYER, s.WindowsPlayer);

	w.beginChunk(EKST_TARGET_22);
	for (u32 v : s.Target22.Values)
		w.writeU32(v);
	// The texture path follows only when any of the low three bits of Values[4] is set: a value of
	// 2 writes it, a value of 8 does not.
	if (s.Target22.Values[4] & 7u)
		w.writePath(s.Target22.TextureName);
	w.endChunk();

	w.beginChunk(EKST_TARGET_35);
	for (u32 v : s.Target35.Values)
		w.writeU32(v);
	w.writeString(s.Target35.Text);
	w.writeU32(s.Target35.Last);
	w.endChunk();

	writeWindowTarget(w, EKST_TARGET_36, s.Target36);

	w.beginChunk(EKST_TARGET_38);
	// Values are written in index order 0, 1, 2, 4, 3, so Values[4] lands before Values[3] in the
	// file.
	for (u32 i : {0u, 1u, 2u, 4u, 3u})
		w.writeU32(s.Target38.Values[i]);
	w.writeString(s.Target38.ApplicationId);
	w.writeString(s.Target38.SecondText);
	w.writeString(s.Target38.VersionText);
	w.endChunk();

	w.beginChunk(EKST_HEAD_MOUNTED_DISPLAY);
	w.writeU32(s.HeadMountedDisplay.First);
	w.writeFloat(s.HeadMountedDisplay.Scale);
	for (u32 v : s.HeadMountedDisplay.Rest)
		w.writeU32(v);
	w.endChunk();

	// Closes the settings chunk opened at the top; every sub-chunk above was closed first, so they
	// all nest inside it.
	w.endChunk();
}

void writeDocumentScript(CKelvDocumentWriter& w, std::string_view script)
{
	w.beginChunk(EKDT_SCRIPT);
	// A zero word precedes the script text.
	w.writeU32(0);
	w.writeString(script);
	w.endChunk();
}

void beginScene(CKelvDocumentWriter& w, u32 type, std::string_view name, u32 background)
{
	w.beginChunk(EKDT_SCENE);
	w.writeU32(type);
	w.beginChunk(EKSCT_NAME);
	w.writeString(name);
	w.writeColor(background);
	// Only the name chunk is closed here. The scene chunk stays open so the caller can add the
	// camera, the options and the node tree before endScene.
	w.endChunk();
}

void writeDefaultCamera(CKelvDocumentWriter& w, const core::vector3df& position, const core::vector3df& target)
{
	w.beginChunk(EKSCT_DEFAULT_CAMERA);
	w.writeVector3(position);
	w.writeVector3(target);
	w.endChunk();
}

void writeSceneOptions(CKelvDocumentWriter& w)
{
	w.beginChunk(EKSCT_OPTIONS);
	// These literals are the whole record; nothing in it depends on arguments, so every scene gets
	// the same options.
	w.writeU32(4);
	w.writeU32(256);
	w.writeU32(1000);
	w.writeFloat(0.8f);
	w.writeU32(1);
	w.writeBool(false);
	w.writeBool(true);
	w.endChunk();
}

void beginNode(CKelvDocumentWriter& w, const SKelvNodeHeader& h)
{
	w.beginChunk(EKNT_NODE);
	w.writeU32(h.Type);
	w.writeS32(h.Id);
	w.writeString(h.Name);
	w.writeVector3(h.Position);
	w.writeVector3(h.Rotation);
	w.writeVector3(h.Scale);
	w.writeBool(h.Visible);
	// There is no endChunk: the node chunk stays open for its data record and child nodes until
	// endNode closes it.
	w.writeU32(h.AutomaticCulling);
}

SKelvNodeHeader nodeHeader(u32 type, s32 id, std::string_view name, const core::vector3df& position)
{
	SKelvNodeHeader h;
	h.Type = type;
	h.Id = id;
	h.Name = core::stringc(name);
	// Rotation, scale, visibility and culling keep whatever defaults SKelvNodeHeader gives them.
	h.Position = position;
	return h;
}

void writeRootData(CKelvDocumentWriter& w, const video::SColorf& ambient)
{
	w.beginChunk(EKNT_DATA);
	w.writeColorf(ambient);
	w.endChunk();
}

void writeMeshNodeData(CKelvDocumentWriter& w, const SKelvStaticMeshNodeFlags& f, std::string_view sourceName,
	const scene::IMesh* mesh, const SKelvMaterialToWrite* bufferMaterials)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(f.Box);
	w.writeBool(f.ReadOnlyMaterials);
	w.writeBool(f.Reserved);
	w.writeBool(f.Collision);
	w.writeBool(f.OccludesLight);
	// An empty name writes no source-name chunk at all, rather than a chunk holding an empty
	// string.
	if (!sourceName.empty())
	{
		w.beginChunk(EKNT_MESH_SOURCE_NAME);
		w.writeString(sourceName);
		w.endChunk();
	}
	// A null mesh leaves out the static-mesh chunk. When bufferMaterials is not null,
	// writeStaticMesh indexes it per buffer, so it needs one entry for each buffer of the mesh.
	if (mesh)
		writeStaticMesh(w, *mesh, bufferMaterials);
	w.endChunk();
}

void writeCameraData(CKelvDocumentWriter& w, const SKelvCameraToWrite& c)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(c.Box);
	w.writeVector3(c.Target);
	w.writeVector3(c.UpVector);
	w.writeFloat(c.FieldOfView);
	w.writeFloat(c.Aspect);
	w.writeFloat(c.Near);
	w.writeFloat(c.Far);
	w.writeBool(c.Active);
	w.endChunk();
}

void writeAnimatedMeshData(CKelvDocumentWriter& w, const SKelvAnimatedMeshRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeBool(r.ReadOnlyMaterials);
	// This zero word and the one before the mesh name are constants that carry no record data.
	w.writeU32(0);
	w.writeS32(r.StartFrame);
	w.writeS32(r.EndFrame);
	w.writeFloat(r.FramesPerMillisecond);
	w.writeU8(r.JointMode);
	w.writeBool(r.Looping);
	w.writeU32(0);
	w.writePath(r.MeshName);
	w.endChunk();
}

void writeLightData(CKelvDocumentWriter& w, const SKelvLightRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeU32(r.LightType);
	w.writeColorf(r.Diffuse);
	w.writeColorf(r.Specular);
	w.writeBool(r.CastsShadows);
	w.writeVector3(r.Direction);
	w.writeFloat(r.Radius);
	w.endChunk();
}

void writeBillboardData(CKelvDocumentWriter& w, const SKelvBillboardRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeFloat(r.Width);
	w.writeFloat(r.Height);
	w.writeU8(r.Flags);
	w.endChunk();
}

void writePathData(CKelvDocumentWriter& w, const SKelvPathRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeFloat(r.Tightness);
	w.writeBool(r.ClosedCircle);
	w.writeU32(0);
	// The point count precedes the points so the reader knows how many vectors follow.
	w.writeU32(r.Points.size());
	for (u32 i = 0; i < r.Points.size(); ++i)
		w.writeVector3(r.Points[i]);
	w.endChunk();
}

void writeDummyTransformationData(CKelvDocumentWriter& w, const SKelvDummyTransformationRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeMatrix(r.RelativeTransformation);
	w.endChunk();
}

void writeParticleSystemData(CKelvDocumentWriter& w, const SKelvParticleSystemRecord& r)
{
	// Unlike the other node data records written here, this one begins without a bounding box.
	w.beginChunk(EKNT_DATA);
	w.writeVector3(r.Direction);
	w.writeS32(r.MaxAngleDegrees);
	w.writeVector3(r.EmittingArea);
	w.writeS32(r.MinLifeTime);
	w.writeS32(r.MaxLifeTime);
	w.writeS32(r.MaxParticles);
	w.writeS32(r.MinParticlesPerSecond);
	w.writeS32(r.MaxParticlesPerSecond);
	w.writeColor(r.MinStartColor);
	w.writeColor(r.MaxStartColor);
	w.writeFloat(r.MinStartWidth);
	w.writeFloat(r.MinStartHeight);
	w.writeFloat(r.MaxStartWidth);
	w.writeFloat(r.MaxStartHeight);
	w.writeU32(r.Flags);
	// The optional blocks keep the order fade, gravity, scale. With the fade and scale bits set
	// and gravity clear, FadeTime and FadeTargetColor are followed directly by ScaleToWidth and
	// ScaleToHeight.
	if (r.Flags & KELV_PARTICLE_FADE_OUT)
	{
		w.writeS32(r.FadeTime);
		w.writeColor(r.FadeTargetColor);
	}
	if (r.Flags & KELV_PARTICLE_GRAVITY)
	{
		w.writeS32(r.GravityAffectingTime);
		w.writeVector3(r.GravityForce);
	}
	if (r.Flags & KELV_PARTICLE_SCALE)
	{
		w.writeFloat(r.ScaleToWidth);
		w.writeFloat(r.ScaleToHeight);
	}
	w.endChunk();
}

void writeSoundData(CKelvDocumentWriter& w, const SKelvSoundRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writePath(r.SoundFileName);
	w.writeFloat(r.MinDistance);
	w.writeFloat(r.MaxDistance);
	w.writeU32(r.PlayMode);
	w.writeBool(r.Kept);
	// The maximum interval is written before the minimum.
	w.writeS32(r.MaxInterval);
	w.writeS32(r.MinInterval);
	w.writeFloat(r.Volume);
	w.writeBool(r.PlayAs2D);
	// A constant zero word ends the record.
	w.writeU32(0);
	w.endChunk();
}

namespace
{
void writePlacement(CKelvDocumentWriter& w, const SKelvScreenPlacement& p)
{
	// A zero word and the unit switch come first, then either the pixel values or the fraction
	// values, never both; the switch tells the reader which array follows.
	w.writeU32(0);
	w.writeBool(p.InPixels);
	if (p.InPixels)
		for (s32 v : p.Pixels)
			w.writeS32(v);
	else
		for (f32 v : p.Fractions)
			w.writeFloat(v);
}
} // namespace

void writeOverlayData(CKelvDocumentWriter& w, const SKelvOverlayRecord& r)
{
	w.beginChunk(EKNT_DATA);
	writePlacement(w, r.Placement);
	w.writeBool(r.DrawBackground);
	w.writeColor(r.BackgroundColor);
	w.writePath(r.ImageName);
	w.writePath(r.HoverImageName);
	w.writeBool(r.KeepAspectRatio);
	w.writeBool(r.DrawText);
	w.writeU8(r.Alignment);
	w.writeString(r.Text);
	w.writeString(r.FontDescriptor);
	w.writeColor(r.TextColor);
	w.writeBool(r.OnHoverAnimate);
	w.writeBool(r.OnHoverSetTextColor);
	w.writeColor(r.OnHoverTextColor);
	w.writeBool(r.OnHoverSetBackgroundColor);
	w.writeColor(r.OnHoverBackgroundColor);
	w.writeBool(r.OnHoverShowImage);
	w.endChunk();
}

void writeMobileInputData(CKelvDocumentWriter& w, const SKelvMobileInputRecord& r)
{
	w.beginChunk(EKNT_DATA);
	writePlacement(w, r.Placement);
	w.writeBool(r.DrawBackground);
	w.writeColor(r.BackgroundColor);
	w.writePath(r.ImageName);
	w.writePath(r.HoverImageName);
	w.writeBool(r.KeepAspectRatio);
	w.writePath(r.CursorImageName);
	w.writeU32(r.InputMode);
	// The key code is present only in input mode 1; in any other mode the record ends at the mode
	// word.
	if (r.InputMode == 1)
		w.writeU32(r.KeyCode);
	w.endChunk();
}

void writeHotspotData(CKelvDocumentWriter& w, const SKelvHotspotRecord& r)
{
	w.beginChunk(EKNT_DATA);
	w.writeBox(r.Box);
	w.writeS32(r.Width);
	w.writeS32(r.Height);
	// The content chunk nests inside the data chunk. Each click target adds its own sub-chunk only
	// when its switch is on, in the order scene, website, script, and any combination may appear.
	w.beginChunk(EKNT_HOTSPOT_CONTENT);
	w.writeString(r.Caption);
	w.writePath(r.ImageName);
	w.writeVector2(r.Position);
	w.writeS32(r.Value);
	w.writeString(r.Text);
	w.writeBool(r.Flag);
	if (r.OnClickGoToScene)
	{
		w.beginChunk(EKNT_HOTSPOT_SCENE);
		w.writeString(r.SceneName);
		w.endChunk();
	}
	if (r.OnClickOpenWebsite)
	{
		w.beginChunk(EKNT_HOTSPOT_WEBSITE);
		w.writeString(r.Website);
		w.writeString(r.WebsiteTarget);
		w.endChunk();
	}
	if (r.OnClickExecuteScript)
	{
		w.beginChunk(EKNT_HOTSPOT_SCRIPT);
		w.writeString(r.Script);
		w.endChunk();
	}
	// The first endChunk closes the content chunk and the second closes the data chunk.
	w.endChunk();
	w.endChunk();
}

void writeMaterialFields(CKelvDocumentWriter& w, const SKelvMaterialToWrite& mw)
{
	const video::SMaterial& m = mw.Material;
	w.writeU32(static_cast<u32>(m.MaterialType));
	w.writeColor(m.AmbientColor);
	w.writeColor(m.DiffuseColor);
	w.writeColor(m.EmissiveColor);
	w.writeColor(m.SpecularColor);
	w.writeFloat(m.Shininess);
	w.writeFloat(m.MaterialTypeParam);
	w.writeFloat(m.MaterialTypeParam2);
	w.writeBool(m.Wireframe);
	w.writeBool(m.GouraudShading);
	w.writeBool(m.Lighting);
	w.writeBool(m.ZWriteEnable);
	w.writeU8(m.ZBuffer);
	w.writeBool(m.BackfaceCulling);
	w.writeBool(m.FrontfaceCulling);
	w.writeBool(m.FogEnable);
	w.writeBool(m.NormalizeNormals);
	// Every layer up to MATERIAL_MAX_TEXTURES is written, including layers with empty texture
	// names, so the record length does not depend on how many textures are used.
	for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
	{
		const video::SMaterialLayer& l = m.TextureLayer[i];
		w.writePath(mw.TextureNames[i]);
		w.writeBool(l.BilinearFilter);
		w.writeBool(l.TrilinearFilter);
		w.writeBool(l.AnisotropicFilter);
		// The wrap mode is narrowed to 16 bits.
		w.writeU16(static_cast<u16>(l.TextureWrap));
	}
}

void writeMaterial(CKelvDocumentWriter& w, const SKelvMaterialToWrite& m)
{
	w.beginChunk(EKNT_MATERIAL);
	writeMaterialFields(w, m);
	w.endChunk();
}

namespace
{
void writeStandardPart(CKelvDocumentWriter& w, const video::S3DVertex& v)
{
	w.writeVector3(v.Pos);
	w.writeVector3(v.Normal);
	w.writeColor(v.Color);
	w.writeVector2(v.TCoords);
}
} // namespace

void writeMeshBuffer(CKelvDocumentWriter& w, const scene::IMeshBuffer& b, const SKelvMaterialToWrite* material)
{
	w.beginChunk(EKMT_MESH_BUFFER);
	w.writeBox(b.getBoundingBox());
	SKelvMaterialToWrite m;
	if (material)
		m = *material;
	// Only the texture names come from `material`: its SMaterial is replaced by the buffer's own,
	// so this argument cannot change the buffer's material settings.
	m.Material = b.getMaterial();
	writeMaterial(w, m);

	w.beginChunk(EKMT_INDICES);
	// Indices are written one by one as 16-bit values, getIndexCount of them.
	for (u32 i = 0; i < b.getIndexCount(); ++i)
		w.writeU16(b.getIndices()[i]);
	w.endChunk();

	const u32 n = b.getVertexCount();
	// Each case opens the vertices chunk that matches the vertex type. Any type other than
	// standard or two texture coordinates is written as tangent vertices. The chunk stays open
	// past the switch.
	switch (b.getVertexType())
	{
	case video::EVT_STANDARD:
	{
		w.beginChunk(EKMT_VERTICES);
		const auto* v = static_cast<const video::S3DVertex*>(b.getVertices());
		for (u32 i = 0; i < n; ++i)
			writeStandardPart(w, v[i]);
		break;
	}
	case video::EVT_2TCOORDS:
	{
		w.beginChunk(EKMT_VERTICES_2TCOORDS);
		const auto* v = static_cast<const video::S3DVertex2TCoords*>(b.getVertices());
		for (u32 i = 0; i < n; ++i)
		{
			writeStandardPart(w, v[i]);
			w.writeVector2(v[i].TCoords2);
		}
		break;
	}
	default:
	{
		w.beginChunk(EKMT_VERTICES_TANGENTS);
		const auto* v = static_cast<const video::S3DVertexTangents*>(b.getVertices());
		for (u32 i = 0; i < n; ++i)
		{
			writeStandardPart(w, v[i]);
			w.writeVector3(v[i].Tangent);
			w.writeVector3(v[i].Binormal);
		}
		break;
	}
	}
	// The first endChunk closes the vertices chunk opened in the switch, and the second closes the
	// mesh buffer chunk.
	w.endChunk();
	w.endChunk();
}

void writeStaticMesh(CKelvDocumentWriter& w, const scene::IMesh& mesh, const SKelvMaterialToWrite* materials)
{
	w.beginChunk(EKNT_STATIC_MESH);
	w.writeBox(mesh.getBoundingBox());
	for (u32 i = 0; i < mesh.getMeshBufferCount(); ++i)
		writeMeshBuffer(w, *mesh.getMeshBuffer(i), materials ? &materials[i] : nullptr);
	w.endChunk();
}

std::vector<u8> makeSkinnedMeshFile(const CKelvSkinnedMeshData& mesh)
{
	// The file is a bare sequence of values and chunks with no enclosing chunk, built in a writer
	// of its own.
	CKelvDocumentWriter w;
	w.writeU32(0);
	w.writeFloat(mesh.DefaultAnimationSpeed);
	const scene::SMesh* skin = mesh.getSkinMesh();
	for (u32 i = 0; i < skin->getMeshBufferCount(); ++i)
		writeMeshBuffer(w, *skin->getMeshBuffer(i));
	for (u32 j = 0; j < mesh.Joints.size(); ++j)
	{
		const SKelvJoint& joint = mesh.Joints[j];
		w.beginChunk(EKMT_JOINT);
		w.writeString(joint.Name);
		w.writeMatrix(joint.LocalMatrix);
		w.writeMatrix(joint.GlobalInverseMatrix);
		w.writeS32(joint.Parent);
		w.writeU32(joint.AttachedBuffers.size());
		for (u32 i = 0; i < joint.AttachedBuffers.size(); ++i)
			w.writeU32(joint.AttachedBuffers[i]);
		// Position and scale keys share one layout: a count, then a frame and a vector per key,
		// with positions first.
		for (const core::array<SKelvVectorKey>* keys : {&joint.PositionKeys, &joint.ScaleKeys})
		{
			w.writeU32(keys->size());
			for (u32 i = 0; i < keys->size(); ++i)
			{
				w.writeFloat((*keys)[i].Frame);
				w.writeVector3((*keys)[i].Value);
			}
		}
		w.writeU32(joint.RotationKeys.size());
		for (u32 i = 0; i < joint.RotationKeys.size(); ++i)
		{
			const core::quaternion& q = joint.RotationKeys[i].Rotation;
			w.writeFloat(joint.RotationKeys[i].Frame);
			// Each rotation key is its frame followed by the quaternion in W, X, Y, Z order.
			w.writeQuaternion(q.W, q.X, q.Y, q.Z);
		}
		w.writeU32(joint.Weights.size());
		for (u32 i = 0; i < joint.Weights.size(); ++i)
		{
			// Each weight is a 16-bit buffer index, a 32-bit vertex index and a strength.
			w.writeU16(joint.Weights[i].Buffer);
			w.writeU32(joint.Weights[i].Vertex);
			w.writeFloat(joint.Weights[i].Strength);
		}
		w.endChunk();
	}
	for (u32 a = 0; a < mesh.Animations.size(); ++a)
	{
		w.beginChunk(EKMT_NAMED_ANIMATION);
		w.writeString(mesh.Animations[a].Name);
		w.writeFloat(mesh.Animations[a].StartFrame);
		w.writeFloat(mesh.Animations[a].EndFrame);
		w.writeFloat(mesh.Animations[a].Speed);
		w.endChunk();
	}
	// Hands the accumulated bytes to the caller.
	return w.takeData();
}
} // namespace orv::tools
