// A particle system node: emitter, affectors and renderer in one. While the
// node is visible it emits particles from a box around its position with the
// process-wide random generator, moves them in world space (moving the node
// leaves the particles already emitted where they are), fades, accelerates
// and grows them as its settings say, and draws every particle as a
// camera-facing quad from one dynamic mesh buffer with one draw call.
//
// The system is updated when the node registers for rendering, with the
// scene manager timer's virtual time; the first visible frame only starts
// the clock. Hidden time is not caught up: the first visible frame after it
// measures its elapsed time from the last visible update.
//
// Memory is bounded: at most MaxParticleLimit particles live at once (four
// vertices each keep within 16-bit indices), and the particle, vertex and
// index arrays only grow up to that and are reused between frames.
#pragma once

#include <vector>

#include "engine/core/SColor.h"
#include "engine/core/dimension2d.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"

namespace orv::scene
{
//! One particle, in world space.
struct SParticle
{
	core::vector3df pos;
	//! Velocity in units per millisecond.
	core::vector3df vector;
	u32 startTime;
	u32 endTime;
	video::SColor color;
	video::SColor startColor;
	core::vector3df startVector;
	core::dimension2df size;
	core::dimension2df startSize;
};

//! What a particle system emits and how it changes its particles.
struct SParticleSystemSettings
{
	//! Direction and speed of emission, units per millisecond, node-local.
	core::vector3df Direction = core::vector3df(0, 0.03f, 0);
	s32 MaxParticles = 200;
	s32 MinParticlesPerSecond = 10;
	s32 MaxParticlesPerSecond = 20;
	//! Size of the box, centred on the node, that particles start in.
	core::vector3df EmittingArea = core::vector3df(0, 0, 0);
	//! The direction is turned by up to this many degrees in each plane.
	s32 MaxAngleDegrees = 0;
	s32 MinLifeTime = 1000;
	s32 MaxLifeTime = 1200;
	video::SColor MinStartColor = video::SColor(0xFFFFFFFF);
	video::SColor MaxStartColor = video::SColor(0xFFFFFFFF);
	core::dimension2df MinStartSize = core::dimension2df(5, 5);
	core::dimension2df MaxStartSize = core::dimension2df(5, 5);
	bool FadeOut = false;
	s32 FadeTime = 1000;
	video::SColor FadeTargetColor = video::SColor(0x00000000);
	bool Gravity = false;
	s32 GravityAffectingTime = 1000;
	core::vector3df GravityForce = core::vector3df(0, -0.03f, 0);
	bool ChangeScale = false;
	f32 ScaleToX = 10.0f;
	f32 ScaleToY = 10.0f;
};

class CParticleSystemSceneNode : public ISceneNode
{
public:
	//! The most particles a system holds at once.
	static constexpr s32 MaxParticleLimit = 16250;

	CParticleSystemSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0));
	~CParticleSystemSceneNode() override;

	//! When visible: updates the system with the timer's virtual time and
	//! registers for the automatic pass while particles exist.
	void registerForRendering() override;
	//! Draws the particles as quads facing the active camera.
	void render() override;
	//! The node-local box around the particles of the last update.
	const core::aabbox3df& getBoundingBox() const override { return Buffer.getBoundingBox(); }
	video::SMaterial* getMaterial(u32 index) override
	{
		(void)index;
		return &Buffer.getMaterial();
	}
	u32 getMaterialCount() const override { return 1; }

	//! Takes the settings as they are, except where they would be unsafe: the
	//! particle count is held to 1..MaxParticleLimit (logged when asked for
	//! more), negative rates count as 0 and life times below 1 ms as 1 ms.
	void setSettings(const SParticleSystemSettings& settings);
	const SParticleSystemSettings& getSettings() const { return Settings; }

	//! Advances the system to `now` (milliseconds): emits, changes and moves
	//! the particles and recomputes the box. Called by registerForRendering.
	void update(u32 now);
	//! Writes the quads of the particles, facing a camera with view matrix
	//! `view`, into the buffer; render draws what this wrote.
	void writeQuads(const core::matrix4& view);

	//! The particles, newest first.
	const std::vector<SParticle>& getParticles() const { return Particles; }
	const CMeshBuffer<video::S3DVertex>& getBuffer() const { return Buffer; }
	//! Forgets the particles and the clock (the next update starts it anew).
	void clearParticles();

protected:
	SParticleSystemSettings Settings;

private:
	void emit(u32 now, u32 elapsed);
	void affect(u32 now);
	void moveAndBound(u32 now, u32 elapsed);
	//! Grows the buffer to four vertices and six indices per particle.
	void growBuffer(u32 count);

	std::vector<SParticle> Particles;
	CMeshBuffer<video::S3DVertex> Buffer;
	u32 LastUpdateTime = 0;
	u32 EmitTimeAccumulator = 0;
};
} // namespace orv::scene
