// Shared by the attribute tests: a logger that keeps what it is given, and a
// stand-in for the video driver's texture lookup that counts references.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ILogger.h"
#include "engine/core/orvString.h"
#include "engine/io/ITextureAttributeResolver.h"

namespace orv::test
{
//! Installs itself as the process-wide logger for its lifetime.
class CapturingLogger : public ILogger
{
public:
	CapturingLogger() { os::Printer::setLogger(this); }
	~CapturingLogger() override { os::Printer::setLogger(nullptr); }

	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c16* text, ELOG_LEVEL level) override { add(core::utf16ToUtf8(text), level); }
	void log(const c16* text, const c16* hint, ELOG_LEVEL level) override
	{
		add(core::utf16ToUtf8(text) + ": " + core::utf16ToUtf8(hint), level);
	}
	void log(const c8* text, const c8* hint, ELOG_LEVEL level) override
	{
		add(std::string(text) + ": " + hint, level);
	}
	void log(const c8* text, ELOG_LEVEL level) override { add(text, level); }

	int errorCount() const
	{
		int n = 0;
		for (const auto& m : Messages)
			n += m.second == ELL_ERROR;
		return n;
	}
	std::string allText() const
	{
		std::string s;
		for (const auto& m : Messages)
			s += m.first + "\n";
		return s;
	}

	std::vector<std::pair<std::string, ELOG_LEVEL>> Messages;

private:
	void add(std::string text, ELOG_LEVEL level) { Messages.emplace_back(std::move(text), level); }
};

//! Textures and drivers are opaque handles here: a texture is one of the
//! entries of `Textures`, the driver any non-null pointer. Loading a name
//! that is not in `Loadable` fails.
class FakeTextureResolver : public io::ITextureAttributeResolver
{
public:
	struct Texture
	{
		std::string Name;
		int References = 1;
	};

	FakeTextureResolver() { io::setTextureAttributeResolver(this); }
	~FakeTextureResolver() override
	{
		io::setTextureAttributeResolver(nullptr);
		for (Texture* t : Textures)
			delete t;
	}

	static video::ITexture* handle(Texture* t) { return reinterpret_cast<video::ITexture*>(t); }
	static Texture* of(video::ITexture* t) { return reinterpret_cast<Texture*>(t); }
	static video::IVideoDriver* driver() { return reinterpret_cast<video::IVideoDriver*>(&DriverToken); }

	Texture* add(const std::string& name)
	{
		Textures.push_back(new Texture{name});
		return Textures.back();
	}

	video::ITexture* getTexture(video::IVideoDriver* d, const c8* name) override
	{
		++Lookups;
		for (Texture* t : Textures)
			if (t->Name == name)
				return handle(t);
		for (const std::string& l : Loadable)
			if (l == name)
				return handle(add(name));
		return nullptr;
	}
	core::stringc getTextureBaseFolder(video::IVideoDriver*) override { return BaseFolder; }
	core::stringc getTextureName(video::ITexture* t) override { return of(t)->Name; }
	void grabTexture(video::ITexture* t) override { ++of(t)->References; }
	void dropTexture(video::ITexture* t) override { --of(t)->References; }
	void grabDriver(video::IVideoDriver*) override { ++DriverReferences; }
	void dropDriver(video::IVideoDriver*) override { --DriverReferences; }

	std::vector<Texture*> Textures;
	std::vector<std::string> Loadable;
	std::string BaseFolder;
	int DriverReferences = 1;
	int Lookups = 0;

private:
	static inline int DriverToken = 0;
};
} // namespace orv::test
