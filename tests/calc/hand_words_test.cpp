// The one vocabulary of hand words that every face reads.
#include "calc/hand_words.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using polloss::HandWord;
using polloss::handWordOf;

struct WordCase {
  std::string_view text;
  HandWord expected;
};

TEST(HandWords, EveryWordInAnyCaseWithBlanksAround) {
  const WordCase cases[] = {
      {"R", HandWord::right},        {"r", HandWord::right},       {"RH", HandWord::right},
      {"rhcp", HandWord::right},     {"RI", HandWord::right},      {"Right", HandWord::right},
      {" RIGHT\t", HandWord::right}, {"L", HandWord::left},        {"lh", HandWord::left},
      {"LHCP", HandWord::left},      {"le", HandWord::left},       {"\tleft ", HandWord::left},
      {"linear", HandWord::linear},  {"LINEAR", HandWord::linear}, {" Linear ", HandWord::linear},
  };
  for (const WordCase& c : cases) EXPECT_EQ(handWordOf(c.text), c.expected) << c.text;
}

TEST(HandWords, AnythingElseIsUnknown) {
  // Prefixes and extensions of words, words with a byte beyond the folded
  // letters, the longest word plus one, NUL inside, blanks alone.
  const std::string_view unknown[] = {
      "",
      " ",
      "\t",
      "RL",
      "RHC",
      "X",
      "rightt",
      "RHCP2",
      "V",
      "H",
      "lin",
      "linearr",
      "line",
      "LINEAR ?",
      "r\n",
      "ri ght",
      std::string_view("r\0", 2),
      std::string_view("\0r", 2),
      "\xd2",
      "R_",
      "circular",
  };
  for (std::string_view text : unknown) {
    EXPECT_EQ(handWordOf(text), HandWord::unknown) << std::string(text);
  }
}

}  // namespace
