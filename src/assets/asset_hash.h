// The perfect hash of the asset table, shared by the build-time embedder and the look-up.
// Two levels: a key's bucket picks a displacement, and the displaced hash picks its one slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace countdeck::asset_hash {

// FNV-1a over the key, seeded, then a final mix so that nearby seeds spread apart.
constexpr std::uint64_t Hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

constexpr std::size_t BucketCount(std::size_t key_count) {
  return key_count / 2 + 1;
}

constexpr std::size_t Bucket(std::string_view key, std::size_t bucket_count) {
  return static_cast<std::size_t>(Hash(key, 0) % bucket_count);
}

constexpr std::size_t Slot(std::string_view key, std::uint32_t displacement,
                           std::size_t slot_count) {
  return static_cast<std::size_t>(Hash(key, displacement) % slot_count);
}

// The only slot that can hold the key; the caller compares the key stored there.
constexpr std::size_t SlotOf(std::string_view key, std::span<const std::uint32_t> displacements,
                             std::size_t slot_count) {
  return Slot(key, displacements[Bucket(key, displacements.size())], slot_count);
}

}  // namespace countdeck::asset_hash
