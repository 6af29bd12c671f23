#include "scripting/CSpidermonkeyScriptEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/friend/ErrorMessages.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Array.h>
#include <js/ArrayBuffer.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/String.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include "engine/core/ILogger.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "scripting/CLegacyScriptTransform.h"
#include "scripting/CScriptArgumentPool.h"
#include "scripting/CScriptJobQueue.h"
#include "scripting/CScriptWatchdog.h"
#include "scripting/ScriptEngineFunctions.h"
#include "sound/ISoundEngine.h"

namespace orv::script
{
namespace
{
// The `vector3d` class every script can use. Each statement starts on its own
// line: the assigned function expressions end without semicolons.
const c8* const VectorPrelude =
	"vector3d = function(_x, _y, _z) { if(!(_x === null)) { this.x = _x; this.y = _y; this.z = _z; } else { "
	"this.x = 0; this.y = 0; this.z = 0; } }\n"
	"vector3d.prototype.add = function(other) { return new vector3d( this.x+other.x, this.y+other.y, "
	"this.z+other.z); }\n"
	"vector3d.prototype.substract = function(other) { return new vector3d( this.x-other.x, this.y-other.y, "
	"this.z-other.z); }\n"
	"vector3d.prototype.getLength = function() { return Math.sqrt( this.x*this.x + this.y*this.y + "
	"this.z*this.z ); }\n"
	"vector3d.prototype.normalize = function() { var l = this.getLength(); if ( l != 0) { l = 1 / l; this.x *= "
	"l; this.y *= l; this.z *= l; } }\n"
	"vector3d.prototype.toString = function() { return \"(\" + this.x + \", \" + this.y + \", \" + this.z + "
	"\")\"; }\n";

// The driver of function lists: calls list[index]() for each index in turn,
// reading the list and its length anew before each call as a script loop
// over it would, with step(list, function, index, malloc bytes) before each
// call; `memory` is the engine's zone memory object (its getter is cheaper to
// reach from script than from here). Returns the index past the end, -1 when
// the global is no array, or -(index + 2) after cutting a list that had grown
// past `max`. It keeps Array.isArray as it was when the engine started, so
// scripts cannot change what it does. One line: an error it meets reads as
// "script:0:...", as from outside script.
const c8* const ListDriverSource = "(function () { var isArray = Array.isArray; "
								   "return function (global, name, index, max, step, memory) { "
								   "for (;;) { "
								   "var list = global[name]; "
								   "if (!isArray(list)) return -1; "
								   "if (list.length > max) { list.length = max; return -2 - index; } "
								   "if (index >= list.length) return index; "
								   "step(list, list[index], index, memory.mallocBytes); "
								   "list[index](); "
								   "++index; "
								   "} }; })()";

const JSClass GlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Script objects standing for scene nodes: the node pointer sits in reserved
// slot 0. The object owns nothing, so it needs no finaliser.
const JSClass SceneNodeClass = {
	"vantorixSceneNode", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// Integers up to this magnitude are returned as script integers.
const s32 MaxScriptInteger = 1073741823;

// Longest logged error line, without the terminating zero.
const size_t MaxErrorText = 2047;

// JS_Init may run once per process; JS_ShutDown runs at exit.
bool initSpiderMonkey()
{
	static const bool initialised = [] {
		if (!JS_Init())
			return false;
		std::atexit([] { JS_ShutDown(); });
		// No single buffer may reach 2 GiB; the memory limit ends scripts
		// long before that anyway.
		JS::SetLargeArrayBuffersEnabled(false);
		return true;
	}();
	return initialised;
}

// The engine that owns this thread's context, if any.
CSpidermonkeyScriptEngine* LiveEngine = nullptr;

bool isValidUtf8(const std::string& text)
{
	size_t i = 0;
	const size_t n = text.size();
	while (i < n)
	{
		const u8 c = static_cast<u8>(text[i]);
		size_t extra;
		u32 codePoint;
		if (c < 0x80)
		{
			++i;
			continue;
		}
		else if ((c & 0xE0) == 0xC0)
		{
			extra = 1;
			codePoint = c & 0x1F;
		}
		else if ((c & 0xF0) == 0xE0)
		{
			extra = 2;
			codePoint = c & 0x0F;
		}
		else if ((c & 0xF8) == 0xF0)
		{
			extra = 3;
			codePoint = c & 0x07;
		}
		else
			return false;
		if (i + extra >= n)
			return false;
		for (size_t k = 1; k <= extra; ++k)
		{
			const u8 d = static_cast<u8>(text[i + k]);
			if ((d & 0xC0) != 0x80)
				return false;
			codePoint = (codePoint << 6) | (d & 0x3F);
		}
		static const u32 minimum[4] = {0, 0x80, 0x800, 0x10000};
		if (codePoint < minimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
			return false;
		i += extra + 1;
	}
	return true;
}

// Cuts a text to at most `limit` bytes without splitting a UTF-8 sequence.
void cutAtCharacter(std::string& text, size_t limit)
{
	if (text.size() <= limit)
		return;
	size_t end = limit;
	while (end > 0 && (static_cast<u8>(text[end]) & 0xC0) == 0x80)
		--end;
	text.resize(end);
}

// A number becomes an integer when it is a whole 32-bit value (allowing a
// tiny fractional error); everything else stays a float.
bool numberIsInteger(double value, s32& integer)
{
	if (!(value >= -2147483648.0 && value < 2147483648.0))
		return false;
	const double truncated = std::trunc(value);
	if (std::fabs(value - truncated) > 0.00000001)
		return false;
	const s32 candidate = static_cast<s32>(truncated);
	if (std::fabs(value - candidate) > 0.1)
		return false;
	integer = candidate;
	return true;
}

} // namespace

struct SNativeFunctions
{
	std::unique_ptr<JS::PersistentRootedObject> Function;
	NativeScriptFunction Native;
	std::string Name;
};

struct CSpidermonkeyScriptEngine::SScriptState
{
	explicit SScriptState(JSContext* cx)
		: Global(cx), MemoryInfo(cx), MallocBytesGetter(cx), ZoneMemoryInfo(cx), ListDriver(cx),
		  ListStep(cx), ListNameString(cx), X(cx), Y(cx), Z(cx), Vector3d(cx)
	{
	}

	JS::PersistentRootedObject Global;
	//! The engine's own view of its memory (its "gcBytes" and "mallocBytes"
	//! properties); never given to scripts.
	JS::PersistentRootedObject MemoryInfo;
	//! The getter of its "mallocBytes": what things hold outside the heap.
	JS::PersistentRootedObject MallocBytesGetter;
	//! MemoryInfo's "zone": the memory of the global's zone, where scripts'
	//! things live. Its "mallocBytes" only reads a counter, where the getter
	//! above adds up every zone.
	JS::PersistentRootedObject ZoneMemoryInfo;
	//! Calls the functions of a list one by one from script (a call into
	//! script from here costs several times a call from script), with
	//! ListStep between them; see ListDriverSource.
	JS::PersistentRootedObject ListDriver;
	JS::PersistentRootedObject ListStep;
	//! The name of the list called last, as text and as a script string.
	std::string ListName;
	JS::PersistentRootedString ListNameString;
	JS::Realm* OldRealm = nullptr;
	bool InRealm = false;
	//! Indexed by the number kept in each native function's reserved slot.
	std::vector<SNativeFunctions> Natives;

	//! The keys of a vector argument's coordinates, made once: looking a
	//! property up by its C name would atomise the name on every call.
	JS::PersistentRootedId X, Y, Z;
	//! The key of the global `vector3d`, which makes returned vectors.
	JS::PersistentRootedId Vector3d;
	//! Argument bags and attributes reused from one native call to the next.
	CScriptArgumentPool Arguments;
	//! UTF-8 form of the string argument being converted.
	std::vector<char> Text;
	//! The nodes still to visit while a node is validated.
	std::vector<const scene::ISceneNode*> PendingNodes;
};

// One script run (evaluation or call). The outermost run starts the time
// budget, looks at script memory before it starts, and clears a previous
// stop once it ends.
//
// Memory that earlier runs keep (in globals) counts for later runs. When it
// is still over the limit after a collection, the run starts all the same,
// but it may only use what is there: it is checked at every loop and call
// and stopped as soon as it takes more (beyond a small allowance for
// temporaries). A run that only reads, or lets go of what is kept
// (`kept = null`), gets through, so a document can recover; refusing every
// run would leave the engine unusable for good.
class CSpidermonkeyScriptEngine::CRunScope
{
public:
	explicit CRunScope(CSpidermonkeyScriptEngine& engine) : Engine(engine)
	{
		if (Engine.RunDepth++ == 0)
		{
			Engine.Stopped = false;
			Engine.Watchdog->arm(Engine.TimeBudgetMs);
			Engine.checkKeptMemory(Engine.memoryInUse(false));
		}
	}
	~CRunScope()
	{
		if (--Engine.RunDepth == 0)
		{
			Engine.Watchdog->disarm();
			Engine.LastRunStopped = Engine.Stopped;
			Engine.Stopped = false;
			Engine.KeptOverLimit = 0;
		}
	}
	CRunScope(const CRunScope&) = delete;
	CRunScope& operator=(const CRunScope&) = delete;

	//! Ends the run: the promise jobs it queued run now, when it is the
	//! outermost one.
	void finish()
	{
		if (Engine.RunDepth == 1)
			Engine.runPendingJobs();
	}

private:
	CSpidermonkeyScriptEngine& Engine;
};

CSpidermonkeyScriptEngine::CSpidermonkeyScriptEngine(
	OrvaneDevice* device, snd::ISoundEngine* soundEngine, bool registerNatives, bool printResults)
	: Device(device), SoundEngine(soundEngine), PrintResults(printResults)
{
	if (SoundEngine)
		SoundEngine->grab();

	if (LiveEngine)
	{
		log("Script engine: another script engine exists already; this one has no context.\n");
		return;
	}
	if (!initSpiderMonkey())
	{
		log("Script engine: SpiderMonkey could not be initialised.\n");
		return;
	}
	Context = JS_NewContext(MemoryLimitBytes);
	if (!Context)
	{
		log("Script engine: could not create the script context.\n");
		return;
	}
	LiveEngine = this;
	JS_SetNativeStackQuota(Context, StackQuotaBytes);
	JS_SetContextPrivate(Context, this);
	State = std::make_unique<SScriptState>(Context);
	if (!JS::InitSelfHostedCode(Context))
	{
		log("Script engine: could not create the script context.\n");
		destroyContext();
		return;
	}
	JS_AddInterruptCallback(Context, onInterrupt);
	Jobs = std::make_unique<CScriptJobQueue>(Context);

	JS::RealmOptions options;
	State->Global = JS_NewGlobalObject(Context, &GlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
	if (!State->Global)
	{
		log("Script engine: could not create the global object.\n");
		destroyContext();
		return;
	}
	State->OldRealm = JS::EnterRealm(Context, State->Global);
	State->InRealm = true;
	if (!JS::InitRealmStandardClasses(Context))
	{
		log("Script engine: could not create the standard classes.\n");
		destroyContext();
		return;
	}
	State->MemoryInfo = js::gc::NewMemoryInfoObject(Context);
	if (!State->MemoryInfo)
	{
		log("Script engine: could not create the script context.\n");
		destroyContext();
		return;
	}
	Watchdog = std::make_unique<CScriptWatchdog>(Context);

	JSString* x = JS_AtomizeAndPinString(Context, "x");
	JSString* y = JS_AtomizeAndPinString(Context, "y");
	JSString* z = JS_AtomizeAndPinString(Context, "z");
	JSString* vector3d = JS_AtomizeAndPinString(Context, "vector3d");
	if (!x || !y || !z || !vector3d || !findMallocBytesGetter())
	{
		log("Script engine: could not create the script context.\n");
		destroyContext();
		return;
	}
	State->X = JS::PropertyKey::fromPinnedString(x);
	State->Y = JS::PropertyKey::fromPinnedString(y);
	State->Z = JS::PropertyKey::fromPinnedString(z);
	State->Vector3d = JS::PropertyKey::fromPinnedString(vector3d);
	if (!makeListDriver())
	{
		log("Script engine: could not create the script context.\n");
		destroyContext();
		return;
	}

	if (registerNatives)
	{
		executeCode(VectorPrelude, "prelude");
		registerEngineScriptFunctions(this);
	}
}

CSpidermonkeyScriptEngine::~CSpidermonkeyScriptEngine()
{
	if (SceneManager)
		SceneManager->drop();
	if (SoundEngine)
		SoundEngine->drop();
	destroyContext();
}

void CSpidermonkeyScriptEngine::destroyContext()
{
	if (!Context)
		return;
	// The watchdog's thread must not reach a dead context.
	Watchdog.reset();
	Jobs.reset();
	if (State)
	{
		State->Natives.clear();
		State->Arguments.clear();
		if (State->InRealm)
			JS::LeaveRealm(Context, State->OldRealm);
		State.reset();
	}
	JS_DestroyContext(Context);
	Context = nullptr;
	if (LiveEngine == this)
		LiveEngine = nullptr;
}

void CSpidermonkeyScriptEngine::setSceneManager(scene::ISceneManager* manager)
{
	if (manager)
		manager->grab();
	if (SceneManager)
		SceneManager->drop();
	SceneManager = manager;
}

scene::ISceneManager* CSpidermonkeyScriptEngine::getSceneManager()
{
	if (SceneManager)
		return SceneManager;
	return Device ? Device->getSceneManager() : nullptr;
}

bool CSpidermonkeyScriptEngine::executeCode(const c8* code, const c8* fileName)
{
	if (!Context || !code || Stopped)
		return false;
	if (!fileName)
		fileName = "script";
	std::string source;
	if (!CLegacyScriptTransform::rewrite(code, source))
		source = code;
	return evaluate(source, fileName);
}

bool CSpidermonkeyScriptEngine::evaluate(const std::string& source, const c8* fileName)
{
	CRunScope run(*this);
	JSContext* cx = Context;
	JS::CompileOptions options(cx);
	options.setFileAndLine(fileName, 1);
	JS::RootedValue result(cx);
	bool ok = false;
	if (isValidUtf8(source))
	{
		JS::SourceText<mozilla::Utf8Unit> text;
		ok = text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) &&
			JS::Evaluate(cx, options, text, &result);
	}
	else
	{
		// Older documents may carry scripts in a single-byte encoding: read
		// every byte as the character of the same number.
		std::u16string wide(source.size(), u'\0');
		for (size_t i = 0; i < source.size(); ++i)
			wide[i] = static_cast<u8>(source[i]);
		JS::SourceText<char16_t> text;
		ok = text.init(cx, wide.data(), wide.size(), JS::SourceOwnership::Borrowed) &&
			JS::Evaluate(cx, options, text, &result);
	}
	if (!ok)
	{
		reportFailure(fileName);
		collectAfterFailure();
		run.finish();
		return false;
	}
	if (PrintResults && !result.isNullOrUndefined())
	{
		JS::RootedString string(cx, JS::ToString(cx, result));
		JS::UniqueChars text = string ? JS_EncodeStringToUTF8(cx, string) : nullptr;
		if (text)
			log((std::string(text.get()) + "\n").c_str());
		JS_ClearPendingException(cx);
	}
	run.finish();
	return true;
}

bool CSpidermonkeyScriptEngine::executeFile(io::IReadFile* file)
{
	if (!file || !Context)
		return false;
	const s32 size = file->getSize();
	if (size < 0)
		return false;
	std::string buffer(static_cast<size_t>(size), '\0');
	if (size > 0 && file->read(buffer.data(), size) < size)
	{
		logError(file->getFileName(), 0, "the script file could not be read");
		return false;
	}
	return executeCode(buffer.c_str(), file->getFileName());
}

bool CSpidermonkeyScriptEngine::executeFile(const c8* fileName)
{
	if (!fileName || !Device || !Device->getFileSystem())
		return false;
	io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(fileName);
	if (!file)
		return false;
	const bool ok = executeFile(file);
	file->drop();
	return ok;
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name)
{
	return callFunctionWith(name, false, 0);
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name, s32 argument)
{
	return callFunctionWith(name, true, argument);
}

bool CSpidermonkeyScriptEngine::callFunctionWith(const c8* name, bool withArgument, s32 argument)
{
	if (!Context || !name || Stopped)
		return false;
	CRunScope run(*this);
	JSContext* cx = Context;
	JS::RootedObject global(cx, State->Global);
	JS::RootedValue function(cx);
	if (!JS_GetProperty(cx, global, name, &function))
	{
		reportFailure("script");
		return false;
	}
	if (!function.isObject() || !JS::IsCallable(&function.toObject()))
	{
		logError("script", 0, ("TypeError: " + std::string(name) + " is not a function").c_str());
		return false;
	}
	JS::RootedValue result(cx);
	bool ok;
	if (withArgument)
	{
		JS::RootedValueArray<1> arguments(cx);
		arguments[0].setInt32(argument);
		ok = JS_CallFunctionValue(cx, global, function, arguments, &result);
	}
	else
		ok = JS_CallFunctionValue(cx, global, function, JS::HandleValueArray::empty(), &result);
	if (!ok)
	{
		reportFailure("script");
		collectAfterFailure();
	}
	run.finish();
	return ok;
}

struct CSpidermonkeyScriptEngine::SListCall
{
	explicit SListCall(JSContext* cx) : List(cx), Function(cx) {}
	JS::RootedObject List;
	JS::RootedValue Function;
	//! The list's global name.
	const c8* Name = nullptr;
	u32 Index = 0;
	//! A function of the list was started in the current run.
	bool Started = false;
};

bool CSpidermonkeyScriptEngine::makeListDriver()
{
	JSContext* cx = Context;
	JS::CompileOptions options(cx);
	options.setFileAndLine("script", 0);
	JS::SourceText<mozilla::Utf8Unit> text;
	JS::RootedValue driver(cx);
	if (!text.init(cx, ListDriverSource, std::strlen(ListDriverSource), JS::SourceOwnership::Borrowed) ||
		!JS::Evaluate(cx, options, text, &driver) || !driver.isObject())
	{
		JS_ClearPendingException(cx);
		return false;
	}
	State->ListDriver = &driver.toObject();
	JSFunction* step = JS_NewFunction(cx, listStep, 3, 0, "step");
	if (!step)
	{
		JS_ClearPendingException(cx);
		return false;
	}
	State->ListStep = JS_GetFunctionObject(step);
	return true;
}

bool CSpidermonkeyScriptEngine::callFunctionList(const c8* arrayName, u32 maxLength)
{
	if (!Context || !arrayName || Stopped)
		return false;
	JSContext* cx = Context;
	// The player calls the same list every frame: its name is made a
	// script string once.
	if (!State->ListNameString || State->ListName != arrayName)
	{
		State->ListNameString = JS_AtomizeString(cx, arrayName);
		if (!State->ListNameString)
		{
			reportFailure("script");
			return false;
		}
		State->ListName = arrayName;
	}
	JS::RootedString name(cx, State->ListNameString);
	SListCall call(cx);
	call.Name = arrayName;
	SListCall* outerList = CurrentList;
	CurrentList = &call;
	JS::RootedValue driver(cx, JS::ObjectValue(*State->ListDriver));
	JS::RootedValueArray<6> arguments(cx);
	JS::RootedValue result(cx);
	bool ok = true;
	bool done = false;
	u32 index = 0;
	while (!done)
	{
		// The driver starts as an outermost run; its step ends each
		// function's run and starts the next. A stopped run ends here, and
		// the driver goes on after the stopped function in a new one.
		CRunScope run(*this);
		call.Started = false;
		arguments[0].setObject(*State->Global);
		arguments[1].setString(name);
		arguments[2].setNumber(index);
		arguments[3].setNumber(maxLength);
		arguments[4].setObject(*State->ListStep);
		arguments[5].setObject(*State->ZoneMemoryInfo);
		if (JS_CallFunctionValue(cx, nullptr, driver, arguments, &result) && result.isNumber())
		{
			const double end = result.toNumber();
			run.finish();
			if (end <= -2)
			{
				// Cut to its longest length: go on where the driver was.
				index = static_cast<u32>(-end - 2);
				if (!ListCutLogged)
				{
					ListCutLogged = true;
					char message[160];
					std::snprintf(message, sizeof(message),
						"%s holds more than %u functions; the newest are dropped", arrayName, maxLength);
					logError("script", 0, message);
				}
				continue;
			}
			ok = ok && end >= 0;
			done = true;
		}
		else if (Stopped && call.Started)
		{
			// The next function has moved into the stopped one's place.
			removeStoppedListEntry(call.List, call.Function, arrayName);
			index = call.Index;
			ok = false;
			// Called from a native, the stop ends the run of the caller too.
			done = RunDepth > 1;
		}
		else
		{
			// An error ends the calls of this list, as it ends a script loop.
			if (!Stopped)
			{
				reportFailure("script");
				collectAfterFailure();
				run.finish();
			}
			ok = false;
			done = true;
		}
	}
	CurrentList = outerList;
	return ok;
}

bool CSpidermonkeyScriptEngine::listStep(JSContext* context, unsigned argc, JS::Value* vp)
{
	JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
	auto* engine = static_cast<CSpidermonkeyScriptEngine*>(JS_GetContextPrivate(context));
	if (!engine || !engine->CurrentList || argc < 4 || !args[0].isObject() || !args[2].isNumber() ||
		!args[3].isNumber())
	{
		JS_ReportErrorASCII(context, "function list step out of place");
		return false;
	}
	if (engine->Stopped)
		return false;
	SListCall& call = *engine->CurrentList;
	// Nested lists (called from a native) share the run of their caller.
	if (call.Started && engine->RunDepth == 1)
		engine->nextListRun(args[3].toNumber());
	call.List = &args[0].toObject();
	call.Function = args[1];
	call.Index = static_cast<u32>(args[2].toNumber());
	call.Started = true;
	args.rval().setUndefined();
	if (!call.Function.isObject() || !JS::IsCallable(&call.Function.toObject()))
	{
		// Named by the list and the place in it, not the driver's code.
		const std::string place = std::string(call.Name) + "[" + std::to_string(call.Index) + "]";
		JS_ReportErrorNumberUTF8(context, js::GetErrorMessage, nullptr, JSMSG_NOT_FUNCTION, place.c_str());
		return false;
	}
	return true;
}

void CSpidermonkeyScriptEngine::nextListRun(double mallocBytes)
{
	// The run of the function before ends as CRunScope ends a run: the
	// promise jobs it queued run within its budget first.
	if (!Jobs->empty())
		runPendingJobs();
	LastRunStopped = Stopped;
	Stopped = false;
	KeptOverLimit = 0;
	Watchdog->rearm(TimeBudgetMs);
	// The zone of the scripts' things only: the runtime's totals take a lock
	// and add up every zone, which costs more than a frame function.
	checkKeptMemory(static_cast<double>(js::GetGCHeapUsageForObjectZone(State->Global)) + mallocBytes);
}

void CSpidermonkeyScriptEngine::checkKeptMemory(double inUse)
{
	if (inUse <= MemoryLimitBytes)
		return;
	// What earlier runs left behind may be garbage by now.
	JS_GC(Context);
	const double kept = memoryInUse(true);
	if (kept > MemoryLimitBytes)
	{
		KeptOverLimit = kept;
		JS_RequestInterruptCallback(Context);
	}
}

void CSpidermonkeyScriptEngine::removeStoppedListEntry(
	JS::HandleObject list, JS::HandleValue function, const c8* arrayName)
{
	// The list may have changed while the function ran: take out its first
	// place in it, as unregistering it would.
	JSContext* cx = Context;
	JS_ClearPendingException(cx);
	uint32_t length = 0;
	JS::RootedValue entry(cx);
	bool found = false;
	if (JS::GetArrayLength(cx, list, &length))
	{
		for (uint32_t i = 0; i < length; ++i)
		{
			if (!JS_GetElement(cx, list, i, &entry))
				break;
			if (!found)
			{
				found = entry == function;
				continue;
			}
			if (!JS_SetElement(cx, list, i - 1, entry))
				break;
		}
		if (found)
			found = JS::SetArrayLength(cx, list, length - 1);
	}
	JS_ClearPendingException(cx);

	// Named by its function name and where it was written.
	std::string name = "an anonymous function";
	const c8* file = "script";
	u32 line = 0;
	JSFunction* fun = function.isObject() ? JS_GetObjectFunction(&function.toObject()) : nullptr;
	if (fun)
	{
		if (JSString* id = JS_GetFunctionDisplayId(fun))
			if (JS::UniqueChars text = JS_EncodeStringToUTF8(cx, JS::RootedString(cx, id)))
				name = std::string("function ") + text.get();
		JS::RootedFunction rooted(cx, fun);
		if (JSScript* script = JS_GetFunctionScript(cx, rooted))
		{
			if (JS_GetScriptFilename(script))
				file = JS_GetScriptFilename(script);
			line = JS_GetScriptBaseLineNumber(cx, script);
		}
	}
	JS_ClearPendingException(cx);
	logError(file, line,
		(name + (found ? " was stopped and is taken out of " : " was stopped; it could not be taken out of ") +
			arrayName)
			.c_str());
}

void CSpidermonkeyScriptEngine::runPendingJobs()
{
	// Each job may queue further ones, which run in the same pass; a stop
	// (time or memory) drops the rest.
	JSContext* cx = Context;
	JS::RootedObject job(cx);
	JS::RootedValue result(cx);
	while (!Stopped && Jobs->take(&job))
	{
		if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &result))
		{
			if (Stopped)
				break;
			reportFailure("script");
		}
	}
	Jobs->clear();
	JS_ClearPendingException(cx);
	// Objects kept alive for weak references during the run may go now.
	JS::ClearKeptObjects(cx);
}

void CSpidermonkeyScriptEngine::stopRun(const c8* reason)
{
	if (Stopped)
		return;
	Stopped = true;
	JS::AutoFilename file;
	unsigned line = 0;
	const c8* fileName = "script";
	if (JS::DescribeScriptedCaller(Context, &file, &line) && file.get())
		fileName = file.get();
	logError(fileName, line, reason);
}

double CSpidermonkeyScriptEngine::memoryInUse(bool countNursery)
{
	JSContext* cx = Context;
	if (countNursery)
	{
		// Young things keep their contents out of the counts until they are
		// moved out of the nursery: move them now.
		JS::AutoDisableGenerationalGC tenure(cx);
	}
	// The collected heap's size is a GC parameter; what things hold outside
	// it only the memory object's getter tells, called without looking it
	// up (every list function's run starts with this).
	double total = JS_GetGCParameter(cx, JSGC_BYTES);
	JS::RootedObject info(cx, State->MemoryInfo);
	JS::RootedValue getter(cx, JS::ObjectValue(*State->MallocBytesGetter));
	JS::RootedValue value(cx);
	if (JS::Call(cx, info, getter, JS::HandleValueArray::empty(), &value) && value.isNumber())
		total += value.toNumber();
	JS_ClearPendingException(cx);
	return total;
}

namespace
{
// The getter of an object's own accessor property, null when there is none.
JSObject* findGetter(JSContext* cx, JS::HandleObject object, const c8* name)
{
	JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
	if (!JS_GetOwnPropertyDescriptor(cx, object, name, &descriptor) || descriptor.isNothing() ||
		!descriptor->hasGetter())
	{
		JS_ClearPendingException(cx);
		return nullptr;
	}
	return descriptor->getter();
}
} // namespace

bool CSpidermonkeyScriptEngine::findMallocBytesGetter()
{
	JSContext* cx = Context;
	JS::RootedObject info(cx, State->MemoryInfo);
	JS::RootedValue zone(cx);
	if (!JS_GetProperty(cx, info, "zone", &zone) || !zone.isObject())
	{
		JS_ClearPendingException(cx);
		return false;
	}
	JS::RootedObject zoneInfo(cx, &zone.toObject());
	State->MallocBytesGetter = findGetter(cx, info, "mallocBytes");
	State->ZoneMemoryInfo = zoneInfo;
	// The list driver reads the zone's "mallocBytes".
	return State->MallocBytesGetter && findGetter(cx, zoneInfo, "mallocBytes");
}

bool CSpidermonkeyScriptEngine::checkMemory()
{
	const double inUse = memoryInUse(true);
	if (KeptOverLimit > 0)
	{
		// A run that started over the limit: it may use what is kept, but
		// not take more. It is checked again at its next loop or call.
		if (inUse <= KeptOverLimit + OverLimitAllowanceBytes)
		{
			JS_RequestInterruptCallback(Context);
			return true;
		}
	}
	else if (inUse <= MemoryLimitBytes)
		return true;
	char message[96];
	std::snprintf(message, sizeof(message), "out of memory: scripts may use at most %u MiB", MemoryLimitBytes >> 20);
	stopRun(message);
	return false;
}

bool CSpidermonkeyScriptEngine::registerFunction(
	NativeScriptFunction native, const c8* name, s32 extra1, s32 extra2)
{
	(void)extra1;
	(void)extra2;
	if (!Context || !name)
		return false;
	JSContext* cx = Context;
	JS::RootedObject global(cx, State->Global);
	JSFunction* function = js::NewFunctionWithReserved(cx, dispatch, 0, 0, name);
	if (!function)
	{
		reportFailure("script");
		return false;
	}
	JS::RootedObject functionObject(cx, JS_GetFunctionObject(function));
	const s32 index = static_cast<s32>(State->Natives.size());
	js::SetFunctionNativeReserved(functionObject, 0, JS::Int32Value(index));
	if (!JS_DefineProperty(cx, global, name, functionObject, 0))
	{
		reportFailure("script");
		return false;
	}
	SNativeFunctions entry;
	entry.Function = std::make_unique<JS::PersistentRootedObject>(cx, functionObject);
	entry.Native = native;
	entry.Name = name;
	State->Natives.push_back(std::move(entry));
	return true;
}

std::vector<std::string> CSpidermonkeyScriptEngine::getRegisteredFunctionNames() const
{
	std::vector<std::string> names;
	if (!State)
		return names;
	for (const SNativeFunctions& entry : State->Natives)
		if (std::find(names.begin(), names.end(), entry.Name) == names.end())
			names.push_back(entry.Name);
	return names;
}

bool CSpidermonkeyScriptEngine::dispatch(JSContext* context, unsigned argc, JS::Value* vp)
{
	JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
	auto* engine = static_cast<CSpidermonkeyScriptEngine*>(JS_GetContextPrivate(context));
	return engine && engine->dispatchNative(args);
}

bool CSpidermonkeyScriptEngine::dispatchNative(JS::CallArgs& args)
{
	JSContext* cx = Context;
	if (Stopped)
		return false;
	// An object, undefined or null this needs no work (the latter two stand
	// for the global object); only a primitive this has to be boxed, which
	// may fail.
	const JS::Value& thisValue = args.thisv();
	if (!thisValue.isObject() && !thisValue.isNullOrUndefined())
	{
		JS::RootedObject thisObject(cx);
		if (!args.computeThis(cx, &thisObject) || !thisObject)
			return false;
	}

	// The function's reserved slot names its table entry; the entry must
	// still hold this very function.
	SNativeFunctions* entry = nullptr;
	const JS::Value& slot = js::GetFunctionNativeReserved(&args.callee(), 0);
	if (slot.isInt32() && slot.toInt32() >= 0 && static_cast<size_t>(slot.toInt32()) < State->Natives.size())
	{
		SNativeFunctions& candidate = State->Natives[static_cast<size_t>(slot.toInt32())];
		if (candidate.Function->get() == &args.callee())
			entry = &candidate;
	}
	if (!entry || !entry->Native)
	{
		JS_ReportErrorASCII(cx, "native function without an implementation");
		return false;
	}

	JS::CallArgs* outerCall = CurrentCall;
	args.rval().setUndefined();
	CurrentCall = &args;
	++NativeDepth;
	entry->Native(this);
	--NativeDepth;
	CurrentCall = outerCall;

	if (Stopped)
		return false;
	return !JS_IsExceptionPending(cx);
}

bool CSpidermonkeyScriptEngine::onInterrupt(JSContext* context)
{
	auto* engine = static_cast<CSpidermonkeyScriptEngine*>(JS_GetContextPrivate(context));
	if (!engine || !engine->Watchdog)
		return true;
	if (engine->Stopped)
		return false;
	if (engine->Watchdog->hasFired())
	{
		char message[96];
		std::snprintf(message, sizeof(message), "script stopped after running for %u ms", engine->TimeBudgetMs);
		engine->stopRun(message);
		return false;
	}
	// The watchdog interrupts running scripts regularly for this check.
	return engine->RunDepth == 0 || engine->checkMemory();
}

void CSpidermonkeyScriptEngine::reportFailure(const c8* fileName)
{
	JSContext* cx = Context;
	if (!JS_IsExceptionPending(cx))
	{
		// Ended without an exception: stopped at its time budget (already
		// logged) or terminated by the engine.
		if (!Stopped)
			logError(fileName, 0, "script terminated");
		return;
	}
	JS::ExceptionStack exception(cx);
	if (!JS::StealPendingExceptionStack(cx, &exception))
	{
		JS_ClearPendingException(cx);
		logError(fileName, 0, "unknown error");
		return;
	}
	JS::ErrorReportBuilder report(cx);
	if (!report.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects))
	{
		JS_ClearPendingException(cx);
		logError(fileName, 0, "out of memory");
		return;
	}
	JS_ClearPendingException(cx);
	const JSErrorReport* details = report.report();
	const c8* file = details && details->filename ? details->filename : fileName;
	const u32 line = details ? details->lineno : 0;
	// An error object reads as the engine prints it, with its type first
	// ("ReferenceError: x is not defined"), so that an author can tell a
	// syntax error from a missing function. Any other thrown value keeps the
	// report's "uncaught exception: ..." text.
	const c8* message = nullptr;
	if (exception.exception().isObject() && report.toStringResult())
	{
		JS::RootedObject thrown(cx, &exception.exception().toObject());
		if (JS_ErrorFromException(cx, thrown))
			message = report.toStringResult().c_str();
	}
	if (!message && details && details->message())
		message = details->message().c_str();
	if (!message)
		message = report.toStringResult() ? report.toStringResult().c_str() : "unknown error";
	logError(file, line, message);
}

void CSpidermonkeyScriptEngine::collectAfterFailure()
{
	// A failed outermost run may have been a runaway allocation: give its
	// garbage back now, so the next script does not start at the heap limit.
	if (RunDepth == 1)
		JS_GC(Context);
}

void CSpidermonkeyScriptEngine::logError(const c8* fileName, u32 line, const c8* message)
{
	const int length = std::snprintf(nullptr, 0, "%s:%u:%s\n", fileName ? fileName : "script", line, message);
	if (length < 0)
		return;
	std::string text(static_cast<size_t>(length) + 1, '\0');
	std::snprintf(text.data(), text.size(), "%s:%u:%s\n", fileName ? fileName : "script", line, message);
	text.resize(static_cast<size_t>(length));
	cutAtCharacter(text, MaxErrorText);
	log(text.c_str());
}

void CSpidermonkeyScriptEngine::log(const c8* text)
{
	if (Device && Device->getLogger())
		Device->getLogger()->log(text, ELL_INFORMATION);
	else
		os::Printer::log(text, ELL_INFORMATION);
}

bool CSpidermonkeyScriptEngine::readVector(JS::HandleObject object, JS::HandleValue receiver, core::vector3df& out)
{
	// One coordinate after the other, so that getters run in the order x, y,
	// z; a missing or undefined coordinate counts as 0. This is
	// JS_GetPropertyById, with the argument itself as the receiver instead of
	// a receiver rooted anew for every coordinate.
	JSContext* cx = Context;
	JS::RootedValue value(cx);
	const JS::PersistentRootedId* const keys[3] = {&State->X, &State->Y, &State->Z};
	f32* const coordinates[3] = {&out.X, &out.Y, &out.Z};
	for (u32 i = 0; i < 3; ++i)
	{
		if (!JS_ForwardGetPropertyTo(cx, object, *keys[i], receiver, &value))
			return false;
		double number = 0.0;
		if (!value.isUndefined() && !JS::ToNumber(cx, value, &number))
			return false;
		*coordinates[i] = static_cast<f32>(number);
	}
	return true;
}

bool CSpidermonkeyScriptEngine::convertString(JSString* string, io::CAttributes* bag, u32 index)
{
	CScriptArgumentPool& pool = State->Arguments;
	std::vector<char>& text = State->Text;
	if (JS::StringHasLatin1Chars(string))
	{
		// Most texts: single-byte characters, often plain ASCII, which is
		// its own UTF-8. The characters are only read while nothing can
		// collect garbage.
		JSLinearString* linear = JS::StringToLinearString(Context, string);
		if (!linear)
			return false;
		JS::AutoCheckCannotGC noGC;
		const JS::Latin1Char* chars = JS::GetLatin1LinearStringChars(noGC, linear);
		const size_t length = JS::GetLinearStringLength(linear);
		// Plain ASCII up to the end or up to a zero character, which ends
		// the text.
		size_t ascii = 0;
		while (ascii < length && static_cast<u8>(chars[ascii] - 1) < 0x7F)
			++ascii;
		if (ascii == length || chars[ascii] == 0)
		{
			pool.setString(bag, index, reinterpret_cast<const c8*>(chars), ascii);
			return true;
		}
		if (text.size() < 2 * length)
			text.resize(2 * length);
		size_t written = 0;
		for (size_t i = 0; i < length; ++i)
		{
			const JS::Latin1Char c = chars[i];
			if (c == 0)
				break;
			if (c < 0x80)
				text[written++] = static_cast<char>(c);
			else
			{
				text[written++] = static_cast<char>(0xC0 | (c >> 6));
				text[written++] = static_cast<char>(0x80 | (c & 0x3F));
			}
		}
		pool.setString(bag, index, text.data(), written);
		return true;
	}
	// Two-byte texts: at most 3 bytes per UTF-16 unit; lone surrogates become
	// U+FFFD.
	const size_t needed = JS::GetStringLength(string) * 3;
	if (text.size() < needed)
		text.resize(needed);
	const auto done =
		JS_EncodeStringToUTF8BufferPartial(Context, string, mozilla::Span<char>(text.data(), text.size()));
	if (!done)
	{
		JS_ReportOutOfMemory(Context);
		return false;
	}
	size_t written = mozilla::Get<1>(*done);
	if (const void* zero = std::memchr(text.data(), 0, written))
		written = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
	pool.setString(bag, index, text.data(), written);
	return true;
}

bool CSpidermonkeyScriptEngine::convertArgument(JS::HandleValue value, io::CAttributes* bag, u32 index)
{
	CScriptArgumentPool& pool = State->Arguments;
	if (value.isNumber())
	{
		s32 integer = 0;
		if (value.isInt32())
			pool.setInt(bag, index, value.toInt32());
		else if (numberIsInteger(value.toDouble(), integer))
			pool.setInt(bag, index, integer);
		else
			pool.setFloat(bag, index, static_cast<f32>(value.toDouble()));
		return true;
	}
	if (value.isString())
		return convertString(value.toString(), bag, index);
	if (value.isObject())
	{
		JSContext* cx = Context;
		JS::RootedObject object(cx, &value.toObject());
		if (JS::GetClass(object) == &SceneNodeClass)
		{
			pool.setUserPointer(bag, index, JS::GetMaybePtrFromReservedSlot<scene::ISceneNode>(object, 0));
			return true;
		}
		if (JS::IsCallable(object))
		{
			pool.setInt(bag, index, 0);
			return true;
		}
		core::vector3df v;
		if (!readVector(object, value, v))
			return false;
		pool.setVector3d(bag, index, v);
		return true;
	}
	if (value.isBoolean())
	{
		pool.setBool(bag, index, value.toBoolean());
		return true;
	}
	// undefined, null, symbols and big integers.
	pool.setInt(bag, index, 0);
	return true;
}

io::IAttributes* CSpidermonkeyScriptEngine::getCallArguments()
{
	if (!CurrentCall)
		return new io::CAttributes();
	// Filled in the bag of this call's depth; converting a vector may run
	// script getters, whose native calls use deeper bags.
	CScriptArgumentPool& pool = State->Arguments;
	io::CAttributes* bag = pool.takeBag(NativeDepth - 1);
	JS::CallArgs& args = *CurrentCall;
	const u32 count = args.length();
	for (u32 i = 0; i < count; ++i)
	{
		if (!convertArgument(args[i], bag, i))
		{
			// An object's coordinates could not be read: the exception ends
			// the native call; this and the remaining arguments count as 0.
			for (u32 k = i; k < count; ++k)
				pool.setInt(bag, k, 0);
			break;
		}
	}
	pool.finish(bag, count);
	return bag;
}

void CSpidermonkeyScriptEngine::setReturnVector(f32 x, f32 y, f32 z)
{
	if (!CurrentCall)
		return;
	JSContext* cx = Context;
	// The coordinates go through six decimals, as scripts have always seen
	// them. A multiple of 1/64 has at most six decimals (1/64 = 0.015625),
	// so the text holds it exactly and reads back as the same number: only
	// other values need the round trip.
	auto sixDecimals = [](f32 value) {
		const double exact = static_cast<double>(value);
		if (std::floor(exact * 64.0) == exact * 64.0)
			return exact;
		char text[64];
		std::snprintf(text, sizeof(text), "%0.6f", exact);
		return std::strtod(text, nullptr);
	};
	JS::RootedObject global(cx, State->Global);
	JS::RootedValue constructor(cx);
	if (!JS_GetPropertyById(cx, global, State->Vector3d, &constructor))
		return;
	JS::RootedValueArray<3> arguments(cx);
	arguments[0].setNumber(sixDecimals(x));
	arguments[1].setNumber(sixDecimals(y));
	arguments[2].setNumber(sixDecimals(z));
	JS::RootedObject vector(cx);
	if (!JS::Construct(cx, constructor, arguments, &vector))
		return; // the pending exception ends the native call
	CurrentCall->rval().setObject(*vector);
}

void CSpidermonkeyScriptEngine::setReturnInt(s32 value)
{
	if (!CurrentCall)
		return;
	if (value >= -MaxScriptInteger && value <= MaxScriptInteger)
		CurrentCall->rval().setInt32(value);
	else
		CurrentCall->rval().setDouble(static_cast<double>(value));
}

void CSpidermonkeyScriptEngine::setReturnBool(bool value)
{
	if (CurrentCall)
		CurrentCall->rval().setBoolean(value);
}

void CSpidermonkeyScriptEngine::setReturnFloat(f32 value)
{
	if (CurrentCall)
		CurrentCall->rval().set(JS::NumberValue(static_cast<double>(value)));
}

void CSpidermonkeyScriptEngine::setReturnString(const c8* text)
{
	if (!CurrentCall)
		return;
	JSContext* cx = Context;
	if (!text)
		text = "";
	const size_t length = std::strlen(text);
	JSString* string = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(text, length));
	if (!string)
	{
		// Not UTF-8: take the bytes as single-byte characters.
		JS_ClearPendingException(cx);
		string = JS_NewStringCopyN(cx, text, length);
	}
	if (string)
		CurrentCall->rval().setString(string);
}

void CSpidermonkeyScriptEngine::setReturnWideString(const c16* text)
{
	if (!CurrentCall)
		return;
	if (!text)
		text = u"";
	size_t length = 0;
	while (text[length])
		++length;
	// The UTF-16 text becomes the script string directly, so no character is
	// lost on the way.
	JSString* string = JS_NewUCStringCopyN(Context, text, length);
	if (string)
		CurrentCall->rval().setString(string);
}

void CSpidermonkeyScriptEngine::setReturnSceneNode(scene::ISceneNode* node)
{
	if (!CurrentCall)
		return;
	JSContext* cx = Context;
	JS::RootedObject object(cx, JS_NewObject(cx, &SceneNodeClass));
	if (!object)
		return;
	JS::SetReservedSlot(object, 0, JS::PrivateValue(static_cast<void*>(node)));
	CurrentCall->rval().setObject(*object);
}

bool CSpidermonkeyScriptEngine::isSceneNodeValid(const scene::ISceneNode* node)
{
	scene::ISceneManager* manager = getSceneManager();
	if (!node || !State || !manager || !manager->getRoot())
		return false;
	// Compares pointers only: a node that is gone is never dereferenced.
	// The walk's stack is kept from one call to the next.
	std::vector<const scene::ISceneNode*>& pending = State->PendingNodes;
	pending.assign(1, manager->getRoot());
	while (!pending.empty())
	{
		const scene::ISceneNode* current = pending.back();
		pending.pop_back();
		if (current == node)
			return true;
		const core::array<scene::ISceneNode*>& children = current->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			pending.push_back(children[i]);
	}
	return false;
}
} // namespace orv::script
