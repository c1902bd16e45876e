// Time to serve each embedded page file, as the web view requests it: look-up, Brotli decoding
// into a fresh buffer, media type. Nothing is cached, so every iteration does the whole work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "assets/assets.h"

namespace {

void ServeAsset(benchmark::State& state, const countdeck::EmbeddedAsset* asset) {
  for (auto _ : state) {
    countdeck::Served served = countdeck::Serve(asset->key);
    benchmark::DoNotOptimize(served->body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset->size));
  state.counters["bytes"] = static_cast<double>(asset->size);
  state.counters["brotli"] = static_cast<double>(asset->brotli.size());
}

void ServeFallback(benchmark::State& state) {
  for (auto _ : state) {
    countdeck::Served served = countdeck::Serve("/settings");
    benchmark::DoNotOptimize(served->body.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // In key order, not slot order, so runs are easy to compare.
  std::vector<const countdeck::EmbeddedAsset*> assets;
  for (const countdeck::EmbeddedAsset& asset : countdeck::EmbeddedAssetTable().slots) {
    assets.push_back(&asset);
  }
  std::ranges::sort(assets, {}, &countdeck::EmbeddedAsset::key);
  for (const countdeck::EmbeddedAsset* asset : assets) {
    benchmark::RegisterBenchmark(("Serve" + std::string(asset->key)).c_str(), ServeAsset, asset)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Serve/settings (shell fallback)", ServeFallback)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
