// The two outputs of vantorix-inspect: JSON and readable text.
#include <cstdio>
#include <string>

#include "tools/inspect/CKelvInspector.h"
#include "tools/inspect/InspectBehaviors.h"

namespace orv::tools
{
namespace
{
//! Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid
//! (overlong forms, surrogates and values past U+10FFFF are not).
size_t utf8SequenceLength(std::string_view s, size_t i)
{
	const u8 c = static_cast<u8>(s[i]);
	size_t n;
	u32 cp;
	if (c < 0x80)
		return 1;
	if (c >= 0xC2 && c <= 0xDF)
	{
		n = 2;
		cp = c & 0x1F;
	}
	else if (c >= 0xE0 && c <= 0xEF)
	{
		n = 3;
		cp = c & 0x0F;
	}
	else if (c >= 0xF0 && c <= 0xF4)
	{
		n = 4;
		cp = c & 0x07;
	}
	else
		return 0;
	if (s.size() - i < n)
		return 0;
	for (size_t k = 1; k < n; ++k)
	{
		const u8 cc = static_cast<u8>(s[i + k]);
		if ((cc & 0xC0) != 0x80)
			return 0;
		cp = (cp << 6) | (cc & 0x3F);
	}
	if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		return 0;
	return n;
}

std::string hex32(u32 v)
{
	char buf[16];
	std::snprintf(buf, sizeof(buf), "0x%08X", static_cast<unsigned>(v));
	return buf;
}

const char* kindName(u32 kind)
{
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
	default:
		return "no document file";
	}
}

const char* jsonBool(bool b)
{
	return b ? "true" : "false";
}

//! Text with control characters and invalid UTF-8 made visible, for the
//! readable listing.
std::string quoted(std::string_view s)
{
	return jsonString(s);
}
} // namespace

std::string jsonString(std::string_view s)
{
	std::string out;
	out.reserve(s.size() + 2);
	out.push_back('"');
	for (size_t i = 0; i < s.size();)
	{
		const u8 c = static_cast<u8>(s[i]);
		if (c >= 0x80)
		{
			const size_t n = utf8SequenceLength(s, i);
			if (n == 0)
			{
				out += "\\ufffd";
				++i;
			}
			else
			{
				out.append(s.substr(i, n));
				i += n;
			}
			continue;
		}
		switch (c)
		{
		case '"':
			out += "\\\"";
			break;
		case '\\':
			out += "\\\\";
			break;
		case '\n':
			out += "\\n";
			break;
		case '\r':
			out += "\\r";
			break;
		case '\t':
			out += "\\t";
			break;
		case '\b':
			out += "\\b";
			break;
		case '\f':
			out += "\\f";
			break;
		default:
			if (c < 0x20 || c == 0x7F)
			{
				char buf[8];
				std::snprintf(buf, sizeof(buf), "\\u%04x", static_cast<unsigned>(c));
				out += buf;
			}
			else
				out.push_back(static_cast<char>(c));
		}
		++i;
	}
	out.push_back('"');
	return out;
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

void appendNodeJson(std::string& j, const SInspectNode& n)
{
	j += "{\"type\":" + jsonString(typeCodeText(n.Type)) + ",\"id\":" + std::to_string(n.Id) +
	     ",\"name\":" + jsonString(n.Name) + ",";
	appendBehaviorsJson(j, n.Behaviors);
	j += ",\"children\":[";
	for (size_t i = 0; i < n.Children.size(); ++i)
	{
		if (i)
			j += ",";
		appendNodeJson(j, n.Children[i]);
	}
	j += "]}";
}

std::string jsonArchive(const std::vector<kelv::SKelvArchiveEntry>& entries)
{
	std::string j = "[";
	for (size_t i = 0; i < entries.size(); ++i)
	{
		const kelv::SKelvArchiveEntry& e = entries[i];
		j += i ? ",{" : "{";
		j += "\"kind\":" + std::to_string(e.Kind) + ",\"name\":" + jsonString(e.Name) +
		     ",\"length\":" + std::to_string(e.Length) + ",\"offset\":" + std::to_string(e.DataOffset) + "}";
	}
	return j + "]";
}

void appendNodeText(std::string& t, const SInspectNode& n, int depth)
{
	t += std::string(static_cast<size_t>(4 + 2 * depth), ' ') + typeCodeText(n.Type) + " " + std::to_string(n.Id) +
	     " " + quoted(n.Name) + "\n";
	appendBehaviorsText(t, n.Behaviors, static_cast<size_t>(6 + 2 * depth));
	for (const SInspectNode& c : n.Children)
		appendNodeText(t, c, depth + 1);
}
} // namespace

std::string formatInspectJson(const SInspectReport& r)
{
	std::string j = "{";
	j += "\"file\":" + jsonString(r.FileName);
	j += ",\"fileSize\":" + std::to_string(r.FileSize);

	j += ",\"trailer\":";
	if (!r.HasTrailer)
		j += "null";
	else
	{
		const app::SPlayerTrailer& t = r.Trailer;
		j += "{\"magic\":" + jsonString(hex32(t.magic));
		j += ",\"documentStart\":" + std::to_string(t.documentStart);
		j += ",\"documentSize\":" + std::to_string(t.documentSize);
		j += ",\"width\":" + std::to_string(t.width);
		j += ",\"height\":" + std::to_string(t.height);
		j += ",\"fullscreen\":" + std::string(jsonBool(t.fullscreen));
		j += ",\"driverType\":" + std::to_string(t.driverType);
		j += ",\"stencil\":" + std::string(jsonBool(t.stencil));
		j += ",\"vsync\":" + std::string(jsonBool(t.vsync));
		j += ",\"depthBits\":" + std::to_string(t.depthBits);
		j += ",\"colorBits\":" + std::to_string(t.colorBits);
		j += ",\"antiAlias\":" + std::string(jsonBool(t.antiAlias));
		j += ",\"loadingColor\":" + jsonString(hex32(t.loadingColor));
		j += ",\"loadingText\":" + jsonString(t.loadingText);
		j += ",\"flags\":" + std::to_string(t.flags);
		j += "}";
	}

	j += ",\"header\":";
	if (!r.HasHeader)
		j += "null";
	else
	{
		j += "{\"magic\":" + jsonString(std::string_view(r.Header.Magic, 4));
		j += ",\"version\":" + jsonString(std::string_view(r.Header.Version, 4));
		j += ",\"reserved\":" + std::to_string(r.Header.Reserved) + "}";
	}

	j += ",\"result\":" + std::to_string(r.Result);
	j += ",\"truncated\":" + std::string(jsonBool(r.Truncated));
	j += ",\"error\":" + (r.Error.empty() ? std::string("null") : jsonString(r.Error));

	j += ",\"topLevel\":[";
	for (size_t i = 0; i < r.TopLevel.size(); ++i)
	{
		const SInspectChunk& c = r.TopLevel[i];
		j += i ? ",{" : "{";
		j += "\"tag\":" + std::to_string(c.Tag) + ",\"size\":" + std::to_string(c.Size) +
		     ",\"offset\":" + std::to_string(c.Offset) + "}";
	}
	j += "]";
	j += ",\"topLevelNotListed\":";
	if (r.UnlistedBytes == 0)
		j += "null";
	else
		j += "{\"offset\":" + std::to_string(r.UnlistedOffset) + ",\"bytes\":" + std::to_string(r.UnlistedBytes) + "}";

	j += ",\"archive\":" + jsonArchive(r.Archive);
	if (r.IgnoredArchiveReason.empty())
		j += ",\"ignoredArchive\":null";
	else
		j += ",\"ignoredArchive\":{\"reason\":" + jsonString(r.IgnoredArchiveReason) +
		     ",\"entries\":" + jsonArchive(r.IgnoredArchive) + "}";
	j += ",\"scripts\":" + std::to_string(r.ScriptCount);

	if (!r.HasRecords)
		j += ",\"settings\":null,\"startScene\":null,\"scenes\":[],\"script\":null";
	else
	{
		const kelv::SDocumentSettings& s = r.Settings;
		j += ",\"settings\":{\"title\":" + jsonString(s.Title) + ",\"flags\":" + std::to_string(s.Flags) +
		     ",\"loadingColor\":" + jsonString(hex32(s.LoadingBackground.color)) +
		     ",\"loadingText\":" + jsonString(s.LoadingText) + "}";
		j += ",\"startScene\":" + std::to_string(r.StartScene);
		j += ",\"scenes\":[";
		for (size_t i = 0; i < r.Scenes.size(); ++i)
		{
			const SInspectScene& sc = r.Scenes[i];
			j += i ? ",{" : "{";
			j += "\"type\":" + std::to_string(sc.Type) + ",\"name\":" + jsonString(sc.Name) +
			     ",\"background\":" + jsonString(hex32(sc.Background)) +
			     ",\"nodeCount\":" + std::to_string(sc.NodeCount) + ",";
			appendBehaviorsJson(j, sc.RootBehaviors);
			j += ",\"nodes\":[";
			for (size_t n = 0; n < sc.Nodes.size(); ++n)
			{
				if (n)
					j += ",";
				appendNodeJson(j, sc.Nodes[n]);
			}
			j += "]}";
		}
		j += "]";
		j += ",\"script\":" + std::to_string(r.ScriptLength);
	}
	j += "}";
	return j;
}

std::string formatInspectText(const SInspectReport& r)
{
	std::string t;
	char line[512];
	auto add = [&](const std::string& s) { t += s + "\n"; };
	auto addArchive = [&](const std::vector<kelv::SKelvArchiveEntry>& entries) {
		for (const kelv::SKelvArchiveEntry& e : entries)
		{
			std::snprintf(line, sizeof(line), "  %-7s %10u  ", kindName(e.Kind), static_cast<unsigned>(e.Length));
			add(line + quoted(e.Name));
		}
	};

	add("File: " + quoted(r.FileName) + (r.Opened ? " (" + std::to_string(r.FileSize) + " bytes)" : ""));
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
		add("  loading colour " + hex32(p.loadingColor) + ", text " + quoted(p.loadingText));
		std::snprintf(line, sizeof(line), "  flags 0x%02X%s%s", p.flags,
		              (p.flags & app::TRAILER_FLAG_DESKTOP_RESOLUTION) ? " desktop-resolution" : "",
		              (p.flags & app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY) ? " head-mounted-display" : "");
		add(line);
	}
	if (!r.Error.empty())
		add("Error: " + r.Error);

	if (r.HasHeader)
		add("Header: magic " + quoted(std::string_view(r.Header.Magic, 4)) + ", version " +
		    quoted(std::string_view(r.Header.Version, 4)) + ", reserved " + std::to_string(r.Header.Reserved));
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
	if (r.UnlistedBytes != 0)
		add("  not listed: " + std::to_string(r.UnlistedBytes) + " more bytes from offset " +
		    std::to_string(r.UnlistedOffset) + " (further chunks or other data after the document)");

	add("Embedded files: " + std::to_string(r.Archive.size()));
	addArchive(r.Archive);
	if (!r.IgnoredArchiveReason.empty())
	{
		add("Archive ignored, " + std::to_string(r.IgnoredArchive.size()) +
		    " embedded files not loaded: " + r.IgnoredArchiveReason);
		addArchive(r.IgnoredArchive);
	}

	if (r.HasRecords)
	{
		add("Title: " + quoted(r.Settings.Title) + ", flags " + std::to_string(r.Settings.Flags));
		add("Start scene: " + std::to_string(r.StartScene) + ", script " + std::to_string(r.ScriptLength) +
		    " bytes");
		add("Scenes: " + std::to_string(r.Scenes.size()));
		for (const SInspectScene& sc : r.Scenes)
		{
			add("  " + std::string(sc.Type == 1 ? "panorama " : "3D ") + quoted(sc.Name) + ", background " +
			    hex32(sc.Background) + ", " + std::to_string(sc.NodeCount) + " nodes");
			appendBehaviorsText(t, sc.RootBehaviors, 4);
			for (const SInspectNode& n : sc.Nodes)
				appendNodeText(t, n, 0);
		}
	}
	return t;
}
} // namespace orv::tools
