// The node chunk's header and the data records of the node types whose
// runtime only carries them: lights, billboards, paths, dummy transformations,
// particle systems, 3D sounds, 2D overlays, mobile input, hotspots and
// animated meshes. Each record starts at the defaults the node constructors
// apply and is read field for field, so that the rest of the document stays in
// step even where nothing uses the values yet.
//
// Texture references are kept as the names they resolve to; the node that
// uses one asks the video driver for it.
#pragma once

#include "engine/core/SColor.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

namespace orv::kelv
{
class CKelvDeserializer;

//! The fixed fields at the start of a node chunk.
struct SKelvNodeHeader
{
	u32 Type = 0;
	s32 Id = -1;
	core::stringc Name;
	core::vector3df Position = core::vector3df(0, 0, 0);
	core::vector3df Rotation = core::vector3df(0, 0, 0);
	core::vector3df Scale = core::vector3df(1, 1, 1);
	bool Visible = true;
	u32 AutomaticCulling = 1;
};

//! The fixed fields of a mesh or sky box node record (before its sub-chunks).
struct SKelvStaticMeshNodeFlags
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	bool ReadOnlyMaterials = false;
	//! Kept, unused.
	bool Reserved = true;
	bool Collision = true;
	bool OccludesLight = true;
};

struct SKelvAnimatedMeshRecord
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	bool ReadOnlyMaterials = false;
	s32 StartFrame = 0;
	s32 EndFrame = 0;
	f32 FramesPerMillisecond = 0.025f;
	u8 JointMode = 0;
	bool Looping = true;
	//! The mesh reference as resolved; the mesh itself is looked up in the
	//! mesh cache.
	core::stringc MeshName;
};

struct SKelvLightRecord
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	//! 0 point, 1 spot, 2 directional.
	u32 LightType = 0;
	video::SColorf Diffuse = video::SColorf(video::SColor(0x80FFFFFF));
	video::SColorf Specular = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	bool CastsShadows = false;
	core::vector3df Direction = core::vector3df(0, 0, 1);
	f32 Radius = 50.0f;
};

struct SKelvBillboardRecord
{
	core::aabbox3df Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
	f32 Width = 10.0f;
	f32 Height = 10.0f;
	//! Bit 0 occludes light, bit 1 is vertical.
	u8 Flags = 0;
	video::SColor TopColor = video::SColor(0xFFFFFFFF);
	video::SColor BottomColor = video::SColor(0xFFFFFFFF);
};

struct SKelvPathRecord
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	f32 Tightness = 0.5f;
	bool ClosedCircle = false;
	core::array<core::vector3df> Points;
};

struct SKelvDummyTransformationRecord
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	core::matrix4 RelativeTransformation;
};

//! Particle flags.
constexpr u32 KELV_PARTICLE_FADE_OUT = 1;
constexpr u32 KELV_PARTICLE_GRAVITY = 2;
constexpr u32 KELV_PARTICLE_SCALE = 4;

struct SKelvParticleSystemRecord
{
	core::vector3df Direction = core::vector3df(0, 0.03f, 0);
	s32 MaxAngleDegrees = 0;
	core::vector3df EmittingArea = core::vector3df(10, 10, 10);
	s32 MinLifeTime = 2000;
	s32 MaxLifeTime = 4000;
	s32 MaxParticles = 1000;
	s32 MinParticlesPerSecond = 5;
	s32 MaxParticlesPerSecond = 10;
	video::SColor MinStartColor = video::SColor(0xFF000000);
	video::SColor MaxStartColor = video::SColor(0xFFFFFFFF);
	f32 MinStartWidth = 5.0f;
	f32 MinStartHeight = 5.0f;
	f32 MaxStartWidth = 5.0f;
	f32 MaxStartHeight = 5.0f;
	u32 Flags = 0;
	s32 FadeTime = 1000;
	video::SColor FadeTargetColor = video::SColor(0x00000000);
	s32 GravityAffectingTime = 1000;
	core::vector3df GravityForce = core::vector3df(0, -0.03f, 0);
	f32 ScaleToWidth = 1.0f;
	f32 ScaleToHeight = 1.0f;
};

struct SKelvSoundRecord
{
	core::aabbox3df Box = core::aabbox3df(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f);
	core::stringc SoundFileName;
	f32 MinDistance = 100.0f;
	f32 MaxDistance = -1.0f;
	//! 0 nothing, 1 random, 2 looping, 3 play once.
	u32 PlayMode = 2;
	bool Kept = false;
	s32 MaxInterval = 5000;
	s32 MinInterval = 1000;
	f32 Volume = 1.0f;
	bool PlayAs2D = false;
};

//! The placement shared by overlays and mobile input nodes: pixels or
//! fractions of the screen.
struct SKelvScreenPlacement
{
	bool InPixels = false;
	s32 Pixels[4] = {0, 0, 100, 100};
	f32 Fractions[4] = {0.0f, 0.0f, 0.1f, 0.1f};
};

struct SKelvOverlayRecord
{
	SKelvScreenPlacement Placement;
	bool DrawBackground = true;
	video::SColor BackgroundColor = video::SColor(0xFFFFFFFF);
	core::stringc ImageName;
	core::stringc HoverImageName;
	bool KeepAspectRatio = false;
	bool DrawText = false;
	u8 Alignment = 0;
	core::stringc Text;
	core::stringc FontDescriptor;
	video::SColor TextColor = video::SColor(0xFF000000);
	bool OnHoverAnimate = false;
	bool OnHoverSetTextColor = false;
	video::SColor OnHoverTextColor = video::SColor(0xFF000000);
	bool OnHoverSetBackgroundColor = false;
	video::SColor OnHoverBackgroundColor = video::SColor(0xFFFFFFFF);
	bool OnHoverShowImage = false;
};

struct SKelvMobileInputRecord
{
	SKelvScreenPlacement Placement;
	bool DrawBackground = true;
	video::SColor BackgroundColor = video::SColor(0xFFFFFFFF);
	core::stringc ImageName;
	core::stringc HoverImageName;
	bool KeepAspectRatio = false;
	core::stringc CursorImageName;
	u32 InputMode = 0;
	//! Read when the input mode is 1.
	u32 KeyCode = 0;
};

struct SKelvHotspotRecord
{
	core::aabbox3df Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
	s32 Width = 32;
	s32 Height = 32;
	core::stringc Caption;
	core::stringc ImageName;
	core::vector2df Position = core::vector2df(0, 0);
	s32 Value = 0;
	core::stringc Text;
	bool Flag = false;
	bool OnClickGoToScene = false;
	core::stringc SceneName;
	bool OnClickOpenWebsite = false;
	core::stringc Website;
	core::stringc WebsiteTarget;
	bool OnClickExecuteScript = false;
	core::stringc Script;
};

//! Reads the node chunk's fixed header.
void readKelvNodeHeader(CKelvDeserializer& in, SKelvNodeHeader& header);

//! The fixed fields of a mesh or sky box record; its sub-chunks (source name,
//! static mesh) are read by the caller.
void readKelvStaticMeshNodeFlags(CKelvDeserializer& in, SKelvStaticMeshNodeFlags& record);

// Each reader reads the data record (chunk 10) whose header `in` has just
// read; the record starts at its defaults.
void readKelvAnimatedMeshRecord(CKelvDeserializer& in, SKelvAnimatedMeshRecord& record);
void readKelvLightRecord(CKelvDeserializer& in, SKelvLightRecord& record);
void readKelvBillboardRecord(CKelvDeserializer& in, SKelvBillboardRecord& record);
void readKelvPathRecord(CKelvDeserializer& in, SKelvPathRecord& record);
void readKelvDummyTransformationRecord(CKelvDeserializer& in, SKelvDummyTransformationRecord& record);
void readKelvParticleSystemRecord(CKelvDeserializer& in, SKelvParticleSystemRecord& record);
void readKelvSoundRecord(CKelvDeserializer& in, SKelvSoundRecord& record);
void readKelvOverlayRecord(CKelvDeserializer& in, SKelvOverlayRecord& record);
void readKelvMobileInputRecord(CKelvDeserializer& in, SKelvMobileInputRecord& record);
//! Reads the hotspot's fields and its content sub-chunks up to the end of the
//! data chunk.
void readKelvHotspotRecord(CKelvDeserializer& in, SKelvHotspotRecord& record);
} // namespace orv::kelv
