// The two outputs of vantorix-inspect: JSON (written with nlohmann-json, the
// members in a fixed order) and readable text.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "tools/inspect/CKelvInspector.h"
#include "tools/inspect/InspectBehaviors.h"

namespace orv::tools
{
namespace
{
//! Members stay in the order they are added.
using Json = nlohmann::ordered_json;

//! Compact JSON; bytes that are not valid UTF-8 become U+FFFD.
std::string dumpJson(const Json& j)
{
	// A dump width of -1 gives one line with no indentation, and false keeps non-ASCII UTF-8
	// unescaped. The replace handler writes U+FFFD for bad bytes instead of throwing.
	return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string hex32(u32 v)
{
	char buf[16];
	// Always eight upper-case digits, e.g. 255 becomes "0x000000FF"; the ten characters and the
	// terminator fit the buffer.
	std::snprintf(buf, sizeof(buf), "0x%08X", static_cast<unsigned>(v));
	return buf;
}

const char* kindName(u32 kind)
{
	// Kind is tested bit by bit in this order, so a value with several bits set is named by the
	// first one that matches.
	if (kind & kelv::EKEK_TEXTURE)
		return "texture";
	if (kind & kelv::EKEK_SOUND)
		return "sound";
	if (kind & kelv::EKEK_MESH)
		return "mesh";
	if (kind & kelv::EKEK_SCRIPT)
		return "script";
	return "unknown";
}

const char* resultText(s32 result)
{
	switch (result)
	{
	case kelv::EKLR_SUCCESS:
		return "loaded";
	case kelv::EKLR_VERSION_TOO_NEW:
		return "document version is newer than the player's";
	case kelv::EKLR_NOT_A_DOCUMENT:
		return "not a document";
	// Covers EKLR_NO_FILE, which is the report's starting value, and any other unknown result.
	default:
		return "no document file";
	}
}

//! Text with control characters and invalid UTF-8 made visible, for the
//! readable listing.
std::string quotedText(std::string_view s)
{
	// The result carries the surrounding double quotes, and a newline in the name shows as \n, so
	// each item keeps to one line.
	return jsonString(s);
}
} // namespace

std::string jsonString(std::string_view s)
{
	// Wrapping the bytes as a JSON string and dumping it reuses dumpJson's escaping and its U+FFFD
	// replacement.
	return dumpJson(Json(std::string(s)));
}

namespace
{
std::string typeCodeText(u32 code)
{
	std::string t;
	for (int i = 0; i < 4; ++i)
		t.push_back(static_cast<char>(code >> (8 * i)));
	return t;
}

Json nodeJson(const SInspectNode& n)
{
	Json children = Json::array();
	for (const SInspectNode& c : n.Children)
		children.push_back(nodeJson(c));
	// Children nest in the same shape, so the JSON mirrors the loaded tree to any depth.
	return {{"type", typeCodeText(n.Type)},
	        {"id", n.Id},
	        {"name", n.Name},
	        {"behaviors", behaviorsJson(n.Behaviors)},
	        {"children", std::move(children)}};
}

Json archiveJson(const std::vector<kelv::SKelvArchiveEntry>& entries)
{
	Json list = Json::array();
	for (const kelv::SKelvArchiveEntry& e : entries)
		list.push_back({{"kind", e.Kind}, {"name", e.Name}, {"length", e.Length},
		                {"offset", e.DataOffset}});
	return list;
}

Json trailerJson(const app::SPlayerTrailer& t)
{
	return {{"magic", hex32(t.magic)},
	        {"documentStart", t.documentStart},
	        {"documentSize", t.documentSize},
	        {"width", t.width},
	        {"height", t.height},
	        {"fullscreen", t.fullscreen},
	        {"driverType", t.driverType},
	        {"stencil", t.stencil},
	        {"vsync", t.vsync},
	        {"depthBits", t.depthBits},
	        {"colorBits", t.colorBits},
	        {"antiAlias", t.antiAlias},
	        {"loadingColor", hex32(t.loadingColor)},
	        {"loadingText", t.loadingText},
	        {"flags", t.flags}};
}

Json sceneJson(const SInspectScene& sc)
{
	Json nodes = Json::array();
	for (const SInspectNode& n : sc.Nodes)
		nodes.push_back(nodeJson(n));
	return {{"type", sc.Type},
	        {"name", sc.Name},
	        {"background", hex32(sc.Background)},
	        {"nodeCount", sc.NodeCount},
	        {"behaviors", behaviorsJson(sc.RootBehaviors)},
	        {"nodes", std::move(nodes)}};
}

void appendNodeText(std::string& t, const SInspectNode& n, int depth)
{
	// Nodes are indented by 4 + 2 x depth spaces and their behaviours two further. A top-level
	// node sits at 4 with its behaviours at 6; its child sits at 6 with behaviours at 8.
	t += std::string(static_cast<size_t>(4 + 2 * depth), ' ') + typeCodeText(n.Type) + " " + std::to_string(n.Id) +
	     " " + quotedText(n.Name) + "\n";
	appendBehaviorsText(t, n.Behaviors, static_cast<size_t>(6 + 2 * depth));
	for (const SInspectNode& c : n.Children)
		appendNodeText(t, c, depth + 1);
}
} // namespace

std::string formatInspectJson(const SInspectReport& r)
{
	Json j;
	j["file"] = r.FileName;
	j["fileSize"] = r.FileSize;
	// Absent parts are written as null rather than left out, so every report has the same keys.
	j["trailer"] = r.HasTrailer ? trailerJson(r.Trailer) : Json();
	// Magic and version are exactly four bytes each, taken whole even if they contain zero bytes.
	j["header"] = r.HasHeader ? Json{{"magic", std::string(r.Header.Magic, 4)},
	                                 {"version", std::string(r.Header.Version, 4)},
	                                 {"reserved", r.Header.Reserved}}
	                          : Json();
	j["result"] = r.Result;
	j["truncated"] = r.Truncated;
	j["error"] = r.Error.empty() ? Json() : Json(r.Error);

	Json top = Json::array();
	for (const SInspectChunk& c : r.TopLevel)
		top.push_back({{"tag", c.Tag}, {"size", c.Size}, {"offset", c.Offset}});
	j["topLevel"] = std::move(top);
	j["topLevelNotListed"] =
	    r.UnlistedBytes == 0 ? Json() : Json{{"offset", r.UnlistedOffset}, {"bytes", r.UnlistedBytes}};

	j["archive"] = archiveJson(r.Archive);
	j["ignoredArchive"] = r.IgnoredArchiveReason.empty()
	                          ? Json()
	                          : Json{{"reason", r.IgnoredArchiveReason}, {"entries", archiveJson(r.IgnoredArchive)}};
	j["scripts"] = r.ScriptCount;

	// Without records, the record keys are still written as null or an empty array, which keeps
	// the object's shape fixed.
	if (!r.HasRecords)
	{
		j["settings"] = Json();
		j["startScene"] = Json();
		j["scenes"] = Json::array();
		j["script"] = Json();
		return dumpJson(j);
	}
	const kelv::SDocumentSettings& s = r.Settings;
	j["settings"] = {{"title", s.Title},
	                 {"flags", s.Flags},
	                 {"loadingColor", hex32(s.LoadingBackground.color)},
	                 {"loadingText", s.LoadingText}};
	j["startScene"] = r.StartScene;
	Json scenes = Json::array();
	for (const SInspectScene& sc : r.Scenes)
		scenes.push_back(sceneJson(sc));
	j["scenes"] = std::move(scenes);
	j["script"] = r.ScriptLength;
	return dumpJson(j);
}

std::string formatInspectText(const SInspectReport& r)
{
	std::string t;
	// Shared by the archive lambda and the snprintf calls below; a longer line is cut to 511
	// characters.
	char line[512];
	auto add = [&](const std::string& s) { t += s + "\n"; };
	auto addArchive = [&](const std::vector<kelv::SKelvArchiveEntry>& entries) {
		for (const kelv::SKelvArchiveEntry& e : entries)
		{
			// The kind is padded to seven columns on the left and the length right-aligned in ten,
			// so the names line up in a column.
			std::snprintf(line, sizeof(line), "  %-7s %10u  ", kindName(e.Kind), static_cast<unsigned>(e.Length));
			add(line + quotedText(e.Name));
		}
	};

	add("File: " + quotedText(r.FileName) + (r.Opened ? " (" + std::to_string(r.FileSize) + " bytes)" : ""));
	// A file that cannot be opened gets only its name, the error and the result.
	if (!r.Opened)
	{
		add("Error: " + r.Error);
		add("Result: " + std::to_string(r.Result) + " (" + resultText(r.Result) + ")");
		return t;
	}

	if (!r.HasTrailer)
		add("Trailer: none (the file is read as a document)");
	else
	{
		const app::SPlayerTrailer& p = r.Trailer;
		add("Trailer: magic " + hex32(p.magic));
		std::snprintf(line, sizeof(line), "  document at offset %u, %u bytes", static_cast<unsigned>(p.documentStart),
		              static_cast<unsigned>(p.documentSize));
		add(line);
		std::snprintf(line, sizeof(line),
		              "  window %d x %d, full screen %s, driver type %d, stencil %s, vertical sync %s", p.width,
		              p.height, p.fullscreen ? "yes" : "no", p.driverType, p.stencil ? "yes" : "no",
		              p.vsync ? "yes" : "no");
		add(line);
		std::snprintf(line, sizeof(line), "  depth bits %u, colour bits %u, anti-aliasing %s", p.depthBits,
		              p.colorBits, p.antiAlias ? "on" : "off");
		add(line);
		add("  loading colour " + hex32(p.loadingColor) + ", text " + quotedText(p.loadingText));
		// Shows the raw flags as two hex digits, then a word for each known bit that is set.
		std::snprintf(line, sizeof(line), "  flags 0x%02X%s%s", p.flags,
		              (p.flags & app::TRAILER_FLAG_DESKTOP_RESOLUTION) ? " desktop-resolution" : "",
		              (p.flags & app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY) ? " head-mounted-display" : "");
		add(line);
	}
	if (!r.Error.empty())
		add("Error: " + r.Error);

	if (r.HasHeader)
		add("Header: magic " + quotedText(std::string_view(r.Header.Magic, 4)) + ", version " +
		    quotedText(std::string_view(r.Header.Version, 4)) + ", reserved " + std::to_string(r.Header.Reserved));
	else
		add("Header: none (shorter than 12 bytes)");
	add("Result: " + std::to_string(r.Result) + " (" + resultText(r.Result) + ")" +
	    (r.Truncated ? ", truncated" : ""));

	add("Top-level chunks: " + std::to_string(r.TopLevel.size()));
	for (const SInspectChunk& c : r.TopLevel)
	{
		std::snprintf(line, sizeof(line), "  tag %5u at %10d, %10u bytes", static_cast<unsigned>(c.Tag), c.Offset,
		              static_cast<unsigned>(c.Size));
		add(line);
	}
	// Zero means every chunk was listed, so this line appears only when data was left unread.
	if (r.UnlistedBytes != 0)
		add("  not listed: " + std::to_string(r.UnlistedBytes) + " more bytes from offset " +
		    std::to_string(r.UnlistedOffset) + " (further chunks or other data after the document)");

	add("Embedded files: " + std::to_string(r.Archive.size()));
	addArchive(r.Archive);
	// The ignored archive is listed in the same layout, so its entries can be compared with the
	// loaded ones.
	if (!r.IgnoredArchiveReason.empty())
	{
		add("Archive ignored, " + std::to_string(r.IgnoredArchive.size()) +
		    " embedded files not loaded: " + r.IgnoredArchiveReason);
		addArchive(r.IgnoredArchive);
	}

	if (r.HasRecords)
	{
		add("Title: " + quotedText(r.Settings.Title) + ", flags " + std::to_string(r.Settings.Flags));
		add("Start scene: " + std::to_string(r.StartScene) + ", script " + std::to_string(r.ScriptLength) +
		    " bytes");
		add("Scenes: " + std::to_string(r.Scenes.size()));
		for (const SInspectScene& sc : r.Scenes)
		{
			// Type 1 is shown as a panorama; every other value is shown as 3D.
			add("  " + std::string(sc.Type == 1 ? "panorama " : "3D ") + quotedText(sc.Name) + ", background " +
			    hex32(sc.Background) + ", " + std::to_string(sc.NodeCount) + " nodes");
			// Root behaviours sit at four spaces, as deep as top-level nodes, and come before any
			// node.
			appendBehaviorsText(t, sc.RootBehaviors, 4);
			for (const SInspectNode& n : sc.Nodes)
				appendNodeText(t, n, 0);
		}
	}
	return t;
}
} // namespace orv::tools
