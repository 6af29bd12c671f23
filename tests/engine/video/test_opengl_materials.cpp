// Every built-in material type drawn over a known background: the pixel in
// the middle of the quad must be what the type's texture environment and
// blending make of the texture, vertex and background colours.
#include "test_opengl_support.h"

#include "engine/video/COpenGLMaterialRenderer.h"

using namespace orv;
using namespace orv::gltest;

namespace
{
const video::SColor Background(255, 40, 80, 160);
const video::SColor Texel(128, 200, 100, 50); // alpha 128
const video::SColor Layer1(255, 20, 220, 120);
const video::SColor Green(255, 0, 255, 0);

struct MaterialCase
{
	const char* name;
	s32 type;
	video::SColor vertex;
	f32 param;
	//! Expected centre colour from texel t0, second layer t1, vertex colour v
	//! and background b.
	RGB (*expected)(RGB t0, RGB t1, RGB v, RGB b);
	//! Second layer: 0 none, 1 the uniform Layer1, 2 a 3 × 3 texture with a
	//! green centre texel (where a sphere map looks straight on).
	int layer1 = 0;
	//! Texture coordinates all (0, 0): a red corner texel unless generated.
	bool cornerCoords = false;
	//! Alpha of the first texture's texels.
	u32 texelAlpha = 128;
};

const MaterialCase Cases[] = {
	{"solid", video::EMT_SOLID, video::SColor(0xFFFFFFFF), 0, [](RGB t0, RGB, RGB v, RGB) { return modulate(t0, v); }},
	{"solid_2layer", video::EMT_SOLID_2_LAYER, video::SColor(128, 255, 255, 255), 0,
		[](RGB t0, RGB t1, RGB v, RGB) { return blend(modulate(t0, v), t1, 128); }, 1},
	{"lightmap", video::EMT_LIGHTMAP, video::SColor(255, 128, 128, 128), 0,
		[](RGB t0, RGB t1, RGB, RGB) { return modulate(t0, t1); }, 1},
	{"lightmap_add", video::EMT_LIGHTMAP_ADD, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB t1, RGB, RGB) { return addSigned(t0, t1); }, 1},
	{"lightmap_m2", video::EMT_LIGHTMAP_M2, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB t1, RGB, RGB) { return modulate(t0, t1, 2); }, 1},
	{"lightmap_m4", video::EMT_LIGHTMAP_M4, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB t1, RGB, RGB) { return modulate(t0, t1, 4); }, 1},
	{"lightmap_light", video::EMT_LIGHTMAP_LIGHTING, video::SColor(255, 128, 128, 128), 0,
		[](RGB t0, RGB t1, RGB v, RGB) { return modulate(modulate(t0, v), t1); }, 1},
	{"lightmap_light_m2", video::EMT_LIGHTMAP_LIGHTING_M2, video::SColor(255, 128, 128, 128), 0,
		[](RGB t0, RGB t1, RGB v, RGB) { return modulate(modulate(t0, v), t1, 2); }, 1},
	{"lightmap_light_m4", video::EMT_LIGHTMAP_LIGHTING_M4, video::SColor(255, 128, 128, 128), 0,
		[](RGB t0, RGB t1, RGB v, RGB) { return modulate(modulate(t0, v), t1, 4); }, 1},
	{"detail_map", video::EMT_DETAIL_MAP, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB t1, RGB v, RGB) { return addSigned(modulate(t0, v), t1); }, 1},
	{"sphere_map", video::EMT_SPHERE_MAP, video::SColor(0xFFFFFFFF), 0,
		[](RGB, RGB, RGB, RGB) { return rgb(Green); }, 0, true},
	{"reflection_2layer", video::EMT_REFLECTION_2_LAYER, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB, RGB, RGB) { return modulate(t0, rgb(Green)); }, 2, true},
	{"trans_add", video::EMT_TRANSPARENT_ADD_COLOR, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB, RGB v, RGB b) { return addTransparent(modulate(t0, v), b); }},
	{"trans_alphach", video::EMT_TRANSPARENT_ALPHA_CHANNEL, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB, RGB, RGB b) { return blend(t0, b, 128); }},
	// The texel's alpha (128 / 255) is not above 0.6: dropped.
	{"trans_alphach_param", video::EMT_TRANSPARENT_ALPHA_CHANNEL, video::SColor(0xFFFFFFFF), 0.6f,
		[](RGB, RGB, RGB, RGB b) { return b; }},
	// Alpha above one half: drawn opaque; at or below: dropped.
	{"trans_alphach_ref", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB, RGB, RGB) { return t0; }, 0, false, 160},
	{"trans_alphach_ref_drop", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, video::SColor(0xFFFFFFFF), 0,
		[](RGB, RGB, RGB, RGB b) { return b; }, 0, false, 100},
	// Vertex alpha weighs the background only: the source colour is taken as
	// it stands, so a transparent black vertex draws nothing and a transparent
	// white one adds the texture.
	{"trans_vertex_alpha", video::EMT_TRANSPARENT_VERTEX_ALPHA, video::SColor(64, 255, 255, 255), 0,
		[](RGB t0, RGB, RGB, RGB b) { return premultipliedOver(t0, b, 64); }},
	{"trans_vertex_alpha_clear_black", video::EMT_TRANSPARENT_VERTEX_ALPHA, video::SColor(0, 0, 0, 0), 0,
		[](RGB, RGB, RGB, RGB b) { return b; }},
	{"trans_vertex_alpha_clear_white", video::EMT_TRANSPARENT_VERTEX_ALPHA, video::SColor(0, 255, 255, 255), 0,
		[](RGB t0, RGB, RGB, RGB b) { return add(t0, b); }},
	{"trans_reflection_2layer", video::EMT_TRANSPARENT_REFLECTION_2_LAYER, video::SColor(0xFFFFFFFF), 0,
		[](RGB t0, RGB, RGB, RGB b) { return blend(modulate(t0, rgb(Green)), b, 128); }, 2, true},
	{"onetexture_blend_add", video::EMT_ONETEXTURE_BLEND, video::SColor(0xFFFFFFFF),
		video::packTextureBlendFunc(video::EBF_ONE, video::EBF_ONE),
		[](RGB t0, RGB, RGB, RGB b) { return add(t0, b); }},
	{"onetexture_blend_alpha", video::EMT_ONETEXTURE_BLEND, video::SColor(0xFFFFFFFF),
		video::packTextureBlendFunc(video::EBF_SRC_ALPHA, video::EBF_ONE_MINUS_SRC_ALPHA),
		[](RGB t0, RGB, RGB, RGB b) { return blend(t0, b, 128); }},
	{"onetexture_blend_m2", video::EMT_ONETEXTURE_BLEND, video::SColor(255, 100, 100, 100),
		video::packTextureBlendFunc(video::EBF_ONE, video::EBF_ZERO, 2),
		[](RGB t0, RGB, RGB v, RGB) { return modulate(t0, v, 2); }},
	// Texture alpha 128 times vertex alpha 128.
	{"texture_vertex_alpha", video::EMT_BUILT_IN_COUNT, video::SColor(128, 255, 255, 255), 0,
		[](RGB t0, RGB, RGB, RGB b) { return blend(t0, b, 128.0 * 128.0 / 255.0); }},
};

class MaterialTypeTest : public OpenGLTest, public ::testing::WithParamInterface<MaterialCase>
{
};
} // namespace

TEST_P(MaterialTypeTest, CentrePixelFollowsTheTextureEnvironment)
{
	const MaterialCase& c = GetParam();
	video::ITexture* t0 = c.cornerCoords
		? makeTexture("centre", Texel, 3,
			  [](u32 x, u32 y) {
				  return x == 1 && y == 1 ? Green : video::SColor(255, 255, 0, 0);
			  })
		: makeTexture("t0", video::SColor(c.texelAlpha, Texel.getRed(), Texel.getGreen(), Texel.getBlue()));
	video::ITexture* t1 = nullptr;
	if (c.layer1 == 1)
		t1 = makeTexture("t1", Layer1);
	else if (c.layer1 == 2)
	{
		t1 = t0;
		t0 = makeTexture("t0", Texel);
	}

	video::SMaterial material;
	material.MaterialType = c.type;
	material.Lighting = false;
	material.MaterialTypeParam = c.param;
	material.setTexture(0, t0);
	material.setTexture(1, t1);
	material.setFlag(video::EMF_BILINEAR_FILTER, false);

	video::S3DVertex v[4];
	makeQuad(v, 0.5f, 1.0f, c.vertex);
	if (c.cornerCoords)
		for (video::S3DVertex& vertex : v)
			vertex.TCoords = core::vector2df(0.0f, 0.0f);

	video::IImage* frame = renderFrame(Background, [&] { drawQuad(material, v); });
	ASSERT_NE(frame, nullptr);
	const RGB expected = c.expected(rgb(Texel), rgb(Layer1), rgb(c.vertex), rgb(Background));
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), expected)) << c.name;
	// Outside the quad the background stays.
	EXPECT_TRUE(colorNear(frame->getPixel(2, 2), rgb(Background))) << c.name;
	frame->drop();
}

INSTANTIATE_TEST_SUITE_P(AllTypes, MaterialTypeTest, ::testing::ValuesIn(Cases),
	[](const ::testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

using MaterialStateTest = OpenGLTest;

// Only param 1 differs between two trans_alphach materials: the alpha
// reference must still follow it.
TEST_F(MaterialStateTest, ChangingOnlyTheAlphaReferenceIsApplied)
{
	video::ITexture* texture = makeTexture("t0", Texel);
	video::SMaterial drawn;
	drawn.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	drawn.Lighting = false;
	drawn.setTexture(0, texture);
	video::SMaterial dropped = drawn;
	dropped.MaterialTypeParam = 0.6f;

	video::S3DVertex left[4];
	video::S3DVertex right[4];
	makeQuad(left, 0.4f, 1.0f, video::SColor(0xFFFFFFFF));
	makeQuad(right, 0.4f, 1.0f, video::SColor(0xFFFFFFFF));
	for (int i = 0; i < 4; ++i)
	{
		left[i].Pos.X -= 0.5f;
		right[i].Pos.X += 0.5f;
	}
	video::IImage* frame = renderFrame(Background, [&] {
		drawQuad(drawn, left);
		drawQuad(dropped, right);
	});
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 4, Height / 2), blend(rgb(Texel), rgb(Background), 128)));
	EXPECT_TRUE(colorNear(frame->getPixel(3 * Width / 4, Height / 2), rgb(Background)));
	frame->drop();
}

// A transparent quad drawn first and an opaque one behind it: the opaque one
// shows through only when the transparent type left the depth buffer alone.
TEST_F(MaterialStateTest, TransparentTypesWriteDepthOnlyWhenAllowed)
{
	struct Case
	{
		s32 type;
		bool allow;
		bool writesDepth;
	};
	const Case cases[] = {
		{video::EMT_TRANSPARENT_ADD_COLOR, false, false},
		{video::EMT_TRANSPARENT_ALPHA_CHANNEL, false, false},
		{video::EMT_TRANSPARENT_VERTEX_ALPHA, false, false},
		{video::EMT_TRANSPARENT_REFLECTION_2_LAYER, false, false},
		{video::EMT_BUILT_IN_COUNT, false, false},
		{video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, false, true},
		{video::EMT_TRANSPARENT_ALPHA_CHANNEL, true, true},
	};
	video::ITexture* texture = makeTexture("t0", video::SColor(200, 200, 200, 200));
	for (const Case& c : cases)
	{
		driver->setAllowZWriteOnTransparent(c.allow);
		video::SMaterial front;
		front.MaterialType = c.type;
		front.Lighting = false;
		front.setTexture(0, texture);
		video::SMaterial back;
		back.Lighting = false;

		video::S3DVertex near[4];
		video::S3DVertex far[4];
		makeQuad(near, 0.5f, 1.0f, video::SColor(200, 255, 255, 255));
		makeQuad(far, 0.8f, 2.0f, video::SColor(255, 255, 0, 0));
		video::IImage* frame = renderFrame(video::SColor(255, 0, 0, 0), [&] {
			drawQuad(front, near);
			drawQuad(back, far);
		});
		ASSERT_NE(frame, nullptr);
		const video::SColor centre = frame->getPixel(Width / 2, Height / 2);
		// Red from the far quad appears in the centre only without depth writes.
		if (c.writesDepth)
			EXPECT_LT(centre.getRed(), 230u) << "type " << c.type;
		else
			EXPECT_EQ(centre.getRed(), 255u) << "type " << c.type;
		frame->drop();
	}
	driver->setAllowZWriteOnTransparent(false);
}

TEST_F(MaterialStateTest, DepthTestAndCullingSwitches)
{
	video::SMaterial red;
	red.Lighting = false;
	video::S3DVertex nearQuad[4];
	video::S3DVertex farQuad[4];
	makeQuad(nearQuad, 0.5f, 1.0f, video::SColor(255, 0, 255, 0));
	makeQuad(farQuad, 0.5f, 2.0f, video::SColor(255, 255, 0, 0));

	struct Case
	{
		u8 zbuffer;
		bool expectGreen;
	};
	// The far red quad is drawn second: it hides the green one only without a depth test.
	for (const Case c : {Case{video::ECFN_LESSEQUAL, true}, Case{video::ECFN_NEVER, false}})
	{
		red.ZBuffer = c.zbuffer;
		video::IImage* frame = renderFrame(Background, [&] {
			drawQuad(red, nearQuad);
			drawQuad(red, farQuad);
		});
		ASSERT_NE(frame, nullptr);
		const video::SColor centre = frame->getPixel(Width / 2, Height / 2);
		EXPECT_EQ(centre.getGreen() > 200, c.expectGreen) << "zbuffer " << int(c.zbuffer);
		frame->drop();
	}

	// The same quad wound the other way faces away from the viewer.
	video::S3DVertex reversed[4] = {nearQuad[0], nearQuad[3], nearQuad[2], nearQuad[1]};
	struct CullCase
	{
		bool back;
		bool front;
		bool frontVisible;
		bool backVisible;
	};
	for (const CullCase c : {CullCase{true, false, true, false}, CullCase{false, true, false, true},
			 CullCase{false, false, true, true}, CullCase{true, true, false, false}})
	{
		red.ZBuffer = video::ECFN_LESSEQUAL;
		red.BackfaceCulling = c.back;
		red.FrontfaceCulling = c.front;
		for (int facing = 0; facing < 2; ++facing)
		{
			video::IImage* frame =
				renderFrame(Background, [&] { drawQuad(red, facing == 0 ? nearQuad : reversed); });
			ASSERT_NE(frame, nullptr);
			const bool visible = frame->getPixel(Width / 2, Height / 2).getGreen() > 200;
			EXPECT_EQ(visible, facing == 0 ? c.frontVisible : c.backVisible)
				<< "back " << c.back << " front " << c.front << " facing " << facing;
			frame->drop();
		}
	}
}
