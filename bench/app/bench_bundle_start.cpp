// Start-up of the bundled demo against the same document published as one
// file: both are started as processes, one after the other in every
// iteration, and each ends after its first drawn frame (the time until the
// process has ended, so it includes the tear-down, which both share). The
// bundle's executable loads its libraries from its lib/ folder, the single
// file from the system. Counter ratio_bundle_start = bundled / single file.
// Also reported: the published executable's size and the bundle's.
//
// Run it under an X display (xvfb-run) for the OpenGL driver; without one the
// documents are published for the null driver.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
//! Runs `argv` with this process's environment less LD_LIBRARY_PATH plus
//! `extra`, its output discarded; true when it exits with status 0.
bool run(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {})
{
	std::vector<std::string> env;
	for (char** e = environ; *e; ++e)
		if (std::string(*e).rfind("LD_LIBRARY_PATH=", 0) != 0)
			env.push_back(*e);
	env.insert(env.end(), extra.begin(), extra.end());
	std::vector<char*> args, envp;
	for (const std::string& a : argv)
		args.push_back(const_cast<char*>(a.c_str()));
	args.push_back(nullptr);
	for (const std::string& e : env)
		envp.push_back(const_cast<char*>(e.c_str()));
	envp.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
	posix_spawn_file_actions_destroy(&actions);
	int status = 0;
	return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint64_t treeBytes(const fs::path& root)
{
	std::uint64_t total = 0;
	for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
		if (e.is_regular_file())
			total += e.file_size();
	return total;
}

struct SPublished
{
	fs::path Single;
	fs::path BundleExecutable;
	fs::path BundleFolder;
	bool Ok = false;
};

const SPublished& published()
{
	static const SPublished p = [] {
		SPublished s;
		const fs::path dir = fs::temp_directory_path() / "vantorix_bench_bundle";
		fs::remove_all(dir);
		fs::create_directories(dir);
		const std::string document = (dir / "demo.kelv").string();
		const std::string driver = std::getenv("DISPLAY") ? "5" : "0";
		s.Single = dir / "demo";
		s.BundleFolder = dir / "bundle";
		s.BundleExecutable = s.BundleFolder / "Vantorix-demo";
		s.Ok = run({VANTORIX_MAKE_DEMO_EXE, document}) &&
		       run({VANTORIX_PUBLISH_EXE, "--player", VANTORIX_PLAYER_EXE, "--document", document, "-o",
		            s.Single.string(), "--bundle", s.BundleFolder.string(), "--driver", driver, "--width", "800",
		            "--height", "600"}) &&
		       fs::is_regular_file(s.BundleExecutable);
		return s;
	}();
	return p;
}

double secondsToFirstFrame(const fs::path& executable)
{
	const auto start = std::chrono::steady_clock::now();
	const bool ok = run({executable.string(), "-windowed"}, {"VANTORIX_EXIT_AFTER_FRAME=1", "SDL_AUDIODRIVER=dummy"});
	const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
	return ok ? took.count() : -1;
}

void BM_BundledStartToFirstFrame(benchmark::State& state)
{
	const SPublished& p = published();
	if (!p.Ok)
	{
		state.SkipWithError("the demo could not be published");
		return;
	}
	double single = 0, bundled = 0;
	for (auto _ : state)
	{
		const double s = secondsToFirstFrame(p.Single);
		const double b = secondsToFirstFrame(p.BundleExecutable);
		if (s < 0 || b < 0)
		{
			state.SkipWithError("a published demo did not run to its first frame");
			return;
		}
		single += s;
		bundled += b;
	}
	state.counters["ratio_bundle_start"] = bundled / single;
	state.counters["single_start_ms"] = 1000 * single / static_cast<double>(state.iterations());
	state.counters["bundle_start_ms"] = 1000 * bundled / static_cast<double>(state.iterations());
	state.counters["published_MB"] = static_cast<double>(fs::file_size(p.Single)) / (1024.0 * 1024.0);
	state.counters["bundle_MB"] = static_cast<double>(treeBytes(p.BundleFolder)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BundledStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
} // namespace

BENCHMARK_MAIN();
