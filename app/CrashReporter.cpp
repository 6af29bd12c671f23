// The crash handlers and the report they write. Everything that runs inside
// the signal handler is async-signal-safe: fixed buffers, write(2), open(2),
// mkdir(2), _Fork/execve/waitpid, and libunwind's local unwinding.
#include "app/CrashReporter.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "engine/core/CLogHistory.h"

extern char** environ;

namespace orv::app
{
namespace
{
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int MaxFrames = 64;
//! How long the crashed process waits for the symboliser.
constexpr int SymboliserSeconds = 30;
constexpr size_t AlternateStackBytes = 256 * 1024;

// Set up at installation, read by the handler.
char Folder[PATH_MAX];
char Version[64];
char DocumentTitle[256];
std::atomic<u64> DocumentSize{0};
std::atomic<bool> HasDocument{false};
const CLogHistory* History = nullptr;
//! Why the terminate handler aborted (an uncaught exception), empty otherwise.
char TerminateReason[512];
std::atomic<bool> Installed{false};
std::atomic<bool> Handling{false};

void copyText(char* to, size_t capacity, const char* from)
{
	const size_t n = from ? strnlen(from, capacity - 1) : 0;
	std::memcpy(to, from ? from : "", n);
	to[n] = 0;
}

//! Writes `v` in `base` (10 or 16) with at least `width` digits to `out`
//! (room for 24 characters); returns the number of characters.
size_t formatNumber(u64 v, u32 base, int width, char* out)
{
	char digits[24];
	int n = 0;
	do
	{
		digits[n++] = "0123456789abcdef"[v % base];
		v /= base;
	} while (v != 0);
	for (; n < width && n < 24; ++n)
		digits[n] = '0';
	for (int i = 0; i < n; ++i)
		out[i] = digits[n - 1 - i];
	return static_cast<size_t>(n);
}

//! A fixed-size text built without allocating; what does not fit is cut.
template <size_t N>
struct STextBuffer
{
	char Text[N] = {};
	size_t Length = 0;

	STextBuffer& add(const char* s, size_t n)
	{
		for (size_t i = 0; i < n && Length + 1 < N; ++i)
			Text[Length++] = s[i];
		Text[Length] = 0;
		return *this;
	}
	STextBuffer& add(const char* s) { return add(s, std::strlen(s)); }
	STextBuffer& addNumber(u64 v, int width = 0)
	{
		char digits[24];
		return add(digits, formatNumber(v, 10, width, digits));
	}
	STextBuffer& addHex(u64 v)
	{
		char digits[24];
		return add(digits, formatNumber(v, 16, 0, digits));
	}
};

//! Formats into a fixed buffer and writes it out with write(2).
class CSignalSafeWriter
{
public:
	explicit CSignalSafeWriter(int fd) : Fd(fd) {}
	~CSignalSafeWriter() { flush(); }
	CSignalSafeWriter(const CSignalSafeWriter&) = delete;
	CSignalSafeWriter& operator=(const CSignalSafeWriter&) = delete;

	int fd() const { return Fd; }
	CSignalSafeWriter& text(const char* s) { return bytes(s, std::strlen(s)); }
	CSignalSafeWriter& bytes(const char* s, size_t n)
	{
		for (size_t i = 0; i < n; ++i)
		{
			if (Used == sizeof(Buffer))
				flush();
			Buffer[Used++] = s[i];
		}
		return *this;
	}
	CSignalSafeWriter& decimal(u64 v, int width = 0)
	{
		char digits[24];
		return bytes(digits, formatNumber(v, 10, width, digits));
	}
	CSignalSafeWriter& hex(u64 v)
	{
		char digits[24];
		return text("0x").bytes(digits, formatNumber(v, 16, 0, digits));
	}
	void flush()
	{
		size_t done = 0;
		while (done < Used)
		{
			const ssize_t n = ::write(Fd, Buffer + done, Used - done);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0)
				break;
			done += static_cast<size_t>(n);
		}
		Used = 0;
	}

private:
	int Fd;
	char Buffer[1024];
	size_t Used = 0;
};

struct SCivilTime
{
	u64 Year, Month, Day, Hour, Minute, Second;
};

//! UTC calendar time of a count of seconds since 1970 (the days-to-civil
//! algorithm; gmtime is not safe in a signal handler).
SCivilTime civilTime(u64 seconds)
{
	SCivilTime t;
	const s64 days = static_cast<s64>(seconds / 86400);
	const u64 rest = seconds % 86400;
	t.Hour = rest / 3600;
	t.Minute = rest / 60 % 60;
	t.Second = rest % 60;
	const s64 z = days + 719468;
	const s64 era = z / 146097;
	const s64 doe = z - era * 146097;
	const s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
	const s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	const s64 mp = (5 * doy + 2) / 153;
	t.Day = static_cast<u64>(doy - (153 * mp + 2) / 5 + 1);
	t.Month = static_cast<u64>(mp < 10 ? mp + 3 : mp - 9);
	t.Year = static_cast<u64>(yoe + era * 400 + (t.Month <= 2 ? 1 : 0));
	return t;
}

const char* signalName(int sig)
{
	switch (sig)
	{
	case SIGSEGV:
		return "segmentation fault (SIGSEGV)";
	case SIGBUS:
		return "bus error (SIGBUS)";
	case SIGILL:
		return "illegal instruction (SIGILL)";
	case SIGFPE:
		return "arithmetic error (SIGFPE)";
	case SIGABRT:
		return "abort (SIGABRT)";
	default:
		return "signal";
	}
}

//! Makes every folder of `path` (a writable copy) that is missing.
void makeFolders(char* path)
{
	for (char* p = path + 1;; ++p)
	{
		if (*p != '/' && *p != 0)
			continue;
		const char saved = *p;
		*p = 0;
		::mkdir(path, 0700);
		*p = saved;
		if (saved == 0)
			break;
	}
}

//! The program counters of the faulting thread, innermost first, starting
//! at the interrupted instruction.
int collectFrames(void* context, u64* frames)
{
	unw_cursor_t cursor;
	if (unw_init_local2(&cursor, static_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) < 0)
		return 0;
	int count = 0;
	do
	{
		unw_word_t ip = 0;
		if (unw_get_reg(&cursor, UNW_REG_IP, &ip) < 0 || ip == 0)
			break;
		frames[count++] = ip;
	} while (count < MaxFrames && unw_step(&cursor) > 0);
	return count;
}

//! Runs the symboliser with its standard output on `fd`; true when it ended
//! well in time.
bool runSymboliser(int fd, const u64* frames, int count)
{
	static STextBuffer<24> numbers[MaxFrames + 1];
	static char* argv[MaxFrames + 4];
	static char program[] = "vantorix-crash-symboliser";
	static STextBuffer<64> symboliserSwitch;
	symboliserSwitch.add(CRASH_SYMBOLISER_SWITCH);
	numbers[0].addNumber(static_cast<u64>(::getpid()));
	argv[0] = program;
	argv[1] = symboliserSwitch.Text;
	argv[2] = numbers[0].Text;
	for (int i = 0; i < count; ++i)
	{
		numbers[i + 1].addHex(frames[i]);
		argv[3 + i] = numbers[i + 1].Text;
	}
	argv[3 + count] = nullptr;

	const pid_t child = _Fork();
	if (child < 0)
		return false;
	if (child == 0)
	{
		if (::dup2(fd, STDOUT_FILENO) >= 0)
			::execve("/proc/self/exe", argv, environ);
		_exit(127);
	}
	const timespec pause = {0, 10 * 1000 * 1000};
	for (int waited = 0; waited < SymboliserSeconds * 100; ++waited)
	{
		int status = 0;
		const pid_t r = ::waitpid(child, &status, WNOHANG);
		if (r == child)
			return WIFEXITED(status) && WEXITSTATUS(status) == 0;
		if (r < 0 && errno != EINTR)
			return false;
		::nanosleep(&pause, nullptr);
	}
	::kill(child, SIGKILL);
	::waitpid(child, nullptr, 0);
	return false;
}

//! Copies the executable mappings of /proc/self/maps, so that raw addresses
//! can be placed by hand.
void writeExecutableMappings(CSignalSafeWriter& w)
{
	const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
	if (maps < 0)
		return;
	char line[512];
	size_t used = 0;
	char chunk[512];
	ssize_t n;
	while ((n = ::read(maps, chunk, sizeof(chunk))) > 0)
		for (ssize_t i = 0; i < n; ++i)
		{
			if (chunk[i] != '\n')
			{
				if (used + 1 < sizeof(line))
					line[used++] = chunk[i];
				continue;
			}
			// "start-end perms offset ...": the third permission is x.
			const char* space = static_cast<const char*>(std::memchr(line, ' ', used));
			if (space && space + 3 < line + used && space[3] == 'x')
				w.text("  ").bytes(line, used).text("\n");
			used = 0;
		}
	::close(maps);
}

void writeReport(CSignalSafeWriter& w, const SCivilTime& t, int sig, const siginfo_t* info, const u64* frames,
                 int count, bool toFile)
{
	w.text("Vantorix player crash report\n");
	w.text("Time: ").decimal(t.Year, 4).text("-").decimal(t.Month, 2).text("-").decimal(t.Day, 2).text(" ");
	w.decimal(t.Hour, 2).text(":").decimal(t.Minute, 2).text(":").decimal(t.Second, 2).text(" UTC\n");
	w.text("Player version: ").text(Version).text("\n");
	w.text("Reason: ").text(signalName(sig));
	if (sig != SIGABRT && info)
		w.text(" at address ").hex(reinterpret_cast<u64>(info->si_addr));
	w.text("\n");
	if (TerminateReason[0])
		w.text("Cause: ").text(TerminateReason).text("\n");
	if (HasDocument.load())
		w.text("Document: \"").text(DocumentTitle).text("\", ").decimal(DocumentSize.load()).text(" bytes\n");
	else
		w.text("Document: none\n");
	w.text("Process: ").decimal(static_cast<u64>(::getpid())).text("\n");

	w.text("\nLast log lines, oldest first:\n");
	if (History)
		History->forEach([&](const char* line) { w.text("  ").text(line).text("\n"); });

	w.text("\nBacktrace, innermost first:\n");
	w.flush();
	// The symboliser appends its lines to the report file; on standard
	// error (no file) the raw frames are all there is.
	if (toFile && runSymboliser(w.fd(), frames, count))
		return;
	for (int i = 0; i < count; ++i)
		w.text("  #").decimal(static_cast<u64>(i)).text(" ").hex(frames[i]).text("\n");
	w.text("\nExecutable mappings (names and lines could not be looked up):\n");
	writeExecutableMappings(w);
}

void restoreDefaultAndRaise(int sig)
{
	struct sigaction action;
	std::memset(&action, 0, sizeof(action));
	action.sa_handler = SIG_DFL;
	sigemptyset(&action.sa_mask);
	::sigaction(sig, &action, nullptr);
	// Blocked while the handler runs: delivered, with the default action,
	// when it returns (a fault also repeats at the faulting instruction).
	::raise(sig);
}

void onCrashSignal(int sig, siginfo_t* info, void* context)
{
	// One report per process: a second thread that faults meanwhile waits
	// for the first one's report to end the process.
	if (Handling.exchange(true))
	{
		for (;;)
			::pause();
	}
	const int savedErrno = errno;
	u64 frames[MaxFrames];
	const int count = collectFrames(context, frames);

	timespec now = {};
	::clock_gettime(CLOCK_REALTIME, &now);
	const SCivilTime t = civilTime(static_cast<u64>(now.tv_sec));
	static STextBuffer<PATH_MAX + 64> path;
	path.add(Folder);
	makeFolders(path.Text);
	path.add("/crash-").addNumber(t.Year, 4).addNumber(t.Month, 2).addNumber(t.Day, 2).add("-");
	path.addNumber(t.Hour, 2).addNumber(t.Minute, 2).addNumber(t.Second, 2).add("-");
	path.addNumber(static_cast<u64>(::getpid())).add(".txt");
	const int fd = Folder[0] ? ::open(path.Text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
	const int openErrno = errno;

	// One line on standard error says where the report is (or, when none
	// could be written, the report follows it there).
	CSignalSafeWriter err(STDERR_FILENO);
	if (fd >= 0)
	{
		{
			CSignalSafeWriter report(fd);
			writeReport(report, t, sig, info, frames, count, true);
		}
		::close(fd);
		err.text("vantorix: the player crashed (").text(signalName(sig)).text("); crash report written to ");
		err.text(path.Text).text("\n");
	}
	else
	{
		err.text("vantorix: the player crashed (").text(signalName(sig)).text("); no crash report could be written to ");
		err.text(Folder[0] ? path.Text : "(no folder: neither XDG_STATE_HOME nor HOME is set)");
		err.text(" (error ").decimal(static_cast<u64>(openErrno)).text("), so it follows here\n");
		writeReport(err, t, sig, info, frames, count, false);
	}
	err.flush();
	errno = savedErrno;
	restoreDefaultAndRaise(sig);
}

//! Notes what was thrown, then aborts: the abort handler writes the report
//! while the thrower's frames are still on the stack.
[[noreturn]] void onTerminate()
{
	STextBuffer<sizeof(TerminateReason)> reason;
	if (std::exception_ptr current = std::current_exception())
	{
		const std::type_info* type = abi::__cxa_current_exception_type();
		int status = -1;
		char* demangled = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
		reason.add("uncaught exception of type ").add(status == 0 && demangled ? demangled : type ? type->name() : "?");
		std::free(demangled);
		try
		{
			std::rethrow_exception(current);
		}
		catch (const std::exception& e)
		{
			reason.add(": ").add(e.what());
		}
		catch (...)
		{
		}
	}
	else
		reason.add("the program was terminated without an exception");
	copyText(TerminateReason, sizeof(TerminateReason), reason.Text);
	// Raised directly: abort() may be replaced by a library's own (the
	// JavaScript engine's ends the process with a segmentation fault).
	::raise(SIGABRT);
	std::_Exit(128 + SIGABRT);
}
} // namespace

std::string crashReportFolder(const char* xdgStateHome, const char* home)
{
	if (xdgStateHome && xdgStateHome[0] == '/')
		return std::string(xdgStateHome) + "/vantorix";
	if (home && home[0] == '/')
		return std::string(home) + "/.local/state/vantorix";
	return std::string();
}

bool installCrashReporter(const SCrashReportSettings& settings)
{
	copyText(Folder, sizeof(Folder), settings.Folder.size() < sizeof(Folder) ? settings.Folder.c_str() : "");
	copyText(Version, sizeof(Version), settings.Version.c_str());
	History = settings.History;
	if (Installed.exchange(true))
		return true;

	// A stack of its own, so that a stack overflow can still be reported.
	stack_t stack;
	std::memset(&stack, 0, sizeof(stack));
	stack.ss_sp = new char[AlternateStackBytes];
	stack.ss_size = AlternateStackBytes;
	::sigaltstack(&stack, nullptr);

	// The first unwind may set up libunwind's caches: do it now, outside
	// any handler.
	unw_context_t context;
	unw_getcontext(&context);
	unw_cursor_t cursor;
	unw_init_local(&cursor, &context);
	unw_step(&cursor);

	struct sigaction action;
	std::memset(&action, 0, sizeof(action));
	action.sa_sigaction = onCrashSignal;
	action.sa_flags = SA_SIGINFO | SA_ONSTACK;
	sigemptyset(&action.sa_mask);
	for (int sig : CrashSignals)
		sigaddset(&action.sa_mask, sig);
	bool ok = true;
	for (int sig : CrashSignals)
		ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
	std::set_terminate(onTerminate);
	return ok;
}

void setCrashReportDocument(const char* title, u64 size)
{
	copyText(DocumentTitle, sizeof(DocumentTitle), title);
	DocumentSize.store(size);
	HasDocument.store(true);
}
} // namespace orv::app
