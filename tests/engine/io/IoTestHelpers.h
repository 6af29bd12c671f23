// Shared pieces for the file layer tests: a temporary folder removed at the
// end, whole-file helpers, a logger that records what it is given, and zip
// archives made with the system's zip tool.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ILogger.h"
#include "engine/io/IReadFile.h"

namespace orv::test
{
class TempDir
{
public:
	TempDir()
	{
		char pattern[] = "/tmp/orv-io-XXXXXX";
		if (const char* made = mkdtemp(pattern))
			Path = made;
	}
	~TempDir()
	{
		if (!Path.empty())
			nftw(Path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
				FTW_DEPTH | FTW_PHYS);
	}
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::string& path() const { return Path; }
	std::string operator/(const std::string& name) const { return Path + "/" + name; }

private:
	std::string Path;
};

inline bool writeWholeFile(const std::string& path, const std::string& bytes)
{
	FILE* f = fopen(path.c_str(), "wb");
	if (!f)
		return false;
	const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	return fclose(f) == 0 && ok;
}

inline std::string readWholeFile(const std::string& path)
{
	std::string out;
	FILE* f = fopen(path.c_str(), "rb");
	if (!f)
		return out;
	char buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
		out.append(buf, n);
	fclose(f);
	return out;
}

//! Everything from the file's current position to its end.
inline std::string readRest(io::IReadFile* file)
{
	std::string out;
	char buf[4096];
	s32 n;
	while ((n = file->read(buf, sizeof(buf))) > 0)
		out.append(buf, static_cast<size_t>(n));
	return out;
}

inline bool haveTool(const char* name)
{
	const std::string cmd = std::string("command -v ") + name + " > /dev/null 2>&1";
	return std::system(cmd.c_str()) == 0;
}

//! Runs `zip` in `dir` with the given arguments; true when it succeeded.
inline bool runZip(const std::string& dir, const std::string& args)
{
	const std::string cmd = "cd '" + dir + "' && zip -q -X " + args + " 2> /dev/null";
	return std::system(cmd.c_str()) == 0;
}

//! Deterministic text of a given length that deflate compresses well.
inline std::string sampleText(size_t length, unsigned seed)
{
	std::string s;
	s.reserve(length);
	unsigned x = seed * 2654435761u + 1;
	while (s.size() < length)
	{
		x = x * 1103515245u + 12345u;
		s += "word" + std::to_string((x >> 16) % 97) + (x % 7 == 0 ? "\n" : " ");
	}
	s.resize(length);
	return s;
}

//! Records every message; installed as the process-wide logger while alive.
class RecordingLogger : public ILogger
{
public:
	RecordingLogger() { os::Printer::setLogger(this); }
	~RecordingLogger() override { os::Printer::setLogger(nullptr); }

	struct SEntry
	{
		std::string Text;
		std::string Hint;
		ELOG_LEVEL Level;
	};
	std::vector<SEntry> Entries;

	bool has(const std::string& text, ELOG_LEVEL level = ELL_ERROR) const
	{
		for (const SEntry& e : Entries)
			if (e.Text == text && e.Level == level)
				return true;
		return false;
	}
	bool hasWithHint(const std::string& text, const std::string& hint) const
	{
		for (const SEntry& e : Entries)
			if (e.Text == text && e.Hint == hint)
				return true;
		return false;
	}

	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c16*, ELOG_LEVEL level) override { Entries.push_back({"", "", level}); }
	void log(const c16*, const c16*, ELOG_LEVEL level) override { Entries.push_back({"", "", level}); }
	void log(const c8* text, const c8* hint, ELOG_LEVEL level) override
	{
		Entries.push_back({text ? text : "", hint ? hint : "", level});
	}
	void log(const c8* text, ELOG_LEVEL level) override { Entries.push_back({text ? text : "", "", level}); }
};
} // namespace orv::test
