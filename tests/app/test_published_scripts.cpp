// Published documents driven only by their scripts, played under the X
// display and checked through captured frames: a start-up script and frame
// functions that move, hide, re-texture and switch scenes; key and mouse
// handlers registered from script reacting to input from outside; and
// scripts that loop forever, recurse without end or allocate until the heap
// limit, which are stopped with a logged line while the player keeps drawing.
#include "PublishedInputSupport.h"

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF203060;
constexpr u32 White = 0xFFFFFFFF;
constexpr u32 Yellow = 0xFFE0E020;
constexpr u32 Blue = 0xFF2040E0;
constexpr u32 Green = 0xFF20C040;

// Scene A: a white box (id 7) in the middle and a yellow one (id 8) on the
// right; scene B: a blue box (id 9) in the middle. The camera looks at the
// origin from (0, 0, -100).
void writeSceneA(tools::CKelvDocumentWriter& w)
{
	writeCamera(w, {0, 0, -100}, {0, 0, 0});
	writeBox(w, 7, "Box", {0, 0, 0}, {10, 10, 10}, White);
	writeBox(w, 8, "Marker", {40, 0, 0}, {5, 5, 5}, Yellow);
}

void writeSceneB(tools::CKelvDocumentWriter& w)
{
	writeCamera(w, {0, 0, -100}, {0, 0, 0});
	writeBox(w, 9, "Other", {0, 0, 0}, {10, 10, 10}, Blue);
}

std::vector<u8> makeScriptedDocument(const std::string& script, const std::vector<SEmbeddedFileToWrite>& files = {})
{
	return makeSceneDocument("Scripted", Background, {{"A", writeSceneA}, {"B", writeSceneB}}, script, files);
}

SEmbeddedFileToWrite texture(const std::string& name, u32 color)
{
	return {tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, name, solidBmp(4, 4, color)};
}

//! Where the boxes are seen in a 640 × 480 window.
struct SProbe
{
	const char* What;
	u32 X;
	u32 Y;
	u32 Color;
};
} // namespace

// The start-up script lifts the box and reads its properties back; frame
// functions then move it and hide the marker (frame 3), give the box a
// texture it loaded at start-up (frame 6), switch to scene B (frame 9) and
// move B's box there (frame 10). Each state is one run of the same
// executable, captured at its frame.
TEST(PublishedScripts, AStartUpScriptAndFrameFunctionsMoveRetextureAndSwitch)
{
	REQUIRE_DISPLAY();
	const std::string script = R"(
var box = vntGetSceneNodeFromName('Box');
vntSetSceneNodeProperty(box, 'Position', 0, 20, 0);
var p = vntGetSceneNodeProperty(box, 'Position');
print('box at ' + p.x + ',' + p.y + ',' + p.z + ' visible ' + vntGetSceneNodeProperty(box, 'Visible'));
vntLoadTexture('green.bmp');
var frames = 0;
vntRegisterOnFrameEvent(function () {
  ++frames;
  if (frames == 3) {
    var q = vntGetSceneNodeProperty(box, 'Position');
    vntSetSceneNodeProperty(box, 'Position', new vector3d(q.x - 40, q.y, q.z));
    vntSetSceneNodeProperty(vntGetSceneNodeFromId(8), 'Visible', false);
  }
  if (frames == 6) {
    vntSetSceneNodeMaterialProperty(box, 0, 'Texture1', 'green.bmp');
    print('texture ' + vntGetSceneNodeMaterialProperty(box, 0, 'Texture1'));
  }
  if (frames == 9)
    vntSwitchToScene('B');
  if (frames == 10)
    vntSetSceneNodeProperty(vntGetSceneNodeFromName('Other'), 'Position', 30, 0, 0);
});
)";
	const CPublished exe("scripts_drive", makeScriptedDocument(script, {texture("green.bmp", Green)}),
		{"--width", "640", "--height", "480"});

	struct SState
	{
		u32 Frame;
		std::vector<SProbe> Probes;
	} states[] = {
		{2,
			{{"the lifted white box", 320, 170, White}, {"the yellow marker", 467, 240, Yellow},
				{"the place the box left", 320, 280, Background}}},
		{5,
			{{"the moved white box", 173, 170, White}, {"the hidden marker's place", 467, 240, Background},
				{"the box's old place", 320, 170, Background}}},
		{8, {{"the green box", 173, 170, Green}, {"the hidden marker's place", 467, 240, Background}}},
		{12,
			{{"scene B's box, moved", 430, 240, Blue}, {"where scene A's box was", 173, 170, Background},
				{"the middle of scene B", 320, 240, Background}}},
	};
	for (const SState& s : states)
	{
		SCOPED_TRACE("frame " + std::to_string(s.Frame));
		const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, s.Frame);
		ASSERT_TRUE(c.image);
		for (const SProbe& p : s.Probes)
			EXPECT_TRUE(colorNear(c.pixel(p.X, p.Y), p.Color)) << p.What << " at " << p.X << "," << p.Y;
		EXPECT_TRUE(c.consoleHas("box at 0,20,0 visible true")) << c.consoleText();
		if (s.Frame >= 8)
		{
			EXPECT_TRUE(c.consoleHas("texture green.bmp")) << c.consoleText();
		}
	}
}

// Key and mouse handlers registered from script by name: a key press hides
// the box and a release prints; a left click moves the box and a right
// click prints its button. The handlers print what they were given.
TEST(PublishedScripts, KeyAndMouseHandlersFromScriptReactToInput)
{
	REQUIRE_DISPLAY();
	const std::string script = R"(
var box = vntGetSceneNodeFromName('Box');
function keyDown(key) {
  print('key down ' + key);
  if (key == 75) vntSetSceneNodeProperty(vntGetSceneNodeFromId(8), 'Visible', false);
}
function keyUp(key) { print('key up ' + key); }
function mouseDown(button) { print('mouse down ' + button); }
function mouseUp(button) {
  print('mouse up ' + button);
  if (button == 0) vntSetSceneNodeProperty(box, 'Position', -40, 0, 0);
}
vntRegisterKeyDownEvent('keyDown');
vntRegisterKeyUpEvent('keyUp');
vntRegisterMouseDownEvent('mouseDown');
vntRegisterMouseUpEvent('mouseUp');
)";
	const CPublished exe("scripts_input", makeScriptedDocument(script), {"--width", "640", "--height", "480"});
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 600, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string& id) {
			CWindowPointer pointer(exe.name, id);
			if (!pointer.found() || !pointer.moveTo(100, 400))
				return false;
			pause(300);
			return xdotool(exe.name, {"key", "--window", id, "k"}) && xdotool(exe.name, {"click", "3"}) &&
				xdotool(exe.name, {"click", "1"});
		});
	});
	ASSERT_TRUE(c.image);
	for (const char* line : {"key down 75", "key up 75", "mouse down 1", "mouse up 1", "mouse down 0", "mouse up 0"})
		EXPECT_TRUE(c.consoleHas(line)) << line << "\n" << c.consoleText();
	EXPECT_TRUE(colorNear(c.pixel(467, 240), Background)) << "the marker hidden by the key";
	EXPECT_TRUE(colorNear(c.pixel(173, 240), White)) << "the box moved by the left click";
	EXPECT_TRUE(colorNear(c.pixel(320, 240), Background)) << "the box's old place";
}

// An embedded start-up script that never ends, and frame functions that loop
// forever, recurse without end and allocate until the heap limit: each is
// stopped with its line on the console, the frame function that moves the
// box runs on in every later frame, and the player ends normally.
TEST(PublishedScripts, RunawayScriptsAreStoppedAndThePlayerKeepsDrawing)
{
	REQUIRE_DISPLAY();
	const std::string script = R"(
var frames = 0;
var box = vntGetSceneNodeFromName('Box');
vntRegisterOnFrameEvent(function step() {
  ++frames;
  vntSetSceneNodeProperty(box, 'Position', -4 * Math.min(frames, 10), 0, 0);
});
vntRegisterOnFrameEvent(function spin() {
  if (frames == 2) for (;;) {}
});
vntRegisterOnFrameEvent(function deep() {
  if (frames == 4) (function down(n) { return down(n + 1) + 1; })(0);
});
vntRegisterOnFrameEvent(function hog() {
  if (frames == 6) { var all = []; for (;;) all.push(new Float64Array(1 << 16)); }
});
vntRegisterOnFrameEvent(function last() {
  if (frames == 12) print('frames go on, ' + vntRegisteredFunctionArray.length + ' functions');
});
)";
	const CPublished exe("scripts_runaway",
		makeScriptedDocument(script,
			{{tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "forever.js", "var started = true;\nwhile (started) {}\n"}}),
		{"--width", "640", "--height", "480"});
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 16);
	ASSERT_TRUE(c.image);
	auto consoleHasPart = [&](const std::string& part) {
		for (const std::string& line : c.console)
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	};
	EXPECT_TRUE(consoleHasPart("forever.js:2:script stopped after running for 10000 ms")) << c.consoleText();
	EXPECT_TRUE(consoleHasPart("function spin was stopped and is taken out of vntRegisteredFunctionArray"))
		<< c.consoleText();
	EXPECT_TRUE(consoleHasPart("InternalError: too much recursion")) << c.consoleText();
	EXPECT_TRUE(consoleHasPart("out of memory: scripts may use at most 64 MiB")) << c.consoleText();
	EXPECT_TRUE(consoleHasPart("function hog was stopped and is taken out of vntRegisteredFunctionArray"))
		<< c.consoleText();
	EXPECT_TRUE(c.consoleHas("frames go on, 3 functions")) << c.consoleText();
	EXPECT_TRUE(colorNear(c.pixel(173, 240), White)) << "the box moved by every frame up to frame 10";
	EXPECT_TRUE(colorNear(c.pixel(320, 240), Background)) << "the box's first place";
}
