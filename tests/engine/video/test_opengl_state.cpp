// Fog, lights, render targets and the per-pixel lit materials.
#include "test_opengl_support.h"

using namespace orv;
using namespace orv::gltest;

namespace
{
const video::SColor Background(255, 30, 30, 30);
const video::SColor Texel(255, 200, 100, 50);

using StateTest = OpenGLTest;

//! A perspective camera at the origin looking along +z.
void usePerspective(video::IVideoDriver* driver)
{
	// A left-handed projection with a field of view of 1 radian, aspect 1 and near and far planes
	// at 0.5 and 100, so every quad in these tests (depths 1 to 10) lies inside the view volume.
	// Only the projection is set; the other transforms stay as the fixture left them.
	core::matrix4 projection;
	projection.buildProjectionMatrixPerspectiveFovLH(1.0f, 1.0f, 0.5f, 100.0f);
	driver->setTransform(video::ETS_PROJECTION, projection);
}
} // namespace

TEST_F(StateTest, LinearFogFadesWithDistance)
{
	usePerspective(driver);
	// White fog from distance 2 to 10. A black quad at depth d ends up (d − 2) / 8 white: 0 at
	// depth 2, 4 / 8 = 0.5 (about 128) at depth 6, and 1 at depth 10.
	driver->setFog(video::SColor(255, 255, 255, 255), true, 2.0f, 10.0f);
	video::SMaterial material;
	material.Lighting = false;
	material.FogEnable = true;

	// Three quads side by side at depths 2, 6 and 10 (no fog, half, full).
	const f32 depths[3] = {2.0f, 6.0f, 10.0f};
	video::IImage* frame = renderFrame(Background, [&] {
		for (int i = 0; i < 3; ++i)
		{
			video::S3DVertex v[4];
			// The size and the x offset are both scaled by the depth. After the perspective
			// divide, the three quads therefore have the same size and spacing on screen: left,
			// centre and right.
			makeQuad(v, 0.15f * depths[i], depths[i], video::SColor(255, 0, 0, 0));
			for (video::S3DVertex& vertex : v)
				vertex.Pos.X += (i - 1) * 0.38f * depths[i];
			drawQuad(material, v);
		}
	});
	ASSERT_NE(frame, nullptr);
	// Column 16 falls on the left quad (depth 2, no fog), and column Width − 16 falls on the right
	// one (depth 10, full fog).
	EXPECT_TRUE(colorNear(frame->getPixel(16, Height / 2), RGB{0, 0, 0}, 8));
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{128, 128, 128}, 10));
	EXPECT_TRUE(colorNear(frame->getPixel(Width - 16, Height / 2), RGB{255, 255, 255}, 8));
	// On top of the three sampled pixels, the whole frame is checked against the stored reference
	// named "fog".
	EXPECT_TRUE(matchesGolden(frame, "fog"));
	frame->drop();
}

TEST_F(StateTest, LightsColourLitSurfaces)
{
	video::SMaterial material;
	material.Lighting = true;
	video::S3DVertex v[4];
	// The vertices are white and lighting is on, so the centre pixel shows only what the lights
	// contribute.
	makeQuad(v, 0.8f, 1.0f, video::SColor(0xFFFFFFFF));

	struct Case
	{
		const char* name;
		s32 type;
		video::SColorf diffuse;
		RGB expected;
	};
	// A directional light straight onto the quad gives its full diffuse colour;
	// a point light far in front of the quad nearly so (no attenuation).
	const Case cases[] = {
		{"directional", video::ELT_DIRECTIONAL, video::SColorf(1.0f, 0.5f, 0.0f), RGB{255, 128, 0}},
		{"point", video::ELT_POINT, video::SColorf(0.0f, 1.0f, 0.5f), RGB{0, 255, 128}},
	};
	for (const Case& c : cases)
	{
		// The lights are cleared on every pass so that the count check below sees exactly the one
		// light just added.
		driver->deleteAllDynamicLights();
		video::SLight light;
		light.Type = c.type;
		light.DiffuseColor = c.diffuse;
		// The direction +z points from the camera into the scene. The point light sits 1000 units
		// behind the camera, so its rays reach the quad almost along +z as well.
		light.Direction = core::vector3df(0, 0, 1);
		light.Position = core::vector3df(0, 0, -1000);
		driver->addDynamicLight(light);
		EXPECT_EQ(driver->getDynamicLightCount(), 1u);
		video::IImage* frame = renderFrame(Background, [&] { drawQuad(material, v); });
		ASSERT_NE(frame, nullptr);
		EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), c.expected, 6)) << c.name;
		frame->drop();
	}

	// Without lights only the ambient light remains.
	driver->deleteAllDynamicLights();
	// The material's ambient colour defaults to white, so an ambient of 0.25 gives 0.25 × 255 ≈ 64
	// per channel.
	driver->setAmbientLight(video::SColorf(0.25f, 0.25f, 0.25f));
	video::IImage* frame = renderFrame(Background, [&] { drawQuad(material, v); });
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{64, 64, 64}, 6));
	frame->drop();
}

TEST_F(StateTest, AddingMoreLightsThanOpenGLHasIsIgnored)
{
	const u32 maximum = driver->getMaximalDynamicLightAmount();
	// A maximum of zero would make the count check pass trivially, so it is ruled out first.
	ASSERT_GT(maximum, 0u);
	for (u32 i = 0; i < maximum + 3; ++i)
		driver->addDynamicLight(video::SLight());
	// The three lights beyond the maximum are dropped, not queued: the count stops at the maximum.
	EXPECT_EQ(driver->getDynamicLightCount(), maximum);
	driver->deleteAllDynamicLights();
	EXPECT_EQ(driver->getDynamicLightCount(), 0u);
}

TEST_F(StateTest, RenderTargetsDrawBackAsTextures)
{
	video::ITexture* target = driver->addRenderTargetTexture(core::dimension2du(32, 32));
	ASSERT_NE(target, nullptr);
	EXPECT_TRUE(target->isRenderTarget());
	EXPECT_EQ(target->getSize(), core::dimension2du(32, 32));

	video::IImage* frame = renderFrame(Background, [&] {
		// Top half red, bottom half green, drawn into the target.
		ASSERT_TRUE(driver->setRenderTarget(target, true, true, video::SColor(255, 0, 0, 255)));
		driver->draw2DRectangle(video::SColor(255, 255, 0, 0), core::recti(0, 0, 32, 16));
		driver->draw2DRectangle(video::SColor(255, 0, 255, 0), core::recti(0, 16, 32, 32));
		// A null target switches drawing back to the window. The 2D image and the quad below land
		// there.
		ASSERT_TRUE(driver->setRenderTarget(nullptr, false, false));

		// Back on the window: as a 2D image, and on a 3D quad (flipped by
		// the texture matrix so it shows the right way up as well).
		driver->draw2DImage(target, core::position2di(4, 4));
		video::SMaterial material;
		material.Lighting = false;
		material.setTexture(0, target);
		video::S3DVertex v[4];
		makeQuad(v, 0.4f, 1.0f, video::SColor(0xFFFFFFFF));
		for (video::S3DVertex& vertex : v)
			vertex.Pos += core::vector3df(0.5f, -0.5f, 0.0f);
		drawQuad(material, v);
	});
	ASSERT_NE(frame, nullptr);
	// The image is drawn at (4, 4). Window pixel (10, 8) is target row 4, in the red half, and
	// (10, 32) is target row 28, in the green half.
	EXPECT_TRUE(colorNear(frame->getPixel(10, 8), RGB{255, 0, 0}));
	EXPECT_TRUE(colorNear(frame->getPixel(10, 32), RGB{0, 255, 0}));
	// The 3D quad covers x 48..86, y 48..86 (in window pixels).
	EXPECT_TRUE(colorNear(frame->getPixel(72, 54), RGB{255, 0, 0}));
	// Row 80 is in the lower half of the quad's 48..86 span, so it must show green, the target's
	// bottom half.
	EXPECT_TRUE(colorNear(frame->getPixel(72, 80), RGB{0, 255, 0}));
	EXPECT_TRUE(matchesGolden(frame, "render_target"));
	frame->drop();

	// Foreign textures are refused.
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
	// This texture belongs to a separate null driver, not to the OpenGL driver under test. The
	// final check shows such a texture is refused as a target. The image is dropped right after
	// the texture is made from it.
	video::IVideoDriver* nullDriver = video::createNullDriver(nullptr, core::dimension2du(4, 4));
	video::ITexture* foreign = nullDriver->createDeviceDependentTexture(image, "foreign");
	image->drop();
	EXPECT_FALSE(driver->setRenderTarget(foreign));
	foreign->drop();
	nullDriver->drop();
}

TEST_F(StateTest, NormalAndParallaxMapsAreLitPerPixel)
{
	if (!driver->queryFeature(video::EVDF_ARB_VERTEX_PROGRAM_1) ||
		!driver->queryFeature(video::EVDF_ARB_FRAGMENT_PROGRAM_1))
		GTEST_SKIP() << "no ARB programs";
	video::ITexture* colour = makeTexture("colour", Texel);
	// A flat normal map: every normal along the surface normal, height 0.
	video::ITexture* normals = makeTexture("normals", video::SColor(0, 128, 128, 255));

	video::S3DVertexTangents v[4];
	// The corners go top-left, top-right, bottom-right, bottom-left at z = 1, each with normal (0,
	// 0, −1) facing the camera. Their texture coordinates are (0,0), (1,0), (1,1), (0,1), and each
	// has tangent +x and binormal +y.
	const f32 e = 0.5f;
	const f32 corners[4][2] = {{-e, e}, {e, e}, {e, -e}, {-e, -e}};
	for (int i = 0; i < 4; ++i)
		v[i] = video::S3DVertexTangents(corners[i][0], corners[i][1], 1.0f, 0, 0, -1, video::SColor(0xFFFFFFFF),
			i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f, 1, 0, 0, 0, 1, 0);
	// Two triangles, 0-1-2 and 0-2-3, cover the quad.
	const u16 indices[6] = {0, 1, 2, 0, 2, 3};

	for (s32 type : {video::EMT_NORMAL_MAP_SOLID, video::EMT_PARALLAX_MAP_SOLID})
	{
		video::SMaterial material;
		material.MaterialType = type;
		material.setTexture(0, colour);
		material.setTexture(1, normals);

		struct Case
		{
			bool light;
			video::SColorf diffuse;
		};
		// The expected colour is the texel times the light's diffuse colour. No light gives black,
		// a white light gives the texel (200, 100, 50), and a red light gives (200, 0, 0).
		for (const Case c : {Case{false, video::SColorf(0, 0, 0)}, Case{true, video::SColorf(1, 1, 1)},
				 Case{true, video::SColorf(1, 0, 0)}})
		{
			driver->deleteAllDynamicLights();
			if (c.light)
			{
				video::SLight light;
				light.DiffuseColor = c.diffuse;
				light.Radius = 1000.0f;
				driver->addDynamicLight(light);
			}
			video::IImage* frame = renderFrame(Background, [&] {
				// The vertices carry tangents, so they are drawn with the material set directly
				// rather than through drawQuad.
				driver->setMaterial(material);
				driver->drawIndexedTriangleList(v, 4, indices, 2);
			});
			ASSERT_NE(frame, nullptr);
			const RGB expected = modulate(rgb(Texel), rgb(c.diffuse.toSColor()));
			EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), expected, 8))
				<< "type " << type << " light " << c.light;
			frame->drop();
		}
	}
	// The driver is left with no lights once the test is done.
	driver->deleteAllDynamicLights();
}
