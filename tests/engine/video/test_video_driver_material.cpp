// Materials, their flags and texture references, the material renderer
// registry and materials as attribute sets.
#include <gtest/gtest.h>

#include "VideoDriverTestSupport.h"
#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"

using namespace orv;
using namespace orv::video;
using orv::test::makeImage;

namespace
{
struct DriverFixture : ::testing::Test
{
	// The file system is declared before the driver, so it is constructed first and can be handed
	// to the driver. In reverse order, the driver is destroyed before it.
	Ref<io::IFileSystem> fs = Ref<io::IFileSystem>::adopt(io::createFileSystem());
	Ref<CNullDriver> driver = Ref<CNullDriver>::adopt(new CNullDriver(fs.get(), core::dimension2du(320, 200)));

	ITexture* texture(const char* name)
	{
		// A 2 × 2 image of one colour is added to the driver's texture cache under the given name.
		// The returned pointer is the cache's texture.
		return driver->addTexture(name, makeImage(2, 2, [](u32, u32) { return 0xFF102030u; }).get());
	}
};
} // namespace

TEST(Material, DefaultsMatchTheRecord)
{
	const SMaterial m;
	EXPECT_EQ(m.MaterialType, EMT_SOLID);
	EXPECT_EQ(m.AmbientColor.color, 0xFFFFFFFFu);
	EXPECT_EQ(m.DiffuseColor.color, 0xFFFFFFFFu);
	EXPECT_EQ(m.EmissiveColor.color, 0x00000000u);
	EXPECT_EQ(m.SpecularColor.color, 0xFFFFFFFFu);
	EXPECT_EQ(m.Shininess, 0.0f);
	EXPECT_EQ(m.MaterialTypeParam, 0.0f);
	EXPECT_EQ(m.MaterialTypeParam2, 0.0f);
	EXPECT_EQ(m.Thickness, 1.0f);
	EXPECT_FALSE(m.Wireframe);
	EXPECT_FALSE(m.PointCloud);
	EXPECT_TRUE(m.GouraudShading);
	EXPECT_TRUE(m.Lighting);
	EXPECT_TRUE(m.ZWriteEnable);
	EXPECT_TRUE(m.BackfaceCulling);
	EXPECT_FALSE(m.FrontfaceCulling);
	EXPECT_FALSE(m.FogEnable);
	EXPECT_FALSE(m.NormalizeNormals);
	EXPECT_EQ(m.ZBuffer, 1);
	for (const SMaterialLayer& layer : m.TextureLayer)
	{
		EXPECT_EQ(layer.getTexture(), nullptr);
		EXPECT_EQ(layer.TextureWrap, ETC_REPEAT);
		EXPECT_TRUE(layer.BilinearFilter);
		EXPECT_FALSE(layer.TrilinearFilter);
		EXPECT_FALSE(layer.AnisotropicFilter);
		EXPECT_FALSE(layer.hasTextureMatrix());
		EXPECT_TRUE(layer.getTextureMatrix().isIdentity());
	}
}

TEST(Material, EachFlagSetsItsFieldsAndNothingElse)
{
	struct Case
	{
		E_MATERIAL_FLAG flag;
		bool (*read)(const SMaterial&);
	};
	// Per-layer flags are read from layer 3 to show they reach all layers.
	const Case cases[] = {
		{EMF_WIREFRAME, [](const SMaterial& m) { return m.Wireframe; }},
		{EMF_POINTCLOUD, [](const SMaterial& m) { return m.PointCloud; }},
		{EMF_GOURAUD_SHADING, [](const SMaterial& m) { return m.GouraudShading; }},
		{EMF_LIGHTING, [](const SMaterial& m) { return m.Lighting; }},
		{EMF_ZBUFFER, [](const SMaterial& m) { return m.ZBuffer == 1; }},
		{EMF_ZWRITE_ENABLE, [](const SMaterial& m) { return m.ZWriteEnable; }},
		{EMF_BACK_FACE_CULLING, [](const SMaterial& m) { return m.BackfaceCulling; }},
		{EMF_FRONT_FACE_CULLING, [](const SMaterial& m) { return m.FrontfaceCulling; }},
		{EMF_BILINEAR_FILTER, [](const SMaterial& m) { return m.TextureLayer[3].BilinearFilter; }},
		{EMF_TRILINEAR_FILTER, [](const SMaterial& m) { return m.TextureLayer[3].TrilinearFilter; }},
		{EMF_ANISOTROPIC_FILTER, [](const SMaterial& m) { return m.TextureLayer[3].AnisotropicFilter; }},
		{EMF_FOG_ENABLE, [](const SMaterial& m) { return m.FogEnable; }},
		{EMF_NORMALIZE_NORMALS, [](const SMaterial& m) { return m.NormalizeNormals; }},
		{EMF_TEXTURE_WRAP, [](const SMaterial& m) { return m.TextureLayer[3].TextureWrap == ETC_CLAMP; }},
	};
	// Each flag is set to both values. Restoring the default afterwards must give a material equal
	// to the untouched one, so setFlag changed no other field.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.flag));
		for (bool value : {true, false})
		{
			SMaterial m;
			const SMaterial before = m;
			m.setFlag(c.flag, value);
			EXPECT_EQ(c.read(m), value);
			EXPECT_EQ(m.getFlag(c.flag), value);
			// Setting the flag back to its default restores an equal material.
			m.setFlag(c.flag, before.getFlag(c.flag));
			EXPECT_TRUE(m == before);
		}
	}
	SMaterial m;
	// Turning the depth test off writes 0 to ZBuffer. Turning the wrap flag off gives ETC_REPEAT,
	// where turning it on gave ETC_CLAMP.
	m.setFlag(EMF_ZBUFFER, false);
	EXPECT_EQ(m.ZBuffer, 0);
	m.setFlag(EMF_TEXTURE_WRAP, false);
	EXPECT_EQ(m.TextureLayer[2].TextureWrap, ETC_REPEAT);
}

TEST_F(DriverFixture, MaterialLayersHoldOneReferenceOnTheirTexture)
{
	ITexture* a = texture("a");
	ITexture* b = texture("b");
	// The base count is taken after the driver's cache holds its reference. Every count below is
	// measured relative to it.
	const s32 base = a->getReferenceCount();
	{
		SMaterial m;
		m.setTexture(0, a);
		m.setTexture(1, a);
		// Each layer holds its own reference, so the same texture in two layers counts twice.
		EXPECT_EQ(a->getReferenceCount(), base + 2);
		// Only layers 0 to 3 exist. Index 4 is ignored: nothing is stored and b gains no
		// reference.
		m.setTexture(4, b); // no such layer
		EXPECT_EQ(m.getTexture(4), nullptr);
		EXPECT_EQ(b->getReferenceCount(), base);

		SMaterial copy = m;
		// Copying the material copies both layer references: 2 becomes 4.
		EXPECT_EQ(a->getReferenceCount(), base + 4);
		copy.setTexture(0, b);
		EXPECT_EQ(a->getReferenceCount(), base + 3);
		EXPECT_EQ(b->getReferenceCount(), base + 1);
		// Assigning a default material releases the copy's remaining references: one on a and one
		// on b.
		copy = SMaterial();
		EXPECT_EQ(a->getReferenceCount(), base + 2);
		EXPECT_EQ(b->getReferenceCount(), base);
	}
	EXPECT_EQ(a->getReferenceCount(), base);

	// The material keeps a removed texture alive until it lets go.
	SMaterial keeper;
	keeper.setTexture(0, b);
	// Removing b from the cache drops the driver's reference. The single remaining reference is
	// keeper's, so the texture and its name stay valid.
	driver->removeTexture(b);
	EXPECT_EQ(b->getReferenceCount(), 1);
	EXPECT_EQ(keeper.getTexture(0)->getName(), "b");
}

TEST(Material, CopiesShareNoTextureMatrix)
{
	SMaterial first;
	first.getTextureMatrix(1).setTranslation(core::vector3df(1, 2, 3));
	SMaterial copy = first;
	// The copy has its own texture matrix, so moving it leaves the first material's translation at
	// (1, 2, 3). The two materials no longer compare equal.
	copy.getTextureMatrix(1).setTranslation(core::vector3df(7, 8, 9));
	EXPECT_EQ(first.TextureLayer[1].getTextureMatrix().getTranslation(), core::vector3df(1, 2, 3));
	EXPECT_FALSE(first == copy);

	// Assigning over a material with a matrix, and from one without.
	copy = first;
	EXPECT_TRUE(first == copy);
	copy = SMaterial();
	// Assigning a default material removes the layer's matrix rather than keeping an identity one.
	EXPECT_FALSE(copy.TextureLayer[1].hasTextureMatrix());
}

TEST_F(DriverFixture, BuiltInRenderersCarryTheTypeNames)
{
	// The null driver registers 24 renderers, one for each built-in type value 0..23, in the order
	// of the names below. Index 24 is past the end and gives null for both the renderer and the
	// name.
	ASSERT_EQ(driver->getMaterialRendererCount(), 24u);
	const char* names[] = {"solid", "solid_2layer", "lightmap", "lightmap_add", "lightmap_m2", "lightmap_m4",
		"lightmap_light", "lightmap_light_m2", "lightmap_light_m4", "detail_map", "sphere_map", "reflection_2layer",
		"trans_add", "trans_alphach", "trans_alphach_ref", "trans_vertex_alpha", "trans_reflection_2layer",
		"normalmap_solid", "normalmap_trans_add", "normalmap_trans_vertexalpha", "parallaxmap_solid",
		"parallaxmap_trans_add", "parallaxmap_trans_vertexalpha", "onetexture_blend"};
	for (u32 i = 0; i < 24; ++i)
	{
		EXPECT_STREQ(driver->getMaterialRendererName(i), names[i]);
		ASSERT_NE(driver->getMaterialRenderer(i), nullptr);
		// The null driver's built-in renderers all report opaque and a render capability of 0.
		EXPECT_FALSE(driver->getMaterialRenderer(i)->isTransparent());
		EXPECT_EQ(driver->getMaterialRenderer(i)->getRenderCapability(), 0);
	}
	EXPECT_EQ(driver->getMaterialRenderer(24), nullptr);
	EXPECT_EQ(driver->getMaterialRendererName(24), nullptr);
}

TEST_F(DriverFixture, AddedRenderersGetTheNextValueAndOnlyTheyCanBeRenamed)
{
	struct CTransparent : IMaterialRenderer
	{
		bool isTransparent() const override { return true; }
	};
	IMaterialRenderer* renderer = new CTransparent();
	// A null renderer is refused with −1. A real one gets the next free value, 24.
	EXPECT_EQ(driver->addMaterialRenderer(nullptr, "x"), -1);
	EXPECT_EQ(driver->addMaterialRenderer(renderer), 24);
	// The driver holds its own reference, so the count is 2 next to ours. Dropping ours later
	// leaves the driver's.
	EXPECT_EQ(renderer->getReferenceCount(), 2);
	EXPECT_STREQ(driver->getMaterialRendererName(24), "");
	// The same renderer may be registered again under a new value. Without a name, the name is the
	// empty string.
	EXPECT_EQ(driver->addMaterialRenderer(renderer, "glass"), 25);
	EXPECT_STREQ(driver->getMaterialRendererName(25), "glass");
	renderer->drop();

	driver->setMaterialRendererName(24, "water");
	EXPECT_STREQ(driver->getMaterialRendererName(24), "water");
	// Only added renderers can be renamed. Built-in 12 keeps "trans_add", and 26, past the end, is
	// ignored without adding a slot.
	driver->setMaterialRendererName(12, "renamed");
	EXPECT_STREQ(driver->getMaterialRendererName(12), "trans_add");
	driver->setMaterialRendererName(26, "nothing there");
	EXPECT_EQ(driver->getMaterialRendererCount(), 26u);
}

TEST_F(DriverFixture, MaterialSurvivesTheTripThroughAttributes)
{
	SMaterial m;
	m.MaterialType = EMT_TRANSPARENT_ADD_COLOR;
	m.AmbientColor = SColor(0x11223344);
	m.DiffuseColor = SColor(0x55667788);
	m.EmissiveColor = SColor(0x99AABBCC);
	m.SpecularColor = SColor(0xDDEEFF00);
	m.Shininess = 20.5f;
	m.MaterialTypeParam = 0.25f;
	m.MaterialTypeParam2 = -3.0f;
	m.setTexture(0, texture("diffuse.png"));
	m.setTexture(2, texture("detail.png"));
	m.Wireframe = true;
	m.GouraudShading = false;
	m.Lighting = false;
	m.ZWriteEnable = false;
	m.ZBuffer = 2;
	m.BackfaceCulling = false;
	m.FrontfaceCulling = true;
	m.FogEnable = true;
	m.NormalizeNormals = true;
	m.TextureLayer[1].BilinearFilter = false;
	m.TextureLayer[2].TrilinearFilter = true;
	m.TextureLayer[3].AnisotropicFilter = true;
	m.TextureLayer[0].TextureWrap = ETC_MIRROR;
	m.TextureLayer[3].TextureWrap = ETC_CLAMP_TO_BORDER;

	Ref<io::IAttributes> attr = Ref<io::IAttributes>::adopt(driver->createAttributesFromMaterial(m));
	ASSERT_TRUE(attr);
	const char* expected[] = {"Type", "Ambient", "Diffuse", "Emissive", "Specular", "Shininess", "Param1", "Param2",
		"Texture1", "Texture2", "Texture3", "Texture4", "Wireframe", "GouraudShading", "Lighting", "ZWriteEnable",
		"ZBuffer", "BackfaceCulling", "FrontfaceCulling", "FogEnable", "NormalizeNormals", "BilinearFilter1",
		"BilinearFilter2", "BilinearFilter3", "BilinearFilter4", "TrilinearFilter1", "TrilinearFilter2",
		"TrilinearFilter3", "TrilinearFilter4", "AnisotropicFilter1", "AnisotropicFilter2", "AnisotropicFilter3",
		"AnisotropicFilter4", "TextureWrap1", "TextureWrap2", "TextureWrap3", "TextureWrap4"};
	// There are 37 attributes in a fixed order. Texture layers are numbered from 1, so Texture1
	// and TextureWrap1 describe layer 0. PointCloud and Thickness are not among them.
	ASSERT_EQ(attr->getAttributeCount(), sizeof(expected) / sizeof(expected[0]));
	for (u32 i = 0; i < attr->getAttributeCount(); ++i)
		EXPECT_STREQ(attr->getAttributeName(static_cast<s32>(i)), expected[i]);
	// The type is written as its renderer's name, and layer 0's ETC_MIRROR wrap as
	// "texture_clamp_mirror".
	EXPECT_STREQ(attr->getAttributeAsEnumeration("Type"), "trans_add");
	EXPECT_STREQ(attr->getAttributeAsEnumeration("TextureWrap1"), "texture_clamp_mirror");
	EXPECT_EQ(attr->getAttributeAsString("Texture1"), "diffuse.png");

	SMaterial back;
	driver->fillMaterialStructureFromAttributes(back, attr.get());
	EXPECT_TRUE(back == m);
	// Textures are written by name and read back through the driver's cache, so the same texture
	// object returns.
	EXPECT_EQ(back.getTexture(2), m.getTexture(2));
}

TEST_F(DriverFixture, AttributesResolveTexturesByNameAndGroupFilters)
{
	ITexture* wall = texture("wall.png");
	Ref<io::IAttributes> attr = Ref<io::IAttributes>::adopt(new io::CAttributes(driver.get()));
	attr->addString("Type", "no such type");
	// A texture attribute given as text resolves through the driver's cache.
	attr->addTexture("Texture1", nullptr);
	// Looking up "WALL.png" finds the texture added as "wall.png", which shows that the cache
	// lookup ignores letter case.
	attr->setAttribute("Texture1", "WALL.png");
	attr->addBool("BilinearFilter", false);
	attr->addBool("TrilinearFilter1", true);
	attr->addBool("TrilinearFilter", true);
	attr->addBool("AnisotropicFilter2", true);
	attr->addEnum("TextureWrap3", "texture_clamp_clamp_to_edge", aTextureClampNames);

	SMaterial m;
	m.MaterialType = EMT_LIGHTMAP;
	driver->fillMaterialStructureFromAttributes(m, attr.get());
	// An unknown type name overwrites the earlier EMT_LIGHTMAP with EMT_SOLID rather than leaving
	// it.
	EXPECT_EQ(m.MaterialType, EMT_SOLID); // unknown names give solid
	EXPECT_EQ(m.getTexture(0), wall);
	// Ungrouped "BilinearFilter" and "TrilinearFilter" reach all four layers. The numbered filter
	// and wrap attributes only touch their own layer, numbered from 1: AnisotropicFilter2 is layer
	// 1 and TextureWrap3 is layer 2.
	for (u32 i = 0; i < 4; ++i)
	{
		EXPECT_FALSE(m.TextureLayer[i].BilinearFilter);
		EXPECT_TRUE(m.TextureLayer[i].TrilinearFilter);
		EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, i == 1);
		EXPECT_EQ(m.TextureLayer[i].TextureWrap, i == 2 ? ETC_CLAMP_TO_EDGE : ETC_REPEAT);
	}

	// An added renderer's name is found as well.
	IMaterialRenderer* r = new IMaterialRenderer();
	driver->addMaterialRenderer(r, "custom");
	r->drop();
	attr->setAttribute("Type", "custom");
	driver->fillMaterialStructureFromAttributes(m, attr.get());
	// The added renderer, registered as the 25th, takes type value 24, and its name is resolved
	// like a built-in one.
	EXPECT_EQ(m.MaterialType, 24);

	// Texture names are given relative to the base folder.
	ITexture* deep = texture("/data/textures/stone.png");
	driver->setTextureBaseFolder("/data");
	SMaterial withDeep;
	withDeep.setTexture(0, deep);
	Ref<io::IAttributes> out = Ref<io::IAttributes>::adopt(driver->createAttributesFromMaterial(withDeep));
	// With base folder "/data", the written texture name has that prefix removed.
	EXPECT_EQ(out->getAttributeAsString("Texture1"), "textures/stone.png");
	// A null attribute set leaves the material unchanged, without failing.
	driver->fillMaterialStructureFromAttributes(m, nullptr); // ignored
}
