// The words that name an antenna's hand, read the one way every face reads
// them (polloss-sweep's lists, the library, the Python module): a right- or
// left-hand word, or "linear" for an antenna that has no hand.
#pragma once

#include <cstdint>
#include <string_view>

namespace polloss {

// What a hand word names. Not calc's Hand: a face maps it onto its own hand
// type, and may refuse `linear` where it has no linear antennas.
enum class HandWord : std::uint8_t { unknown, right, left, linear };

// The hand `text` names, case-insensitively, blanks and tabs around it
// allowed: R, RH, RHCP, RI, RIGHT; L, LH, LHCP, LE, LEFT; LINEAR. Anything
// else (empty, another word, a word with bytes beyond it) is unknown.
//   "rhcp" -> right    " LE " -> left    "Linear" -> linear
//   "X" -> unknown     "" -> unknown     "RHCPX" -> unknown
HandWord handWordOf(std::string_view text);

}  // namespace polloss
