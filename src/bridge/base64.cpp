// Base64 as the page's script writes it.
#include "bridge/base64.h"

#include <array>

namespace countdeck::bridge {

// Decodes base64 through a 256-entry table built at compile time, and DataUrlBytes strips a data
// URL down to the text this function takes. Empty text gives empty bytes, not none.
std::optional<std::string> DecodeBase64(std::string_view text) {
  constexpr auto kValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
      values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
  }();
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::size_t padding = 0;
  // At most two "=" are taken as padding; one anywhere else has the value -1 and is refused below.
  while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=')
    ++padding;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (const char c : text.substr(0, text.size() - padding)) {
    const int value = kValues[static_cast<unsigned char>(c)];
    if (value < 0)
      return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    // "TWE=" brings 18 bits: two bytes, "Ma", leave here and the last 2 bits are dropped.
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xff));
    }
  }
  return bytes;
}

std::optional<std::string> DataUrlBytes(std::string_view url) {
  constexpr std::string_view kScheme = "data:";
  constexpr std::string_view kBase64 = ";base64";
  if (!url.starts_with(kScheme))
    return std::nullopt;
  const auto comma = url.find(',');
  // The first comma must directly follow ";base64"; the media type before it is not checked.
  if (comma == std::string_view::npos || !url.substr(0, comma).ends_with(kBase64))
    return std::nullopt;
  return DecodeBase64(url.substr(comma + 1));
}

}  // namespace countdeck::bridge
