// The script engine over SpiderMonkey: one context with one global object for
// the whole player, the `vector3d` prelude, the scene node class, the native
// function table with its single dispatcher, and error reporting to the
// device's logger as "file:line:message".
//
// Protection against runaway scripts (each case ends the script with a logged
// error; the engine stays usable):
// - script memory is limited (MemoryLimitBytes): the garbage-collected heap
//   and what its things hold outside it (array and typed array contents,
//   string characters) together, so endless object creation, filling arrays
//   and large buffers end with "out of memory";
// - the native stack is limited (StackQuotaBytes), so endless recursion ends
//   with "too much recursion";
// - every outermost script run has a time budget (setTimeBudget), after which
//   the script is interrupted; this also ends endless loops.
// Promise jobs (the reactions of promises and the continuations of async
// functions) run at the end of each outermost run, within its time budget.
// Function lists (the frame events) are called by a small script driver
// rather than one call into script per function, which costs several times
// the function itself; between two functions a native step ends one run and
// starts the next, so each still has its own budget, memory check and jobs.
//
// SpiderMonkey can be initialised once per process and runs one context per
// thread, so there is at most one engine alive at a time; a second engine
// made while one lives has no context and fails every operation.
//
// The SpiderMonkey headers stay inside the .cpp; this header only names the
// context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/vector3d.h"
#include "scripting/IScriptEngine.h"

struct JSContext;
class JSObject;
class JSString;
namespace JS
{
class CallArgs;
class PropertyKey;
class Value;
template <typename T>
class Handle;
} // namespace JS

namespace orv::io
{
class CAttributes;
} // namespace orv::io

namespace orv::script
{
class CScriptJobQueue;
class CScriptWatchdog;

class CSpidermonkeyScriptEngine : public IScriptEngine
{
public:
	//! Bytes of memory scripts may use: garbage-collected things and the
	//! contents they hold (arrays, buffers, strings).
	static constexpr u32 MemoryLimitBytes = 64u << 20;
	//! Native stack scripts may use, in bytes.
	static constexpr u32 StackQuotaBytes = 1u << 20;
	//! Default run time of one outermost script run, in milliseconds.
	static constexpr u32 DefaultTimeBudgetMs = 10000;

	//! device: not owned, may be null (then logging goes to the process-wide
	//! logger and there is no file system). soundEngine: one reference held,
	//! may be null. With registerNatives the vector prelude is evaluated (the
	//! player's natives are registered afterwards through registerFunction).
	CSpidermonkeyScriptEngine(OrvaneDevice* device, snd::ISoundEngine* soundEngine, bool registerNatives,
		bool printResults);
	~CSpidermonkeyScriptEngine() override;

	void setSceneManager(scene::ISceneManager* manager) override;
	scene::ISceneManager* getSceneManager() override;
	OrvaneDevice* getDevice() override { return Device; }
	s32 reserved() override { return 0; }

	bool executeCode(const c8* code, const c8* fileName) override;
	bool executeCode(const c8* code) override { return executeCode(code, "script"); }
	bool executeFile(io::IReadFile* file) override;
	bool executeFile(const c8* fileName) override;
	bool callFunction(const c8* name) override;

	bool registerFunction(NativeScriptFunction native, const c8* name) override
	{
		return registerFunction(native, name, 0, 0);
	}

	io::IAttributes* getCallArguments() override;
	void setReturnVector(f32 x, f32 y, f32 z) override;
	void setReturnInt(s32 value) override;
	void setReturnBool(bool value) override;
	void setReturnWideString(const c16* text) override;
	void setReturnString(const c8* text) override;
	void setReturnFloat(f32 value) override;
	void setReturnSceneNode(scene::ISceneNode* node) override;

	s32 nextInstanceId() override { return ++InstanceCounter; }
	bool callFunction(const c8* name, s32 argument) override;
	bool registerFunction(NativeScriptFunction native, const c8* name, s32 extra1, s32 extra2) override;

	bool callFunctionList(const c8* arrayName, u32 maxLength) override;
	bool wasLastRunStopped() const override { return LastRunStopped; }

	bool isSceneNodeValid(const scene::ISceneNode* node) override;
	snd::ISoundEngine* getSoundEngine() override { return SoundEngine; }

	//! The names of the native functions registered so far, each once, in
	//! the order of their first registration.
	std::vector<std::string> getRegisteredFunctionNames() const;

	//! False when the context could not be made; every operation then fails.
	bool hasContext() const { return Context != nullptr; }
	//! The SpiderMonkey context, for code that works on it directly (it is in
	//! the global object's realm); null without one.
	JSContext* getContext() const { return Context; }
	//! Time budget of one outermost script run; 0 means unlimited.
	void setTimeBudget(u32 milliseconds) { TimeBudgetMs = milliseconds; }
	u32 getTimeBudget() const { return TimeBudgetMs; }

	//! The one entry point of every native function (a SpiderMonkey native).
	static bool dispatch(JSContext* context, unsigned argc, JS::Value* vp);
	//! SpiderMonkey's interrupt callback: ends the script once its time is up.
	static bool onInterrupt(JSContext* context);

private:
	struct SScriptState;
	class CRunScope;

	//! Leaves the global, drops every root and destroys the context.
	void destroyContext();
	bool dispatchNative(JS::CallArgs& args);
	//! Makes attribute `index` of the bag the one for that argument of the
	//! current call. False with an exception pending when reading an
	//! object's coordinates failed.
	bool convertArgument(JS::Handle<JS::Value> value, io::CAttributes* bag, u32 index);
	//! A string argument as UTF-8 text.
	bool convertString(JSString* string, io::CAttributes* bag, u32 index);
	//! The x, y and z of an object passed as a vector; `receiver` is the
	//! argument holding the object.
	bool readVector(JS::Handle<JSObject*> object, JS::Handle<JS::Value> receiver, core::vector3df& out);
	bool callFunctionWith(const c8* name, bool withArgument, s32 argument);
	//! The list call in progress: what its driver last started.
	struct SListCall;
	//! Called by the list driver before each function of a list: the run of
	//! the function before ends (its promise jobs run) and this one's starts
	//! with a fresh time budget. Arguments: the list, the function, its index
	//! and the bytes the scripts' zone holds outside the heap.
	static bool listStep(JSContext* context, unsigned argc, JS::Value* vp);
	//! Ends the outermost run of one list function and starts the next.
	void nextListRun(double mallocBytes);
	//! At the start of an outermost run, with the memory in use without the
	//! nursery: memory that earlier runs keep over the limit puts the run on
	//! a short leash (see CRunScope).
	void checkKeptMemory(double inUse);
	//! Makes the list driver and its step function (before any document
	//! script runs, so the driver sees the original built-ins).
	bool makeListDriver();
	//! Takes the stopped function out of the list and says so.
	void removeStoppedListEntry(JS::Handle<JSObject*> list, JS::Handle<JS::Value> function, const c8* arrayName);
	//! Runs the promise jobs queued so far (at the end of an outermost run).
	void runPendingJobs();
	//! Ends the running script: logs why once, and nested and pending work
	//! does not start until the outermost run has ended.
	void stopRun(const c8* reason);
	//! Bytes of script memory in use. With countNursery, young things are
	//! moved out of the nursery first, so that what they hold is counted.
	double memoryInUse(bool countNursery);
	//! Keeps the getter memoryInUse() calls and the zone memory object the
	//! list driver reads; false when there are none.
	bool findMallocBytesGetter();
	//! False, with the script ended, once the memory in use exceeds the limit
	//! (for a run that started over it: once it has taken more).
	bool checkMemory();
	bool evaluate(const std::string& source, const c8* fileName);
	//! Logs the pending exception (or the termination) as "file:line:message".
	void reportFailure(const c8* fileName);
	//! Collects garbage after a failed outermost run.
	void collectAfterFailure();
	void logError(const c8* fileName, u32 line, const c8* message);
	void log(const c8* text);

	OrvaneDevice* Device;
	snd::ISoundEngine* SoundEngine;
	scene::ISceneManager* SceneManager = nullptr;
	bool PrintResults;
	s32 InstanceCounter = -1;

	JSContext* Context = nullptr;
	std::unique_ptr<SScriptState> State;
	std::unique_ptr<CScriptJobQueue> Jobs;
	std::unique_ptr<CScriptWatchdog> Watchdog;
	u32 TimeBudgetMs = DefaultTimeBudgetMs;
	//! Script runs in progress (nested runs come from natives).
	u32 RunDepth = 0;
	//! The run was stopped (time budget or memory limit); nested work
	//! refuses to start until the outermost run has ended.
	bool Stopped = false;
	//! The last outermost run ended that way.
	bool LastRunStopped = false;
	//! Memory in use when the current outermost run started over the limit
	//! (what earlier runs keep); 0 when it started within it.
	double KeptOverLimit = 0;
	//! What a run that started over the limit may allocate for temporaries
	//! before it is stopped.
	static constexpr u32 OverLimitAllowanceBytes = 1u << 20;
	//! A function list was cut to its longest length (logged once).
	bool ListCutLogged = false;
	//! The innermost function list being called, null outside one.
	SListCall* CurrentList = nullptr;

	//! The native call in progress, null outside one. Each dispatch saves and
	//! restores it, so a native that runs further scripts gets its own call
	//! back afterwards.
	JS::CallArgs* CurrentCall = nullptr;
	//! Native calls in progress; the argument bag of a call is the one of
	//! its depth.
	u32 NativeDepth = 0;
};
} // namespace orv::script
