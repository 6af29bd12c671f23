// Setting and getting float attributes by name in a bag of 30 entries, against
// the same number of operations on a std::unordered_map<std::string, float>.
// Each benchmark iteration does 1,000,000 sets and 1,000,000 gets; the ratio
// of the two times is the figure to watch (bags are touched by every script
// property call).
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/io/CAttributes.h"

namespace
{
constexpr int kOperations = 1000000;

// Names of the kind nodes and behaviours use, of mixed lengths.
const std::vector<std::string>& names()
{
	static const std::vector<std::string> list = {"Name", "Id", "Position", "Rotation", "Scale", "Visible",
		"AutomaticCulling", "DebugDataVisible", "IsDebugObject", "ReadOnlyMaterials", "Mesh", "Speed", "Radius",
		"Gravity", "JumpSpeed", "Ellipsoid", "Translation", "Texture", "Color", "Alpha", "FrameStart", "FrameEnd",
		"AnimationSpeed", "Looping", "Shadow", "Light", "Range", "Intensity", "Width", "Height"};
	return list;
}

void BM_AttributesSetGetFloatByName(benchmark::State& state)
{
	orv::io::CAttributes bag;
	std::vector<const char*> keys;
	for (const std::string& n : names())
	{
		bag.addFloat(n.c_str(), 0.f);
		keys.push_back(n.c_str());
	}
	const size_t count = keys.size();
	for (auto _ : state)
	{
		float sum = 0.f;
		for (int i = 0; i < kOperations; ++i)
		{
			const char* key = keys[static_cast<size_t>(i) % count];
			bag.setAttribute(key, static_cast<float>(i));
			sum += bag.getAttributeAsFloat(key);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_AttributesSetGetFloatByName)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapSetGetFloatByName(benchmark::State& state)
{
	std::unordered_map<std::string, float> map;
	std::vector<const std::string*> keys;
	for (const std::string& n : names())
	{
		map[n] = 0.f;
		keys.push_back(&n);
	}
	const size_t count = keys.size();
	for (auto _ : state)
	{
		float sum = 0.f;
		for (int i = 0; i < kOperations; ++i)
		{
			const std::string& key = *keys[static_cast<size_t>(i) % count];
			map[key] = static_cast<float>(i);
			sum += map.find(key)->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_UnorderedMapSetGetFloatByName)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
