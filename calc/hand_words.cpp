#include "calc/hand_words.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace polloss {

namespace {

constexpr std::string_view kRightWords[] = {"r", "rh", "rhcp", "ri", "right"};
constexpr std::string_view kLeftWords[] = {"l", "lh", "lhcp", "le", "left"};
constexpr std::string_view kLinearWords[] = {"linear"};
constexpr std::size_t kLongestHandWord = 6;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A word of up to kLongestHandWord bytes, folded to lower case, as one
// number: its bytes, and its length above them (so "r" and "\0r" differ).
// Comparing two keys compares the folded words, with no text built: a list
// of a million rows reads two hands a row.
constexpr std::uint64_t handWordKey(std::string_view word) {
  std::uint64_t key = word.size();
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    key = key << 8 | byte;
  }
  return key;
}

template <std::size_t N>
constexpr auto keysOf(const std::string_view (&words)[N]) {
  std::array<std::uint64_t, N> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = handWordKey(words[i]);
  return keys;
}
constexpr auto kRightKeys = keysOf(kRightWords);
constexpr auto kLeftKeys = keysOf(kLeftWords);
constexpr auto kLinearKeys = keysOf(kLinearWords);

template <std::size_t N>
bool holds(const std::array<std::uint64_t, N>& keys, std::uint64_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

HandWord handWordOf(std::string_view text) {
  text = trimmed(text);
  if (text.empty() || text.size() > kLongestHandWord) return HandWord::unknown;
  const std::uint64_t key = handWordKey(text);
  if (holds(kRightKeys, key)) return HandWord::right;
  if (holds(kLeftKeys, key)) return HandWord::left;
  if (holds(kLinearKeys, key)) return HandWord::linear;
  return HandWord::unknown;
}

}  // namespace polloss
