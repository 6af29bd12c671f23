// The document node types as a user sees them: documents with overlays,
// texts, billboards, lights and sky boxes are published over the real player
// and played under the X display; the captured frames are probed.
#include "PublishedPlayerSupport.h"

#include <functional>

#include "engine/scene/CMeshBuffer.h"

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Black = 0xFF000000;
constexpr u32 Red = 0xFFFF0000;
constexpr u32 Green = 0xFF00FF00;
constexpr u32 Blue = 0xFF0000FF;
constexpr u32 Yellow = 0xFFFFFF00;

struct SCameraPlacement
{
	core::vector3df Position = core::vector3df(0, 0, -10);
	core::vector3df Target = core::vector3df(0, 0, 0);
	core::vector3df Up = core::vector3df(0, 1, 0);
};

//! One 3D scene on `background` seen through an active camera, with the
//! nodes `writeNodes` writes below the root, the embedded textures given
//! (name, BMP bytes) and an optional document script.
std::vector<u8> makeNodeDocument(const std::function<void(tools::CKelvDocumentWriter&)>& writeNodes,
	const std::vector<std::pair<std::string, std::string>>& textures = {}, u32 background = Black,
	const SCameraPlacement& camera = SCameraPlacement(), const std::string& script = "",
	const video::SColorf& ambient = video::SColorf(0, 0, 0, 1))
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = "Nodes";
	settings.Flags = kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN;
	tools::writeSettings(w, settings);
	tools::beginScene(w, kelv::EKSCENE_3D, "Nodes", background);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, ambient);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 2, "Camera", camera.Position));
	tools::SKelvCameraToWrite cameraRecord;
	cameraRecord.Target = camera.Target;
	cameraRecord.UpVector = camera.Up;
	cameraRecord.Active = true;
	tools::writeCameraData(w, cameraRecord);
	tools::endNode(w);
	writeNodes(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	if (!script.empty())
		tools::writeDocumentScript(w, script);
	w.endChunk();
	if (!textures.empty())
	{
		w.beginArchive();
		for (const auto& t : textures)
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, t.first, t.second);
		w.endArchive();
	}
	w.writeEndChunk();
	return w.takeData();
}

kelv::SKelvOverlayRecord overlayInPixels(s32 x, s32 y, s32 width, s32 height, u32 background)
{
	kelv::SKelvOverlayRecord r;
	r.Placement.InPixels = true;
	r.Placement.Pixels[0] = x;
	r.Placement.Pixels[1] = y;
	r.Placement.Pixels[2] = width;
	r.Placement.Pixels[3] = height;
	r.DrawBackground = true;
	r.BackgroundColor = video::SColor(background);
	return r;
}

void writeOverlay(tools::CKelvDocumentWriter& w, s32 id, const kelv::SKelvOverlayRecord& r)
{
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_OVERLAY, id, "Overlay " + std::to_string(id)));
	tools::writeOverlayData(w, r);
	tools::endNode(w);
}

//! Where fonts are cached for the players of these tests.
std::map<std::string, std::string> fontCacheEnvironment()
{
	return {{"XDG_CACHE_HOME", outPath("font-cache")}};
}

bool bright(video::SColor c)
{
	return c.getRed() > 128 && c.getGreen() > 128 && c.getBlue() > 128;
}

//! Bright pixels in the rectangle (right and bottom edges excluded).
u32 brightPixels(const SCapture& c, s32 x0, s32 y0, s32 x1, s32 y1)
{
	u32 n = 0;
	for (s32 y = y0; y < y1; ++y)
		for (s32 x = x0; x < x1; ++x)
			n += bright(c.pixel(static_cast<u32>(x), static_cast<u32>(y)));
	return n;
}

//! Groups of rows holding bright pixels, separated by rows without any.
u32 textRows(const SCapture& c, s32 x0, s32 y0, s32 x1, s32 y1)
{
	u32 groups = 0;
	bool inGroup = false;
	for (s32 y = y0; y < y1; ++y)
	{
		const bool any = brightPixels(c, x0, y, x1, y + 1) > 0;
		groups += any && !inGroup;
		inGroup = any;
	}
	return groups;
}

//! Runs xdotool to its end; its output.
std::string xdotool(const std::vector<std::string>& args)
{
	std::string out;
	runToEnd("xdotool", args, outPath("xdotool.log"), out);
	return out;
}

//! Puts the X pointer back to the middle of the screen, where the other
//! tests expect it, when the test ends.
struct SPointerRestorer
{
	~SPointerRestorer() { xdotool({"mousemove", "512", "384"}); }
};
} // namespace

// Overlays in pixels and in fractions land exactly on the pixels their
// rectangles name, on two window sizes; an image with kept aspect ratio fills
// only the top of a square overlay; an overlay whose image is missing still
// shows its background.
TEST(PublishedNodes, OverlaysLandWhereTheyArePlaced)
{
	REQUIRE_DISPLAY();
	const auto document = makeNodeDocument(
		[](tools::CKelvDocumentWriter& w) {
			writeOverlay(w, 10, overlayInPixels(10, 20, 100, 50, Red));
			kelv::SKelvOverlayRecord fraction = overlayInPixels(0, 0, 0, 0, Green);
			fraction.Placement.InPixels = false;
			const f32 fractions[4] = {0.5f, 0.5f, 1.0f / 6.0f, 1.0f / 6.0f};
			std::copy(fractions, fractions + 4, fraction.Placement.Fractions);
			writeOverlay(w, 11, fraction);
			kelv::SKelvOverlayRecord kept = overlayInPixels(200, 200, 100, 100, Black);
			kept.DrawBackground = false;
			kept.ImageName = "wide.bmp";
			kept.KeepAspectRatio = true;
			writeOverlay(w, 12, kept);
			// An image the archive does not hold: the background still shows.
			kelv::SKelvOverlayRecord missing = overlayInPixels(400, 20, 50, 50, Yellow);
			missing.ImageName = "missing.bmp";
			writeOverlay(w, 13, missing);
		},
		{{"wide.bmp", solidBmp(8, 4, Blue)}}, 0xFF202020);
	struct Case
	{
		u32 Width, Height;
		core::recti Fraction;
	} cases[] = {{800, 600, core::recti(400, 300, 533, 400)}, {640, 480, core::recti(320, 240, 426, 320)}};
	for (const Case& t : cases)
	{
		SCOPED_TRACE(t.Width);
		const std::string name = "overlays_" + std::to_string(t.Width);
		const CPublished exe(name, document, {"--width", std::to_string(t.Width), "--height", std::to_string(t.Height)});
		const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3, fontCacheEnvironment());
		ASSERT_TRUE(c.image);
		ASSERT_EQ(c.width(), t.Width);
		// Inside and just outside each corner.
		EXPECT_TRUE(colorNear(c.pixel(10, 20), Red));
		EXPECT_TRUE(colorNear(c.pixel(109, 69), Red));
		EXPECT_TRUE(colorNear(c.pixel(110, 69), 0xFF202020));
		EXPECT_TRUE(colorNear(c.pixel(109, 70), 0xFF202020));
		EXPECT_TRUE(colorNear(c.pixel(9, 20), 0xFF202020));
		const core::recti& f = t.Fraction;
		EXPECT_TRUE(colorNear(c.pixel(f.UpperLeftCorner.X, f.UpperLeftCorner.Y), Green));
		EXPECT_TRUE(colorNear(c.pixel(f.LowerRightCorner.X - 1, f.LowerRightCorner.Y - 1), Green));
		EXPECT_TRUE(colorNear(c.pixel(f.LowerRightCorner.X, f.LowerRightCorner.Y - 1), 0xFF202020));
		EXPECT_TRUE(colorNear(c.pixel(f.LowerRightCorner.X - 1, f.LowerRightCorner.Y), 0xFF202020));
		EXPECT_TRUE(colorNear(c.pixel(f.UpperLeftCorner.X - 1, f.UpperLeftCorner.Y), 0xFF202020));
		// The 2:1 image fills 100 x 50 at the top of the 100 x 100 overlay.
		EXPECT_TRUE(colorNear(c.pixel(250, 225), Blue));
		EXPECT_TRUE(colorNear(c.pixel(299, 249), Blue));
		EXPECT_TRUE(colorNear(c.pixel(250, 275), 0xFF202020));
		EXPECT_TRUE(colorNear(c.pixel(425, 45), Yellow));
	}
}

// The cursor moved in from outside the window lights the overlay under it
// with its hover colour, or shows its hover image; the other overlay keeps
// its normal look. The document script reports the frame in which it first
// saw the cursor inside; a run whose captured frame came earlier (a slow
// machine) is repeated with a later frame.
TEST(PublishedNodes, HoverColourAndHoverImageFollowTheCursor)
{
	REQUIRE_DISPLAY();
	SPointerRestorer restorer;
	// The script reports the first frame with the cursor over an overlay.
	const std::string script = "var frame = 0, seen = 0;\n"
							   "vntRegisterOnFrameEvent(function() {\n"
							   "  ++frame;\n"
							   "  var x = vntGetMousePosX(), y = vntGetMousePosY();\n"
							   "  var over = y >= 100 && y <= 200 && ((x >= 100 && x <= 300) || (x >= 400 && x <= 500));\n"
							   "  if (!seen && over) { seen = frame; print('cursor in at ' + frame); }\n"
							   "});\n";
	const auto document = makeNodeDocument(
		[](tools::CKelvDocumentWriter& w) {
			kelv::SKelvOverlayRecord colour = overlayInPixels(100, 100, 200, 100, Blue);
			colour.OnHoverAnimate = true;
			colour.OnHoverSetBackgroundColor = true;
			colour.OnHoverBackgroundColor = video::SColor(Yellow);
			writeOverlay(w, 20, colour);
			kelv::SKelvOverlayRecord image = overlayInPixels(400, 100, 100, 100, Black);
			image.DrawBackground = false;
			image.ImageName = "red.bmp";
			image.HoverImageName = "green.bmp";
			image.OnHoverAnimate = true;
			image.OnHoverShowImage = true;
			writeOverlay(w, 21, image);
		},
		{{"red.bmp", solidBmp(4, 4, Red)}, {"green.bmp", solidBmp(4, 4, Green)}}, 0xFF202020, SCameraPlacement(),
		script);
	const CPublished exe("hover", document, {"--width", "800", "--height", "600"});

	struct Case
	{
		const char* Name;
		s32 X, Y;
		u32 ColourOverlay, ImageOverlay;
	} cases[] = {{"colour", 150, 150, Yellow, Red}, {"image", 450, 150, Blue, Green}};
	for (const Case& t : cases)
	{
		SCOPED_TRACE(t.Name);
		bool checked = false;
		for (u32 frame = 30; frame <= 480 && !checked; frame *= 2)
		{
			// The player puts the pointer in the middle of its window when it
			// starts; once the window is there the pointer is taken outside
			// it and moved in as a mouse moves it, by relative motion, to the
			// point in the window.
			const auto moveIn = [&](CChild& player) {
				std::istringstream ids(
					xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(player.pid())}));
				std::string id;
				if (!(ids >> id))
					return;
				const auto shellValues = [](const std::string& text, s32& x, s32& y) {
					std::istringstream lines(text);
					std::string line;
					while (std::getline(lines, line))
					{
						if (line.rfind("X=", 0) == 0)
							x = std::stoi(line.substr(2));
						else if (line.rfind("Y=", 0) == 0)
							y = std::stoi(line.substr(2));
					}
				};
				s32 left = 0, top = 0;
				shellValues(xdotool({"getwindowgeometry", "--shell", id}), left, top);
				for (int attempt = 0; attempt < 3; ++attempt)
				{
					xdotool({"mousemove", "2", "2"});
					xdotool({"mousemove_relative", "--", std::to_string(left + t.X - 2), std::to_string(top + t.Y - 2)});
					s32 x = -1, y = -1;
					shellValues(xdotool({"getmouselocation", "--shell"}), x, y);
					if (x == left + t.X && y == top + t.Y)
						break;
				}
			};
			const SCapture c = runAndCapture(exe.path, exe.name + "_" + t.Name, {"-windowed", "-debug"}, frame,
				fontCacheEnvironment(), moveIn);
			ASSERT_TRUE(c.image);
			u32 seenAt = 0;
			for (const std::string& line : c.console)
				if (line.rfind("cursor in at ", 0) == 0)
					seenAt = static_cast<u32>(std::stoul(line.substr(13)));
			if (seenAt == 0 || seenAt >= frame)
				continue;
			checked = true;
			EXPECT_TRUE(colorNear(c.pixel(110, 110), t.ColourOverlay));
			EXPECT_TRUE(colorNear(c.pixel(299, 199), t.ColourOverlay)) << "edges included";
			EXPECT_TRUE(colorNear(c.pixel(450, 190), t.ImageOverlay));
		}
		EXPECT_TRUE(checked) << "the cursor never reached the window before the captured frame";
	}
}

// Texts drawn with a font made from the system's faces: from the top left,
// centred, and broken into several lines.
TEST(PublishedNodes, TextAlignments)
{
	REQUIRE_DISPLAY();
	const auto document = makeNodeDocument(
		[](tools::CKelvDocumentWriter& w) {
			const char* font = "#fnt_20;Default;Arial;Normal;Bold;False";
			const struct
			{
				s32 Y, Height;
				u8 Alignment;
				const char* Text;
			} texts[] = {{100, 80, 0, "MMMMMM"}, {250, 80, 1, "MMMMMM"}, {400, 150, 2, "MMM MMM MMM MMM"}};
			s32 id = 30;
			for (const auto& t : texts)
			{
				kelv::SKelvOverlayRecord r = overlayInPixels(20, t.Y, t.Alignment == 2 ? 120 : 300, t.Height,
					0xFF000040);
				r.DrawText = true;
				r.Alignment = t.Alignment;
				r.Text = t.Text;
				r.FontDescriptor = font;
				r.TextColor = video::SColor(0xFFFFFFFF);
				writeOverlay(w, id++, r);
			}
		},
		{}, Black);
	const CPublished exe("texts", document, {"--width", "800", "--height", "600"});
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3, fontCacheEnvironment());
	ASSERT_TRUE(c.image);
	// Top left: ink near the upper left corner, none at the right or bottom.
	EXPECT_GT(brightPixels(c, 20, 100, 120, 135), 50u);
	EXPECT_EQ(brightPixels(c, 260, 100, 320, 180), 0u);
	EXPECT_EQ(brightPixels(c, 20, 140, 320, 180), 0u);
	// Centred: ink in the middle, none at either side or at the top.
	EXPECT_GT(brightPixels(c, 120, 270, 220, 310), 50u);
	EXPECT_EQ(brightPixels(c, 20, 250, 50, 330), 0u);
	EXPECT_EQ(brightPixels(c, 290, 250, 320, 330), 0u);
	EXPECT_EQ(brightPixels(c, 20, 250, 320, 258), 0u);
	// Multiline: several rows of text inside the narrow rectangle, nothing
	// beside it.
	EXPECT_GE(textRows(c, 20, 400, 140, 550), 3u);
	EXPECT_EQ(brightPixels(c, 140, 400, 300, 550), 0u);
}

// A billboard faces the camera from every side: a square of its colour in
// the middle of the frame, whatever the camera's direction.
TEST(PublishedNodes, BillboardsFaceTheCamera)
{
	REQUIRE_DISPLAY();
	const SCameraPlacement cameras[] = {
		{{0, 0, -10}, {0, 0, 0}, {0, 1, 0}}, {{10, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{-6, 7, 4}, {0, 0, 0}, {0, 1, 0}}};
	u32 index = 0;
	for (const SCameraPlacement& camera : cameras)
	{
		SCOPED_TRACE(index);
		const auto document = makeNodeDocument(
			[](tools::CKelvDocumentWriter& w) {
				tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_BILLBOARD, 40, "Billboard"));
				kelv::SKelvBillboardRecord r;
				r.Width = 4;
				r.Height = 4;
				tools::writeBillboardData(w, r);
				tools::SKelvMaterialToWrite material;
				material.Material.Lighting = false;
				material.Material.BackfaceCulling = false;
				tools::writeMaterial(w, material);
				tools::endNode(w);
			},
			{}, 0xFF202060, camera);
		const CPublished exe("billboard_" + std::to_string(index++), document);
		const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3);
		ASSERT_TRUE(c.image);
		// 4 units at a distance of about 10: about 160 pixels of 480.
		EXPECT_TRUE(colorNear(c.pixel(320, 240), 0xFFFFFFFF));
		EXPECT_TRUE(colorNear(c.pixel(320 + 45, 240 + 45), 0xFFFFFFFF));
		EXPECT_TRUE(colorNear(c.pixel(320 + 120, 240), 0xFF202060));
		EXPECT_TRUE(colorNear(c.pixel(320, 240 - 120), 0xFF202060));
	}
}

// A lit white box is dark without lights (no ambient light) and bright
// under a point, a spot and a directional light shining on its front.
TEST(PublishedNodes, LitMeshUnderEachLightType)
{
	REQUIRE_DISPLAY();
	const struct
	{
		const char* Name;
		s32 Type; // -1: no light
	} cases[] = {{"none", -1}, {"point", 0}, {"spot", 1}, {"directional", 2}};
	for (const auto& t : cases)
	{
		SCOPED_TRACE(t.Name);
		const auto document = makeNodeDocument(
			[&](tools::CKelvDocumentWriter& w) {
				tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, 50, "Box"));
				Ref<scene::SMesh> box = tools::makeBox({2, 2, 2}, video::SColor(0xFFFFFFFF));
				box->getMeshBuffer(0)->getMaterial().Lighting = true;
				kelv::SKelvStaticMeshNodeFlags flags;
				flags.Box = box->getBoundingBox();
				tools::writeMeshNodeData(w, flags, "", box.get());
				tools::endNode(w);
				if (t.Type < 0)
					return;
				tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_LIGHT, 51, "Light", {0, 0, -6}));
				kelv::SKelvLightRecord light;
				light.LightType = static_cast<u32>(t.Type);
				light.Diffuse = video::SColorf(1, 1, 1, 1);
				light.Radius = 100;
				tools::writeLightData(w, light);
				tools::endNode(w);
			},
			{}, 0xFF000000);
		const CPublished exe(std::string("light_") + t.Name, document);
		const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3);
		ASSERT_TRUE(c.image);
		const video::SColor centre = c.pixel(320, 240);
		if (t.Type < 0)
			EXPECT_LT(centre.getRed(), 60u) << "unlit, no ambient light";
		else
			EXPECT_GT(centre.getRed(), 150u) << "lit";
		EXPECT_EQ(centre.getRed(), centre.getBlue()) << "white light on a white box";
	}
}

// The sky box stays around the camera wherever it stands: looking along
// each axis shows that side's colour in the whole frame.
TEST(PublishedNodes, SkyBoxSurroundsATurningCamera)
{
	REQUIRE_DISPLAY();
	// Faces in the order +x, +z, -x, -z, +y, -y.
	const u32 colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
	const core::vector3df normals[6] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
	const auto writeSky = [&](tools::CKelvDocumentWriter& w) {
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_SKY_BOX, 60, "Sky", {500, -40, 70}));
		Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
		for (u32 i = 0; i < 6; ++i)
		{
			Ref<scene::SMesh> box = tools::makeBox({1, 1, 1}, video::SColor(colours[i]));
			// The box's face i (its faces come as -z, +z, -x, +x, +y, -y).
			const u32 boxFace[6] = {3, 1, 2, 0, 4, 5};
			Ref<scene::SMeshBuffer> face = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
			const auto* all = static_cast<scene::SMeshBuffer*>(box->getMeshBuffer(0));
			for (u32 v = 0; v < 4; ++v)
				face->Vertices.push_back(all->Vertices[boxFace[i] * 4 + v]);
			for (u16 k : {0, 1, 2, 0, 2, 3})
				face->Indices.push_back(k);
			face->Material.Lighting = false;
			face->Material.BackfaceCulling = false;
			face->Material.ZWriteEnable = false;
			face->recalculateBoundingBox();
			EXPECT_EQ(face->Vertices[0].Normal, normals[i]);
			mesh->addMeshBuffer(face.get());
		}
		mesh->recalculateBoundingBox();
		kelv::SKelvStaticMeshNodeFlags flags;
		flags.Box = mesh->getBoundingBox();
		tools::writeMeshNodeData(w, flags, "", mesh.get());
		tools::endNode(w);
	};
	const struct
	{
		core::vector3df Direction, Up;
		u32 Face;
	} views[] = {{{0, 0, 1}, {0, 1, 0}, 1}, {{-1, 0, 0}, {0, 1, 0}, 2}, {{0, 1, 0}, {0, 0, 1}, 4}};
	u32 index = 0;
	for (const auto& v : views)
	{
		SCOPED_TRACE(index);
		const core::vector3df eye(30, 20, -3000);
		const auto document = makeNodeDocument(writeSky, {}, 0xFF202020, {eye, eye + v.Direction * 10, v.Up});
		const CPublished exe("sky_" + std::to_string(index++), document);
		const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3);
		ASSERT_TRUE(c.image);
		for (const auto& p : {std::make_pair(320u, 240u), std::make_pair(40u, 40u), std::make_pair(600u, 440u)})
			EXPECT_TRUE(colorNear(c.pixel(p.first, p.second), colours[v.Face])) << p.first << "," << p.second;
	}
}
