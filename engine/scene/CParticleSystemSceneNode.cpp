/*
 * Runs a particle system inside one scene node. registerForRendering reads the scene timer and
 * calls update. update emits new particles from a box around the node, applies fade, gravity and
 * growth from the settings, then moves the particles, drops the dead ones and stores a node-local
 * bounding box. render has writeQuads turn each particle into a camera-facing quad in the mesh
 * buffer, whose texture coordinates and indices growBuffer lays down once. It then draws them with
 * an identity world transform, because the positions are already in world space.
 */
#include "engine/scene/CParticleSystemSceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ILogger.h"
#include "engine/core/orvRandom.h"
#include "engine/device/ITimer.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace orv::scene
{
static_assert(sizeof(SParticle) == 68, "particles are fixed records of 68 bytes");

namespace
{
//! One draw of the process-wide generator, as an unsigned value.
u32 draw()
{
	return static_cast<u32>(os::Randomizer::rand());
}

//! A number drawn in [-k, k) degrees: (rand mod 2k) - k.
f64 drawAngle(s32 k)
{
	// For k = 30 the range is 60 and the result lies in [-30, 29]. The drawn value passes through
	// u32, so it is non-negative and the remainder never falls below zero.
	const s64 range = 2 * static_cast<s64>(k);
	return static_cast<f64>(static_cast<s64>(draw()) % range - k);
}
} // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: ISceneNode(parent, manager, id, position)
{
	setDebugName("CParticleSystemSceneNode");
	video::SMaterial& material = Buffer.getMaterial();
	material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	material.Lighting = false;
	Buffer.setHardwareMappingHint(EHM_NEVER, EBT_VERTEX_AND_INDEX);
}

CParticleSystemSceneNode::~CParticleSystemSceneNode() = default;

void CParticleSystemSceneNode::setSettings(const SParticleSystemSettings& settings)
{
	Settings = settings;
	if (Settings.MaxParticles > MaxParticleLimit || Settings.MaxParticles < 1)
	{
		c8 msg[192];
		// Per particle the message counts the record, four vertices and six 16-bit indices, which
		// make the 12 bytes.
		std::snprintf(msg, sizeof(msg),
			"Particle system \"%s\": %d particles asked for, it holds at most %d (%u bytes)", getName(),
			Settings.MaxParticles, MaxParticleLimit,
			static_cast<unsigned>(MaxParticleLimit * (sizeof(SParticle) + 4 * sizeof(video::S3DVertex) + 12)));
		os::Printer::log(msg, ELL_WARNING);
		Settings.MaxParticles = std::clamp(Settings.MaxParticles, 1, MaxParticleLimit);
	}
	Settings.MinParticlesPerSecond = std::max(Settings.MinParticlesPerSecond, 0);
	Settings.MaxParticlesPerSecond = std::max(Settings.MaxParticlesPerSecond, 0);
	Settings.MinLifeTime = std::max(Settings.MinLifeTime, 1);
	Settings.MaxLifeTime = std::max(Settings.MaxLifeTime, 1);
	// Lowering the maximum drops the oldest particles at once, because they sit at the back.
	if (Particles.size() > static_cast<size_t>(Settings.MaxParticles))
		Particles.resize(static_cast<size_t>(Settings.MaxParticles));
}

void CParticleSystemSceneNode::clearParticles()
{
	Particles.clear();
	// With LastUpdateTime at 0 the next update only restarts the clock; a timer reading of 0 has
	// the same effect.
	LastUpdateTime = 0;
	EmitTimeAccumulator = 0;
}

void CParticleSystemSceneNode::registerForRendering()
{
	if (!isVisible())
		return;
	ITimer* timer = getSceneManager() ? getSceneManager()->getTimer() : nullptr;
	if (timer)
		update(timer->getTime());
	if (!Particles.empty() && getSceneManager())
		getSceneManager()->registerForPass(this, ESNRP_AUTOMATIC);
	ISceneNode::registerForRendering();
}

void CParticleSystemSceneNode::update(u32 now)
{
	if (LastUpdateTime == 0)
	{
		LastUpdateTime = now;
		return;
	}
	const u32 elapsed = now - LastUpdateTime;
	LastUpdateTime = now;
	if (!isVisible())
		return;
	// Particles emitted now are moved in the same update by the whole elapsed time.
	emit(now, elapsed);
	affect(now);
	moveAndBound(now, elapsed);
}

void CParticleSystemSceneNode::emit(u32 now, u32 elapsed)
{
	const u32 minRate = static_cast<u32>(Settings.MinParticlesPerSecond);
	const u32 maxRate = static_cast<u32>(Settings.MaxParticlesPerSecond);
	// Drawn anew on every update; unsigned, as a maximum below the minimum
	// still gives a (large) rate.
	const u32 perSecond = minRate == maxRate ? minRate : minRate + draw() % (maxRate - minRate);
	EmitTimeAccumulator += elapsed;
	// At 20 per second the interval is 50 ms. A rate of 0 gives an infinite interval, so nothing
	// is emitted.
	const f32 interval = 1000.0f / static_cast<f32>(perSecond);
	if (!(static_cast<f32>(EmitTimeAccumulator) > interval))
		return;
	// Computed wide and held to the room left before it becomes a count.
	const f64 wanted = static_cast<f64>(EmitTimeAccumulator) / interval + 0.5;
	// With a 50 ms interval and 120 ms gathered, wanted is 2.4 + 0.5, which truncates to 2. The
	// accumulator then restarts at 0, so the 20 ms left over are not carried forward.
	EmitTimeAccumulator = 0;
	const s64 room = static_cast<s64>(Settings.MaxParticles) - static_cast<s64>(Particles.size());
	if (room <= 0 || wanted < 1.0)
		return;
	// At 199 of 200 particles the room is 1, so one particle at most is emitted.
	const u32 amount = static_cast<u32>(std::min(wanted, static_cast<f64>(room)));

	const core::matrix4& m = getAbsoluteTransformation();
	core::vector3df dir;
	m.rotateVect(dir, Settings.Direction);
	const core::vector3df& area = Settings.EmittingArea;
	const bool areaIsZero = area.equals(core::vector3df(0, 0, 0));
	// Sizes scale by the matrix's first element, which equals the X scale only while the node is
	// unrotated.
	const f32 scale = m[0];
	const s32 maxAngle = Settings.MaxAngleDegrees;
	const u32 lifeRange = static_cast<u32>(Settings.MaxLifeTime - Settings.MinLifeTime);
	const bool sizesEqual = Settings.MinStartSize == Settings.MaxStartSize;

	// New particles go to the front, the last one emitted first.
	const size_t old = Particles.size();
	Particles.resize(old + amount);
	// The old particles shift back by amount, freeing the front slots for the new ones.
	std::move_backward(Particles.begin(), Particles.begin() + static_cast<std::ptrdiff_t>(old), Particles.end());
	for (u32 j = 0; j < amount; ++j)
	{
		// j = 0 lands at index amount - 1, so the last particle emitted ends at index 0.
		SParticle& p = Particles[amount - 1 - j];
		core::vector3df offset(0, 0, 0);
		if (!areaIsZero)
		{
			// For area.X = 10 the remainder lies in [0, 10) and the offset in [-5, 5).
			if (area.X != 0)
				offset.X = static_cast<f32>(std::fmod(static_cast<f32>(draw()), area.X)) - area.X * 0.5f;
			if (area.Y != 0)
				offset.Y = static_cast<f32>(std::fmod(static_cast<f32>(draw()), area.Y)) - area.Y * 0.5f;
			if (area.Z != 0)
				offset.Z = static_cast<f32>(std::fmod(static_cast<f32>(draw()), area.Z)) - area.Z * 0.5f;
		}
		p.vector = dir;
		if (maxAngle != 0)
		{
			p.vector.rotateXYBy(drawAngle(maxAngle));
			p.vector.rotateYZBy(drawAngle(maxAngle));
			p.vector.rotateXZBy(drawAngle(maxAngle));
		}
		p.startTime = now;
		p.endTime = now + static_cast<u32>(Settings.MinLifeTime);
		// The life lies in [MinLifeTime, MaxLifeTime): with 1000 and 1200 the end comes 1000 to
		// 1199 ms after now.
		if (lifeRange != 0)
			p.endTime += draw() % lifeRange;
		// The mix runs in steps of 0.01 from 0 to 0.99.
		const f32 colorMix = static_cast<f32>(draw() % 100) / 100.0f;
		p.color = p.startColor = Settings.MinStartColor.getInterpolated(Settings.MaxStartColor, colorMix);
		p.startVector = p.vector;
		if (sizesEqual)
			p.startSize = Settings.MinStartSize;
		else
		{
			// f weights the minimum: f = 0 gives MaxStartSize, and f = 0.99 comes close to
			// MinStartSize.
			const f32 f = static_cast<f32>(draw() % 100) / 100.0f;
			p.startSize.Width = Settings.MaxStartSize.Width * (1.0f - f) + Settings.MinStartSize.Width * f;
			p.startSize.Height = Settings.MaxStartSize.Height * (1.0f - f) + Settings.MinStartSize.Height * f;
		}
		p.startSize.Width *= scale;
		p.startSize.Height *= scale;
		p.size = p.startSize;
		// The offset is node-local; the transformation places the particle at the node's world
		// position plus the rotated, scaled offset.
		m.transformVect(p.pos, offset);
	}
}

void CParticleSystemSceneNode::affect(u32 now)
{
	const core::matrix4& m = getAbsoluteTransformation();
	if (Settings.FadeOut)
	{
		const u32 fadeTime = static_cast<u32>(Settings.FadeTime);
		for (SParticle& p : Particles)
		{
			// For a particle past its end the unsigned difference wraps to a large value, so it
			// keeps its colour; moveAndBound removes it in this same update.
			const u32 left = p.endTime - now;
			// The colour is recomputed from startColor each time, with a factor falling from 1 to
			// 0 over the last FadeTime ms. For example, 250 ms left of a 1000 ms fade gives 0.25.
			// A FadeTime of 0 fades nothing.
			if (left < fadeTime)
				p.color = p.startColor.getInterpolated(
					Settings.FadeTargetColor, static_cast<f32>(left) / static_cast<f32>(fadeTime));
		}
	}
	if (Settings.Gravity)
	{
		// Each axis of the force is scaled by that axis's diagonal entry of the node's
		// transformation.
		const core::vector3df force(
			m[0] * Settings.GravityForce.X, m[5] * Settings.GravityForce.Y, m[10] * Settings.GravityForce.Z);
		const f32 time = static_cast<f32>(Settings.GravityAffectingTime);
		for (SParticle& p : Particles)
		{
			// A time of 0 or less means full force at once.
			f32 d = time > 0 ? static_cast<f32>(now - p.startTime) / time : 1.0f;
			d = std::clamp(d, 0.0f, 1.0f);
			// The velocity is a blend, not a sum. With a time of 1000 ms, a particle 250 ms old
			// moves with 0.75 of its start velocity plus 0.25 of the force, and after 1000 ms with
			// the force alone.
			p.vector = p.startVector * (1.0f - d) + force * d;
		}
	}
	if (Settings.ChangeScale)
	{
		const f32 growX = m[0] * Settings.ScaleToX;
		const f32 growY = m[0] * Settings.ScaleToY;
		for (SParticle& p : Particles)
		{
			const u32 life = p.endTime - p.startTime;
			// f runs from 0 at birth to 1 at endTime, so a particle ends ScaleToX wider and
			// ScaleToY taller than it started, both times m[0].
			const f32 f = life ? static_cast<f32>(now - p.startTime) / static_cast<f32>(life) : 1.0f;
			p.size.Width = p.startSize.Width + f * growX;
			p.size.Height = p.startSize.Height + f * growY;
		}
	}
}

void CParticleSystemSceneNode::moveAndBound(u32 now, u32 elapsed)
{
	const core::matrix4& m = getAbsoluteTransformation();
	core::aabbox3df box;
	// The box starts at the node's world position, so it holds that point even when there are no
	// particles.
	box.reset(m.getTranslation());
	const f32 step = static_cast<f32>(elapsed);
	// Dead particles leave; the others keep their order.
	size_t kept = 0;
	for (size_t i = 0; i < Particles.size(); ++i)
	{
		SParticle& p = Particles[i];
		// A particle whose endTime equals now still lives through this update.
		if (p.endTime < now)
			continue;
		p.pos += p.vector * step;
		box.addInternalPoint(p.pos);
		if (kept != i)
			Particles[kept] = p;
		++kept;
	}
	Particles.resize(kept);

	// The box grows by half the maximal start width on every side, in world space.
	const f32 h = Settings.MaxStartSize.Width * 0.5f;
	box.MinEdge -= core::vector3df(h, h, h);
	box.MaxEdge += core::vector3df(h, h, h);
	core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
	// Without an inverse, a zero matrix maps the whole box onto the local origin.
	if (!m.getInverse(inverse))
		inverse = 0.0f;
	// getBoundingBox returns a node-local box, while particle positions are in world space.
	inverse.transformBoxEx(box);
	Buffer.setBoundingBox(box);
}

void CParticleSystemSceneNode::growBuffer(u32 count)
{
	core::array<video::S3DVertex>& vertices = Buffer.Vertices;
	core::array<u16>& indices = Buffer.Indices;
	// The buffer only grows; a smaller particle count reuses its front part.
	if (vertices.size() >= count * 4 && indices.size() >= count * 6)
		return;
	const u32 oldVertices = vertices.size();
	vertices.set_used(count * 4);
	// Starts at the first quad not yet written, so quads already set keep their coordinates.
	for (u32 v = oldVertices / 4 * 4; v < count * 4; v += 4)
	{
		vertices[v].TCoords.set(0, 0);
		vertices[v + 1].TCoords.set(0, 1);
		vertices[v + 2].TCoords.set(1, 1);
		vertices[v + 3].TCoords.set(1, 0);
	}
	const u32 oldIndices = indices.size();
	indices.set_used(count * 6);
	for (u32 i = oldIndices / 6 * 6; i < count * 6; i += 6)
	{
		// Quad n uses vertices 4n to 4n+3; for n = 1 the indices are 4, 6, 5, 4, 7, 6. At
		// MaxParticleLimit the highest vertex is 64999, which fits in 16 bits.
		const u16 v = static_cast<u16>(i / 6 * 4);
		indices[i] = v;
		indices[i + 1] = static_cast<u16>(v + 2);
		indices[i + 2] = static_cast<u16>(v + 1);
		indices[i + 3] = v;
		indices[i + 4] = static_cast<u16>(v + 3);
		indices[i + 5] = static_cast<u16>(v + 2);
	}
}

void CParticleSystemSceneNode::writeQuads(const core::matrix4& view)
{
	const u32 count = static_cast<u32>(Particles.size());
	growBuffer(count);
	// These view-matrix entries are taken as the camera's axes in world space; the normal points
	// back toward the camera.
	const core::vector3df normal(-view[2], -view[6], -view[10]);
	const core::vector3df right(view[0], view[4], view[8]);
	const core::vector3df up(view[1], view[5], view[9]);
	video::S3DVertex* out = &Buffer.Vertices[0];
	for (u32 i = 0; i < count; ++i, out += 4)
	{
		const SParticle& p = Particles[i];
		const core::vector3df horizontal = right * (p.size.Width * 0.5f);
		// vertical holds minus half the height. out[0] and out[1] lie on the +right side of the
		// particle, and out[2] and out[3] on the other side.
		const core::vector3df vertical = up * (p.size.Height * -0.5f);
		out[0].Pos = p.pos + horizontal + vertical;
		out[1].Pos = p.pos + horizontal - vertical;
		out[2].Pos = p.pos - horizontal - vertical;
		out[3].Pos = p.pos - horizontal + vertical;
		for (u32 k = 0; k < 4; ++k)
		{
			out[k].Color = p.color;
			out[k].Normal = normal;
		}
	}
	Buffer.setDirty(EBT_VERTEX);
}

void CParticleSystemSceneNode::render()
{
	ISceneManager* manager = getSceneManager();
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
	if (!driver || !camera || Particles.empty())
		return;
	writeQuads(camera->getViewMatrix());
	// The vertices hold world positions, so the world transform is the identity.
	driver->setTransform(video::ETS_WORLD, core::matrix4());
	video::SMaterial& material = Buffer.getMaterial();
	const bool vertexAlpha = Settings.FadeOut && material.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	if (vertexAlpha)
		// The driver's first run-time renderer multiplies texture alpha by
		// vertex alpha.
		material.MaterialType = video::EMT_BUILT_IN_COUNT;
	driver->setMaterial(material);
	// Restored right after setMaterial, so the material that getMaterial returns keeps its type.
	if (vertexAlpha)
		material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	const u32 count = static_cast<u32>(Particles.size());
	// Two triangles per particle; writeQuads has just run for the same particle count.
	driver->drawIndexedTriangleList(&Buffer.Vertices[0], count * 4, &Buffer.Indices[0], count * 2);
}
} // namespace orv::scene
