// Places keys in a table where each has exactly one possible slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace countdeck::embed {

struct PerfectHash {
  std::vector<std::uint32_t> displacements;  // one per bucket
  std::vector<std::size_t> slot_of_key;      // slot of keys[i]
};

// Fails on duplicate keys, or if no placement is found; the result is checked against every key.
std::expected<PerfectHash, std::string> BuildPerfectHash(const std::vector<std::string>& keys);

}  // namespace countdeck::embed
