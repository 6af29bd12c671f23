/*
 * Decodes the type-specific fields of scene node records into plain record structs, each reader
 * consuming its fields in a fixed order from the current position. Some 32-bit values are read and
 * thrown away so that the fields after them line up. Texture names go through readKelvTextureName,
 * so the stored names depend on the reader's device and its driver. Path points are capped by the
 * bytes left in the file, and hotspot content is read as nested sub-chunks.
 */
#include "document/KelvNodeRecords.h"

#include <algorithm>

#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
bool isKelvNodeTypeKnown(u32 code)
{
	// Any code not listed here, zero included, returns false.
	switch (code)
	{
	case EKNODE_MESH:
	case EKNODE_ANIMATED_MESH:
	case EKNODE_CAMERA:
	case EKNODE_LIGHT:
	case EKNODE_BILLBOARD:
	case EKNODE_SKY_BOX:
	case EKNODE_PATH:
	case EKNODE_PARTICLE_SYSTEM:
	case EKNODE_DUMMY_TRANSFORMATION:
	case EKNODE_SOUND:
	case EKNODE_OVERLAY:
	case EKNODE_MOBILE_INPUT:
	case EKNODE_HOTSPOT:
		return true;
	default:
		return false;
	}
}

void kelvTypeCodeText(u32 code, c8 out5[5])
{
	for (s32 i = 0; i < 4; ++i)
	{
		// Byte i of the code is its i-th character, lowest byte first; bytes outside printable
		// ASCII become '?'.
		const u8 c = static_cast<u8>(code >> (8 * i));
		out5[i] = (c >= 0x20 && c < 0x7f) ? static_cast<c8>(c) : '?';
	}
	out5[4] = 0;
}

void readKelvNodeHeader(CKelvDeserializer& in, SKelvNodeHeader& h)
{
	h.Type = in.readU32();
	h.Id = in.readS32();
	in.readString(h.Name);
	h.Position = in.readVector3();
	h.Rotation = in.readVector3();
	h.Scale = in.readVector3();
	h.Visible = in.readBool();
	// Read as a raw 32-bit value and not checked against any range.
	h.AutomaticCulling = in.readU32();
}

void readKelvStaticMeshNodeFlags(CKelvDeserializer& in, SKelvStaticMeshNodeFlags& r)
{
	r.Box = in.readBox();
	r.ReadOnlyMaterials = in.readBool();
	r.Reserved = in.readBool();
	r.Collision = in.readBool();
	r.OccludesLight = in.readBool();
}

void readKelvAnimatedMeshRecord(CKelvDeserializer& in, SKelvAnimatedMeshRecord& r)
{
	r.Box = in.readBox();
	r.ReadOnlyMaterials = in.readBool();
	in.readU32();
	r.StartFrame = in.readS32();
	r.EndFrame = in.readS32();
	r.FramesPerMillisecond = in.readFloat();
	r.JointMode = in.readU8();
	r.Looping = in.readBool();
	in.readU32();
	r.MeshName = in.readPath();
}

void readKelvLightRecord(CKelvDeserializer& in, SKelvLightRecord& r)
{
	r.Box = in.readBox();
	r.LightType = in.readU32();
	r.Diffuse = in.readColorf();
	r.Specular = in.readColorf();
	r.CastsShadows = in.readBool();
	r.Direction = in.readVector3();
	r.Radius = in.readFloat();
}

void readKelvBillboardRecord(CKelvDeserializer& in, SKelvBillboardRecord& r)
{
	r.Box = in.readBox();
	r.Width = in.readFloat();
	r.Height = in.readFloat();
	r.Flags = in.readU8();
}

void readKelvPathRecord(CKelvDeserializer& in, SKelvPathRecord& r)
{
	r.Box = in.readBox();
	r.Tightness = in.readFloat();
	r.ClosedCircle = in.readBool();
	in.readU32();
	const u32 count = in.readU32();
	// The count is not trusted: no more points than the file still holds.
	const u32 available = static_cast<u32>(std::max<s32>(in.getSize() - in.getPos(), 0)) / 12;
	const u32 n = std::min(count, available);
	r.Points.clear();
	r.Points.reallocate(n);
	for (u32 i = 0; i < n; ++i)
		r.Points.push_back(in.readVector3());
}

void readKelvDummyTransformationRecord(CKelvDeserializer& in, SKelvDummyTransformationRecord& r)
{
	r.Box = in.readBox();
	r.RelativeTransformation = in.readMatrix();
}

void readKelvParticleSystemRecord(CKelvDeserializer& in, SKelvParticleSystemRecord& r)
{
	r.Direction = in.readVector3();
	r.MaxAngleDegrees = in.readS32();
	r.EmittingArea = in.readVector3();
	r.MinLifeTime = in.readS32();
	r.MaxLifeTime = in.readS32();
	r.MaxParticles = in.readS32();
	r.MinParticlesPerSecond = in.readS32();
	r.MaxParticlesPerSecond = in.readS32();
	r.MinStartColor = in.readColor();
	r.MaxStartColor = in.readColor();
	r.MinStartWidth = in.readFloat();
	r.MinStartHeight = in.readFloat();
	r.MaxStartWidth = in.readFloat();
	r.MaxStartHeight = in.readFloat();
	r.Flags = in.readU32();
	// The optional groups follow in this fixed order, each present only when its flag bit is set,
	// so the flags must be tested in this same order.
	if (r.Flags & KELV_PARTICLE_FADE_OUT)
	{
		r.FadeTime = in.readS32();
		r.FadeTargetColor = in.readColor();
	}
	if (r.Flags & KELV_PARTICLE_GRAVITY)
	{
		r.GravityAffectingTime = in.readS32();
		r.GravityForce = in.readVector3();
	}
	if (r.Flags & KELV_PARTICLE_SCALE)
	{
		r.ScaleToWidth = in.readFloat();
		r.ScaleToHeight = in.readFloat();
	}
}

void readKelvSoundRecord(CKelvDeserializer& in, SKelvSoundRecord& r)
{
	r.Box = in.readBox();
	r.SoundFileName = in.readPath();
	r.MinDistance = in.readFloat();
	r.MaxDistance = in.readFloat();
	r.PlayMode = in.readU32();
	r.Kept = in.readBool();
	r.MaxInterval = in.readS32();
	r.MinInterval = in.readS32();
	r.Volume = in.readFloat();
	r.PlayAs2D = in.readBool();
	in.readU32();
}

namespace
{
void readPlacement(CKelvDeserializer& in, SKelvScreenPlacement& p)
{
	in.readU32();
	p.InPixels = in.readBool();
	// A placement holds either pixel integers or fractional floats, never both, as chosen by the
	// flag just read.
	if (p.InPixels)
		for (s32& v : p.Pixels)
			v = in.readS32();
	else
		for (f32& v : p.Fractions)
			v = in.readFloat();
}
} // namespace

void readKelvOverlayRecord(CKelvDeserializer& in, SKelvOverlayRecord& r)
{
	readPlacement(in, r.Placement);
	r.DrawBackground = in.readBool();
	r.BackgroundColor = in.readColor();
	// Image names are resolved through the device's driver when there is one, so the stored name
	// can differ from the one in the file.
	r.ImageName = readKelvTextureName(in);
	r.HoverImageName = readKelvTextureName(in);
	r.KeepAspectRatio = in.readBool();
	r.DrawText = in.readBool();
	r.Alignment = in.readU8();
	in.readString(r.Text);
	in.readString(r.FontDescriptor);
	r.TextColor = in.readColor();
	r.OnHoverAnimate = in.readBool();
	r.OnHoverSetTextColor = in.readBool();
	r.OnHoverTextColor = in.readColor();
	r.OnHoverSetBackgroundColor = in.readBool();
	r.OnHoverBackgroundColor = in.readColor();
	r.OnHoverShowImage = in.readBool();
}

void readKelvMobileInputRecord(CKelvDeserializer& in, SKelvMobileInputRecord& r)
{
	readPlacement(in, r.Placement);
	r.DrawBackground = in.readBool();
	r.BackgroundColor = in.readColor();
	r.ImageName = readKelvTextureName(in);
	r.HoverImageName = readKelvTextureName(in);
	r.KeepAspectRatio = in.readBool();
	r.CursorImageName = readKelvTextureName(in);
	r.InputMode = in.readU32();
	// Only input mode 1 carries a key code; for every other mode the record ends after InputMode.
	if (r.InputMode == 1)
		r.KeyCode = in.readU32();
}

void readKelvHotspotRecord(CKelvDeserializer& in, SKelvHotspotRecord& r)
{
	// The chunk end is taken before the box is read, and it bounds the content sub-chunks.
	const s32 bound = in.currentChunkEnd();
	r.Box = in.readBox();
	r.Width = in.readS32();
	r.Height = in.readS32();
	in.readSubChunks(bound, [&](u16 tag) {
		// Only content chunks are read; other tags return false and are skipped by their size.
		if (tag != EKNT_HOTSPOT_CONTENT)
			return false;
		// Each content sub-chunk has its own end, which bounds the action sub-chunks nested inside
		// it.
		const s32 contentEnd = in.currentChunkEnd();
		in.readString(r.Caption);
		r.ImageName = readKelvTextureName(in);
		r.Position = in.readVector2();
		r.Value = in.readS32();
		in.readString(r.Text);
		r.Flag = in.readBool();
		// Each action sets its flag and text, and a repeated action overwrites the earlier text;
		// unknown action tags return false and are skipped.
		in.readSubChunks(contentEnd, [&](u16 action) {
			switch (action)
			{
			case EKNT_HOTSPOT_SCENE:
				r.OnClickGoToScene = true;
				in.readString(r.SceneName);
				return true;
			case EKNT_HOTSPOT_WEBSITE:
				r.OnClickOpenWebsite = true;
				in.readString(r.Website);
				in.readString(r.WebsiteTarget);
				return true;
			case EKNT_HOTSPOT_SCRIPT:
				r.OnClickExecuteScript = true;
				in.readString(r.Script);
				return true;
			default:
				return false;
			}
		});
		return true;
	});
}
} // namespace orv::kelv
