// Driver state (lights, fog, features, creation flags, viewport), frame
// statistics, the draw calls the null driver forwards, hardware-buffer aging,
// shader materials and the null driver made by the device.
#include <gtest/gtest.h>

#include "VideoDriverTestSupport.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/video/orvVideoDrivers.h"

using namespace orv;
using namespace orv::video;
using namespace orv::test;

namespace
{
// Each test gets a new probe driver over a new file system, plus a log capture. Members are built
// in declaration order, so fs exists before the driver is handed fs.get(), and the driver is
// released before fs.
struct StateFixture : ::testing::Test
{
	Ref<io::IFileSystem> fs = Ref<io::IFileSystem>::adopt(io::createFileSystem());
	Ref<CProbeDriver> driver = Ref<CProbeDriver>::adopt(new CProbeDriver(fs.get()));
	// Collects log output, which tests search with all() and hasError().
	LogCapture log;
};
} // namespace

// Checks what a new driver reports before any call changes it. The FPS of 60 is a starting value,
// because no measuring window has closed yet.
TEST_F(StateFixture, NewDriverAnswersWithItsDefaults)
{
	EXPECT_EQ(driver->getDriverType(), EDT_NULL);
	EXPECT_EQ(std::u16string(driver->getName()), u"Orvane NullDevice");
	EXPECT_EQ(driver->getVendorInfo(), "Not available on this driver.");
	EXPECT_EQ(driver->getColorFormat(), ECF_R5G6B5);
	EXPECT_EQ(driver->getScreenSize(), core::dimension2du(640, 480));
	EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2du(640, 480));
	EXPECT_EQ(driver->getViewPort(), core::recti(0, 0, 640, 480));
	EXPECT_EQ(driver->getFPS(), 60);
	// The primitive limit is the largest u32.
	EXPECT_EQ(driver->getMaximalPrimitiveCount(), 0xFFFFFFFFu);
	EXPECT_EQ(driver->getMaximalDynamicLightAmount(), 0u);
	EXPECT_TRUE(driver->getTransform(ETS_PROJECTION).isIdentity());
	EXPECT_EQ(driver->getGPUProgrammingServices(), nullptr);
	EXPECT_EQ(driver->getTextureBaseFolder(), "");
	// A null render target and clip plane 0 are both answered with false by this driver.
	EXPECT_FALSE(driver->setRenderTarget(nullptr));
	EXPECT_FALSE(driver->setClipPlane(0, core::plane3df()));
	EXPECT_FALSE(driver->checkDriverReset());
	// By default, 32-bit textures and mip maps are requested, and the 16-bit and no-alpha flags
	// are off.
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT));
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
	EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT));
	EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL));
}

TEST_F(StateFixture, TextureCreationFlagsOfTheFirstFourExcludeEachOther)
{
	// Turning on the speed flag clears the default 32-bit flag, which is in the same group, while
	// mip maps stay on.
	driver->setTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED, true);
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED));
	EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT));
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
	// No-alpha is outside that group, so setting it leaves the speed flag on.
	driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, true);
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED));
	// Clearing a flag touches only that flag: no-alpha stays set.
	driver->setTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED, false);
	EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED));
	EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL));
	driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
	EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
}

TEST_F(StateFixture, LightsFogFeaturesAndStoredFlags)
{
	const SLight defaults;
	EXPECT_EQ(defaults.AmbientColor.r, 0.0f);
	EXPECT_EQ(defaults.AmbientColor.a, 1.0f);
	EXPECT_EQ(defaults.DiffuseColor.g, 1.0f);
	EXPECT_EQ(defaults.SpecularColor.b, 1.0f);
	EXPECT_EQ(defaults.Attenuation, core::vector3df(1, 0, 0));
	EXPECT_EQ(defaults.OuterCone, 45.0f);
	EXPECT_EQ(defaults.InnerCone, 0.0f);
	EXPECT_EQ(defaults.Falloff, 2.0f);
	EXPECT_EQ(defaults.Direction, core::vector3df(0, 0, 1));
	EXPECT_EQ(defaults.Radius, 100.0f);
	EXPECT_EQ(defaults.Type, ELT_POINT);
	EXPECT_TRUE(defaults.CastShadows);

	SLight spot;
	spot.Type = ELT_SPOT;
	spot.Radius = 12.0f;
	// Lights are kept in the order added. Index 1 is the spot, and index 2, equal to the count,
	// gives null instead of reading past the end.
	driver->addDynamicLight(defaults);
	driver->addDynamicLight(spot);
	ASSERT_EQ(driver->getDynamicLightCount(), 2u);
	EXPECT_EQ(driver->getDynamicLight(1)->Type, ELT_SPOT);
	EXPECT_EQ(driver->getDynamicLight(1)->Radius, 12.0f);
	EXPECT_EQ(driver->getDynamicLight(2), nullptr);
	driver->deleteAllDynamicLights();
	EXPECT_EQ(driver->getDynamicLightCount(), 0u);
	// After clearing, even index 0 is out of range and gives null.
	EXPECT_EQ(driver->getDynamicLight(0), nullptr);

	driver->setFog(SColor(0x80102030), false, 5.0f, 80.0f, 0.5f, true, true);
	SColor color;
	// The out variables start opposite to the expected values, so a getFog that wrote nothing
	// would fail the checks below.
	bool linear = true, pixel = false, range = false;
	f32 start = 0, end = 0, density = 0;
	driver->getFog(color, linear, start, end, density, pixel, range);
	EXPECT_EQ(color.color, 0x80102030u);
	EXPECT_FALSE(linear);
	EXPECT_EQ(start, 5.0f);
	EXPECT_EQ(end, 80.0f);
	EXPECT_EQ(density, 0.5f);
	EXPECT_TRUE(pixel);
	EXPECT_TRUE(range);

	EXPECT_TRUE(driver->isFeatureEnabled(EVDF_MIP_MAP));
	// With its default argument, disableFeature turns the feature off, and queryFeature then
	// agrees. Passing false turns the feature back on.
	driver->disableFeature(EVDF_MIP_MAP);
	EXPECT_FALSE(driver->isFeatureEnabled(EVDF_MIP_MAP));
	EXPECT_FALSE(driver->queryFeature(EVDF_MIP_MAP));
	driver->disableFeature(EVDF_MIP_MAP, false);
	EXPECT_TRUE(driver->isFeatureEnabled(EVDF_MIP_MAP));
	// A feature value outside the known range is ignored and reads as disabled.
	driver->disableFeature(static_cast<E_VIDEO_DRIVER_FEATURE>(99)); // ignored
	EXPECT_FALSE(driver->isFeatureEnabled(static_cast<E_VIDEO_DRIVER_FEATURE>(99)));

	driver->setAmbientLight(SColorf(0.1f, 0.2f, 0.3f, 0.4f));
	EXPECT_EQ(driver->getAmbientLight().b, 0.3f);
	driver->setForcedWireframe(true);
	EXPECT_TRUE(driver->getForcedWireframe());
	driver->setAllowZWriteOnTransparent(true);
	EXPECT_TRUE(driver->getAllowZWriteOnTransparent());
	driver->setReservedFlag(true);
	EXPECT_TRUE(driver->getReservedFlag());
	core::matrix4 m;
	m.setTranslation(core::vector3df(3, 4, 0));
	// The 2D transform is stored together with its enable flag. get2DTransform returns that flag
	// and fills in the matrix.
	driver->set2DTransform(true, m);
	core::matrix4 got;
	EXPECT_TRUE(driver->get2DTransform(got));
	EXPECT_EQ(got.getTranslation(), core::vector3df(3, 4, 0));
}

TEST_F(StateFixture, ResizeMovesAFullScreenViewportOnly)
{
	// The default viewport 0,0,640,480 covers the whole old screen, so it is moved to cover the
	// new 800×600 screen.
	driver->OnResize(core::dimension2du(800, 600));
	EXPECT_EQ(driver->getScreenSize(), core::dimension2du(800, 600));
	EXPECT_EQ(driver->getViewPort(), core::recti(0, 0, 800, 600));

	// A partial viewport, set through the probe's direct setter, is left alone by the next resize.
	driver->setViewPortDirectly(core::recti(10, 10, 200, 100));
	driver->OnResize(core::dimension2du(1024, 768));
	EXPECT_EQ(driver->getScreenSize(), core::dimension2du(1024, 768));
	EXPECT_EQ(driver->getViewPort(), core::recti(10, 10, 200, 100));

	// The null driver's setViewPort does not change the viewport.
	driver->setViewPort(core::recti(0, 0, 5, 5));
	EXPECT_EQ(driver->getViewPort(), core::recti(10, 10, 200, 100));
}

TEST(FPSCounter, MeasuresOverWindowsOfAtLeastOneAndAHalfSeconds)
{
	// The counter starts its first window at 1000 ms. The ten frames land at 1140, 1280, … 2400
	// ms, all within 1500 ms of the start.
	CFPSCounter counter(1000);
	struct Step
	{
		u32 now, primitives;
		s32 fps;
		u32 perSecond;
	};
	// Ten frames of 100 primitives over 1.4 s: no window yet; the eleventh at
	// 1.5 s closes it: 11 frames / 1.5 s = 7.33 → 8, 1100 / 1.5 = 733.3 → 734.
	for (u32 i = 1; i <= 10; ++i)
		counter.registerFrame(1000 + i * 140, 100);
	EXPECT_EQ(counter.getFPS(), 60);
	EXPECT_EQ(counter.getPrimitiveAverage(), 0u);
	// At 3999 ms only 1499 ms have passed since the window closed at 2500, so the figures stay. At
	// 4000 ms, 2 frames / 1.5 s = 1.33 rounds up to 2, and 12 / 1.5 = 8. The last frame, 30 s
	// later, gives 1/30 fps, which rounds up to 1, with 0 primitives.
	const Step steps[] = {
		{2500, 100, 8, 734},
		{3999, 7, 8, 734},    // 1499 ms into the next window
		{4000, 5, 2, 8},      // 2 frames, 12 primitives in 1.5 s
		{4000u + 30000u, 0, 1, 0},
	};
	for (const Step& s : steps)
	{
		counter.registerFrame(s.now, s.primitives);
		EXPECT_EQ(counter.getFPS(), s.fps) << s.now;
		EXPECT_EQ(counter.getPrimitiveAverage(), s.perSecond) << s.now;
		// getPrimitive reports only the latest frame's count.
		EXPECT_EQ(counter.getPrimitive(), s.primitives);
	}
	// 10 × 100 + 100 + 7 + 5 + 0 = 1112. Every registered frame adds to the total, whether or not
	// a window closed.
	EXPECT_EQ(counter.getPrimitiveTotal(), 1000u + 100 + 7 + 5);

	// The millisecond clock may wrap around.
	CFPSCounter wrapping(0xFFFFFF00u);
	// The unsigned difference is 0x100 + 0x600 = 1792 ms, which is at least 1500. The window
	// closes with 1 frame in 1.792 s, which rounds up to 1.
	wrapping.registerFrame(0x00000600u, 3);
	EXPECT_EQ(wrapping.getFPS(), 1);
}

TEST_F(StateFixture, FramesCountThePrimitivesDrawn)
{
	// Default-built vertices are enough, because only the primitive counts matter. Each index
	// triple refers to vertices 0–2.
	const S3DVertex v[3];
	const u16 idx[6] = {0, 1, 2, 0, 2, 1};
	const S3DVertex2TCoords v2[3];
	const S3DVertexTangents vt[3];

	// Now is the probe's clock. endScene registers the frame at that time.
	driver->Now = 10000;
	for (int frame = 0; frame < 3; ++frame)
	{
		EXPECT_TRUE(driver->beginScene());
		driver->drawIndexedTriangleList(v, 3, idx, 2);
		driver->drawIndexedTriangleList(v2, 3, idx, 1);
		driver->drawIndexedTriangleList(vt, 3, idx, 1);
		driver->drawIndexedTriangleFan(v, 3, idx, 1);
		driver->drawIndexedTriangleFan(v2, 3, idx, 1);
		// Primitives per frame: 2 + 1 + 1 + 1 + 1 from the triangle calls, plus 4 lines, gives 10.
		driver->drawVertexPrimitiveList(v, 3, idx, 4, EVT_STANDARD, EPT_LINES, EIT_16BIT);
		// The clock moves on before endScene, so each frame is registered one second after the one
		// before.
		driver->Now += 1000;
		EXPECT_TRUE(driver->endScene());
		EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 10u);
	}
	// Argument 0 gives the last frame's count and argument 2 gives the running total, 3 × 10.
	EXPECT_EQ(driver->getPrimitiveCountDrawn(2), 30u);
	// Frames ended at 11 s, 12 s and 13 s: the window closed at 12 s.
	EXPECT_EQ(driver->getFPS(), 1);
	EXPECT_EQ(driver->getPrimitiveCountDrawn(1), 10u);

	// beginScene starts counting afresh.
	driver->beginScene();
	driver->endScene();
	// The empty frame drew nothing, so the last-frame count is 0.
	EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 0u);
}

TEST_F(StateFixture, ShapesAreDrawnAsLinesAndImageParts)
{
	// A triangle becomes three lines. The third line closes back to the first corner (0,0,0).
	driver->draw3DTriangle(core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)));
	ASSERT_EQ(driver->Lines3D.size(), 3u);
	EXPECT_EQ(driver->Lines3D[2].second, core::vector3df(0, 0, 0));
	driver->Lines3D.clear();

	// Each box edge is drawn once and joins corners that differ on one axis.
	driver->draw3DBox(core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(1, 2, 3)));
	// A box has 12 edges. The loop below rejects diagonals, because a diagonal would change two or
	// three axes.
	ASSERT_EQ(driver->Lines3D.size(), 12u);
	for (const auto& line : driver->Lines3D)
	{
		const core::vector3df d = line.second - line.first;
		const int axes = (d.X != 0) + (d.Y != 0) + (d.Z != 0);
		EXPECT_EQ(axes, 1);
	}

	// Centre (100,50), radius 10 and 4 sides. The first point is 10 below the centre in y+, at
	// (100,60), and the next is (110,50). The last line ends at the first point, closing the
	// shape.
	driver->draw2DPolygon(core::position2di(100, 50), 10.0f, SColor(0xFFFFFFFF), 4);
	ASSERT_EQ(driver->Lines2D.size(), 4u);
	EXPECT_EQ(driver->Lines2D[0].first, core::position2di(100, 60));
	EXPECT_EQ(driver->Lines2D[0].second, core::position2di(110, 50));
	EXPECT_EQ(driver->Lines2D[3].second, core::position2di(100, 60));
	driver->Lines2D.clear();
	// With a single side, no lines are drawn.
	driver->draw2DPolygon(core::position2di(0, 0), 5.0f, SColor(0), 1);
	EXPECT_TRUE(driver->Lines2D.empty());

	const core::position2di pairs[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
	// Points are taken in pairs, so 4 points and a count of 2 give (0,0)-(1,1) and (2,2)-(3,3).
	driver->draw2DLines(pairs, 2);
	ASSERT_EQ(driver->Lines2D.size(), 2u);
	EXPECT_EQ(driver->Lines2D[1].first, core::position2di(2, 2));

	core::array<core::recti> rects;
	rects.push_back(core::recti(0, 0, 8, 10));
	rects.push_back(core::recti(8, 0, 12, 10));
	core::array<s32> indices;
	for (s32 i : {1, 0, 1, 7, 0})
		indices.push_back(i);
	// The parts are placed left to right with 2 pixels of spacing. Rect 1 (width 4) goes at x=5,
	// rect 0 (width 8) at 5+4+2=11, and rect 1 at 11+8+2=21. Index 7 then stops the batch, so the
	// trailing 0 is never drawn.
	driver->draw2DImageBatch(nullptr, core::position2di(5, 6), rects, indices, 2);
	// An index outside the rectangles ends the batch.
	ASSERT_EQ(driver->ImageParts.size(), 3u);
	EXPECT_EQ(driver->ImageParts[0].first, core::position2di(5, 6));
	EXPECT_EQ(driver->ImageParts[1].first, core::position2di(11, 6));
	EXPECT_EQ(driver->ImageParts[2].first, core::position2di(21, 6));
	EXPECT_EQ(driver->ImageParts[2].second, rects[1]);
	driver->ImageParts.clear();

	ITexture* t = driver->addTexture(core::dimension2du(7, 3), "whole");
	// Without a source rectangle, the whole 7×3 texture is drawn.
	driver->draw2DImage(t, core::position2di(1, 2));
	ASSERT_EQ(driver->ImageParts.size(), 1u);
	EXPECT_EQ(driver->ImageParts[0].second, core::recti(0, 0, 7, 3));
}

TEST_F(StateFixture, MeshBuffersUseHardwareBuffersOnlyWhenLargeAndAllowed)
{
	struct Case
	{
		u32 vertices;
		scene::E_HARDWARE_MAPPING vertexHint, indexHint;
		bool recommended;
	};
	// With static hints, 500 vertices is the smallest size recommended. A large buffer is refused
	// only when both hints are EHM_NEVER.
	const Case cases[] = {
		{499, scene::EHM_STATIC, scene::EHM_STATIC, false},
		{500, scene::EHM_STATIC, scene::EHM_STATIC, true},
		{5000, scene::EHM_NEVER, scene::EHM_NEVER, false},
		{5000, scene::EHM_NEVER, scene::EHM_DYNAMIC, true},
		{5000, scene::EHM_STREAM, scene::EHM_NEVER, true},
	};
	for (const Case& c : cases)
	{
		Ref<CTestMeshBuffer> mb = Ref<CTestMeshBuffer>::adopt(new CTestMeshBuffer(c.vertices, 30));
		mb->VertexHint = c.vertexHint;
		mb->IndexHint = c.indexHint;
		EXPECT_EQ(driver->isHardwareBufferRecommended(mb.get()), c.recommended) << c.vertices;
	}

	// The null driver makes no hardware buffers: it draws directly.
	Ref<CTestMeshBuffer> big = Ref<CTestMeshBuffer>::adopt(new CTestMeshBuffer(600, 30));
	driver->beginScene();
	driver->drawMeshBuffer(big.get());
	// A null mesh buffer adds no primitives: the frame count stays at the 10 from the big buffer.
	driver->drawMeshBuffer(nullptr);
	driver->Now += 1;
	driver->endScene();
	EXPECT_EQ(driver->getPrimitiveCountDrawn(), 10u);
	EXPECT_EQ(driver->getHardwareBufferCount(), 0u);

	// A renderer with hardware buffers draws through the link.
	driver->MakeHardwareBuffers = true;
	Ref<CTestMeshBuffer> small = Ref<CTestMeshBuffer>::adopt(new CTestMeshBuffer(10, 3));
	// At 10 vertices the buffer is below the size threshold, so no link is made.
	driver->drawMeshBuffer(small.get());
	EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
	// The first draw creates the link, and the second reuses it, which is why Drawn records the
	// same link twice.
	driver->drawMeshBuffer(big.get());
	driver->drawMeshBuffer(big.get());
	EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
	ASSERT_EQ(driver->Drawn.size(), 2u);
	EXPECT_EQ(driver->Drawn[0], driver->Drawn[1]);
	EXPECT_EQ(driver->Drawn[0]->MeshBuffer, big.get());
	EXPECT_EQ(big->getReferenceCount(), 2); // the link holds one

	// Removing the link releases its hold on the mesh buffer. A second removal finds nothing and
	// changes nothing.
	driver->removeHardwareBuffer(big.get());
	EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
	EXPECT_EQ(big->getReferenceCount(), 1);
	driver->removeHardwareBuffer(big.get()); // nothing left to remove
}

TEST_F(StateFixture, UnusedHardwareBuffersAgeOut)
{
	driver->MakeHardwareBuffers = true;
	Ref<CTestMeshBuffer> kept = Ref<CTestMeshBuffer>::adopt(new CTestMeshBuffer(1000, 3));
	Ref<CTestMeshBuffer> idle = Ref<CTestMeshBuffer>::adopt(new CTestMeshBuffer(1000, 3));
	// getBufferLink creates a link for each of the large buffers. kept is then drawn on every
	// thousandth frame, last of all on the final one.
	ASSERT_NE(driver->getBufferLink(kept.get()), nullptr);
	CNullDriver::SHWBufferLink* idleLink = driver->getBufferLink(idle.get());
	ASSERT_NE(idleLink, nullptr);

	for (u32 frame = 1; frame <= CNullDriver::HW_BUFFER_MAX_IDLE_FRAMES; ++frame)
	{
		if (frame % 1000 == 0)
			driver->drawMeshBuffer(kept.get());
		// Only endScene is called, and each call ages the links.
		driver->endScene();
	}
	// 20000 idle frames are allowed; the next one deletes the link.
	EXPECT_EQ(driver->getHardwareBufferCount(), 2u);
	// idle has never been drawn, so its LastUsed has counted every endScene so far.
	EXPECT_EQ(idleLink->LastUsed, CNullDriver::HW_BUFFER_MAX_IDLE_FRAMES);
	driver->endScene();
	EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
	// Deleting the idle link released the mesh buffer's grab. kept survives because it was drawn
	// on the last frame.
	EXPECT_EQ(idle->getReferenceCount(), 1);
	EXPECT_NE(driver->getBufferLink(kept.get()), nullptr);

	driver->removeAllHardwareBuffers();
	EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
	// Removing all links releases kept's grab as well.
	EXPECT_EQ(kept->getReferenceCount(), 1);
}

TEST_F(StateFixture, ShaderMaterialsAreRefusedWithAMessage)
{
	// Both kinds of shader material are refused with -1 and a log message.
	EXPECT_EQ(driver->addHighLevelShaderMaterial("void main(){}"), -1);
	EXPECT_NE(log.all().find("High level shader materials not available (yet) in this driver, sorry"),
		std::string::npos);
	EXPECT_EQ(driver->addShaderMaterial("!!ARBvp1.0", nullptr), -1);
	EXPECT_NE(log.all().find("Shader materials not implemented yet in this driver, sorry."), std::string::npos);

	const std::string missing = caseDir() + "/missing.vert";
	EXPECT_EQ(driver->addHighLevelShaderMaterialFromFiles(missing.c_str()), -1);
	EXPECT_NE(log.all().find("Could not open vertex shader program file: " + missing), std::string::npos);
	// With a null vertex file, only the pixel file is opened, so the failure names the pixel
	// shader.
	EXPECT_EQ(driver->addShaderMaterialFromFiles(nullptr, missing.c_str()), -1);
	EXPECT_NE(log.all().find("Could not open pixel shader program file: " + missing), std::string::npos);
	EXPECT_EQ(driver->getMaterialRendererCount(), 24u);
}

namespace
{
//! Checks a device made without a factory of its own; the device must be gone
//! before the factory is changed, because it drops its driver through it.
void checkNullDevice()
{
	// A device of type EDT_NULL with a 320×240 window.
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDevice(EDT_NULL, core::dimension2di(320, 240)));
	ASSERT_TRUE(device);
	IVideoDriver* driver = device->getVideoDriver();
	ASSERT_NE(driver, nullptr);
	EXPECT_EQ(driver->getDriverType(), EDT_NULL);
	EXPECT_EQ(driver->getScreenSize(), core::dimension2du(320, 240));
	EXPECT_EQ(std::u16string(driver->getName()), u"Orvane NullDevice");
	EXPECT_EQ(device->getColorFormat(), ECF_R5G6B5);

	// The driver resolves texture names for attribute bags made with it.
	ITexture* t = driver->addTexture(core::dimension2du(2, 2), "from-device");
	// The bag is given the driver, so a texture attribute set by name resolves to the texture
	// already in the driver's cache.
	Ref<io::IAttributes> bag = Ref<io::IAttributes>::adopt(device->getFileSystem()->createEmptyAttributes(driver));
	bag->addTexture("T", nullptr);
	bag->setAttribute("T", "from-device");
	EXPECT_EQ(bag->getAttributeAsTexture("T"), t);

	// Types this build cannot make give no driver.
	SDeviceCreationParameters p;
	p.DriverType = EDT_DIRECT3D9;
	video::SVideoDriverCreation creation;
	// Parameters points at the local p, which outlives the call.
	creation.Parameters = &p;
	EXPECT_EQ(video::createVideoDriver(creation), nullptr);
}
} // namespace

TEST(NullDriverDevice, DeviceOfTypeNullGetsANullDriver)
{
	// The factory is reset to an empty one before the check and again after it, so later tests
	// start from the same state.
	video::setVideoDriverFactory(video::SVideoDriverFactory()); // none: the built-in drivers are used
	// The device lives only inside checkNullDevice, so it is destroyed before the factory is reset
	// on the next line.
	checkNullDevice();
	video::setVideoDriverFactory(video::SVideoDriverFactory());
}
