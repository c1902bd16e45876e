// Hash-and-displace construction: the largest buckets are placed first, each with the smallest
// displacement that sends all its keys to free, distinct slots.
#include "perfect_hash.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>

#include "assets/asset_hash.h"

namespace countdeck::embed {
namespace {

// Gives n keys n slots with none left over. Keys are grouped into buckets, and each bucket
// searches for a displacement below this limit that fits all its keys at once. The finished table
// is then checked through the look-up function itself.
constexpr std::uint32_t kMaxDisplacement = 1u << 24;

}  // namespace

std::expected<PerfectHash, std::string> BuildPerfectHash(const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  // Equal keys share a bucket and get the same slot for any displacement, so the search below
  // could never place them.
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != n) {
    return std::unexpected("duplicate asset keys");
  }
  const std::size_t bucket_count = asset_hash::BucketCount(n);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    buckets[asset_hash::Bucket(keys[i], bucket_count)].push_back(i);
  }
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, std::greater<>{},
                           [&](std::size_t b) { return buckets[b].size(); });

  PerfectHash result{std::vector<std::uint32_t>(bucket_count, 0),
                     std::vector<std::size_t>(n, std::numeric_limits<std::size_t>::max())};
  std::vector<bool> taken(n, false);
  for (const std::size_t b : order) {
    if (buckets[b].empty()) {
      // Sizes only fall from here, so the remaining buckets are empty too and keep displacement 0.
      break;
    }
    bool placed = false;
    for (std::uint32_t d = 1; d < kMaxDisplacement && !placed; ++d) {
      std::vector<std::size_t> slots;
      for (const std::size_t i : buckets[b]) {
        const std::size_t s = asset_hash::Slot(keys[i], d, n);
        if (taken[s] || std::ranges::find(slots, s) != slots.end()) {
          break;
        }
        slots.push_back(s);
      }
      // A short list means some key hit a taken slot or one of its own bucket's. Nothing has been
      // marked yet, so the next displacement starts clean.
      if (slots.size() != buckets[b].size()) {
        continue;
      }
      for (std::size_t k = 0; k < slots.size(); ++k) {
        taken[slots[k]] = true;
        // Slots were pushed in bucket order, so entry k belongs to the bucket's k-th key.
        result.slot_of_key[buckets[b][k]] = slots[k];
      }
      result.displacements[b] = d;
      placed = true;
    }
    if (!placed) {
      return std::unexpected("no perfect hash placement found for " + std::to_string(n) + " keys");
    }
  }

  // The look-up must find every key in its own slot with one probe.
  for (std::size_t i = 0; i < n; ++i) {
    if (asset_hash::SlotOf(keys[i], result.displacements, n) != result.slot_of_key[i]) {
      return std::unexpected("perfect hash check failed for " + keys[i]);
    }
  }
  return result;
}

}  // namespace countdeck::embed
