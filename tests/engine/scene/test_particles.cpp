// Particle systems over virtual time: when and how many particles appear,
// where they start and go, how their colours and sizes change, what is drawn
// (one call, camera-facing quads), and settings that ask for too much or for
// nothing. Expected random draws are replayed from the process-wide
// generator's current seed.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/orvRandom.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SceneTestSupport.h"

namespace orv::scene::test
{
namespace
{
//! The process-wide generator's sequence from its current seed on, for
//! computing what a system must draw.
struct Replay
{
	s32 Seed = os::Randomizer::peek();
	u32 next()
	{
		Seed = os::Randomizer::Multiplier * (Seed % os::Randomizer::Q) - os::Randomizer::R * (Seed / os::Randomizer::Q);
		if (Seed < 0)
			Seed += os::Randomizer::Modulus;
		return static_cast<u32>(Seed);
	}
};

//! Counts the indexed triangle lists drawn and keeps the last material.
class ParticleDriver : public RecordingDriver
{
public:
	using RecordingDriver::drawIndexedTriangleList;
	void drawIndexedTriangleList(const video::S3DVertex* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override
	{
		++Draws;
		LastVertices = vertexCount;
		LastTriangles = triangleCount;
		(void)vertices;
		(void)indexList;
	}
	void setMaterial(const video::SMaterial& material) override
	{
		MaterialType = material.MaterialType;
		RecordingDriver::setMaterial(material);
	}
	u32 Draws = 0;
	u32 LastVertices = 0;
	u32 LastTriangles = 0;
	s32 MaterialType = -1;
};

//! Settings that make emission predictable: 100 particles a second (one
//! every 10 ms), a fixed life of 1000 ms, no spread.
SParticleSystemSettings steady()
{
	SParticleSystemSettings s;
	s.MinParticlesPerSecond = s.MaxParticlesPerSecond = 100;
	s.MinLifeTime = s.MaxLifeTime = 1000;
	s.MaxParticles = 1000;
	s.Direction.set(0, 0.01f, 0);
	return s;
}

struct ParticleFixture : ::testing::Test
{
	ParticleFixture() : Time(1000)
	{
		Driver = new ParticleDriver();
		Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr);
		Manager->setTimer(Time.get());
		System = new CParticleSystemSceneNode(Manager, Manager, 7, core::vector3df(10, 20, 30));
		System->drop();
		System->updateAbsoluteTransformation();
	}
	~ParticleFixture() override
	{
		Manager->drop();
		Driver->drop();
	}
	//! One update at each time of `times`.
	void run(std::initializer_list<u32> times)
	{
		for (u32 t : times)
			System->update(t);
	}

	StoppedTimer Time;
	ParticleDriver* Driver;
	CSceneManager* Manager;
	CParticleSystemSceneNode* System;
};

bool finite(const core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
} // namespace

TEST_F(ParticleFixture, EmitsFromTheSecondUpdateAtTheRateAndMovesInWorldSpace)
{
	System->setSettings(steady());
	run({1000});
	EXPECT_TRUE(System->getParticles().empty()) << "the first update only starts the clock";
	run({1016});
	// 16 ms at one particle every 10 ms: truncate(1.6 + 0.5) = 2.
	ASSERT_EQ(System->getParticles().size(), 2u);
	for (const SParticle& p : System->getParticles())
	{
		EXPECT_EQ(p.startTime, 1016u);
		EXPECT_EQ(p.endTime, 2016u);
		// Emitted at the node and moved for the whole update.
		EXPECT_TRUE(p.pos.equals(core::vector3df(10, 20 + 0.16f, 30), 1e-4f)) << p.pos.Y;
	}
	// The node moves; its particles stay where they are.
	System->setPosition(core::vector3df(100, 20, 30));
	System->updateAbsoluteTransformation();
	run({1027});
	ASSERT_EQ(System->getParticles().size(), 3u);
	EXPECT_NEAR(System->getParticles()[0].pos.X, 100.0f, 1e-4f) << "newest first, at the new place";
	EXPECT_NEAR(System->getParticles()[2].pos.X, 10.0f, 1e-4f);
	EXPECT_NEAR(System->getParticles()[2].pos.Y, 20.27f, 1e-4f);
}

TEST_F(ParticleFixture, ParticlesDieAfterTheirEndTimeAndTheMaximumHoldsEmission)
{
	SParticleSystemSettings s = steady();
	s.MaxParticles = 5;
	System->setSettings(s);
	run({1000, 1100});
	ASSERT_EQ(System->getParticles().size(), 5u) << "10 wanted, 5 allowed";
	run({1200, 2100});
	EXPECT_EQ(System->getParticles().size(), 5u);
	EXPECT_EQ(System->getParticles()[0].startTime, 1100u) << "nothing was emitted while full";
	// A particle ending now is still there; one update later it is gone and
	// emission resumes.
	EXPECT_EQ(System->getParticles()[0].endTime, 2100u);
	run({2101});
	ASSERT_EQ(System->getParticles().size(), 0u) << "1 ms at 100 per second emits nothing yet";
	run({2120});
	EXPECT_EQ(System->getParticles().size(), 2u);
}

TEST_F(ParticleFixture, RandomRatesLifeTimesColoursSizesAreaAndAnglesFollowTheGenerator)
{
	SParticleSystemSettings s = steady();
	s.MinParticlesPerSecond = 10;
	s.MaxParticlesPerSecond = 20;
	s.MinLifeTime = 1000;
	s.MaxLifeTime = 1200;
	s.EmittingArea.set(10, 0, 4);
	s.MaxAngleDegrees = 30;
	s.MinStartColor = video::SColor(255, 0, 0, 0);
	s.MaxStartColor = video::SColor(255, 200, 100, 50);
	s.MinStartSize = core::dimension2df(2, 4);
	s.MaxStartSize = core::dimension2df(6, 8);
	System->setSettings(s);
	run({1000});

	// Predict the update at 1200 (200 ms: at least one particle at any rate
	// from 10 to 19 per second).
	Replay r;
	const u32 perSecond = 10 + r.next() % 10;
	const f32 interval = 1000.0f / static_cast<f32>(perSecond);
	const u32 amount = static_cast<u32>(200.0f / interval + 0.5f);
	struct Expected
	{
		core::vector3df Offset;
		core::vector3df Vector;
		u32 End;
		video::SColor Color;
		core::dimension2df Size;
	};
	std::vector<Expected> expected;
	for (u32 i = 0; i < amount; ++i)
	{
		Expected e;
		e.Offset.X = std::fmod(static_cast<f32>(r.next()), 10.0f) - 5.0f;
		e.Offset.Z = std::fmod(static_cast<f32>(r.next()), 4.0f) - 2.0f;
		e.Vector.set(0, 0.01f, 0);
		e.Vector.rotateXYBy(static_cast<s32>(r.next() % 60) - 30);
		e.Vector.rotateYZBy(static_cast<s32>(r.next() % 60) - 30);
		e.Vector.rotateXZBy(static_cast<s32>(r.next() % 60) - 30);
		e.End = 1200 + 1000 + r.next() % 200;
		const f32 c = static_cast<f32>(r.next() % 100) / 100.0f;
		e.Color = s.MinStartColor.getInterpolated(s.MaxStartColor, c);
		const f32 f = static_cast<f32>(r.next() % 100) / 100.0f;
		e.Size = core::dimension2df(6 * (1 - f) + 2 * f, 8 * (1 - f) + 4 * f);
		expected.push_back(e);
	}
	run({1200});
	ASSERT_EQ(System->getParticles().size(), amount);
	EXPECT_EQ(os::Randomizer::peek(), r.Seed) << "every draw in the order written, and no others";
	for (u32 i = 0; i < amount; ++i)
	{
		const SParticle& p = System->getParticles()[amount - 1 - i];
		const Expected& e = expected[i];
		EXPECT_TRUE(p.startVector.equals(e.Vector, 1e-6f));
		EXPECT_TRUE(p.pos.equals(core::vector3df(10, 20, 30) + e.Offset + e.Vector * 200.0f, 1e-3f));
		EXPECT_EQ(p.endTime, e.End);
		EXPECT_EQ(p.color, e.Color);
		EXPECT_EQ(p.startColor, e.Color);
		EXPECT_FLOAT_EQ(p.size.Width, e.Size.Width);
		EXPECT_FLOAT_EQ(p.size.Height, e.Size.Height);
		EXPECT_GE(e.Offset.X, -5.0f);
		EXPECT_LT(e.Offset.X, 5.0f);
	}
}

TEST_F(ParticleFixture, FadeGravityAndGrowthChangeParticlesOverTheirLife)
{
	SParticleSystemSettings s = steady();
	s.MinParticlesPerSecond = s.MaxParticlesPerSecond = 1000;
	s.FadeOut = true;
	s.FadeTime = 2000; // longer than the life: fading starts at emission
	s.MinStartColor = s.MaxStartColor = video::SColor(255, 200, 100, 0);
	s.FadeTargetColor = video::SColor(0, 0, 0, 0);
	s.Gravity = true;
	s.GravityAffectingTime = 500;
	s.GravityForce.set(0, -0.1f, 0);
	s.ChangeScale = true;
	s.ScaleToX = 10;
	s.ScaleToY = 20;
	System->setSettings(s);
	System->setScale(core::vector3df(2, 2, 2));
	System->updateAbsoluteTransformation();
	run({1000, 1002});
	ASSERT_FALSE(System->getParticles().empty());
	const SParticle first = System->getParticles().back();
	ASSERT_EQ(first.startTime, 1002u);
	// At emission d = life / fade time = 0.5.
	EXPECT_EQ(first.color, video::SColor(127, 100, 50, 0));
	EXPECT_FLOAT_EQ(first.startSize.Width, 10.0f) << "start size times the node's scale";

	run({1252});
	const SParticle& later = System->getParticles().back();
	ASSERT_EQ(later.startTime, 1002u);
	// A quarter of the life gone: 750 of 2000 ms left to fade.
	EXPECT_EQ(later.color, video::SColor(255 * 750 / 2000, 200 * 750 / 2000, 100 * 750 / 2000, 0));
	// Half of the gravity time: half the start velocity, half the force
	// (scaled by the node's scale on y).
	EXPECT_TRUE(later.vector.equals(core::vector3df(0, 0.02f * 0.5f - 0.2f * 0.5f, 0), 1e-6f)) << later.vector.Y;
	EXPECT_FLOAT_EQ(later.size.Width, 10.0f + 2.0f * 0.25f * 10.0f);
	EXPECT_FLOAT_EQ(later.size.Height, 10.0f + 2.0f * 0.25f * 20.0f);
}

TEST_F(ParticleFixture, HiddenTimeIsNotCaughtUp)
{
	System->setSettings(steady());
	const auto frame = [&](u32 t) {
		Time.set(t);
		Manager->drawScene();
	};
	frame(1000);
	frame(1011);
	ASSERT_EQ(System->getParticles().size(), 1u);
	System->setVisible(false);
	frame(1500);
	EXPECT_EQ(System->getParticles().size(), 1u) << "nothing emitted or moved while hidden";
	EXPECT_NEAR(System->getParticles()[0].pos.Y, 20.11f, 1e-4f);
	System->setVisible(true);
	frame(1600);
	// The first visible update covers the hidden time: 589 ms, 59 new
	// particles, and the old one jumps by the whole interval.
	EXPECT_EQ(System->getParticles().size(), 1u + 59u);
	EXPECT_NEAR(System->getParticles().back().pos.Y, 20.11f + 5.89f, 1e-3f);
}

TEST_F(ParticleFixture, DrawsOneCameraFacingQuadPerParticleInOneCall)
{
	ICameraSceneNode* camera = Manager->addCameraSceneNode(nullptr, core::vector3df(10, 20, -100));
	camera->setTarget(core::vector3df(10, 20, 30));
	SParticleSystemSettings s = steady();
	s.MinStartSize = s.MaxStartSize = core::dimension2df(4, 2);
	System->setSettings(s);
	for (u32 t : {1000u, 1016u, 1032u})
	{
		Time.set(t);
		Manager->drawScene();
	}
	const u32 count = static_cast<u32>(System->getParticles().size());
	ASSERT_EQ(count, 4u);
	EXPECT_EQ(Driver->Draws, 2u) << "one call a frame, none before particles exist";
	EXPECT_EQ(Driver->LastVertices, count * 4);
	EXPECT_EQ(Driver->LastTriangles, count * 2);
	EXPECT_EQ(Driver->MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	EXPECT_FALSE(System->getMaterial(0)->Lighting);

	// The quad of particle 0 lies around it in the camera's view plane:
	// 4 wide along x, 2 high along y.
	const video::S3DVertex* v = &System->getBuffer().Vertices[0];
	const core::vector3df& at = System->getParticles()[0].pos;
	core::aabbox3df quad(v[0].Pos);
	for (u32 k = 1; k < 4; ++k)
		quad.addInternalPoint(v[k].Pos);
	EXPECT_TRUE(quad.getCenter().equals(at, 1e-4f));
	EXPECT_NEAR(quad.getExtent().X, 4.0f, 1e-4f);
	EXPECT_NEAR(quad.getExtent().Y, 2.0f, 1e-4f);
	EXPECT_NEAR(quad.getExtent().Z, 0.0f, 1e-4f);
	EXPECT_TRUE(v[0].Normal.equals(core::vector3df(0, 0, -1), 1e-4f));
	EXPECT_EQ(v[1].TCoords, core::vector2df(0, 1));
	const u16* indices = &System->getBuffer().Indices[6];
	EXPECT_EQ(std::vector<u16>(indices, indices + 6), (std::vector<u16>{4, 6, 5, 4, 7, 6}));
	// The box is node-local and holds every particle.
	core::aabbox3df box = System->getTransformedBoundingBox();
	for (const SParticle& p : System->getParticles())
		EXPECT_TRUE(box.isPointInside(p.pos));

	// With fading, the vertex alpha renderer draws and the material keeps
	// its own type.
	s.FadeOut = true;
	System->setSettings(s);
	Time.set(1048);
	Manager->drawScene();
	EXPECT_EQ(Driver->MaterialType, video::EMT_BUILT_IN_COUNT);
	EXPECT_EQ(System->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

TEST_F(ParticleFixture, SettingsAskingTooMuchOrNothingStayBoundedAndFinite)
{
	struct Case
	{
		const c8* Name;
		s32 MaxParticles, MinRate, MaxRate, MinLife, MaxLife;
		f32 Width, Height;
		s32 GravityTime;
	};
	const Case cases[] = {
		{"millions", 5000000, 1000, 1000, 100000, 100000, 5, 5, 1000},
		{"negative count", -3, 1000, 1000, 1000, 1000, 5, 5, 1000},
		{"zero rates", 1000, 0, 0, 1000, 1000, 5, 5, 1000},
		{"negative rates", 1000, -50, -10, 1000, 1000, 5, 5, 1000},
		{"minimum rate above maximum", 16250, 900, 10, 1000, 1000, 5, 5, 1000},
		{"zero and negative sizes", 1000, 1000, 1000, 1000, 1000, 0, -7, 0},
		{"negative life times", 1000, 1000, 1000, -5, -1, -1, 5, -10},
		{"maximum life below minimum", 1000, 1000, 1000, 5000, 10, 5, 5, 1000},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CapturingLogger log;
		SParticleSystemSettings s;
		s.MaxParticles = c.MaxParticles;
		s.MinParticlesPerSecond = c.MinRate;
		s.MaxParticlesPerSecond = c.MaxRate;
		s.MinLifeTime = c.MinLife;
		s.MaxLifeTime = c.MaxLife;
		s.MinStartSize = core::dimension2df(c.Width, c.Height);
		s.MaxStartSize = core::dimension2df(c.Width, c.Height);
		s.Gravity = true;
		s.GravityAffectingTime = c.GravityTime;
		s.ChangeScale = true;
		System->clearParticles();
		System->setSettings(s);
		EXPECT_GE(System->getSettings().MaxParticles, 1);
		EXPECT_LE(System->getSettings().MaxParticles, CParticleSystemSceneNode::MaxParticleLimit);
		EXPECT_EQ(log.has("holds at most 16250", ELL_WARNING), c.MaxParticles > 16250 || c.MaxParticles < 1);
		for (u32 t = 1000; t <= 61000; t += 4000)
			System->update(t);
		System->writeQuads(core::matrix4());
		EXPECT_LE(System->getParticles().size(), static_cast<size_t>(System->getSettings().MaxParticles));
		EXPECT_LE(System->getBuffer().Vertices.size(), 4u * CParticleSystemSceneNode::MaxParticleLimit);
		if (c.MinRate <= 0 && c.MaxRate <= 0)
		{
			EXPECT_TRUE(System->getParticles().empty());
		}
		for (const SParticle& p : System->getParticles())
			ASSERT_TRUE(finite(p.pos) && finite(p.vector) && std::isfinite(p.size.Width));
		EXPECT_TRUE(finite(System->getBoundingBox().MinEdge) && finite(System->getBoundingBox().MaxEdge));
	}
}
} // namespace orv::scene::test
