// The extension module `polloss._polloss`: the library's C API over NumPy arrays,
// under the package python/polloss/, which gives it signatures, hand words,
// pandas and xarray.
//
// Each call turns its arguments into NumPy arrays (float32 and float64 used
// in place, other real types converted to float64 once), broadcasts them as
// NumPy does (views with zero strides, no copy), allocates the two float32
// results, and then, with the GIL released, walks the broadcast shape once,
// calling the C API's work for each element: no allocation per element. The
// walk holds one EnvironmentGuard, so that it computes in polloss's
// floating-point environment whatever the calling thread set, and pays for
// that once, not once per element. A call has up to six operands: a pair's
// two axial ratios, its same-sense flag and a tilt, probability or level, or
// two polarization states (axial ratio, tilt, hand each). Hands are words,
// read by the library's one vocabulary (polloss_hand_of_text) once per
// distinct word. The Jones and Stokes conversions, whose results are
// vectors, walk contiguous copies instead.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/environment_guard.h"
#include "api/model_calls.h"
#include "path_module.h"
#include "polloss/polloss.h"

namespace py = pybind11;

namespace {

enum class Errors { ignore, warn, raise };

Errors errorsOf(const std::string& text) {
  if (text == "ignore") return Errors::ignore;
  if (text == "warn") return Errors::warn;
  if (text == "raise") return Errors::raise;
  throw py::value_error("errors must be 'ignore', 'warn' or 'raise', not '" + text + "'");
}

// The elements are read as the machine's own floats.
py::array nativeOrder(py::array array) {
  if (array.dtype().attr("isnative").cast<bool>()) return array;
  return array.attr("astype")(array.dtype().attr("newbyteorder")("="));
}

// An axial-ratio argument as an array of float32 (used as it is) or float64
// (rounded per element as polloss rounds a decimal).
py::array ratioArray(const py::handle& value, const char* name) {
  const py::module_ numpy = py::module_::import("numpy");
  py::array array = nativeOrder(numpy.attr("asarray")(value));
  const py::dtype type = array.dtype();
  const char kind = type.kind();
  if (kind == 'f' && (type.itemsize() == 4 || type.itemsize() == 8)) return array;
  if (kind == 'f' && type.itemsize() == 2) return array.attr("astype")(numpy.attr("float32"));
  if (kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b') {
    return array.attr("astype")(numpy.attr("float64"));
  }
  throw py::type_error(std::string(name) + " must be real numbers (axial ratios in dB), not " +
                       type.attr("name").cast<std::string>());
}

// same_sense as bool: booleans as they are, integers nonzero for true.
py::array senseArray(const py::handle& value) {
  const py::module_ numpy = py::module_::import("numpy");
  py::array array = numpy.attr("asarray")(value);
  const py::dtype type = array.dtype();
  if (type.kind() == 'b') return array;
  if (type.kind() == 'i' || type.kind() == 'u') return array.attr("astype")(numpy.attr("bool_"));
  throw py::type_error("same_sense must be bool (True: the same polarization sense), not " +
                       type.attr("name").cast<std::string>());
}

// Arrays of words ('U', 'S', or objects that are all str or bytes) read
// once per distinct word, in C order, without sorting: NumPy's unique with
// return_inverse sorts the strings (a quarter of a second for a million),
// where a million words of a few distinct ones take milliseconds here. Each
// element gets the value of its word (a number, or a hand code) written
// straight into the result: no array of numbers between, whose fresh pages
// would cost more than the words.

// Whether two fixed-width items differ, without a branch: the bytes
// compared eight at a time and the differences gathered. Inline and
// unrolled, so that a constant size makes it a few whole loads.
[[gnu::always_inline]] inline bool itemsDiffer(const char* a, const char* b, std::size_t size) {
  std::uint64_t difference = 0;
  std::size_t i = 0;
#pragma GCC unroll 4
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    difference |= x ^ y;
  }
  if (i + 4 <= size) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, a + i, 4);
    std::memcpy(&y, b + i, 4);
    difference |= x ^ y;
    i += 4;
  }
  for (; i < size; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference != 0;
}

// The words found so far: their bytes (a map of them once there are many),
// the words as Python objects, and the value each element of a word gets.
struct WordTable {
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::size_t> map;
  std::vector<py::object> words;
  std::vector<py::ssize_t> values;
};

// Few distinct words (the common case) are found by comparing bytes.
constexpr std::size_t kLinearWords = 16;

// The value of the word whose bytes are `key`: when it is new, the word is
// made by make() and its value given by valueOf(word) (which may throw).
template <typename Make, typename ValueOf>
py::ssize_t wordValue(WordTable& table, std::string_view key, Make make, ValueOf valueOf) {
  for (std::size_t i = 0; i < table.keys.size() && i < kLinearWords; ++i) {
    const std::string& known = table.keys[i];
    if (known.size() == key.size() && !itemsDiffer(known.data(), key.data(), key.size())) {
      return table.values[i];
    }
  }
  if (table.keys.size() > kLinearWords) {
    const auto found = table.map.find(std::string(key));
    if (found != table.map.end()) return table.values[found->second];
  }
  py::object word = make();
  const py::ssize_t value = valueOf(word);
  table.keys.emplace_back(key);
  if (table.keys.size() > kLinearWords) table.map.emplace(table.keys.back(), table.keys.size() - 1);
  table.words.push_back(std::move(word));
  table.values.push_back(value);
  return value;
}

[[noreturn]] void notWords(const char* name, const std::string& type) {
  throw py::type_error(std::string(name) +
                       " must be hand words ('RHCP', 'L', 'linear', ...), not " + type);
}

// The word of a fixed-width item: without the trailing zero code units (or
// bytes) NumPy pads it with, as NumPy's item access gives it.
py::object wordOfItem(const char* item, std::size_t size, bool wide) {
  const std::size_t unit = wide ? 4 : 1;
  std::size_t length = size;
  while (length >= unit &&
         std::all_of(item + length - unit, item + length, [](char byte) { return byte == 0; })) {
    length -= unit;
  }
  if (!wide) return py::bytes(item, length);
  PyObject* text =
      PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, item, static_cast<py::ssize_t>(length / 4));
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(text);
}

// A contiguous array of fixed-width words ('U': UCS4 code units, 'S': bytes)
// of `size` bytes each (Size when not 0: a constant, so that each comparison
// is a few whole loads). Items are compared whole, padding and all: NumPy
// pads with zeros, so two items hold the same word exactly when their bytes
// are the same. While there are few distinct words, an item is compared
// with each of them and the match selected without a branch (words drawn at
// random would otherwise mispredict every other element).
template <std::size_t Size, typename Value, typename ValueOf>
void valuesOfFixedSize(const char* data, std::size_t n, std::size_t size, bool wide,
                       WordTable& table, ValueOf valueOf, Value* out) {
  if constexpr (Size != 0) size = Size;
  for (std::size_t i = 0; i < n; ++i) {
    const char* item = data + i * size;
    const std::size_t known = table.keys.size();
    std::size_t match = known;
    if (known <= kLinearWords) {
      for (std::size_t k = 0; k < known; ++k) {
        match = itemsDiffer(item, table.keys[k].data(), size) ? match : k;
      }
    }
    out[i] = static_cast<Value>(
        match < known
            ? table.values[match]
            : wordValue(
                  table, {item, size}, [&] { return wordOfItem(item, size, wide); }, valueOf));
  }
}

// The short words' common widths (up to 8 characters: 'RHCP', 'right',
// 'linear') as constants.
template <typename Value, typename ValueOf>
void valuesOfFixed(const py::array& array, bool wide, WordTable& table, ValueOf valueOf,
                   Value* out) {
  const auto size = static_cast<std::size_t>(array.itemsize());
  const auto* data = static_cast<const char*>(array.data());
  const auto n = static_cast<std::size_t>(array.size());
  switch (size) {
    case 4:
      return valuesOfFixedSize<4>(data, n, size, wide, table, valueOf, out);
    case 8:
      return valuesOfFixedSize<8>(data, n, size, wide, table, valueOf, out);
    case 16:
      return valuesOfFixedSize<16>(data, n, size, wide, table, valueOf, out);
    case 20:
      return valuesOfFixedSize<20>(data, n, size, wide, table, valueOf, out);
    case 24:
      return valuesOfFixedSize<24>(data, n, size, wide, table, valueOf, out);
    case 32:
      return valuesOfFixedSize<32>(data, n, size, wide, table, valueOf, out);
    default:
      return valuesOfFixedSize<0>(data, n, size, wide, table, valueOf, out);
  }
}

// A contiguous array of objects, each of which must be str or bytes (a
// TypeError names the first that is not). The same object again (a
// repeated or broadcast word) is not read again.
template <typename Value, typename ValueOf>
void valuesOfObjects(const py::array& array, const char* name, WordTable& table, ValueOf valueOf,
                     Value* out) {
  const auto* items = static_cast<PyObject* const*>(array.data());
  const auto n = static_cast<std::size_t>(array.size());
  PyObject* last = nullptr;
  Value lastValue{};
  for (std::size_t i = 0; i < n; ++i) {
    PyObject* item = items[i];
    if (item != last) {
      // str and bytes of the same bytes are different words: a mark first.
      std::string key;
      if (PyUnicode_Check(item)) {
        py::ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(item, &length);
        if (text == nullptr) throw py::error_already_set();
        key = std::string("U") + std::string(text, text + length);
      } else if (PyBytes_Check(item)) {
        const char* bytes = PyBytes_AS_STRING(item);
        key = std::string("S") + std::string(bytes, bytes + PyBytes_GET_SIZE(item));
      } else {
        notWords(name, py::type::handle_of(item).attr("__name__").cast<std::string>());
      }
      lastValue = static_cast<Value>(wordValue(
          table, key, [&] { return py::reinterpret_borrow<py::object>(item); }, valueOf));
      last = item;
    }
    out[i] = lastValue;
  }
}

// `value` as a contiguous array of words, or a TypeError naming `name`.
py::array wordArray(const py::handle& value, const char* name) {
  const py::module_ numpy = py::module_::import("numpy");
  py::array given = numpy.attr("asarray")(value);
  const char kind = given.dtype().kind();
  if (kind != 'U' && kind != 'S' && kind != 'O') {
    notWords(name, given.dtype().attr("name").cast<std::string>());
  }
  // ascontiguousarray would make a 0-d array (a scalar word) 1-d.
  if (given.attr("flags")["C_CONTIGUOUS"].cast<bool>()) return given;
  return numpy.attr("ascontiguousarray")(given);
}

// Each element's value (valueOf of its word) into `out`, in C order.
template <typename Value, typename ValueOf>
void valuesOfWords(const py::array& words, const char* name, WordTable& table, ValueOf valueOf,
                   Value* out) {
  const char kind = words.dtype().kind();
  if (kind == 'O') {
    valuesOfObjects(words, name, table, valueOf, out);
  } else {
    valuesOfFixed(words, kind == 'U', table, valueOf, out);
  }
}

std::string textOfWord(const py::object& word) {
  return py::isinstance<py::bytes>(word) ? std::string(word.cast<py::bytes>())
                                         : word.cast<std::string>();
}

// A hand argument as an array of polloss_hand codes (uint8) of its shape:
// each distinct word read once by the library's vocabulary. The first word
// (C order) that names no hand raises ValueError.
py::array handArray(const py::handle& value, const char* name) {
  const py::array words = wordArray(value, name);
  py::array_t<std::uint8_t> codes(
      std::vector<py::ssize_t>(words.shape(), words.shape() + words.ndim()));
  WordTable table;
  const auto codeOf = [name](const py::object& word) {
    const std::string text = textOfWord(word);
    polloss_hand hand = POLLOSS_HAND_NONE;
    if (polloss_hand_of_text(text.data(), text.size(), &hand) != POLLOSS_OK) {
      throw py::value_error(std::string(name) + ": '" + text +
                            "' names no hand (expected R, RH, RHCP, RI, RIGHT, L, LH, LHCP, LE, "
                            "LEFT or linear, in any case)");
    }
    return static_cast<py::ssize_t>(hand);
  };
  valuesOfWords(words, name, table, codeOf, codes.mutable_data());
  return codes;
}

// NumPy's unique(words, return_inverse=True) without its sort: the distinct
// words in the order they first appear, and each element's number among
// them (flat, C order).
py::tuple distinctWords(const py::handle& value, const char* name) {
  const py::array words = wordArray(value, name);
  py::array_t<py::ssize_t> numbers(words.size());
  WordTable table;
  const auto numberOf = [&table](const py::object&) {
    return static_cast<py::ssize_t>(table.words.size());
  };
  valuesOfWords(words, name, table, numberOf, numbers.mutable_data());
  py::list distinct;
  for (const py::object& word : table.words) distinct.append(word);
  return py::make_tuple(distinct, numbers);
}

polloss_handedness handednessOf(const std::string& text) {
  if (text == "ieee") return POLLOSS_IEEE;
  if (text == "optics") return POLLOSS_OPTICS;
  throw py::value_error("handedness must be 'ieee' or 'optics', not '" + text + "'");
}

// One operand of the walk: where its elements are, in bytes.
struct Strided {
  const char* data = nullptr;
  std::vector<py::ssize_t> strides;
  bool isDouble = false;
};

Strided stridedOf(const py::array& array) {
  Strided operand;
  operand.data = static_cast<const char*>(array.data());
  operand.strides.assign(array.strides(), array.strides() + array.ndim());
  operand.isDouble = array.dtype().kind() == 'f' && array.dtype().itemsize() == 8;
  return operand;
}

// What an operand holds: a real number (a ratio, tilt, probability or
// level: float32 or float64), a same-sense flag (bool) or a hand code.
enum class Kind : std::uint8_t { real, flag, hand };

constexpr std::size_t kOperands = 6;

// What went wrong first, found with the GIL released and raised after.
struct Fault {
  py::ssize_t index = -1;   // flat (C-order) index in the broadcast shape; -1: none
  std::size_t operand = 0;  // the operand out of range
  polloss_status status = POLLOSS_OK;
  double value = 0;                      // the value out of range
  std::array<float, kOperands> reals{};  // the first faulty element's operands
  std::array<std::uint8_t, kOperands> bytes{};
  py::ssize_t degenerate = 0;
};

// Reads one real: a float as it is, a double as polloss rounds a decimal.
// Copied byte-wise: a NumPy view need not be aligned.
inline bool readFloat(const char* at, bool isDouble, float& value, double& original) {
  if (!isDouble) {
    std::memcpy(&value, at, sizeof value);
    return true;
  }
  std::memcpy(&original, at, sizeof original);
  return polloss::calls::floatFromDouble(original, &value) == POLLOSS_OK;
}

// What a call computes: one or two float results, and a null flag for some.
enum class Output : std::uint8_t {
  bounds,
  boundsWithNull,
  factors,
  lossAtTilt,
  factorAtTilt,
  meanLoss,
  meanFactor,
  crossPolarNull,
  lossQuantile,
  factorQuantile,
  medianLoss,
  probabilityWorse,
  stateLoss,
  stateLossWithNull,
  stateFactor,
};

// One call's walk: its operands, its results and what went wrong first.
// Only the operands the function has are walked (`count` of them, the first
// of `in`); `slot` says which of the six each one is.
struct Walk {
  Output output = Output::bounds;
  std::size_t count = 0;
  std::array<Strided, kOperands> in;
  std::array<Kind, kOperands> kinds{};
  std::array<std::size_t, kOperands> slot{};
  float* first = nullptr;
  float* second = nullptr;         // bounds and factors only
  std::uint8_t* isNull = nullptr;  // the calls that flag nulls
  bool dataSheetReceiver = false;  // state calls: the receiver's tilt as its data sheet gives it
  bool stopAtDegenerate = false;
  Fault fault;
};

polloss_hand handOfCode(std::uint8_t code) { return static_cast<polloss_hand>(code); }

polloss_status computeStates(const Walk& walk, const std::array<float, kOperands>& r,
                             const std::array<std::uint8_t, kOperands>& b, float* first,
                             std::uint8_t* isNull) {
  const polloss_state xmit{r[0], r[1], handOfCode(b[2])};
  polloss_state recr{r[3], r[4], handOfCode(b[5])};
  if (walk.dataSheetReceiver) polloss::calls::receiverInLinkFrame(recr, &recr);
  int flag = 0;
  switch (walk.output) {
    case Output::stateLossWithNull:
      polloss::calls::stateNull(xmit, recr, &flag);
      *isNull = static_cast<std::uint8_t>(flag);
      return polloss::calls::stateLoss(xmit, recr, first);
    case Output::stateFactor:
      return polloss::calls::stateFactor(xmit, recr, first);
    default:
      return polloss::calls::stateLoss(xmit, recr, first);
  }
}

polloss_status computeOne(const Walk& walk, const std::array<float, kOperands>& r,
                          const std::array<std::uint8_t, kOperands>& b, py::ssize_t flat) {
  float* first = walk.first + flat;
  float* second = walk.second == nullptr ? nullptr : walk.second + flat;
  std::uint8_t* isNull = walk.isNull == nullptr ? nullptr : walk.isNull + flat;
  const int same = b[2];
  int flag = 0;
  switch (walk.output) {
    case Output::bounds:
      return polloss::calls::lossBounds(r[0], r[1], same, first, second);
    case Output::boundsWithNull:
      polloss::calls::crossPolarNull(r[0], r[1], same, &flag);
      *isNull = static_cast<std::uint8_t>(flag);
      return polloss::calls::lossBounds(r[0], r[1], same, first, second);
    case Output::factors:
      return polloss::calls::lossFactors(r[0], r[1], same, first, second);
    case Output::lossAtTilt:
      return polloss::calls::lossAtTilt(r[0], r[1], same, r[3], first);
    case Output::factorAtTilt:
      return polloss::calls::factorAtTilt(r[0], r[1], same, r[3], first);
    case Output::meanLoss:
      return polloss::calls::meanLoss(r[0], r[1], same, first);
    case Output::meanFactor:
      return polloss::calls::meanFactor(r[0], r[1], same, first);
    case Output::crossPolarNull: {
      const polloss_status status = polloss::calls::crossPolarNull(r[0], r[1], same, &flag);
      *isNull = static_cast<std::uint8_t>(flag);
      return status;
    }
    case Output::lossQuantile:
      return polloss::calls::lossQuantile(r[0], r[1], same, r[3], first);
    case Output::factorQuantile:
      return polloss::calls::factorQuantile(r[0], r[1], same, r[3], first);
    case Output::medianLoss:
      return polloss::calls::medianLoss(r[0], r[1], same, first);
    case Output::probabilityWorse:
      return polloss::calls::probabilityWorse(r[0], r[1], same, r[3], first);
    case Output::stateLoss:
    case Output::stateLossWithNull:
    case Output::stateFactor:
      return computeStates(walk, r, b, first, isNull);
  }
  return POLLOSS_OK;
}

// Reads the operands of the element at `at`, result number `flat`, into
// the six slots; false (with the fault noted) when one is out of range.
bool readElement(Walk& walk, const std::array<const char*, kOperands>& at, py::ssize_t flat,
                 std::array<float, kOperands>& reals, std::array<std::uint8_t, kOperands>& bytes) {
  for (std::size_t k = 0; k < walk.count; ++k) {
    const std::size_t slot = walk.slot[k];
    if (walk.kinds[k] != Kind::real) {
      bytes[slot] = static_cast<std::uint8_t>(*at[k]);  // NumPy bools are bytes 0 and 1
      continue;
    }
    double original = 0;
    if (!readFloat(at[k], walk.in[k].isDouble, reals[slot], original)) {
      walk.fault.index = flat;
      walk.fault.operand = slot;
      walk.fault.status = POLLOSS_OUT_OF_RANGE;
      walk.fault.value = original;
      return false;
    }
  }
  return true;
}

// Notes a degenerate element (the first one in full); false when the walk
// must stop.
bool noteStatus(Walk& walk, polloss_status status, const std::array<float, kOperands>& reals,
                const std::array<std::uint8_t, kOperands>& bytes, py::ssize_t flat) {
  if (status == POLLOSS_OK) return true;
  Fault& fault = walk.fault;
  if (fault.degenerate++ == 0) {
    fault.index = flat;
    fault.status = status;
    fault.reals = reals;
    fault.bytes = bytes;
  }
  return !walk.stopAtDegenerate;
}

// The element whose operands are at `at`, result number `flat`; false when
// the walk must stop.
bool computeElement(Walk& walk, const std::array<const char*, kOperands>& at, py::ssize_t flat) {
  std::array<float, kOperands> reals{};
  std::array<std::uint8_t, kOperands> bytes{};
  if (!readElement(walk, at, flat, reals, bytes)) return false;
  return noteStatus(walk, computeOne(walk, reals, bytes, flat), reals, bytes, flat);
}

// The bounds, the loss at a tilt, the mean, the quantile, the probability
// of a worse loss and the loss between states go through the library's array
// path (calls::lossBoundsOfPairs and its kin, the same bits and statuses as
// one call per element, a few times faster): elements are gathered, their
// operands read in order, and computed a block at a time.
bool takesArrayPath(Output output) {
  switch (output) {
    case Output::bounds:
    case Output::lossAtTilt:
    case Output::meanLoss:
    case Output::lossQuantile:
    case Output::probabilityWorse:
    case Output::stateLoss:
      return true;
    default:
      return false;
  }
}

constexpr std::size_t kGathered = 512;

// Elements read but not yet computed: results number first .. first + count - 1,
// each operand in the slot of its kind (reals or bytes) that computeOne reads.
struct Gathered {
  std::array<std::array<float, kGathered>, kOperands> reals{};
  std::array<std::array<unsigned char, kGathered>, kOperands> bytes{};
  std::size_t count = 0;
  py::ssize_t first = 0;
};

void computeStatesGathered(const Walk& walk, Gathered& gathered, std::size_t n,
                           polloss_status* status) {
  const float* recrTilt = gathered.reals[4].data();
  std::array<float, kGathered> linkTilt{};
  if (walk.dataSheetReceiver) {  // receiverInLinkFrame: the tilt negated, exactly
    for (std::size_t i = 0; i < n; ++i) linkTilt[i] = -gathered.reals[4][i];
    recrTilt = linkTilt.data();
  }
  polloss::calls::stateLossOfStates(
      {n, gathered.reals[0].data(), gathered.reals[1].data(), gathered.bytes[2].data(),
       gathered.reals[3].data(), recrTilt, gathered.bytes[5].data()},
      walk.first + gathered.first, status);
}

// Computes the gathered elements and notes their statuses in order; false
// when the walk must stop.
bool computeGathered(Walk& walk, Gathered& gathered) {
  const std::size_t n = gathered.count;
  gathered.count = 0;
  if (n == 0) return true;
  const polloss::calls::Pairs pairs{n, gathered.reals[0].data(), gathered.reals[1].data(),
                                    gathered.bytes[2].data()};
  const float* fourth = gathered.reals[3].data();
  std::array<polloss_status, kGathered> status{};
  float* first = walk.first + gathered.first;
  switch (walk.output) {
    case Output::bounds:
      polloss::calls::lossBoundsOfPairs(pairs, first, walk.second + gathered.first, status.data());
      break;
    case Output::lossAtTilt:
      polloss::calls::lossAtTiltOfPairs(pairs, fourth, first, status.data());
      break;
    case Output::lossQuantile:
      polloss::calls::lossQuantileOfPairs(pairs, fourth, first, status.data());
      break;
    case Output::probabilityWorse:
      polloss::calls::probabilityWorseOfPairs(pairs, fourth, first, status.data());
      break;
    case Output::stateLoss:
      computeStatesGathered(walk, gathered, n, status.data());
      break;
    default:
      polloss::calls::meanLossOfPairs(pairs, first, status.data());
      break;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (status[i] == POLLOSS_OK) continue;
    std::array<float, kOperands> reals{};
    std::array<std::uint8_t, kOperands> bytes{};
    for (std::size_t k = 0; k < kOperands; ++k) {
      reals[k] = gathered.reals[k][i];
      bytes[k] = gathered.bytes[k][i];
    }
    if (!noteStatus(walk, status[i], reals, bytes, gathered.first + static_cast<py::ssize_t>(i))) {
      return false;
    }
  }
  return true;
}

// Reads one element into the gathered block, computing the block when it is
// full; false when the walk must stop (a fault found in either).
bool gatherElement(Walk& walk, Gathered& gathered, const std::array<const char*, kOperands>& at,
                   py::ssize_t flat) {
  std::array<float, kOperands> reals{};
  std::array<std::uint8_t, kOperands> bytes{};
  if (!readElement(walk, at, flat, reals, bytes)) {
    // The elements before it come first, as one call at a time would have
    // them; then the value out of range is the fault, as it would be.
    const Fault outOfRange = walk.fault;
    if (!computeGathered(walk, gathered)) return false;
    walk.fault.index = outOfRange.index;
    walk.fault.operand = outOfRange.operand;
    walk.fault.status = outOfRange.status;
    walk.fault.value = outOfRange.value;
    return false;
  }
  if (gathered.count == 0) gathered.first = flat;
  for (std::size_t k = 0; k < kOperands; ++k) {
    gathered.reals[k][gathered.count] = reals[k];
    gathered.bytes[k][gathered.count] = bytes[k];
  }
  if (++gathered.count < kGathered) return true;
  return computeGathered(walk, gathered);
}

// Reads `count` elements of one row, operand k's first at at[k], into the
// gathered block after its elements (it has room for them), each operand in
// one tight loop; false when a value is out of range, with nothing noted
// (the caller then reads them one element at a time, which finds the first
// fault in the walk's order).
bool gatherRun(const Walk& walk, const std::array<const char*, kOperands>& at,
               const std::array<py::ssize_t, kOperands>& step, std::size_t count,
               Gathered& gathered) {
  const std::size_t to = gathered.count;
  for (std::size_t k = 0; k < walk.count; ++k) {
    const std::size_t slot = walk.slot[k];
    if (walk.kinds[k] != Kind::real) {
      unsigned char* into = gathered.bytes[slot].data() + to;
      for (std::size_t j = 0; j < count; ++j) {
        into[j] = static_cast<unsigned char>(at[k][static_cast<py::ssize_t>(j) * step[k]]);
      }
      continue;
    }
    float* into = gathered.reals[slot].data() + to;
    if (walk.in[k].isDouble) {
      if (polloss::calls::floatsFromDoubles(at[k], step[k], count, into) != count) return false;
      continue;
    }
    for (std::size_t j = 0; j < count; ++j) {
      std::memcpy(into + j, at[k] + static_cast<py::ssize_t>(j) * step[k], sizeof *into);
    }
  }
  return true;
}

// One row of `inner` elements, results first .. first + inner - 1, into the
// gathered block a run at a time; false when the walk must stop.
bool gatherRow(Walk& walk, Gathered& gathered, const std::array<const char*, kOperands>& row,
               const std::array<py::ssize_t, kOperands>& step, py::ssize_t inner,
               py::ssize_t first) {
  for (py::ssize_t i = 0; i < inner;) {
    const auto room = static_cast<py::ssize_t>(kGathered - gathered.count);
    const py::ssize_t count = std::min(room, inner - i);
    std::array<const char*, kOperands> at{};
    for (std::size_t k = 0; k < walk.count; ++k) at[k] = row[k] + i * step[k];
    if (gathered.count == 0) gathered.first = first + i;
    if (gatherRun(walk, at, step, static_cast<std::size_t>(count), gathered)) {
      gathered.count += static_cast<std::size_t>(count);
      if (gathered.count == kGathered && !computeGathered(walk, gathered)) return false;
    } else {
      for (py::ssize_t j = 0; j < count; ++j) {
        for (std::size_t k = 0; k < walk.count; ++k) at[k] = row[k] + (i + j) * step[k];
        if (!gatherElement(walk, gathered, at, first + i + j)) return false;
      }
    }
    i += count;
  }
  return true;
}

// The start of the next row: the outer dimensions counted up, last fastest.
void nextRow(const std::vector<py::ssize_t>& shape, const Walk& walk,
             std::vector<py::ssize_t>& counter, std::array<const char*, kOperands>& row) {
  for (std::size_t d = counter.size(); d-- > 0;) {
    for (std::size_t k = 0; k < walk.count; ++k) row[k] += walk.in[k].strides[d];
    if (++counter[d] < shape[d]) return;
    for (std::size_t k = 0; k < walk.count; ++k) row[k] -= counter[d] * walk.in[k].strides[d];
    counter[d] = 0;
  }
}

// The walk over the broadcast shape: a strided loop over the last dimension
// for each row of the outer ones.
void computeAll(const std::vector<py::ssize_t>& shape, Walk& walk) {
  const std::size_t ndim = shape.size();
  py::ssize_t total = 1;
  for (py::ssize_t extent : shape) total *= extent;
  if (total == 0) return;
  const py::ssize_t inner = ndim == 0 ? 1 : shape[ndim - 1];
  std::array<py::ssize_t, kOperands> step{};
  std::array<const char*, kOperands> row{};
  for (std::size_t k = 0; k < walk.count; ++k) {
    step[k] = ndim == 0 ? 0 : walk.in[k].strides[ndim - 1];
    row[k] = walk.in[k].data;
  }
  std::vector<py::ssize_t> counter(ndim == 0 ? 0 : ndim - 1, 0);
  const bool arrayPath = takesArrayPath(walk.output);
  Gathered gathered;
  for (py::ssize_t done = 0; done < total; done += inner) {
    if (arrayPath) {
      if (!gatherRow(walk, gathered, row, step, inner, done)) return;
    } else {
      for (py::ssize_t i = 0; i < inner; ++i) {
        std::array<const char*, kOperands> at{};
        for (std::size_t k = 0; k < walk.count; ++k) at[k] = row[k] + i * step[k];
        if (!computeElement(walk, at, done + i)) return;
      }
    }
    nextRow(shape, walk, counter, row);
  }
  computeGathered(walk, gathered);
}

std::string shortest(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

std::string shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

// " at index (2, 3)" for an array result, nothing for a scalar one.
std::string indexText(py::ssize_t flat, const std::vector<py::ssize_t>& shape) {
  if (shape.empty()) return "";
  const py::tuple index = py::module_::import("numpy").attr("unravel_index")(flat, py::cast(shape));
  std::string text = " at index (";
  for (std::size_t d = 0; d < index.size(); ++d) {
    if (d > 0) text += ", ";
    text += py::str(index[d]).cast<std::string>();
  }
  return text + (index.size() == 1 ? ",)" : ")");
}

bool twoResults(Output output) {
  return output == Output::bounds || output == Output::boundsWithNull || output == Output::factors;
}

bool flagsNulls(Output output) {
  return output == Output::boundsWithNull || output == Output::crossPolarNull ||
         output == Output::stateLossWithNull;
}

// A hand as the module writes it: the words polloss-sweep shows.
const char* handName(std::uint8_t code) {
  if (code == POLLOSS_HAND_RIGHT) return "RHCP";
  if (code == POLLOSS_HAND_LEFT) return "LHCP";
  return "linear";
}

// One operand of a call: its argument, what it holds and its name; an
// operand without a name is not the function's (a float32 zero is walked).
struct Operand {
  py::handle value;
  Kind kind = Kind::real;
  const char* name = nullptr;
};

struct Call {
  Output output;
  const char* function;
  std::array<Operand, kOperands> operands;
  Errors errors;
  bool dataSheetReceiver = false;
};

bool isFactorStatus(polloss_status status) {
  return status <= POLLOSS_NAN_MINUS_FACTOR || status == POLLOSS_ZERO_FACTOR ||
         status == POLLOSS_NAN_FACTOR;
}

std::string degenerateText(const Call& call, const Fault& fault,
                           const std::vector<py::ssize_t>& shape) {
  std::string text = std::string(call.function) +
                     (isFactorStatus(fault.status) ? ": degenerate pair" : ": unusable pair") +
                     indexText(fault.index, shape) + " (";
  const char* separator = "";
  for (std::size_t k = 0; k < kOperands; ++k) {
    const Operand& operand = call.operands[k];
    if (operand.name == nullptr) continue;
    text += separator + std::string(operand.name) + "=";
    separator = ", ";
    switch (operand.kind) {
      case Kind::real:
        text += shortest(fault.reals[k]);
        break;
      case Kind::flag:
        text += fault.bytes[k] != 0 ? "True" : "False";
        break;
      case Kind::hand:
        text += "'" + std::string(handName(fault.bytes[k])) + "'";
        break;
    }
  }
  return text + "): " + polloss_status_text(fault.status);
}

py::object resultOf(const py::array& values, bool scalar) {
  return scalar ? py::object(values[py::tuple()]) : py::object(values);
}

void raiseFaults(const Call& call, const Fault& fault, const std::vector<py::ssize_t>& shape) {
  if (fault.status == POLLOSS_OUT_OF_RANGE) {
    throw py::value_error(std::string(call.function) + ": " + call.operands[fault.operand].name +
                          indexText(fault.index, shape) + " is " + shortest(fault.value) +
                          ", beyond the float range (polloss refuses it: input conversion error)");
  }
  if (fault.degenerate > 0 && call.errors == Errors::raise) {
    throw py::value_error(degenerateText(call, fault, shape));
  }
  if (fault.degenerate > 0 && call.errors == Errors::warn) {
    const std::string text = std::to_string(fault.degenerate) + " degenerate pair(s); the first: " +
                             degenerateText(call, fault, shape);
    py::module_::import("warnings").attr("warn")(text, py::handle(PyExc_RuntimeWarning), 3);
  }
}

py::array operandArray(const Operand& operand) {
  switch (operand.kind) {
    case Kind::flag:
      return senseArray(operand.value);
    case Kind::hand:
      return handArray(operand.value, operand.name);
    case Kind::real:
      break;
  }
  return ratioArray(operand.value, operand.name == nullptr ? "unused" : operand.name);
}

// The results: through resultType (a named tuple of two or three, or of a
// loss and its null flag), or one alone.
py::object compute(const Call& call, const py::object& resultType) {
  const py::module_ numpy = py::module_::import("numpy");
  std::array<py::array, kOperands> arrays;
  for (std::size_t k = 0; k < kOperands; ++k) arrays[k] = operandArray(call.operands[k]);
  // NumPy's own broadcasting rules and its message for shapes that do not fit.
  const py::tuple shapeTuple =
      numpy.attr("broadcast")(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5])
          .attr("shape");
  const auto shape = shapeTuple.cast<std::vector<py::ssize_t>>();
  std::array<py::array, kOperands> views;
  Walk walk;
  for (std::size_t k = 0; k < kOperands; ++k) {
    if (call.operands[k].name == nullptr) continue;  // its zero is what the model would read
    views[walk.count] = numpy.attr("broadcast_to")(arrays[k], shapeTuple);
    walk.in[walk.count] = stridedOf(views[walk.count]);
    walk.kinds[walk.count] = call.operands[k].kind;
    walk.slot[walk.count] = k;
    ++walk.count;
  }
  walk.output = call.output;
  walk.dataSheetReceiver = call.dataSheetReceiver;
  walk.stopAtDegenerate = call.errors == Errors::raise;
  const bool two = twoResults(call.output);
  const bool flags = flagsNulls(call.output);
  const bool values = call.output != Output::crossPolarNull;
  const std::vector<py::ssize_t> none{};
  py::array_t<float> first(values ? shape : none);
  py::array_t<float> second(two ? shape : none);
  py::array_t<bool> isNull(flags ? shape : none);
  walk.first = values ? first.mutable_data() : nullptr;
  walk.second = two ? second.mutable_data() : nullptr;
  walk.isNull = flags ? reinterpret_cast<std::uint8_t*>(isNull.mutable_data()) : nullptr;
  {
    const py::gil_scoped_release released;
    const polloss::EnvironmentGuard held;
    computeAll(shape, walk);
  }
  raiseFaults(call, walk.fault, shape);
  const bool scalar = shape.empty();
  if (!values) return resultOf(isNull, scalar);
  if (two && flags) {
    return resultType(resultOf(first, scalar), resultOf(second, scalar), resultOf(isNull, scalar));
  }
  if (two) return resultType(resultOf(first, scalar), resultOf(second, scalar));
  if (flags) return resultType(resultOf(first, scalar), resultOf(isNull, scalar));
  return resultOf(first, scalar);
}

// The operands of a pair call: xmit_db, recr_db, same_sense and, when named,
// a fourth real (tilt_deg, q or level_db); the two state operands unused.
std::array<Operand, kOperands> pairOperands(const py::object& xmitDb, const py::object& recrDb,
                                            const py::object& sameSense, const py::handle& fourth,
                                            const char* fourthName, const py::handle& zero) {
  return {Operand{xmitDb, Kind::real, "xmit_db"},       Operand{recrDb, Kind::real, "recr_db"},
          Operand{sameSense, Kind::flag, "same_sense"}, Operand{fourth, Kind::real, fourthName},
          Operand{zero, Kind::real, nullptr},           Operand{zero, Kind::real, nullptr}};
}

// Jones and Stokes conversions, over contiguous copies of their operands.

// A real operand broadcast to `shape`, as contiguous float32 rounded as
// polloss rounds a decimal (a float64 beyond the float range refused).
std::vector<float> floatsOf(const py::handle& value, const char* name, const char* function,
                            const py::tuple& shape) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::array array =
      numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(ratioArray(value, name), shape));
  const auto count = static_cast<std::size_t>(array.size());
  std::vector<float> floats(count);
  const bool isDouble = array.dtype().itemsize() == 8;
  const auto* data = static_cast<const char*>(array.data());
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < count; ++i) {
    double original = 0;
    if (!readFloat(data + i * array.dtype().itemsize(), isDouble, floats[i], original)) {
      throw py::value_error(std::string(function) + ": " + name + " is " + shortest(original) +
                            ", beyond the float range (polloss refuses it: input conversion "
                            "error)");
    }
  }
  return floats;
}

std::string vectorFaultText(const char* function, const char* name, py::ssize_t flat,
                            const std::vector<py::ssize_t>& shape, polloss_status status) {
  return std::string(function) + ": " + name + indexText(flat, shape) + ": " +
         polloss_status_text(status);
}

// The states of one call's three operands, broadcast, and their shape.
struct States {
  std::vector<py::ssize_t> shape;
  std::vector<polloss_state> states;
};

States statesOf(const py::object& axialRatioDb, const py::object& tiltDeg, const py::object& hand,
                const char* function) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::array hands = handArray(hand, "hand");
  const py::tuple shapeTuple = numpy
                                   .attr("broadcast")(ratioArray(axialRatioDb, "axial_ratio_db"),
                                                      ratioArray(tiltDeg, "tilt_deg"), hands)
                                   .attr("shape");
  const std::vector<float> ratios = floatsOf(axialRatioDb, "axial_ratio_db", function, shapeTuple);
  const std::vector<float> tilts = floatsOf(tiltDeg, "tilt_deg", function, shapeTuple);
  const py::array_t<std::uint8_t> codes =
      numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(hands, shapeTuple));
  States result{shapeTuple.cast<std::vector<py::ssize_t>>(), {}};
  result.states.resize(ratios.size());
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    result.states[i] = {ratios[i], tilts[i], handOfCode(codes.data()[i])};
  }
  return result;
}

std::vector<py::ssize_t> withLast(std::vector<py::ssize_t> shape, py::ssize_t last) {
  shape.push_back(last);
  return shape;
}

py::array jonesOfStates(const py::object& axialRatioDb, const py::object& tiltDeg,
                        const py::object& hand, const std::string& handedness) {
  const polloss_handedness convention = handednessOf(handedness);
  const States in = statesOf(axialRatioDb, tiltDeg, hand, "jones_of_state");
  py::array_t<std::complex<double>> out(withLast(in.shape, 2));
  std::complex<double>* data = out.mutable_data();
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < in.states.size(); ++i) {
    polloss_jones jones{};
    const polloss_status status = polloss::calls::jonesOfState(in.states[i], convention, &jones);
    if (status != POLLOSS_OK) {
      throw py::value_error(vectorFaultText("jones_of_state", "state", static_cast<py::ssize_t>(i),
                                            in.shape, status));
    }
    data[2 * i] = {jones.x_re, jones.x_im};
    data[2 * i + 1] = {jones.y_re, jones.y_im};
  }
  return out;
}

py::array stokesOfStates(const py::object& axialRatioDb, const py::object& tiltDeg,
                         const py::object& hand) {
  const States in = statesOf(axialRatioDb, tiltDeg, hand, "stokes_of_state");
  py::array_t<double> out(withLast(in.shape, 4));
  double* data = out.mutable_data();
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < in.states.size(); ++i) {
    polloss_stokes stokes{};
    const polloss_status status = polloss::calls::stokesOfState(in.states[i], &stokes);
    if (status != POLLOSS_OK) {
      throw py::value_error(vectorFaultText("stokes_of_state", "state", static_cast<py::ssize_t>(i),
                                            in.shape, status));
    }
    data[4 * i] = stokes.s0;
    data[4 * i + 1] = stokes.s1;
    data[4 * i + 2] = stokes.s2;
    data[4 * i + 3] = stokes.s3;
  }
  return out;
}

// An array of vectors of `length` components along its last axis, as a
// contiguous array of `dtype`, and the shape of the vectors.
py::array vectorsOf(const py::handle& value, const char* name, py::ssize_t length,
                    const char* dtype, std::vector<py::ssize_t>& shape) {
  const py::module_ numpy = py::module_::import("numpy");
  py::array given = numpy.attr("asarray")(value);
  const char kind = given.dtype().kind();
  if (kind != 'f' && kind != 'i' && kind != 'u' && (kind != 'c' || length != 2)) {
    throw py::type_error(std::string(name) + " must be numbers, not " +
                         given.dtype().attr("name").cast<std::string>());
  }
  if (given.ndim() == 0 || given.shape(given.ndim() - 1) != length) {
    throw py::value_error(std::string(name) + " must have " + std::to_string(length) +
                          " components along its last axis");
  }
  shape.assign(given.shape(), given.shape() + given.ndim() - 1);
  return numpy.attr("ascontiguousarray")(given, py::arg("dtype") = dtype);
}

py::object stateResult(const py::object& stateType, const std::vector<polloss_state>& states,
                       const std::vector<py::ssize_t>& shape) {
  py::array_t<float> ratios(shape);
  py::array_t<float> tilts(shape);
  py::list hands;
  for (std::size_t i = 0; i < states.size(); ++i) {
    ratios.mutable_data()[i] = states[i].axial_ratio_db;
    tilts.mutable_data()[i] = states[i].tilt_deg;
    hands.append(handName(static_cast<std::uint8_t>(states[i].hand)));
  }
  const py::module_ numpy = py::module_::import("numpy");
  const py::array handNames = numpy.attr("array")(hands).attr("reshape")(py::cast(shape));
  const bool scalar = shape.empty();
  return stateType(
      resultOf(ratios, scalar), resultOf(tilts, scalar),
      scalar ? py::object(handNames[py::tuple()].attr("item")()) : py::object(handNames));
}

py::object statesOfJones(const py::object& value, const std::string& handedness,
                         const py::object& stateType) {
  const polloss_handedness convention = handednessOf(handedness);
  std::vector<py::ssize_t> shape;
  const py::array vectors = vectorsOf(value, "jones", 2, "complex128", shape);
  const auto* data = static_cast<const std::complex<double>*>(vectors.data());
  std::vector<polloss_state> states(static_cast<std::size_t>(vectors.size() / 2));
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const polloss_jones jones{data[2 * i].real(), data[2 * i].imag(), data[2 * i + 1].real(),
                              data[2 * i + 1].imag()};
    const polloss_status status = polloss::calls::stateOfJones(jones, convention, &states[i]);
    if (status != POLLOSS_OK) {
      throw py::value_error(
          vectorFaultText("state_of_jones", "jones", static_cast<py::ssize_t>(i), shape, status));
    }
  }
  return stateResult(stateType, states, shape);
}

py::object statesOfStokes(const py::object& value, const py::object& stateType) {
  std::vector<py::ssize_t> shape;
  const py::array vectors = vectorsOf(value, "stokes", 4, "float64", shape);
  const auto* data = static_cast<const double*>(vectors.data());
  std::vector<polloss_state> states(static_cast<std::size_t>(vectors.size() / 4));
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const polloss_stokes stokes{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    const polloss_status status = polloss::calls::stateOfStokes(stokes, &states[i]);
    if (status != POLLOSS_OK) {
      throw py::value_error(
          vectorFaultText("state_of_stokes", "stokes", static_cast<py::ssize_t>(i), shape, status));
    }
  }
  return stateResult(stateType, states, shape);
}

py::array stokesOfJonesArray(const py::object& value, const std::string& handedness) {
  const polloss_handedness convention = handednessOf(handedness);
  std::vector<py::ssize_t> shape;
  const py::array vectors = vectorsOf(value, "jones", 2, "complex128", shape);
  const auto* data = static_cast<const std::complex<double>*>(vectors.data());
  py::array_t<double> out(withLast(shape, 4));
  double* written = out.mutable_data();
  const polloss::EnvironmentGuard held;
  for (py::ssize_t i = 0; i < vectors.size() / 2; ++i) {
    const polloss_jones jones{data[2 * i].real(), data[2 * i].imag(), data[2 * i + 1].real(),
                              data[2 * i + 1].imag()};
    polloss_stokes stokes{};
    polloss::calls::stokesOfJones(jones, convention, &stokes);
    written[4 * i] = stokes.s0;
    written[4 * i + 1] = stokes.s1;
    written[4 * i + 2] = stokes.s2;
    written[4 * i + 3] = stokes.s3;
  }
  return out;
}

constexpr const char* kModuleDoc =
    R"(The exact polarization-loss model of polloss over NumPy arrays.

For two antennas, each described by its axial ratio in dB and its
polarization sense, loss_bounds gives the minimum and maximum polarization
loss in dB over all relative orientations of the polarization ellipses, bit
for bit the values polloss computes (float32). Arguments broadcast as in
NumPy; float64 input is rounded to float32 as polloss rounds a typed decimal,
float32 input is used as it is.

>>> import numpy as np
>>> import polloss
>>> xmit, recr = np.meshgrid(np.arange(0.0, 3.5, 0.5), np.arange(0.0, 10.5, 0.5))
>>> bounds = polloss.loss_bounds(xmit, recr, same_sense=False, with_null=True)
>>> bounds.max_loss_db.shape, bounds.max_loss_db.dtype
((21, 7), dtype('float32'))
>>> int(bounds.cross_polar_null.sum())  # equal axial ratios cancel
7
>>> resolved = np.where(bounds.cross_polar_null, np.nan, bounds.max_loss_db)
>>> i, j = np.unravel_index(np.nanargmin(resolved), xmit.shape)
>>> print(f"worst {resolved[i, j]:.2f} dB at {xmit[i, j]} / {recr[i, j]} dB, not a null")
worst -31.41 dB at 3.0 / 3.5 dB, not a null
)";

constexpr const char* kLossBoundsDoc =
    R"(loss_bounds(xmit_db, recr_db, same_sense, *, errors='ignore')

The minimum and maximum polarization loss in dB, as polloss computes them.

xmit_db, recr_db: axial ratios in dB (scalars or array-likes of real
numbers). float32 values are used as they are; float64 values (and Python
floats and integers) are rounded to float32 as polloss rounds the same
decimal typed at its prompt; a finite value beyond the float32 range raises
ValueError, as polloss refuses it. NaN and infinities are computed as
polloss computes them.
same_sense: True where the two antennas have the same polarization sense
(bool or integers, nonzero for True); the package polloss also reads hand
words here (see Parameters).
The three broadcast together as in NumPy.

Returns LossBounds(min_loss_db, max_loss_db): two float32 arrays of the
broadcast shape, or two numpy.float32 scalars when every argument is a
scalar. A degenerate pair (one of its factors zero or NaN, where polloss
stops with a math error) gives -inf for a zero factor and nan for a NaN one;
errors='raise' raises ValueError naming the first such pair (C order) and its
factor instead, errors='warn' warns with RuntimeWarning. Where polloss's
model has no value, the result is the physical limit: an axial ratio of inf
(or from 770.63684 dB up) is a linear antenna, and two circular antennas of
opposite senses (0 dB, 0 dB) give -inf for both bounds; only a NaN axial
ratio gives nan.

with_null=True returns LossBoundsWithNull(min_loss_db, max_loss_db,
cross_polar_null) instead: the third a bool array, True where the maximum
loss is a cross-polar null (see cross_polar_null). Without it the result
stays the two-field LossBounds, so `lo, hi = loss_bounds(...)` unpacks.

>>> import polloss
>>> print(*polloss.loss_bounds(3, 3, same_sense=False))
-9.569945 -167.09138
>>> print(polloss.loss_bounds([0.0, 3.0, 9.542425], 9.542425, False).max_loss_db)
[ -6.9897   -10.750279       -inf]
>>> polloss.loss_bounds(9.542425, 9.542425, False, errors='raise')
Traceback (most recent call last):
...
ValueError: loss_bounds: degenerate pair (xmit_db=9.542425, recr_db=9.542425, same_sense=False): the minus factor is zero (log10: SING error)
>>> print(*polloss.loss_bounds(0, 0, False))
-inf -inf
>>> print(*polloss.loss_bounds(float('inf'), 3, True))
-1.7643486 -4.764349
>>> print(polloss.loss_bounds([0.5, 3.0], [0.5, 3.001], False, with_null=True).cross_polar_null)
[ True False]
)";

constexpr const char* kCrossPolarNullDoc = R"(cross_polar_null(xmit_db, recr_db, same_sense)

Whether the maximum loss of each pair is a cross-polar null: deeper than the
float model resolves (more than 138.47 dB, 20 log10 2**23, below the minimum
loss, where the model returns rounding noise of -140 to -250 dB) or a zero
factor, the complete null; polloss-sweep's xpol_null rule. Arguments and
broadcasting as in loss_bounds; returns bool (an array, or numpy.bool_ for
scalars); False for a NaN pair.

>>> import polloss
>>> print(polloss.cross_polar_null([0.5, 3.0, 0.0], [0.5, 3.001, 0.0], False))
[ True False  True]
)";

constexpr const char* kLossFactorsDoc = R"(loss_factors(xmit_db, recr_db, same_sense)

The two linear polarization factors behind loss_bounds (power ratios,
before 10*log10): factor_plus gives the minimum loss, factor_minus the
maximum. Arguments, broadcasting and rounding as in loss_bounds. A zero or
NaN factor is returned as it is.

Returns LossFactors(factor_plus, factor_minus), float32.

>>> import polloss
>>> factors = polloss.loss_factors(3, 3, same_sense=[True, False])
>>> print(factors.factor_plus, factors.factor_minus)
[0.99999994 0.11040924] [8.8959074e-01 1.9537166e-17]
>>> print(f"{100 * factors.factor_plus[1]:.1f} % of the power at best")
11.0 % of the power at best
)";

constexpr const char* kLossAtTiltDoc =
    R"(loss_at_tilt(xmit_db, recr_db, same_sense, tilt_deg, *, errors='ignore')

The polarization loss in dB when the major axes of the two polarization
ellipses are tilt_deg degrees apart, between the bounds of loss_bounds: the
minimum loss at 0 degrees, the maximum at 90. The tilt is reduced exactly:
at every multiple of 90 degrees the result is the bound's, bit for bit, and
the loss at -t and at t + 180 is the loss at t.

Arguments as in loss_bounds, with tilt_deg (degrees, real numbers, rounded
to float32 as the axial ratios are) broadcast with them. Returns a float32
array of the broadcast shape, or a numpy.float32 for scalar arguments. A zero
factor gives -inf, a NaN one (also from a NaN or infinite tilt) nan;
errors='raise' and errors='warn' as in loss_bounds.

>>> import polloss
>>> print(polloss.loss_at_tilt(3, 3, False, [0, 30, 45, 90]))
[  -9.569945  -10.819333  -12.580246 -167.09138 ]
>>> polloss.loss_at_tilt(3, 3, False, 90) == polloss.loss_bounds(3, 3, False).max_loss_db
True
)";

constexpr const char* kFactorAtTiltDoc = R"(factor_at_tilt(xmit_db, recr_db, same_sense, tilt_deg)

The linear factor behind loss_at_tilt (the loss is 10*log10 of it), float32;
zero and NaN factors returned as they are.

>>> import polloss
>>> print(polloss.factor_at_tilt(3, 3, False, 30))
0.08280693
)";

constexpr const char* kMeanLossDoc = R"(mean_loss(xmit_db, recr_db, same_sense, *, errors='ignore')

The polarization loss in dB averaged over a uniformly random tilt between
the two ellipses (10*log10 of the mean factor), for a tumbling or hand-held
antenna. Arguments, results and errors as in loss_at_tilt, without a tilt.

>>> import polloss
>>> print(polloss.mean_loss(3, [0, 3, 20], False))
[-15.465379  -12.580246   -3.9081585]
)";

constexpr const char* kLossQuantileDoc =
    R"(loss_quantile(xmit_db, recr_db, same_sense, q, *, errors='ignore')

The loss in dB that the loss is worse than (more negative than) with
probability q over a uniformly random relative tilt, 0 <= q <= 1: "exceeded
1 % of the time" is q = 0.01. The factor follows the arcsine law between the
bounds: lo + (hi - lo) sin**2(pi q / 2), the factor at the tilt 90 (1 - q)
degrees. q = 0 gives the maximum loss and q = 1 the minimum, bit for bit;
q = 0.5 the mean loss. q outside [0, 1] or NaN gives nan (errors='raise'
raises). Arguments broadcast as in loss_at_tilt, with q for the tilt.

>>> import polloss
>>> print(polloss.loss_quantile(3, 3, False, [0.01, 0.5, 0.9]))
[-45.647892 -12.580246  -9.677547]
>>> print(polloss.loss_quantile(float('inf'), float('inf'), True, 0.01))
-36.077946
)";

constexpr const char* kFactorQuantileDoc = R"(factor_quantile(xmit_db, recr_db, same_sense, q)

The linear factor behind loss_quantile, float32.

>>> import polloss
>>> print(polloss.factor_quantile(3, 3, False, 0.5))
0.055204622
)";

constexpr const char* kMedianLossDoc =
    R"(median_loss(xmit_db, recr_db, same_sense, *, errors='ignore')

The median loss in dB over a uniformly random relative tilt: loss_quantile
at q = 0.5, which is mean_loss bit for bit (the dB of the mean factor).

>>> import polloss
>>> polloss.median_loss(3, 3, False) == polloss.mean_loss(3, 3, False)
True
)";

constexpr const char* kProbabilityWorseDoc =
    R"(probability_worse(xmit_db, recr_db, same_sense, level_db, *, errors='ignore')

The probability, over a uniformly random relative tilt, that the loss is
worse than level_db (dB, negative for a loss): 0 at or below the maximum
loss, 1 at or above the minimum loss, (2/pi) asin(sqrt((f - lo)/(hi - lo)))
between, f = 10**(level_db/10). float32; nan for a NaN pair or level.

>>> import polloss
>>> print(polloss.probability_worse(float('inf'), float('inf'), True, [-20, -10, -3.0103]))
[0.06376856 0.20483276 0.5       ]
>>> print(polloss.probability_worse(0, 0, False, -300))
1.0
)";

constexpr const char* kStateLossDoc =
    R"(state_loss(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, *, recr_frame='link', errors='ignore', with_null=False)

The polarization loss in dB between two antennas given by their
polarization states: axial ratio in dB (>= 0; inf for a linear antenna),
tilt of the major axis in degrees, and hand: a word, as polloss-sweep reads
a sense ('R', 'RH', 'RHCP', 'RI', 'right', 'L', 'LH', 'LHCP', 'LE', 'left',
in any case), or 'linear' (a linear antenna's hand is ignored). Hands are
named in IEEE's convention. The loss is the pair model at the two axial
ratios, the same sense where the hands are equal, and the relative tilt
xmit_tilt_deg - recr_tilt_deg: bit for bit loss_at_tilt there.

Both tilts are in the link frame: z along the link from the transmitter to
the receiver, a tilt from x towards y (clockwise seen looking from the
transmitter along the link). recr_frame='data_sheet' takes the receiver's
tilt as its own data sheet gives it, facing the transmitter: negated into
the link frame, so that two data-sheet tilts add.

The six arguments broadcast together. Returns float32 (array or scalar);
with_null=True returns StateLoss(loss_db, cross_polar_null). A faulty state
(a negative or NaN axial ratio, a NaN or infinite tilt, a finite axial ratio
with the hand 'linear') gives nan, or raises with errors='raise'.

>>> import polloss
>>> inf = float('inf')
>>> print(polloss.state_loss(inf, [45, 60, 89], 'linear', inf, 0, 'linear'))
[ -3.0103    -6.0206   -35.162895]
>>> print(polloss.state_loss(10, 0, 'RHCP', 10, [90, 0], ['R', 'L']))
[-4.8072543 -1.7430035]
>>> print(polloss.state_loss(inf, 45, 'linear', inf, 45, 'linear', recr_frame='data_sheet'))
-inf
)";

constexpr const char* kStateFactorDoc =
    R"(state_factor(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, *, recr_frame='link')

The linear factor behind state_loss, float32.

>>> import polloss
>>> print(polloss.state_factor(float('inf'), 0, 'linear', 0, 0, 'LHCP'))
0.5
)";

constexpr const char* kJonesOfStateDoc =
    R"(jones_of_state(axial_ratio_db, tilt_deg, hand, *, handedness='ieee')

The unit Jones vectors (Ex, Ey) of states, complex128 of shape (..., 2),
the major-axis component in phase. Time convention e^(+j w t); the hand is
read in IEEE's convention (right-hand circular is (1, -j)/sqrt 2) or, with
handedness='optics', in the optics one (right-hand circular (1, +j)/sqrt 2).
A faulty state raises ValueError.

>>> import polloss
>>> print(polloss.jones_of_state(0, 0, ['RHCP', 'LHCP']).round(6))
[[0.707107+0.j       0.      -0.707107j]
 [0.707107+0.j       0.      +0.707107j]]
)";

constexpr const char* kStokesOfStateDoc = R"(stokes_of_state(axial_ratio_db, tilt_deg, hand)

The normalised Stokes parameters (s0, s1, s2, s3) of states, float64 of
shape (..., 4); s3 > 0 for the right hand in either convention.

>>> import polloss
>>> print(polloss.stokes_of_state([0, float('inf')], [0, 90], ['R', 'linear']))
[[ 1.  0.  0.  1.]
 [ 1. -1.  0.  0.]]
)";

constexpr const char* kStokesOfJonesDoc = R"(stokes_of_jones(jones, *, handedness='ieee')

The Stokes parameters of Jones vectors (the last axis of length 2), as
given, not normalised: s0 is the vector's power. s3 = 2 Im(Ex conj(Ey)) in
IEEE's convention, its negative in optics'.

>>> import polloss
>>> print(polloss.stokes_of_jones([1, -1j]), polloss.stokes_of_jones([1, -1j], handedness='optics'))
[ 2.  0. -0.  2.] [ 2.  0. -0. -2.]
)";

constexpr const char* kStateOfJonesDoc = R"(state_of_jones(jones, *, handedness='ieee')

The states of Jones vectors of any length and phase (the last axis of
length 2): State(axial_ratio_db, tilt_deg, hand), float32, float32 and the
hand words 'RHCP', 'LHCP' or 'linear' (named in the convention asked for).
A vector that is zero or not finite raises ValueError.

>>> import numpy as np
>>> import polloss
>>> diagonal = polloss.state_of_jones(np.array([1, 1]) / np.sqrt(2))
>>> print(diagonal.axial_ratio_db, diagonal.hand)
inf linear
>>> print(polloss.state_loss(*diagonal, *polloss.state_of_jones([1, 0])))
-3.0103
)";

constexpr const char* kStateOfStokesDoc = R"(state_of_stokes(stokes)

The states of Stokes parameters (the last axis of length 4), normalised or
not, partially polarized or not (the state of the polarized part): s3 > 0
right-hand, s3 = 0 linear, the tilt half the angle of (s1, s2).
Over-polarized, zero or non-finite parameters raise ValueError.

>>> import polloss
>>> print(polloss.state_of_stokes([[1, 0, 0, 1], [10, 0, 0, -5], [2, 0, 2, 0]]))
State(axial_ratio_db=array([ 0.,  0., inf], dtype=float32), tilt_deg=array([ 0.,  0., 45.], dtype=float32), hand=array(['RHCP', 'LHCP', 'linear'], dtype='<U6'))
)";

constexpr const char* kMeanFactorDoc = R"(mean_factor(xmit_db, recr_db, same_sense)

The orientation-averaged linear factor behind mean_loss, float32.

>>> import polloss
>>> print(polloss.mean_factor(3, 3, False))
0.055204622
)";

}  // namespace

PYBIND11_MODULE(_polloss, module) {
  module.doc() = kModuleDoc;
  module.attr("__version__") = polloss_version();
  const py::object namedTuple = py::module_::import("collections").attr("namedtuple");
  const py::object lossBoundsType = namedTuple("LossBounds", "min_loss_db max_loss_db");
  const py::object lossBoundsNullType =
      namedTuple("LossBoundsWithNull", "min_loss_db max_loss_db cross_polar_null");
  const py::object lossFactorsType = namedTuple("LossFactors", "factor_plus factor_minus");
  const py::object stateLossType = namedTuple("StateLoss", "loss_db cross_polar_null");
  const py::object stateType = namedTuple("State", "axial_ratio_db tilt_deg hand");
  for (const py::object& type :
       {lossBoundsType, lossBoundsNullType, lossFactorsType, stateLossType, stateType}) {
    type.attr("__module__") = "polloss";
    module.attr(type.attr("__name__")) = type;
  }

  // Where a function has fewer operands, its walk reads a float32 zero.
  const py::object zero = py::module_::import("numpy").attr("float32")(0);
  module.def(
      "loss_bounds",
      [lossBoundsType, lossBoundsNullType, zero](const py::object& xmitDb, const py::object& recrDb,
                                                 const py::object& sameSense,
                                                 const std::string& errors, bool withNull) {
        return compute(
            {withNull ? Output::boundsWithNull : Output::bounds, "loss_bounds",
             pairOperands(xmitDb, recrDb, sameSense, zero, nullptr, zero), errorsOf(errors)},
            withNull ? lossBoundsNullType : lossBoundsType);
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::kw_only(),
      py::arg("errors") = "ignore", py::arg("with_null") = false, kLossBoundsDoc);
  module.def(
      "loss_factors",
      [lossFactorsType, zero](const py::object& xmitDb, const py::object& recrDb,
                              const py::object& sameSense) {
        return compute(
            {Output::factors, "loss_factors",
             pairOperands(xmitDb, recrDb, sameSense, zero, nullptr, zero), Errors::ignore},
            lossFactorsType);
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), kLossFactorsDoc);
  module.def(
      "cross_polar_null",
      [zero](const py::object& xmitDb, const py::object& recrDb, const py::object& sameSense) {
        return compute(
            {Output::crossPolarNull, "cross_polar_null",
             pairOperands(xmitDb, recrDb, sameSense, zero, nullptr, zero), Errors::ignore},
            py::none());
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), kCrossPolarNullDoc);

  // The calls of one float result over a pair and, for some, a fourth real.
  struct Single {
    const char* name;
    Output output;
    const char* fourth;  // the fourth operand's name, or nullptr
    bool errors;         // whether it takes errors=
    const char* doc;
  };
  const Single singles[] = {
      {"loss_at_tilt", Output::lossAtTilt, "tilt_deg", true, kLossAtTiltDoc},
      {"factor_at_tilt", Output::factorAtTilt, "tilt_deg", false, kFactorAtTiltDoc},
      {"mean_loss", Output::meanLoss, nullptr, true, kMeanLossDoc},
      {"mean_factor", Output::meanFactor, nullptr, false, kMeanFactorDoc},
      {"loss_quantile", Output::lossQuantile, "q", true, kLossQuantileDoc},
      {"factor_quantile", Output::factorQuantile, "q", false, kFactorQuantileDoc},
      {"median_loss", Output::medianLoss, nullptr, true, kMedianLossDoc},
      {"probability_worse", Output::probabilityWorse, "level_db", true, kProbabilityWorseDoc},
  };
  for (const Single& single : singles) {
    const auto call = [single, zero](const py::object& xmitDb, const py::object& recrDb,
                                     const py::object& sameSense, const py::object& fourth,
                                     const std::string& errors) {
      return compute({single.output, single.name,
                      pairOperands(xmitDb, recrDb, sameSense,
                                   single.fourth == nullptr ? zero : fourth, single.fourth, zero),
                      errorsOf(errors)},
                     py::none());
    };
    if (single.fourth != nullptr && single.errors) {
      module.def(
          single.name,
          [call](const py::object& x, const py::object& r, const py::object& s,
                 const py::object& fourth,
                 const std::string& errors) { return call(x, r, s, fourth, errors); },
          py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::arg(single.fourth),
          py::kw_only(), py::arg("errors") = "ignore", single.doc);
    } else if (single.fourth != nullptr) {
      module.def(
          single.name,
          [call](const py::object& x, const py::object& r, const py::object& s,
                 const py::object& fourth) { return call(x, r, s, fourth, "ignore"); },
          py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::arg(single.fourth),
          single.doc);
    } else if (single.errors) {
      module.def(
          single.name,
          [call](const py::object& x, const py::object& r, const py::object& s,
                 const std::string& errors) { return call(x, r, s, py::none(), errors); },
          py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::kw_only(),
          py::arg("errors") = "ignore", single.doc);
    } else {
      module.def(
          single.name,
          [call](const py::object& x, const py::object& r, const py::object& s) {
            return call(x, r, s, py::none(), "ignore");
          },
          py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), single.doc);
    }
  }

  const auto stateCall = [](Output output, const char* function,
                            const std::array<py::object, kOperands>& args,
                            const std::string& recrFrame, const std::string& errors,
                            const py::object& resultType) {
    if (recrFrame != "link" && recrFrame != "data_sheet") {
      throw py::value_error("recr_frame must be 'link' or 'data_sheet', not '" + recrFrame + "'");
    }
    return compute(
        {output,
         function,
         {Operand{args[0], Kind::real, "xmit_ar_db"}, Operand{args[1], Kind::real, "xmit_tilt_deg"},
          Operand{args[2], Kind::hand, "xmit_hand"}, Operand{args[3], Kind::real, "recr_ar_db"},
          Operand{args[4], Kind::real, "recr_tilt_deg"}, Operand{args[5], Kind::hand, "recr_hand"}},
         errorsOf(errors),
         recrFrame == "data_sheet"},
        resultType);
  };
  module.def(
      "state_loss",
      [stateCall, stateLossType](
          const py::object& xAr, const py::object& xTilt, const py::object& xHand,
          const py::object& rAr, const py::object& rTilt, const py::object& rHand,
          const std::string& recrFrame, const std::string& errors, bool withNull) {
        return stateCall(withNull ? Output::stateLossWithNull : Output::stateLoss, "state_loss",
                         {xAr, xTilt, xHand, rAr, rTilt, rHand}, recrFrame, errors,
                         withNull ? stateLossType : py::none());
      },
      py::arg("xmit_ar_db"), py::arg("xmit_tilt_deg"), py::arg("xmit_hand"), py::arg("recr_ar_db"),
      py::arg("recr_tilt_deg"), py::arg("recr_hand"), py::kw_only(), py::arg("recr_frame") = "link",
      py::arg("errors") = "ignore", py::arg("with_null") = false, kStateLossDoc);
  module.def(
      "state_factor",
      [stateCall](const py::object& xAr, const py::object& xTilt, const py::object& xHand,
                  const py::object& rAr, const py::object& rTilt, const py::object& rHand,
                  const std::string& recrFrame) {
        return stateCall(Output::stateFactor, "state_factor",
                         {xAr, xTilt, xHand, rAr, rTilt, rHand}, recrFrame, "ignore", py::none());
      },
      py::arg("xmit_ar_db"), py::arg("xmit_tilt_deg"), py::arg("xmit_hand"), py::arg("recr_ar_db"),
      py::arg("recr_tilt_deg"), py::arg("recr_hand"), py::kw_only(), py::arg("recr_frame") = "link",
      kStateFactorDoc);

  module.def("jones_of_state", &jonesOfStates, py::arg("axial_ratio_db"), py::arg("tilt_deg"),
             py::arg("hand"), py::kw_only(), py::arg("handedness") = "ieee", kJonesOfStateDoc);
  module.def("stokes_of_state", &stokesOfStates, py::arg("axial_ratio_db"), py::arg("tilt_deg"),
             py::arg("hand"), kStokesOfStateDoc);
  module.def("stokes_of_jones", &stokesOfJonesArray, py::arg("jones"), py::kw_only(),
             py::arg("handedness") = "ieee", kStokesOfJonesDoc);
  module.def(
      "state_of_jones",
      [stateType](const py::object& jones, const std::string& handedness) {
        return statesOfJones(jones, handedness, stateType);
      },
      py::arg("jones"), py::kw_only(), py::arg("handedness") = "ieee", kStateOfJonesDoc);
  // The hand vocabulary for the package's pair calls, which compare two hands.
  module.def(
      "_hand_codes",
      [](const py::object& words, const std::string& name) {
        return handArray(words, name.c_str());
      },
      py::arg("words"), py::arg("name"),
      "The polloss_hand codes (0 linear, 1 right, 2 left) of hand words, uint8.");
  // NumPy's unique(words, return_inverse=True) without its sort, for the
  // package's same_sense words.
  module.def(
      "_distinct_words",
      [](const py::object& words, const std::string& name) {
        return distinctWords(words, name.c_str());
      },
      py::arg("words"), py::arg("name"),
      "The distinct words (str or bytes) in the order they first appear, and each element's "
      "number among them (intp, flat, C order); TypeError when they are not all words.");
  module.def(
      "state_of_stokes",
      [stateType](const py::object& stokes) { return statesOfStokes(stokes, stateType); },
      py::arg("stokes"), kStateOfStokesDoc);

  polloss::python::addPathFunctions(module);
}
