// What the tests of published executables share: documents written with the
// writer library are published over the real player with the real publishing
// tool, started under the test's X display and observed from outside through
// the player's capture hook (a drawn frame as PNG, the window title and the
// debug console's lines beside it) and through its exit status.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerTestDocuments.h"
#include "tools/docwriter/KelvBehaviorWriters.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"
#include "engine/video/ImageLoaderSelection.h"

extern char** environ;

namespace orv::apptest
{
// A hung player fails its test after this long instead of blocking the run.
// It is far above what a start-up under the sanitizers and a software
// renderer takes, so it never decides a passing test.
inline constexpr auto ChildTimeout = std::chrono::seconds(120);

inline std::string outPath(const std::string& name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/published_" + name;
}

inline std::string readText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

inline bool fileExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0;
}

//! A 24-bit BMP of one colour.
inline std::string solidBmp(u32 width, u32 height, u32 argb)
{
	const u32 rowBytes = (width * 3 + 3) & ~3u;
	const u32 dataSize = rowBytes * height;
	std::string b;
	auto u16le = [&](u32 v) { b.push_back(static_cast<char>(v & 0xFF)); b.push_back(static_cast<char>(v >> 8)); };
	auto u32le = [&](u32 v) { u16le(v & 0xFFFF); u16le(v >> 16); };
	b += "BM";
	u32le(54 + dataSize);
	u32le(0);
	u32le(54);
	u32le(40);
	u32le(width);
	u32le(height);
	u16le(1);
	u16le(24);
	u32le(0);
	u32le(dataSize);
	u32le(2835);
	u32le(2835);
	u32le(0);
	u32le(0);
	for (u32 y = 0; y < height; ++y)
	{
		for (u32 x = 0; x < width; ++x)
		{
			b.push_back(static_cast<char>(argb & 0xFF));
			b.push_back(static_cast<char>((argb >> 8) & 0xFF));
			b.push_back(static_cast<char>((argb >> 16) & 0xFF));
		}
		b.append(rowBytes - width * 3, '\0');
	}
	return b;
}

//! A child process with its output going to a log file.
class CChild
{
public:
	//! Starts `program` with `args` (without argument 0) and the test's own
	//! environment, where `env` replaces or adds variables. Standard error
	//! goes to the log as well, or to `errorPath` when that is given.
	CChild(const std::string& program, const std::vector<std::string>& args,
	       const std::map<std::string, std::string>& env, const std::string& logPath,
	       const std::string& errorPath = "")
	    : LogPath(logPath)
	{
		std::vector<std::string> argStrings{program};
		argStrings.insert(argStrings.end(), args.begin(), args.end());
		std::vector<std::string> envStrings;
		for (char** e = environ; *e; ++e)
		{
			const std::string entry = *e;
			const std::string key = entry.substr(0, entry.find('='));
			if (!env.count(key))
				envStrings.push_back(entry);
		}
		for (const auto& kv : env)
			envStrings.push_back(kv.first + "=" + kv.second);
		std::vector<char*> argv, envp;
		for (auto& a : argStrings)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		for (auto& e : envStrings)
			envp.push_back(e.data());
		envp.push_back(nullptr);

		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 1, LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (errorPath.empty())
			posix_spawn_file_actions_adddup2(&actions, 1, 2);
		else
			posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		Started = posix_spawnp(&Pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
		posix_spawn_file_actions_destroy(&actions);
	}

	~CChild()
	{
		if (Started && !Finished)
		{
			::kill(Pid, SIGKILL);
			::waitpid(Pid, nullptr, 0);
		}
	}

	CChild(const CChild&) = delete;
	CChild& operator=(const CChild&) = delete;

	bool started() const { return Started; }
	pid_t pid() const { return Pid; }

	//! True once the process has ended (collecting its status).
	bool poll()
	{
		if (!Started || Finished)
			return Finished;
		int status = 0;
		if (::waitpid(Pid, &status, WNOHANG) == Pid)
		{
			Finished = true;
			Status = status;
		}
		return Finished;
	}

	//! Waits for the end; a process still running after the timeout is
	//! killed and counts as not finished.
	bool wait(std::chrono::seconds timeout = ChildTimeout)
	{
		const auto deadline = std::chrono::steady_clock::now() + timeout;
		while (!poll() && std::chrono::steady_clock::now() < deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		return Finished;
	}

	bool exitedWith(int code) const { return Finished && WIFEXITED(Status) && WEXITSTATUS(Status) == code; }
	//! Ended, through a signal or with a status other than 0.
	bool failed() const { return Finished && !exitedWith(0); }

	//! For failure messages: how it ended and what it printed.
	std::string describe() const
	{
		std::string s;
		if (!Started)
			s = "could not be started";
		else if (!Finished)
			s = "did not end in time";
		else if (WIFEXITED(Status))
			s = "exited with code " + std::to_string(WEXITSTATUS(Status));
		else if (WIFSIGNALED(Status))
			s = "was killed by signal " + std::to_string(WTERMSIG(Status));
		return s + "; its output:\n" + readText(LogPath);
	}

	std::string output() const { return readText(LogPath); }

private:
	std::string LogPath;
	pid_t Pid = -1;
	bool Started = false;
	bool Finished = false;
	int Status = 0;
};

//! Runs a command to its end; its output, or a description of the failure.
inline bool runToEnd(const std::string& program, const std::vector<std::string>& args, const std::string& logPath,
              std::string& output)
{
	CChild child(program, args, {}, logPath);
	const bool ok = child.wait() && child.exitedWith(0);
	output = ok ? child.output() : child.describe();
	return ok;
}

//! The environment every player child gets: silent sound, and no leak report
//! (Mesa leaks at exit, which would change the exit code).
inline std::map<std::string, std::string> playerEnvironment()
{
	std::map<std::string, std::string> env;
	env["SDL_AUDIODRIVER"] = "dummy";
	const char* asan = std::getenv("ASAN_OPTIONS");
	env["ASAN_OPTIONS"] = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
	return env;
}

//! A document published over the real player as `name` in the test folder,
//! for the OpenGL driver (the one renderer this platform has; the default
//! Direct3D types only reach it through the device fall-back).
//! `publishArgs` are further options of the publishing tool (for example
//! the window size). The executable (a copy of the player, tens of megabytes
//! with the sanitizers) is removed again unless the test failed.
class CPublished
{
public:
	//! `publishArgs` go after the defaults (driver 5), so they can replace
	//! them ("--driver", "0").
	CPublished(const std::string& name, const std::vector<u8>& document,
	           const std::vector<std::string>& publishArgs = {})
	    : name(name), path(outPath(name))
	{
		const std::string docPath = outPath(name + ".kelv");
		writeBytes(docPath, document);
		std::remove(path.c_str());
		std::vector<std::string> args{"--player", VANTORIX_PLAYER_EXE, "--document", docPath, "-o", path,
		                              "--driver", "5"};
		args.insert(args.end(), publishArgs.begin(), publishArgs.end());
		std::string output;
		EXPECT_TRUE(runToEnd(VANTORIX_PUBLISH_EXE, args, outPath(name + ".publish.log"), output)) << output;
	}
	~CPublished()
	{
		if (!::testing::Test::HasFailure())
			std::remove(path.c_str());
	}
	CPublished(const CPublished&) = delete;
	CPublished& operator=(const CPublished&) = delete;

	const std::string name;
	const std::string path;
};

//! What a run of the player left behind for one captured frame.
struct SCapture
{
	Ref<video::IImage> image;
	std::string title;
	std::vector<std::string> console;
	bool titleFound = false;

	video::SColor pixel(u32 x, u32 y) const { return image->getPixel(x, y); }
	u32 width() const { return image->getDimension().Width; }
	u32 height() const { return image->getDimension().Height; }
	bool consoleHas(const std::string& line) const
	{
		return std::find(console.begin(), console.end(), line) != console.end();
	}
	std::string consoleText() const
	{
		std::string s;
		for (const auto& line : console)
			s += "  " + line + "\n";
		return s;
	}
};

inline SCapture readCapture(const std::string& imagePath)
{
	SCapture c;
	Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(io::createReadFile(imagePath.c_str()));
	if (file)
		c.image = Ref<video::IImage>::adopt(video::createImageFromFile(file.get()));
	std::istringstream text(readText(imagePath + ".txt"));
	std::string line;
	while (std::getline(text, line))
	{
		if (line.rfind("title: ", 0) == 0 && !c.titleFound)
		{
			c.title = line.substr(7);
			c.titleFound = true;
		}
		else if (line.rfind("console: ", 0) == 0)
			c.console.push_back(line.substr(9));
	}
	return c;
}

//! Runs `exe` with `args`, captures drawn frame `frame` and lets the player
//! end right after it; the files are named after `name` in the test folder.
//! Fails the test when the player does not end by itself with code 0 or
//! writes no image.
//! `extraEnv` adds to the player's environment; `whileRunning`, when given,
//! is called with the started player before the test waits for its end.
inline SCapture runAndCapture(const std::string& exe, const std::string& name, const std::vector<std::string>& args,
                              u32 frame, const std::map<std::string, std::string>& extraEnv = {},
                              const std::function<void(CChild&)>& whileRunning = nullptr)
{
	const std::string image = outPath(name + ".frame" + std::to_string(frame) + ".png");
	std::remove(image.c_str());
	std::remove((image + ".txt").c_str());
	auto env = playerEnvironment();
	env["VANTORIX_CAPTURE_FRAME"] = std::to_string(frame);
	env["VANTORIX_CAPTURE_FILE"] = image;
	env["VANTORIX_EXIT_AFTER_FRAME"] = std::to_string(frame);
	for (const auto& kv : extraEnv)
		env[kv.first] = kv.second;
	CChild child(exe, args, env, outPath(name + ".run.log"));
	EXPECT_TRUE(child.started()) << exe;
	if (whileRunning && child.started())
		whileRunning(child);
	child.wait();
	EXPECT_TRUE(child.exitedWith(0)) << exe << " " << child.describe();
	SCapture c = readCapture(image);
	EXPECT_TRUE(c.image) << "no frame written to " << image << "; the player " << child.describe();
	EXPECT_TRUE(c.titleFound) << "no title in " << image << ".txt";
	return c;
}

//! Colour match per channel within `tolerance`; the software renderer and
//! colour-depth conversions may move a channel by a few steps.
inline ::testing::AssertionResult colorNear(video::SColor seen, u32 expected, u32 tolerance = 12)
{
	const video::SColor want(expected);
	auto near = [&](u32 a, u32 b) { return (a > b ? a - b : b - a) <= tolerance; };
	if (near(seen.getRed(), want.getRed()) && near(seen.getGreen(), want.getGreen()) &&
	    near(seen.getBlue(), want.getBlue()))
		return ::testing::AssertionSuccess();
	char text[96];
	std::snprintf(text, sizeof(text), "pixel is %02X%02X%02X, expected about %06X", seen.getRed(), seen.getGreen(),
	              seen.getBlue(), expected & 0xFFFFFF);
	return ::testing::AssertionFailure() << text;
}

inline bool haveDisplay()
{
	return std::getenv("DISPLAY") != nullptr;
}

#define REQUIRE_DISPLAY()                                                                                        \
	do                                                                                                           \
	{                                                                                                            \
		if (!haveDisplay())                                                                                      \
			GTEST_SKIP() << "needs an X display (run under xvfb-run)";                                           \
	} while (0)

inline const std::string TestingSuffix = " - Testing. Press ESCAPE to close";
} // namespace orv::apptest
