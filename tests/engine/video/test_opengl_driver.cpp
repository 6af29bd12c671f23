// The driver itself: creation failures, feature answers, texture sizes,
// render targets without frame buffer objects, shader materials and hardware
// buffers.
#include "test_opengl_support.h"

#include <cstring>
#include <vector>

#include "engine/device/IGLContext.h"
#include "engine/video/COpenGLTexture.h"
#include "engine/video/IMaterialRendererServices.h"
#include "engine/video/IShaderConstantSetCallBack.h"
#include "engine/scene/IMeshBuffer.h"

using namespace orv;
using namespace orv::gltest;

namespace
{
//! A context that cannot be made current.
class CBrokenContext : public video::IGLContext
{
public:
	// Only activation fails here; the creation test expects a null driver and the "Cannot activate
	// GL rendering context" message once this context is handed in, while the other members return
	// neutral values.
	bool makeCurrent() override { return false; }
	void swapBuffers() override {}
	void* getProcAddress(const c8*) override { return nullptr; }
	bool setSwapInterval(s32) override { return false; }
	// Hands back the default-constructed Format member, which nothing in this document changes.
	const video::SGLContextFormat& getFormat() const override { return Format; }
	video::SGLContextFormat Format;
};

//! The least mesh buffer the driver needs: standard vertices, 16-bit indices.
class CTestMeshBuffer : public scene::IMeshBuffer
{
public:
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_STANDARD; }
	// Returns the vector's storage, so the address changes whenever fillGrid refills Vertices.
	const void* getVertices() const override { return Vertices.data(); }
	void* getVertices() override { return Vertices.data(); }
	u32 getVertexCount() const override { return static_cast<u32>(Vertices.size()); }
	// With 16-bit indices every vertex number must fit in u16; fillGrid casts with no check, so
	// its cells must stay at 255 or fewer ((cells + 1)² ≤ 65536).
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const u16* getIndices() const override { return Indices.data(); }
	u16* getIndices() override { return Indices.data(); }
	u32 getIndexCount() const override { return static_cast<u32>(Indices.size()); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	// Does nothing, so Box keeps its default value unless setBoundingBox is called.
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
	const core::vector2df& getTCoords(u32 i) const override { return Vertices[i].TCoords; }
	core::vector2df& getTCoords(u32 i) override { return Vertices[i].TCoords; }
	// The append and remove members do nothing; no test here changes geometry through them.
	void append(const IMeshBuffer* const) override {}
	void append(const void* const, u32, const u16* const, u32) override {}
	void removeGeometry(u32, u32, u32, u32) override {}
	// Vertex and index share the one Hint, and setHardwareMappingHint ignores the buffer type, so
	// EHM_NEVER set on Hint affects both.
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return Hint; }
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return Hint; }
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE) override { Hint = hint; }
	// Both counters rise whatever buffer type is passed; the hardware buffer test relies on this
	// to make the driver upload the edited vertices.
	void setDirty(scene::E_BUFFER_TYPE) override
	{
		++ChangedVertex;
		++ChangedIndex;
	}
	u32 getChangedID_Vertex() const override { return ChangedVertex; }
	u32 getChangedID_Index() const override { return ChangedIndex; }

	video::SMaterial Material;
	std::vector<video::S3DVertex> Vertices;
	std::vector<u16> Indices;
	core::aabbox3df Box;
	scene::E_HARDWARE_MAPPING Hint = scene::EHM_STATIC;
	// Both counters start at 1 and change only through setDirty; editing Vertices directly leaves
	// them as they are.
	u32 ChangedVertex = 1;
	u32 ChangedIndex = 1;
};

//! A grid of cells × cells quads over −extent..extent at depth 1, one colour.
void fillGrid(CTestMeshBuffer& mb, u32 cells, f32 extent, video::SColor color)
{
	// Clearing first lets a buffer be refilled without keeping old geometry.
	mb.Vertices.clear();
	mb.Indices.clear();
	// Vertices are laid out row by row, (cells + 1)² of them, x running from −extent to +extent
	// and y from +extent down to −extent; for cells 24 and extent 0.5, x = 12 gives −0.5 + 1.0 ×
	// 12 / 24 = 0, the centre column.
	for (u32 y = 0; y <= cells; ++y)
		for (u32 x = 0; x <= cells; ++x)
			mb.Vertices.emplace_back(-extent + 2 * extent * x / cells, extent - 2 * extent * y / cells, 1.0f, 0, 0,
				-1, color, 0, 0);
	// Each cell becomes the triangles a b d and a d c, with a top left, b to its right, c below a
	// and d below b; for cells 4 at row 1, column 2: a = 1 × 5 + 2 = 7, b = 8, c = 12, d = 13.
	for (u32 y = 0; y < cells; ++y)
		for (u32 x = 0; x < cells; ++x)
		{
			const u16 a = static_cast<u16>(y * (cells + 1) + x);
			const u16 b = static_cast<u16>(a + 1);
			const u16 c = static_cast<u16>(a + cells + 1);
			const u16 d = static_cast<u16>(c + 1);
			for (u16 i : {a, b, d, a, d, c})
				mb.Indices.push_back(i);
		}
}

using DriverTest = OpenGLTest;
} // namespace

TEST(OpenGLDriverCreation, UnusableContextFailsCleanly)
{
	// The printer holds this logger until setLogger(nullptr) below, which must come before drop.
	CRecordingLogger* logger = new CRecordingLogger();
	os::Printer::setLogger(logger);
	SDeviceCreationParameters parameters;
	parameters.DriverType = video::EDT_OPENGL;
	video::SVideoDriverCreation creation;
	creation.Parameters = &parameters;
	creation.ScreenSize = core::dimension2du(64, 64);

	// No context at all.
	EXPECT_EQ(video::createOpenGLDriver(creation), nullptr);
	EXPECT_TRUE(logger->contains("2 Cannot create a GL rendering context."));

	// A context that cannot be activated.
	CBrokenContext context;
	// The context lives on the stack; creation fails and returns null, so no driver keeps a
	// pointer to it.
	creation.GLContext = &context;
	EXPECT_EQ(video::createOpenGLDriver(creation), nullptr);
	EXPECT_TRUE(logger->contains("2 Cannot activate GL rendering context"));
	os::Printer::setLogger(nullptr);
	logger->drop();
}

TEST_F(DriverTest, NameFeaturesAndRenderers)
{
	const std::u16string name(driver->getName());
	// rfind with position 0 only matches at the start, so this checks that the name begins with
	// "OpenGL ".
	EXPECT_EQ(name.rfind(u"OpenGL ", 0), 0u);
	EXPECT_EQ(driver->getDriverType(), video::EDT_OPENGL);
	EXPECT_TRUE(driver->queryFeature(video::EVDF_RENDER_TO_TARGET));
	EXPECT_TRUE(driver->queryFeature(video::EVDF_MULTITEXTURE));
	EXPECT_FALSE(driver->queryFeature(video::EVDF_HLSL));
	EXPECT_FALSE(driver->queryFeature(video::EVDF_PIXEL_SHADER_2_0));
	// The second argument false turns the feature back on, leaving the driver as it was for the
	// rest of the test.
	driver->disableFeature(video::EVDF_MULTITEXTURE);
	EXPECT_FALSE(driver->queryFeature(video::EVDF_MULTITEXTURE));
	driver->disableFeature(video::EVDF_MULTITEXTURE, false);

	// One renderer per built-in type plus the unnamed type 24, in type order.
	ASSERT_GE(driver->getMaterialRendererCount(), 25u);
	// Names below EMT_BUILT_IN_COUNT must match the built-in name table in order; index 24 is the
	// unnamed renderer.
	for (u32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i)
		EXPECT_STREQ(driver->getMaterialRendererName(i), video::sBuiltInMaterialTypeNames[i]);
	EXPECT_STREQ(driver->getMaterialRendererName(24), "");
	EXPECT_TRUE(driver->getMaterialRenderer(video::EMT_TRANSPARENT_ALPHA_CHANNEL)->isTransparent());
	EXPECT_FALSE(driver->getMaterialRenderer(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF)->isTransparent());
	EXPECT_TRUE(driver->getMaterialRenderer(video::EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR)->isTransparent());
}

TEST_F(DriverTest, TextureSizesFollowTheContext)
{
	// The fill colour 10, 20, 30 is 0x0A, 0x14, 0x1E, the value read back at the far corner below.
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(300, 200));
	image->fill(video::SColor(255, 10, 20, 30));

	// Non-power-of-two sizes are kept when the context takes them.
	video::ITexture* kept = driver->addTexture("npot", image);
	ASSERT_NE(kept, nullptr);
	EXPECT_EQ(kept->getSize(), core::dimension2du(300, 200));

	// Otherwise each side is rounded up and the image scaled; the source size
	// stays what it was, and 2D drawing of the whole image covers 300 × 200.
	driver->disableFeature(video::EVDF_TEXTURE_NPOT);
	// Without NPOT support 300 rounds up to 512 and 200 to 256.
	video::ITexture* rounded = driver->addTexture("pot", image);
	driver->disableFeature(video::EVDF_TEXTURE_NPOT, false);
	ASSERT_NE(rounded, nullptr);
	EXPECT_EQ(rounded->getSize(), core::dimension2du(512, 256));
	EXPECT_EQ(rounded->getOriginalSize(), core::dimension2du(300, 200));
	auto* pixels = static_cast<u32*>(rounded->lock(true));
	ASSERT_NE(pixels, nullptr);
	// Index 511 + 255 × 512 is the last texel of the 512 × 256 texture; holding the fill colour
	// there shows the scaled image reaches the far corner.
	EXPECT_EQ(pixels[511 + 255 * 512], 0xFF0A141Eu);
	rounded->unlock();
	image->drop();

	// Textures take the format the creation flags ask for.
	video::IImage* small = new video::CImage(video::ECF_R8G8B8, core::dimension2du(4, 4));
	driver->setTextureCreationFlag(video::ETCF_ALWAYS_16_BIT, true);
	video::ITexture* sixteen = driver->addTexture("sixteen", small);
	// The second texture is expected as R8G8B8, so setting ALWAYS_32_BIT must take over from
	// ALWAYS_16_BIT set just before.
	driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
	driver->setTextureCreationFlag(video::ETCF_NO_ALPHA_CHANNEL, true);
	video::ITexture* noAlpha = driver->addTexture("noalpha", small);
	driver->setTextureCreationFlag(video::ETCF_NO_ALPHA_CHANNEL, false);
	small->drop();
	ASSERT_NE(sixteen, nullptr);
	ASSERT_NE(noAlpha, nullptr);
	EXPECT_EQ(sixteen->getColorFormat(), video::ECF_A1R5G5B5);
	EXPECT_EQ(noAlpha->getColorFormat(), video::ECF_R8G8B8);

	// An empty image makes no usable texture.
	CRecordingLogger* logger = new CRecordingLogger();
	os::Printer::setLogger(logger);
	video::IImage* empty = new video::CImage(video::ECF_A8R8G8B8, core::dimension2du(0, 0));
	// Even for a 0 × 0 image an object comes back; it must still be dropped, and its lock gives
	// null.
	video::ITexture* none = driver->createDeviceDependentTexture(empty, "empty");
	empty->drop();
	EXPECT_TRUE(logger->contains("Invalid size of image for OpenGL Texture."));
	EXPECT_EQ(none->lock(), nullptr);
	none->drop();
	os::Printer::setLogger(nullptr);
	logger->drop();
}

// A texture whose pixels the context gives back unchanged (8-bit channels)
// keeps no copy of them once uploaded; locking reads them back, a writing
// lock goes up again on unlock (mip map levels included), and the copy is
// dropped once more. 16-bit textures keep their copy.
TEST_F(DriverTest, UploadedTexturesHandTheirPixelsBackWithoutKeepingThem)
{
	struct Case
	{
		video::ECOLOR_FORMAT Format;
		//! The creation flag that gives a texture of that format.
		video::E_TEXTURE_CREATION_FLAG Flag;
		// True when the texture keeps its pixel copy after upload.
		bool Held;
	};
	const Case cases[] = {{video::ECF_A8R8G8B8, video::ETCF_ALWAYS_32_BIT, false},
		{video::ECF_R8G8B8, video::ETCF_NO_ALPHA_CHANNEL, false},
		{video::ECF_A1R5G5B5, video::ETCF_ALWAYS_16_BIT, true}};
	for (bool automaticMipMaps : {true, false})
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::to_string(c.Format) + (automaticMipMaps ? " automatic" : " built") + " mip maps");
			// With automatic mip maps the feature stays on (disable flag false); otherwise it is
			// turned off so the driver builds the levels.
			driver->disableFeature(video::EVDF_MIP_MAP_AUTO_UPDATE, !automaticMipMaps);
			// An odd width, so that rows are not a multiple of four bytes.
			video::IImage* image = new video::CImage(c.Format, core::dimension2du(5, 3));
			for (u32 y = 0; y < 3; ++y)
				for (u32 x = 0; x < 5; ++x)
					image->setPixel(x, y, video::SColor(x == 0 ? 0 : 255, 40 * x, 60 * y, 7 + x * y));
			// The flags are reset after each texture so the next case starts from ALWAYS_32_BIT
			// with no NO_ALPHA_CHANNEL.
			driver->setTextureCreationFlag(c.Flag, true);
			// The cast yields null for any other texture class, which the assertion below catches
			// before holdsImage is used.
			auto* texture = dynamic_cast<video::COpenGLTexture*>(driver->addTexture("pixels", image));
			driver->setTextureCreationFlag(video::ETCF_NO_ALPHA_CHANNEL, false);
			driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
			ASSERT_NE(texture, nullptr);
			ASSERT_EQ(texture->getColorFormat(), c.Format);
			EXPECT_EQ(texture->holdsImage(), c.Held);

			const u8* pixels = static_cast<const u8*>(texture->lock(true));
			ASSERT_NE(pixels, nullptr);
			// Equal pitches mean both buffers are packed rows, so a flat byte comparison lines up
			// pixel by pixel.
			ASSERT_EQ(texture->getPitch(), image->getPitch());
			EXPECT_EQ(std::vector<u8>(pixels, pixels + image->getImageDataSizeInBytes()),
				std::vector<u8>(static_cast<u8*>(image->lock()),
					static_cast<u8*>(image->lock()) + image->getImageDataSizeInBytes()));
			texture->unlock();
			EXPECT_EQ(texture->holdsImage(), c.Held);

			// Paint it all one colour through a lock: level 0 and the smaller
			// levels show it afterwards.
			video::IImage* red = new video::CImage(c.Format, core::dimension2du(5, 3));
			red->fill(video::SColor(255, 255, 0, 0));
			// A writing lock, so unlock must send the red pixels up again, including the smaller
			// levels.
			std::memcpy(texture->lock(), red->lock(), red->getImageDataSizeInBytes());
			texture->unlock();
			EXPECT_EQ(texture->holdsImage(), c.Held);
			driver->setActiveTexture(0, texture);
			// Level 1 of a 5 × 3 texture is 2 × 1, four RGBA bytes per texel.
			u8 level1[2 * 1 * 4] = {};
			glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1);
			EXPECT_EQ(level1[0], 255);
			EXPECT_EQ(level1[1], 0);
			// Unbinding before the next lock leaves no texture on unit 0.
			driver->setActiveTexture(0, nullptr);
			const u8* again = static_cast<const u8*>(texture->lock(true));
			EXPECT_EQ(std::memcmp(again, red->lock(), red->getImageDataSizeInBytes()), 0);
			texture->unlock();

			red->drop();
			image->drop();
			driver->removeTexture(texture);
		}
	driver->disableFeature(video::EVDF_MIP_MAP_AUTO_UPDATE, false);
}

TEST_F(DriverTest, RenderTargetsWithoutFrameBufferObjectsFitTheWindow)
{
	struct Case
	{
		core::dimension2du requested;
		core::dimension2du expected;
	};
	// The window is 96 × 96: a power-of-two request shrinks to 64 × 64,
	// another is only clipped.
	const Case cases[] = {
		{{1024, 1024}, {64, 64}},
		{{32, 16}, {32, 16}},
		{{200, 50}, {96, 50}},
	};
	driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT);
	for (const Case& c : cases)
	{
		video::ITexture* target = driver->addRenderTargetTexture(c.requested);
		ASSERT_NE(target, nullptr);
		EXPECT_EQ(target->getSize(), c.expected);
		EXPECT_TRUE(target->isRenderTarget());
		// Render targets are made without mip maps in every case.
		EXPECT_FALSE(target->hasMipMaps());
	}

	// Drawn into and copied back when the target is left.
	video::ITexture* target = driver->addRenderTargetTexture(core::dimension2du(32, 32));
	video::IImage* frame = renderFrame(video::SColor(255, 30, 30, 30), [&] {
		// Clears the back buffer and depth of the target to red, with nothing drawn into it.
		driver->setRenderTarget(target, true, true, video::SColor(255, 255, 0, 0));
		driver->setRenderTarget(nullptr);
		driver->draw2DImage(target, core::position2di(40, 40));
	});
	driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT, false);
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(50, 50), RGB{255, 0, 0}));
	EXPECT_TRUE(colorNear(frame->getPixel(80, 80), RGB{0, 0, 0}));
	frame->drop();
}

TEST_F(DriverTest, ShaderMaterials)
{
	CRecordingLogger* logger = new CRecordingLogger();
	os::Printer::setLogger(logger);
	video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
	ASSERT_NE(gpu, nullptr);

	// Programs that do not compile give no material; the error is logged.
	EXPECT_EQ(gpu->addShaderMaterial("!!ARBvp1.0\nMOV nonsense;\nEND\n", nullptr), -1);
	EXPECT_TRUE(logger->contains("Vertex shader compilation failed at position"));
	EXPECT_EQ(gpu->addHighLevelShaderMaterial("void main() { gl_Position = nonsense; }"), -1);
	EXPECT_TRUE(logger->contains("GLSL shader failed to compile"));
	// Taken after both failures, so the two working materials are expected to take count and count
	// + 1; failed adds used up no type number.
	const u32 count = driver->getMaterialRendererCount();

	// Working programs: an ARB fragment program and a GLSL program that both
	// paint the quad a constant colour, the GLSL one set by uniform name.
	const s32 arb = gpu->addShaderMaterial(nullptr,
		"!!ARBfp1.0\nMOV result.color, {0.0, 1.0, 0.0, 1.0};\nEND\n");
	ASSERT_EQ(arb, static_cast<s32>(count));

	struct CColourCallback : public video::IShaderConstantSetCallBack
	{
		void OnSetConstants(video::IMaterialRendererServices* services, s32) override
		{
			const f32 colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
			// Set records whether the uniform was found by name; it is checked once both quads are
			// drawn.
			Set = services->setPixelShaderConstant("colour", colour, 4);
		}
		bool Set = false;
	};
	CColourCallback* callback = new CColourCallback();
	const s32 glsl = gpu->addHighLevelShaderMaterial(
		"void main() { gl_Position = ftransform(); }", "main", video::EVST_VS_1_1,
		"uniform vec4 colour; void main() { gl_FragColor = colour; }", "main", video::EPST_PS_1_1, callback);
	ASSERT_EQ(glsl, static_cast<s32>(count) + 1);

	// The centre pixel is green for the ARB program and blue for the GLSL one, the constant each
	// paints.
	for (const s32 type : {arb, glsl})
	{
		video::SMaterial material;
		material.MaterialType = type;
		material.Lighting = false;
		video::S3DVertex v[4];
		makeQuad(v, 0.5f, 1.0f, video::SColor(0xFFFFFFFF));
		video::IImage* frame = renderFrame(video::SColor(255, 0, 0, 0), [&] { drawQuad(material, v); });
		ASSERT_NE(frame, nullptr);
		EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), type == arb ? RGB{0, 255, 0} : RGB{0, 0, 255}));
		frame->drop();
	}
	EXPECT_TRUE(callback->Set);
	callback->drop();

	// The register-based setters do not reach high-level shaders.
	const f32 data[4] = {0, 0, 0, 0};
	// Setting by name on the driver itself fails and logs, since only the services passed to the
	// callback reach the GLSL program.
	EXPECT_FALSE(driver->setPixelShaderConstant("colour", data, 4));
	EXPECT_TRUE(logger->contains(
		"Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant()."));
	os::Printer::setLogger(nullptr);
	logger->drop();
}

TEST_F(DriverTest, HardwareBuffersUploadOnlyChangedData)
{
	// Without vertex buffer objects there is nothing to upload, so the test cannot run.
	if (!driver->queryFeature(video::EVDF_VERTEX_BUFFER_OBJECT))
		GTEST_SKIP() << "no vertex buffer objects";
	CTestMeshBuffer* mb = new CTestMeshBuffer();
	// 24 cells give 25 × 25 = 625 vertices and 24 × 24 × 6 = 3456 indices, over −0.5..0.5, so the
	// centre pixel is covered.
	fillGrid(*mb, 24, 0.5f, video::SColor(255, 255, 0, 0)); // 625 vertices
	mb->Material.Lighting = false;
	auto drawMesh = [&] {
		driver->setMaterial(mb->Material);
		driver->drawMeshBuffer(mb);
	};

	video::IImage* frame = renderFrame(video::SColor(255, 0, 0, 0), drawMesh);
	ASSERT_NE(frame, nullptr);
	// The first draw made exactly one hardware buffer for this mesh buffer.
	EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{255, 0, 0}));
	frame->drop();

	// Changed vertices without a new change counter keep the uploaded copy...
	for (video::S3DVertex& v : mb->Vertices)
		v.Color = video::SColor(255, 0, 255, 0);
	frame = renderFrame(video::SColor(255, 0, 0, 0), drawMesh);
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{255, 0, 0}));
	frame->drop();

	// ...and are uploaded once the counter moved.
	mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
	frame = renderFrame(video::SColor(255, 0, 0, 0), drawMesh);
	ASSERT_NE(frame, nullptr);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{0, 255, 0}));
	frame->drop();

	// Small buffers and "never" hints are drawn directly.
	CTestMeshBuffer* small = new CTestMeshBuffer();
	fillGrid(*small, 4, 0.5f, video::SColor(255, 0, 0, 255));
	CTestMeshBuffer* never = new CTestMeshBuffer();
	fillGrid(*never, 24, 0.5f, video::SColor(255, 0, 0, 255));
	never->Hint = scene::EHM_NEVER;
	frame = renderFrame(video::SColor(255, 0, 0, 0), [&] {
		driver->setMaterial(mb->Material);
		driver->drawMeshBuffer(small);
		driver->drawMeshBuffer(never);
	});
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
	EXPECT_TRUE(colorNear(frame->getPixel(Width / 2, Height / 2), RGB{0, 0, 255}));
	frame->drop();

	// Hardware buffers are removed before the mesh buffers are dropped, and the count must fall to
	// zero.
	driver->removeAllHardwareBuffers();
	EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
	small->drop();
	never->drop();
	mb->drop();
}
