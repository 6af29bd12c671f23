// Shared pieces for the driver tests: a null driver over the real file
// system, a driver whose clock and drawing primitives the test controls, and
// a mesh buffer to draw.
#pragma once

#include <string>
#include <vector>

#include "ImageTestHelpers.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"

namespace orv::test
{
//! A null driver whose clock is set by the test and that records the lines
//! and 2D image parts the base draws through.
class CProbeDriver : public video::CNullDriver
{
public:
	// Takes the file system and the screen size on to CNullDriver; without a size the driver is
	// 640 × 480.
	explicit CProbeDriver(io::IFileSystem* fs, core::dimension2du size = core::dimension2du(640, 480))
		: CNullDriver(fs, size)
	{
	}

	// The value getRealTime returns, so the test moves the driver's clock by setting this field.
	u32 Now = 0;
	// While false, createHardwareBuffer returns null and no link is made; while true, each call
	// makes a new SHWBufferLink over the given buffer.
	bool MakeHardwareBuffers = false;
	// Each draw3DLine call adds its two end points here, in call order; the colour is not kept.
	std::vector<std::pair<core::vector3df, core::vector3df>> Lines3D;
	std::vector<std::pair<core::position2di, core::position2di>> Lines2D;
	// Each recorded 2D image draw keeps only its destination position and source rectangle.
	std::vector<std::pair<core::position2di, core::recti>> ImageParts;
	// Every link handed to drawHardwareBuffer, in call order and with repeats kept.
	std::vector<SHWBufferLink*> Drawn;

	void draw3DLine(const core::vector3df& a, const core::vector3df& b, video::SColor) override
	{
		Lines3D.emplace_back(a, b);
	}
	void draw2DLine(const core::position2di& a, const core::position2di& b, video::SColor) override
	{
		Lines2D.emplace_back(a, b);
	}
	void draw2DImage(const video::ITexture*, const core::position2di& pos, const core::recti& source,
		const core::recti*, video::SColor, bool) override
	{
		ImageParts.emplace_back(pos, source);
	}
	using CNullDriver::draw2DImage;
	void drawHardwareBuffer(SHWBufferLink* link) override
	{
		link->LastUsed = 0;
		Drawn.push_back(link);
	}
	// Writes the ViewPort field directly instead of calling the driver's setter.
	void setViewPortDirectly(const core::recti& area) { ViewPort = area; }

protected:
	u32 getRealTime() const override { return Now; }
	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override
	{
		return MakeHardwareBuffers ? new SHWBufferLink(mb) : nullptr;
	}
};

//! A mesh buffer of standard vertices with a settable size and hints.
class CTestMeshBuffer : public scene::IMeshBuffer
{
public:
	// Holds vertexCount default vertices and indexCount indices, all of them 0, so a test can set
	// any size without real geometry.
	CTestMeshBuffer(u32 vertexCount, u32 indexCount) : Vertices(vertexCount), Indices(indexCount, 0) {}

	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_STANDARD; }
	const void* getVertices() const override { return Vertices.data(); }
	void* getVertices() override { return Vertices.data(); }
	u32 getVertexCount() const override { return static_cast<u32>(Vertices.size()); }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const u16* getIndices() const override { return Indices.data(); }
	u16* getIndices() override { return Indices.data(); }
	u32 getIndexCount() const override { return static_cast<u32>(Indices.size()); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	// Does nothing, so Box stays whatever setBoundingBox last gave it and the test alone decides
	// the box.
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
	const core::vector2df& getTCoords(u32 i) const override { return Vertices[i].TCoords; }
	core::vector2df& getTCoords(u32 i) override { return Vertices[i].TCoords; }
	// The append and removeGeometry overrides do nothing, so the buffer's size never changes after
	// construction.
	void append(const IMeshBuffer* const) override {}
	void append(const void* const, u32, const u16* const, u32) override {}
	void removeGeometry(u32, u32, u32, u32) override {}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return IndexHint; }
	// EBT_VERTEX_AND_INDEX sets both hints; for example, (EHM_DYNAMIC, EBT_INDEX) changes only
	// IndexHint. Any other buffer type changes neither.
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			VertexHint = hint;
		if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			IndexHint = hint;
	}
	void setDirty(scene::E_BUFFER_TYPE) override {}
	// setDirty does nothing and both changed IDs are always 1, so the buffer never reports a
	// change.
	u32 getChangedID_Vertex() const override { return 1; }
	u32 getChangedID_Index() const override { return 1; }

	std::vector<video::S3DVertex> Vertices;
	std::vector<u16> Indices;
	video::SMaterial Material;
	core::aabbox3df Box;
	// Both hints start as EHM_STATIC until setHardwareMappingHint changes them.
	scene::E_HARDWARE_MAPPING VertexHint = scene::EHM_STATIC;
	scene::E_HARDWARE_MAPPING IndexHint = scene::EHM_STATIC;
};

//! An A8R8G8B8 image filled from a function of the position.
template <class F>
Ref<video::IImage> makeImage(u32 w, u32 h, F argbAt, video::ECOLOR_FORMAT format = video::ECF_A8R8G8B8)
{
	Ref<video::IImage> img = Ref<video::IImage>::adopt(new video::CImage(format, core::dimension2du(w, h)));
	// argbAt is called once per pixel, row by row with x running fastest; format chooses the
	// image's storage, and A8R8G8B8 is the default.
	for (u32 y = 0; y < h; ++y)
		for (u32 x = 0; x < w; ++x)
			img->setPixel(x, y, video::SColor(argbAt(x, y)));
	return img;
}
} // namespace orv::test
