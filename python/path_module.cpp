// The module's path functions: the library's path calls (api/path_calls.h)
// over NumPy arrays. Each call broadcasts its operands as NumPy does, copies
// them once into contiguous vectors of what the C call takes (double for a
// path quantity; float for an axial ratio or tilt, float32 as it is and any
// other real rounded as polloss rounds a decimal; a polloss_hand for a hand
// word), and then, with the GIL released and one EnvironmentGuard held, calls
// the library once per element. A fault leaves NaN in that element;
// errors='raise' raises the first one (C order) after the walk.
#include "path_module.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/environment_guard.h"
#include "api/model_calls.h"
#include "api/path_calls.h"
#include "polloss/polloss.h"

namespace py = pybind11;

namespace {

using Shape = std::vector<py::ssize_t>;

// The import is a lookup in sys.modules after the first time, so calling this for each operation
// costs little. It needs the GIL, as all uses of NumPy here do, so nothing inside a walk may call
// it.
py::module_ numpy() { return py::module_::import("numpy"); }

// The public functions that take errors call this before they look at an operand, so a misspelled
// word raises ValueError even when no element would have been a fault. The match is exact, case
// included.
bool raisesOf(const std::string& errors) {
  if (errors == "ignore") return false;
  if (errors == "raise") return true;
  throw py::value_error("errors must be 'ignore' or 'raise', not '" + errors + "'");
}

// An operand as an array, its kind checked: reals (and booleans), or words.
py::array operandArray(const py::handle& value, const char* name, bool words) {
  // asarray takes scalars, lists and arrays alike and does not copy what is already an array, so
  // the result may share memory with the caller's data. The copy that protects the walk is made
  // later, by doublesOf, floatsOf or handsOf.
  py::array array = numpy().attr("asarray")(value);
  const char kind = array.dtype().kind();
  // Complex and date arrays fall outside these kinds, and so do object arrays: a Python integer
  // too large for 64 bits, such as 10**30, arrives from asarray as kind 'O' and is refused with a
  // TypeError.
  const bool real = kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b';
  // Kind 'O' says nothing of what the elements are, so handsOf checks each of them again. An empty
  // list comes from asarray as float64 and is therefore refused as hand words.
  const bool word = kind == 'U' || kind == 'S' || kind == 'O';
  if (words ? !word : !real) {
    throw py::type_error(std::string(name) +
                         (words ? " must be hand words ('RHCP', 'L', 'linear', ...), not "
                                : " must be real numbers, not ") +
                         array.dtype().attr("name").cast<std::string>());
  }
  return array;
}

// One call's operands, broadcast together, and its raised faults.
struct Operands {
  // The Python name of the function, used only to begin error messages. The pointer is kept, not
  // the text, so it must outlive the call; the callers pass string literals.
  const char* function;
  Shape shape;
  std::size_t size = 0;
};

// Joins the operands' shapes by NumPy's own rules; shapes that do not fit raise NumPy's ValueError
// from here, before any element is copied. The result sets the length of every input and output
// vector of the call.
Operands broadcastOf(const char* function, const std::vector<py::array>& arrays) {
  py::tuple shapes(arrays.size());
  for (std::size_t i = 0; i < arrays.size(); ++i) shapes[i] = arrays[i].attr("shape");
  Operands operands{function, numpy().attr("broadcast_shapes")(*shapes).cast<Shape>()};
  // The product starts at 1 so that scalars alone, whose shape is (), make one element. Shape (2,
  // 3) gives 6, and an extent of 0 gives 0, for which the walk makes no call and the result is an
  // empty array.
  operands.size = 1;
  for (const py::ssize_t extent : operands.shape) operands.size *= static_cast<std::size_t>(extent);
  return operands;
}

// broadcast_to gives a view that repeats elements through zero strides, and ascontiguousarray
// writes it out: a (3,) operand in a (2, 3) call becomes 6 values in C order. A 0-d operand comes
// back with shape (1,), still operands.size elements. Where shape, type and layout already fit,
// NumPy may return the caller's own memory.
py::array contiguous(const py::array& array, const Operands& operands, const char* dtype) {
  return numpy().attr("ascontiguousarray")(
      numpy().attr("broadcast_to")(array, py::cast(operands.shape)), py::arg("dtype") = dtype);
}

// The vector is a copy even when NumPy made none, so the walk can read it without the GIL while
// other Python threads change the source array. Integers and booleans become doubles here; an
// int64 beyond 2**53 may be rounded.
std::vector<double> doublesOf(const py::array& array, const Operands& operands) {
  const py::array_t<double> copy = contiguous(array, operands, "float64");
  return {copy.data(), copy.data() + operands.size};
}

// to_chars without a precision writes the fewest digits that read back as the same double, 24
// characters at the longest, so 32 leave room and the error code needs no look. It writes no
// terminator, hence the pair of pointers.
std::string shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

// Axial ratios and tilts: float32 as they are, other reals as the nearest
// double rounded to float, as polloss reads a decimal; beyond the float
// range is refused, as polloss refuses it.
std::vector<float> floatsOf(const py::array& array, const char* name, const Operands& operands) {
  // Sized in advance because the conversion loop below writes through &floats[i]; the float32
  // branch replaces the contents instead.
  std::vector<float> floats(operands.size);
  // float32 skips the way through double, so its values are taken without another rounding. The
  // test is on kind and size, so float32 in the other byte order comes here too and is put in
  // native order by contiguous. float16 and the integers take the longer way.
  if (array.dtype().kind() == 'f' && array.dtype().itemsize() == 4) {
    const py::array_t<float> copy = contiguous(array, operands, "float32");
    floats.assign(copy.data(), copy.data() + operands.size);
    return floats;
  }
  const std::vector<double> doubles = doublesOf(array, operands);
  // This conversion runs before the walk, so it holds a guard of its own. The NumPy work of
  // doublesOf is already done when the guard is taken.
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < doubles.size(); ++i) {
    // The refusal does not depend on the caller's errors argument: 1e39 as an axial ratio raises
    // ValueError even with errors='ignore', since no float operand exists to start the walk with.
    // The value named is the first such one in C order.
    if (polloss::calls::floatFromDouble(doubles[i], &floats[i]) == POLLOSS_OUT_OF_RANGE) {
      throw py::value_error(std::string(operands.function) + ": " + name + " is " +
                            shortest(doubles[i]) +
                            ", beyond the float range (polloss refuses it: input conversion "
                            "error)");
    }
  }
  return floats;
}

// Turns words into hands one broadcast element at a time, so a single 'R' against a thousand tilts
// is looked up a thousand times. An unknown word raises whatever errors says, as it fails before
// the walk.
std::vector<polloss_hand> handsOf(const py::array& array, const char* name,
                                  const Operands& operands) {
  // Type 'O' turns the elements of 'U' and 'S' arrays into Python str and bytes objects, so one
  // loop serves all three kinds. ravel and tolist then give a flat list in C order, matching index
  // i of the other operands.
  const py::list words = contiguous(array, operands, "O").attr("ravel")().attr("tolist")();
  std::vector<polloss_hand> hands(operands.size, POLLOSS_HAND_NONE);
  for (std::size_t i = 0; i < operands.size; ++i) {
    const py::handle word = words[i];
    // Reached by object arrays holding something else, such as None or a number among the words.
    if (!py::isinstance<py::str>(word) && !py::isinstance<py::bytes>(word)) {
      throw py::type_error(std::string(name) + " must be hand words ('RHCP', 'L', 'linear', ...)");
    }
    // A str is cast to UTF-8 and bytes are taken as they are, so 'RHCP' and b'RHCP' reach the
    // lookup as the same characters.
    const std::string text = py::isinstance<py::bytes>(word) ? std::string(word.cast<py::bytes>())
                                                             : word.cast<std::string>();
    if (polloss_hand_of_text(text.data(), text.size(), &hands[i]) != POLLOSS_OK) {
      throw py::value_error(std::string(name) + ": '" + text +
                            "' names no hand (expected R, RH, RHCP, RI, RIGHT, L, LH, LHCP, LE, "
                            "LEFT or linear, in any case)");
    }
  }
  return hands;
}

// Two states' six operands, broadcast with the others.
struct StateArguments {
  // Filled by position in the lambdas of addPathFunctions, so the order here must stay that of the
  // Python arguments: ratio, tilt and hand of the transmitter, then of the receiver.
  py::object xmitDb, xmitTilt, xmitHand, recrDb, recrTilt, recrHand;
};

// The order of this list is a contract: statePairsOf reads indices 0 to 5 by position, and callers
// append their own operands from index 6 on. The last argument is true for the two hands, which
// must be words.
std::vector<py::array> stateArrays(const StateArguments& a) {
  return {operandArray(a.xmitDb, "xmit_ar_db", false),
          operandArray(a.xmitTilt, "xmit_tilt_deg", false),
          operandArray(a.xmitHand, "xmit_hand", true),
          operandArray(a.recrDb, "recr_ar_db", false),
          operandArray(a.recrTilt, "recr_tilt_deg", false),
          operandArray(a.recrHand, "recr_hand", true)};
}

// The two vectors have operands.size entries each, and xmit[i] meets recr[i] in element i.
struct StatePairs {
  std::vector<polloss_state> xmit;
  std::vector<polloss_state> recr;
};

// Needs arrays from stateArrays, with any further operands after the first six, and operands
// broadcast over the whole list, so that the states have the length of the extra operands too. The
// conversions run in argument order, so when several operands are bad the earliest one is
// reported.
StatePairs statePairsOf(const std::vector<py::array>& arrays, const Operands& operands) {
  const std::vector<float> xDb = floatsOf(arrays[0], "xmit_ar_db", operands);
  const std::vector<float> xTilt = floatsOf(arrays[1], "xmit_tilt_deg", operands);
  const std::vector<polloss_hand> xHand = handsOf(arrays[2], "xmit_hand", operands);
  const std::vector<float> rDb = floatsOf(arrays[3], "recr_ar_db", operands);
  const std::vector<float> rTilt = floatsOf(arrays[4], "recr_tilt_deg", operands);
  const std::vector<polloss_hand> rHand = handsOf(arrays[5], "recr_hand", operands);
  StatePairs pairs{std::vector<polloss_state>(operands.size),
                   std::vector<polloss_state>(operands.size)};
  // Gathers the six separate columns into the structs that the C calls take by element, before the
  // GIL is released.
  for (std::size_t i = 0; i < operands.size; ++i) {
    pairs.xmit[i] = {xDb[i], xTilt[i], xHand[i]};
    pairs.recr[i] = {rDb[i], rTilt[i], rHand[i]};
  }
  return pairs;
}

// The walk: element i computed by `each`, which returns its status; the
// first status that is a fault is kept. A complete null (a zero factor) is a
// value, not a fault.
struct FirstFault {
  // A flat position in C order, which raiseIf turns back into one index per axis. It means
  // something only while status is not POLLOSS_OK.
  std::size_t index = 0;
  polloss_status status = POLLOSS_OK;
};

// `each` runs without the GIL, so it may use C++ data only: the vectors made beforehand and the
// outputs already sized. It is called for i from 0 upwards, on this thread, and is expected to
// store its own result.
FirstFault walk(std::size_t size, const std::function<polloss_status(std::size_t)>& each) {
  FirstFault first;
  // Both objects undo themselves in reverse order when the function is left, by return or by
  // exception: the guard first, then the GIL is taken back, so the caller may use Python again at
  // once.
  const py::gil_scoped_release released;
  const polloss::EnvironmentGuard held;
  for (std::size_t i = 0; i < size; ++i) {
    const polloss_status status = each(i);
    // The last test keeps the earliest fault: with faults at elements 2 and 5 the result is index
    // 2. The loop does not stop there, so with errors='ignore' the elements after a fault are
    // still computed.
    if (status != POLLOSS_OK && status != POLLOSS_ZERO_FACTOR && first.status == POLLOSS_OK) {
      first = {i, status};
    }
  }
  return first;
}

// Called after the walk, when the GIL is held again, and before the results become arrays, so a
// raised fault returns no partial result.
void raiseIf(bool raises, const FirstFault& fault, const Operands& operands) {
  if (!raises || fault.status == POLLOSS_OK) return;
  std::string where;
  // Scalars have no index to name, so their message is just the function and the status text.
  // Otherwise the flat index is unravelled: 4 in shape (2, 3) is reported as row 1, column 1.
  if (!operands.shape.empty()) {
    const py::tuple index = numpy().attr("unravel_index")(fault.index, py::cast(operands.shape));
    where = " at index " + py::repr(index).cast<std::string>();
  }
  throw py::value_error(std::string(operands.function) + where + ": " +
                        polloss_status_text(fault.status));
}

// A result: an array of the broadcast shape, or a NumPy scalar.
template <typename T>
py::object resultOf(const std::vector<T>& values, const Operands& operands) {
  // A new array in C order, the order in which the walk filled values, so a flat copy puts each
  // element in its place. values must hold operands.size entries.
  py::array_t<T> array(operands.shape);
  std::copy(values.begin(), values.end(), array.mutable_data());
  // Indexing a 0-d array with the empty tuple gives its NumPy scalar, so scalar arguments yield a
  // float32 or float64 rather than a 0-d array.
  if (operands.shape.empty()) return array.attr("__getitem__")(py::tuple());
  return array;
}

// Exact, lower-case words only, unlike the hand words, which are accepted in any case.
polloss_link_direction directionOf(const std::string& text) {
  if (text == "up") return POLLOSS_UPLINK;
  if (text == "down") return POLLOSS_DOWNLINK;
  throw py::value_error("direction must be 'up' or 'down', not '" + text + "'");
}

// Resolved before the operands are looked at, so a wrong basis is reported ahead of a wrong array.
polloss_basis basisOf(const std::string& text) {
  if (text == "circular") return POLLOSS_CIRCULAR_BASIS;
  if (text == "linear") return POLLOSS_LINEAR_BASIS;
  throw py::value_error("basis must be 'circular' or 'linear', not '" + text + "'");
}

// Shows the order the other array functions share: check the option words, check the operands'
// kinds, broadcast, copy to vectors, walk, raise, build the result. All that touches Python stands
// before or after the walk.
py::object faradayRotation(const py::object& field, const py::object& tec,
                           const py::object& frequency, const std::string& direction,
                           const std::string& errors) {
  const polloss_link_direction way = directionOf(direction);
  const bool raises = raisesOf(errors);
  const std::vector<py::array> arrays{operandArray(field, "b_field_t", false),
                                      operandArray(tec, "tec", false),
                                      operandArray(frequency, "frequency_hz", false)};
  const Operands operands = broadcastOf("faraday_rotation", arrays);
  const std::vector<double> b = doublesOf(arrays[0], operands);
  const std::vector<double> n = doublesOf(arrays[1], operands);
  const std::vector<double> f = doublesOf(arrays[2], operands);
  std::vector<double> rotation(operands.size);
  // The lambda captures by reference, which is sound because walk calls it only before it returns.
  // Each call writes one slot of a vector already at full size, so no storage moves meanwhile.
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    return polloss::calls::faradayRotation(b[i], n[i], f[i], way, &rotation[i]);
  });
  raiseIf(raises, fault, operands);
  return resultOf(rotation, operands);
}

// The loss (or factor) of two states with a rotation.
py::object withRotation(const StateArguments& states, const py::object& rotationRad, bool inDb,
                        const std::string& errors) {
  const bool raises = raisesOf(errors);
  std::vector<py::array> arrays = stateArrays(states);
  // Appended after the six state operands and before the broadcast: it is read back as arrays[6]
  // below, and its shape must count, as one pair of states against three rotations makes three
  // elements.
  arrays.push_back(operandArray(rotationRad, "rotation_rad", false));
  const Operands operands =
      broadcastOf(inDb ? "state_loss_with_rotation" : "state_factor_with_rotation", arrays);
  const StatePairs pairs = statePairsOf(arrays, operands);
  const std::vector<double> rotation = doublesOf(arrays[6], operands);
  std::vector<float> out(operands.size);
  // One body serves two Python functions that differ only in the library call and the name in
  // their messages. inDb is the same for all elements of a walk.
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    return inDb ? polloss::calls::stateLossWithRotation(pairs.xmit[i], pairs.recr[i], rotation[i],
                                                        &out[i])
                : polloss::calls::stateFactorWithRotation(pairs.xmit[i], pairs.recr[i], rotation[i],
                                                          &out[i]);
  });
  raiseIf(raises, fault, operands);
  return resultOf(out, operands);
}

py::object lossRange(const StateArguments& states, const py::object& fromRad,
                     const py::object& toRad, const std::string& errors,
                     const py::object& resultType) {
  const bool raises = raisesOf(errors);
  std::vector<py::array> arrays = stateArrays(states);
  // from_rad takes index 6 and to_rad index 7; the reads below depend on that order.
  arrays.push_back(operandArray(fromRad, "from_rad", false));
  arrays.push_back(operandArray(toRad, "to_rad", false));
  const Operands operands = broadcastOf("loss_range_over_rotation", arrays);
  const StatePairs pairs = statePairsOf(arrays, operands);
  const std::vector<double> from = doublesOf(arrays[6], operands);
  const std::vector<double> to = doublesOf(arrays[7], operands);
  std::vector<float> worse(operands.size);
  std::vector<float> better(operands.size);
  // One library call fills both ends of the range for an element, so worse and better stay in
  // step.
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    return polloss::calls::lossRangeOverRotation(pairs.xmit[i], pairs.recr[i], from[i], to[i],
                                                 &worse[i], &better[i]);
  });
  raiseIf(raises, fault, operands);
  // The named tuple is built by position, so this order must match the field list "worse_loss_db
  // better_loss_db" in addPathFunctions.
  return resultType(resultOf(worse, operands), resultOf(better, operands));
}

py::object rainXpd(const std::array<py::object, 5>& args, const std::string& errors,
                   const py::object& resultType) {
  // In the order of args, so that an error names the right operand. The same order is used when
  // the walk fills the call's input from in[0] to in[4].
  static constexpr const char* kNames[] = {"frequency_ghz", "elevation_deg", "tilt_deg",
                                           "percentage", "attenuation_db"};
  const bool raises = raisesOf(errors);
  std::vector<py::array> arrays;
  for (std::size_t k = 0; k < args.size(); ++k) {
    arrays.push_back(operandArray(args[k], kNames[k], false));
  }
  const Operands operands = broadcastOf("rain_xpd", arrays);
  // One vector per operand, so in[k][i] is operand k at element i.
  std::vector<std::vector<double>> in;
  in.reserve(arrays.size());
  for (const py::array& array : arrays) in.push_back(doublesOf(array, operands));
  // The number of terms, and their order in values below, must agree with the fields of the
  // RainXpd named tuple: a swap there would still compile and would only mislabel the numbers.
  constexpr std::size_t kTerms = 9;
  std::vector<std::vector<double>> out(kTerms, std::vector<double>(operands.size));
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    // The terms are copied out whatever the status, so a faulty element holds what the call wrote.
    // The braces start every field at zero, so none is read uninitialised.
    polloss_rain_terms terms{};
    const polloss_status status =
        polloss::calls::rainXpd({in[0][i], in[1][i], in[2][i], in[3][i], in[4][i]}, &terms);
    const double values[kTerms] = {terms.cf_db,     terms.ca_db,      terms.ctau_db,
                                   terms.ctheta_db, terms.csigma_db,  terms.xpd_rain_db,
                                   terms.cice_db,   terms.scaling_db, terms.xpd_db};
    for (std::size_t k = 0; k < kTerms; ++k) out[k][i] = values[k];
    return status;
  });
  raiseIf(raises, fault, operands);
  // A tuple made with a size has empty slots, so all of them are filled before it is unpacked into
  // the named tuple's constructor.
  py::tuple results(kTerms);
  for (std::size_t k = 0; k < kTerms; ++k) results[k] = resultOf(out[k], operands);
  return resultType(*results);
}

py::object scaledRainXpd(const std::array<py::object, 5>& args, const std::string& errors) {
  // Source statistic first, then the target: the order of args, of the error names and of the
  // library call's parameters alike.
  static constexpr const char* kNames[] = {"xpd_db", "from_ghz", "from_tilt_deg", "to_ghz",
                                           "to_tilt_deg"};
  const bool raises = raisesOf(errors);
  std::vector<py::array> arrays;
  for (std::size_t k = 0; k < args.size(); ++k) {
    arrays.push_back(operandArray(args[k], kNames[k], false));
  }
  const Operands operands = broadcastOf("scaled_rain_xpd", arrays);
  std::vector<std::vector<double>> in;
  in.reserve(arrays.size());
  for (const py::array& array : arrays) in.push_back(doublesOf(array, operands));
  std::vector<double> out(operands.size);
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    return polloss::calls::scaledRainXpd(in[0][i], in[1][i], in[2][i], in[3][i], in[4][i], &out[i]);
  });
  raiseIf(raises, fault, operands);
  return resultOf(out, operands);
}

py::object antennaXpd(const py::object& axialRatioDb, const std::string& basis) {
  const polloss_basis channels = basisOf(basis);
  const std::vector<py::array> arrays{operandArray(axialRatioDb, "axial_ratio_db", false)};
  const Operands operands = broadcastOf("antenna_xpd", arrays);
  const std::vector<float> ratios = floatsOf(arrays[0], "axial_ratio_db", operands);
  std::vector<double> out(operands.size);
  // The status is dropped because this function has no errors option; the element's value is all
  // the caller sees. The same holds for faraday_xpd and the two combination rules.
  walk(operands.size,
       [&](std::size_t i) { return polloss::calls::antennaXpd(ratios[i], channels, &out[i]); });
  return resultOf(out, operands);
}

// The ratio goes through floatsOf and the rotation through doublesOf, so a ratio beyond the float
// range raises here even though the function has no errors option.
py::object faradayXpd(const py::object& axialRatioDb, const py::object& rotationRad) {
  const std::vector<py::array> arrays{operandArray(axialRatioDb, "axial_ratio_db", false),
                                      operandArray(rotationRad, "rotation_rad", false)};
  const Operands operands = broadcastOf("faraday_xpd", arrays);
  const std::vector<float> ratios = floatsOf(arrays[0], "axial_ratio_db", operands);
  const std::vector<double> rotation = doublesOf(arrays[1], operands);
  std::vector<double> out(operands.size);
  walk(operands.size,
       [&](std::size_t i) { return polloss::calls::faradayXpd(ratios[i], rotation[i], &out[i]); });
  return resultOf(out, operands);
}

// The two combination rules over any number of broadcast XPD arguments.
py::object combinedXpd(const py::args& parts, bool worstCase) {
  const char* function = worstCase ? "worst_case_xpd" : "random_phase_xpd";
  std::vector<py::array> arrays;
  // All parts share one name in error messages, since the Python signature gives them none of
  // their own.
  for (const py::handle part : parts) arrays.push_back(operandArray(part, "xpds_db", false));
  // With no parts the joined shape is (), so the walk makes one call, with a count of 0, and the
  // result is a scalar.
  const Operands operands = broadcastOf(function, arrays);
  std::vector<std::vector<double>> in;
  in.reserve(arrays.size());
  for (const py::array& array : arrays) in.push_back(doublesOf(array, operands));
  std::vector<double> out(operands.size);
  walk(operands.size, [&](std::size_t i) {
    // The library wants one element's parts side by side, while `in` holds one part's elements
    // side by side, so each step gathers a column. For (20, [30, inf]) element 0 is {20, 30} and
    // element 1 is {20, inf}. The scratch vector is plain C++ memory and needs no GIL.
    std::vector<double> element(in.size());
    for (std::size_t k = 0; k < in.size(); ++k) element[k] = in[k][i];
    return worstCase ? polloss::calls::worstCaseXpd(element.size(), element.data(), &out[i])
                     : polloss::calls::randomPhaseXpd(element.size(), element.data(), &out[i]);
  });
  return resultOf(out, operands);
}

py::object linkBudget(const StateArguments& states, const std::string& basis,
                      const py::object& rotationRad, const py::object& hydrometeorXpdDb,
                      const std::string& errors, const py::object& resultType) {
  const polloss_basis channels = basisOf(basis);
  const bool raises = raisesOf(errors);
  std::vector<py::array> arrays = stateArrays(states);
  // rotation_rad must be index 6 and hydrometeor_xpd_db index 7, as they are read below. Their
  // scalar defaults broadcast against any shape of the states.
  arrays.push_back(operandArray(rotationRad, "rotation_rad", false));
  arrays.push_back(operandArray(hydrometeorXpdDb, "hydrometeor_xpd_db", false));
  const Operands operands = broadcastOf("link_budget", arrays);
  const StatePairs pairs = statePairsOf(arrays, operands);
  const std::vector<double> rotation = doublesOf(arrays[6], operands);
  const std::vector<double> rain = doublesOf(arrays[7], operands);
  std::vector<float> factor(operands.size);
  std::vector<float> loss(operands.size);
  constexpr std::size_t kXpds = 6;
  std::vector<std::vector<double>> xpds(kXpds, std::vector<double>(operands.size));
  const FirstFault fault = walk(operands.size, [&](std::size_t i) {
    // Zeroed for the same reason as the rain terms: the fields are copied out below even when the
    // call reports a fault.
    polloss_link_budget budget{};
    const polloss_status status = polloss::calls::linkPolarization(
        pairs.xmit[i], pairs.recr[i], channels, rotation[i], rain[i], &budget);
    factor[i] = budget.copolar_factor;
    loss[i] = budget.copolar_loss_db;
    // The order is that of the LinkBudget fields after the first two. The float32 factor and loss
    // have vectors of their own, so that they keep their type in the result.
    const double values[kXpds] = {budget.xmit_xpd_db,       budget.recr_xpd_db,
                                  budget.faraday_xpd_db,    budget.hydrometeor_xpd_db,
                                  budget.worst_case_xpd_db, budget.random_phase_xpd_db};
    for (std::size_t k = 0; k < kXpds; ++k) xpds[k][i] = values[k];
    return status;
  });
  raiseIf(raises, fault, operands);
  // Two float32 results and six float64 ones fill the eight fields; results[2 + k] takes up where
  // the loss ends.
  py::tuple results(2 + kXpds);
  results[0] = resultOf(factor, operands);
  results[1] = resultOf(loss, operands);
  for (std::size_t k = 0; k < kXpds; ++k) results[2 + k] = resultOf(xpds[k], operands);
  return resultType(*results);
}

// The examples here and below are in doctest form, with the rounding and spacing that print gives,
// so a change in a result's type or shape also changes the text they show.
constexpr const char* kFaradayRotationDoc =
    R"(faraday_rotation(b_field_t, tec, frequency_hz, *, direction='up', errors='ignore')

The ionosphere's Faraday rotation of one direction of an Earth-space path, in
radians (float64), after ITU-R P.531-14: 2.36e4 * B * N / f**2, with
b_field_t the average geomagnetic flux density along the up-link (T, signed:
from the Earth station towards the satellite), tec the slant total electron
content (el/m**2; 1 TECU is 1e16) and frequency_hz the frequency (Hz). The
up-link turns by the formula's value, the down-link (direction='down') by its
negative: each in its own link frame, seen from its transmitter looking along
the wave. A positive rotation turns the ellipse from x towards y. A field or
content that is not finite, a negative content or a frequency that is not
positive gives nan (errors='raise' raises ValueError).

>>> import polloss
>>> print(polloss.faraday_rotation(6.283e-5, 3e18, [1.6e9, 1e10]).round(6))
[1.737642 0.044484]
>>> print(round(polloss.faraday_rotation(6.283e-5, 3e18, 1.6e9, direction='down'), 6))
-1.737642
)";

// The examples check by hand: two linear antennas 60 degrees apart pass cos(60)**2 = 0.25 of the
// power, -6.0206 dB, and a circular one into a linear one passes half, -3.0103 dB, at any
// rotation.
constexpr const char* kStateLossWithRotationDoc =
    R"(state_loss_with_rotation(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, rotation_rad, *, errors='ignore')

The loss in dB (float32) between two states (as state_loss takes them, in
the link frame) when the wave has turned by rotation_rad on its way: the
state loss at the relative tilt plus the rotation. With no rotation it is
state_loss bit for bit; a circular antenna's loss does not depend on it.

>>> import numpy as np, polloss
>>> inf = float('inf')
>>> print(polloss.state_loss_with_rotation(inf, 0, 'linear', inf, 0, 'linear', np.pi / 3))
-6.0206
>>> print(polloss.state_loss_with_rotation(0, 0, 'R', inf, 0, 'linear', [0, 1, 2]))
[-3.0103 -3.0103 -3.0103]
)";

constexpr const char* kStateFactorWithRotationDoc =
    R"(state_factor_with_rotation(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, rotation_rad, *, errors='ignore')

The linear factor behind state_loss_with_rotation, float32.
)";

// Losses are negative decibels, so the worse one is the lower number. In the example the rotation
// from 0 to 60 degrees starts aligned, at 0 dB, and ends at a factor of 0.25, -6.0206 dB.
constexpr const char* kLossRangeDoc =
    R"(loss_range_over_rotation(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, from_rad, to_rad, *, errors='ignore')

The loss between two states over every rotation from from_rad to to_rad
(an uncertain electron content): LossRange(worse_loss_db, better_loss_db),
float32. A range of pi or more passes every orientation: the pair's bounds.

>>> import numpy as np, polloss
>>> inf = float('inf')
>>> print(polloss.loss_range_over_rotation(inf, 0, 'linear', inf, 0, 'linear', 0, np.pi / 3))
LossRange(worse_loss_db=-6.0206, better_loss_db=0.0)
)";

constexpr const char* kRainXpdDoc =
    R"(rain_xpd(frequency_ghz, elevation_deg, tilt_deg, percentage, attenuation_db, *, errors='ignore')

The rain and ice cross-polar discrimination not exceeded for percentage % of
the time, by ITU-R P.618-14 Annex 1, 4.1, with every term:
RainXpd(cf_db, ca_db, ctau_db, ctheta_db, csigma_db, xpd_rain_db, cice_db,
scaling_db, xpd_db), float64. tilt_deg is the tilt of a linear wave from the
horizontal, 45 for circular polarization; attenuation_db the co-polar rain
attenuation exceeded for the same percentage. From 4 to 6 GHz the method is
computed at 6 GHz and scaled (scaling_db = 20 log10(f / 6)). Outside its
validity (4 to 55 GHz, 0 to 60 degrees, 0.001 to 1 %, an attenuation >= 0)
every term is nan (errors='raise' raises ValueError); an attenuation of 0 (no
rain) gives an XPD of inf.

>>> import polloss
>>> print(polloss.rain_xpd(14.25, 46.35969261, 0, 0.01, 5.9418061).xpd_db.round(6))
37.629187
>>> print(polloss.rain_xpd([14.25, 29], [31.07699124, 20.14335809], [0, 90], [1, 0.01], [0.49531707, 35.97037673]).xpd_db.round(6))
[49.477699 22.356294]
)";

// In the example the tilts are equal, so only the frequencies count: 20 log10(5 / 6) is -1.58362,
// and 30 + 1.58362 = 31.58362.
constexpr const char* kScaledRainXpdDoc =
    R"(scaled_rain_xpd(xpd_db, from_ghz, from_tilt_deg, to_ghz, to_tilt_deg, *, errors='ignore')

ITU-R P.618's long-term scaling of an XPD statistic from one frequency and
tilt to another (4 to 30 GHz), float64.

>>> import polloss
>>> print(polloss.scaled_rain_xpd(30, 6, 45, 5, 45).round(5))
31.58362
)";

// At 3 dB, r is 1.41254, and 2.41254 / 0.41254 = 5.848 is 15.34 dB.
constexpr const char* kAntennaXpdDoc = R"(antenna_xpd(axial_ratio_db, *, basis='circular')

An antenna's own cross-polar discrimination in dB (float64) from its axial
ratio, its major axis on its channel's nominal direction: for circular
channels 20 log10((r + 1)/(r - 1)), r = 10**(dB/20) (inf at 0 dB, 0 for a
linear antenna); for basis='linear' the axial ratio itself.

>>> import polloss
>>> print(polloss.antenna_xpd([0.5, 3, float('inf')]).round(5))
[30.81988 15.34021  0.     ]
)";

constexpr const char* kFaradayXpdDoc = R"(faraday_xpd(axial_ratio_db, rotation_rad)

The XPD in dB (float64) a Faraday rotation leaves in a wave of the axial
ratio: -20 log10 |tan rotation| for a linear wave, inf for a circular one.

>>> import numpy as np, polloss
>>> print(polloss.faraday_xpd(float('inf'), np.pi / 6).round(6))
4.771213
)";

// For 20 and 30 dB the fields are 0.1 and 0.03162, whose sum 0.13162 is 17.613 dB; with inf the
// second field is 0 and 20 dB remains.
constexpr const char* kWorstCaseDoc = R"(worst_case_xpd(*xpds_db)

The link's isolation from the XPDs of its parts (arguments broadcast
together) when their cross-polar fields arrive in phase:
-20 log10 sum 10**(-XPD/20), float64. inf parts add nothing.

>>> import polloss
>>> print(polloss.worst_case_xpd(20, [30, float('inf')]).round(5))
[17.61338 20.     ]
)";

// For 20 and 30 dB the powers are 0.01 and 0.001, whose sum 0.011 is 19.586 dB, better than the
// in-phase 17.613 dB of the same parts.
constexpr const char* kRandomPhaseDoc = R"(random_phase_xpd(*xpds_db)

The link's isolation from the XPDs of its parts when their phases are
independent and their powers add: -10 log10 sum 10**(-XPD/10), float64.

>>> import polloss
>>> print(polloss.random_phase_xpd(20, 30).round(5))
19.58607
)";

// In the example each antenna's 24.806 dB is a field of 0.0575 and the rain's 30 dB one of
// 0.03162; Faraday adds nothing. In phase they sum to 0.14662, 16.676 dB; as powers to 0.007613,
// 21.185 dB.
constexpr const char* kLinkBudgetDoc =
    R"(link_budget(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg, recr_hand, *, basis='circular', rotation_rad=0.0, hydrometeor_xpd_db=inf, errors='ignore')

A link's polarization budget: LinkBudget(copolar_factor, copolar_loss_db,
xmit_xpd_db, recr_xpd_db, faraday_xpd_db, hydrometeor_xpd_db,
worst_case_xpd_db, random_phase_xpd_db). The co-polar factor and loss
(float32) are the state loss at the relative tilt plus the Faraday rotation
rotation_rad (faraday_rotation); the antennas' XPDs are antenna_xpd in the
basis ('circular' or 'linear' channels), the Faraday XPD the one the rotation
leaves in the basis's nominal wave (inf for circular channels), the
hydrometeor XPD as given (rain_xpd(...).xpd_db; inf for a clear sky), and the
two isolations the four combined by worst_case_xpd and random_phase_xpd
(float64). Every argument broadcasts.

>>> import polloss
>>> b = polloss.link_budget(1, 0, 'R', 1, 0, 'R', hydrometeor_xpd_db=30)
>>> print(b.xmit_xpd_db.round(5), b.worst_case_xpd_db.round(5), b.random_phase_xpd_db.round(5))
24.80647 16.67584 21.18458
)";

}  // namespace

namespace polloss::python {

// Runs while the module is being set up, with the GIL held. The named tuple types are made once
// here and shared by all later calls, so results of different calls have the same class.
void addPathFunctions(py::module_& module) {
  const py::object namedTuple = py::module_::import("collections").attr("namedtuple");
  const py::object lossRangeType = namedTuple("LossRange", "worse_loss_db better_loss_db");
  const py::object rainXpdType = namedTuple(
      "RainXpd", "cf_db ca_db ctau_db ctheta_db csigma_db xpd_rain_db cice_db scaling_db xpd_db");
  const py::object linkBudgetType = namedTuple(
      "LinkBudget",
      "copolar_factor copolar_loss_db xmit_xpd_db recr_xpd_db faraday_xpd_db hydrometeor_xpd_db "
      "worst_case_xpd_db random_phase_xpd_db");
  // namedtuple guesses __module__ from the calling frame, which is no use from C++, so it is set
  // by hand. pickle finds a class by its __module__ and __name__, which is why the type is also
  // stored under its own name.
  for (const py::object& type : {lossRangeType, rainXpdType, linkBudgetType}) {
    type.attr("__module__") = "polloss";
    module.attr(type.attr("__name__")) = type;
  }

  module.def("faraday_rotation", &faradayRotation, py::arg("b_field_t"), py::arg("tec"),
             py::arg("frequency_hz"), py::kw_only(), py::arg("direction") = "up",
             py::arg("errors") = "ignore", kFaradayRotationDoc);
  // The loop registers both functions with one signature. inDb is captured by value, because the
  // lambda outlives the loop variable.
  for (const bool inDb : {true, false}) {
    module.def(
        inDb ? "state_loss_with_rotation" : "state_factor_with_rotation",
        [inDb](const py::object& xAr, const py::object& xTilt, const py::object& xHand,
               const py::object& rAr, const py::object& rTilt, const py::object& rHand,
               const py::object& rotation, const std::string& errors) {
          return withRotation({xAr, xTilt, xHand, rAr, rTilt, rHand}, rotation, inDb, errors);
        },
        py::arg("xmit_ar_db"), py::arg("xmit_tilt_deg"), py::arg("xmit_hand"),
        py::arg("recr_ar_db"), py::arg("recr_tilt_deg"), py::arg("recr_hand"),
        py::arg("rotation_rad"), py::kw_only(), py::arg("errors") = "ignore",
        inDb ? kStateLossWithRotationDoc : kStateFactorWithRotationDoc);
  }
  // The type is captured by value, so the registered function holds its own reference to it; the
  // local variable is gone once addPathFunctions returns.
  module.def(
      "loss_range_over_rotation",
      [lossRangeType](const py::object& xAr, const py::object& xTilt, const py::object& xHand,
                      const py::object& rAr, const py::object& rTilt, const py::object& rHand,
                      const py::object& from, const py::object& to, const std::string& errors) {
        return lossRange({xAr, xTilt, xHand, rAr, rTilt, rHand}, from, to, errors, lossRangeType);
      },
      py::arg("xmit_ar_db"), py::arg("xmit_tilt_deg"), py::arg("xmit_hand"), py::arg("recr_ar_db"),
      py::arg("recr_tilt_deg"), py::arg("recr_hand"), py::arg("from_rad"), py::arg("to_rad"),
      py::kw_only(), py::arg("errors") = "ignore", kLossRangeDoc);
  // The lambda exists to pack five Python arguments into the array rainXpd loops over, in the
  // order of its kNames.
  module.def(
      "rain_xpd",
      [rainXpdType](const py::object& f, const py::object& theta, const py::object& tau,
                    const py::object& p, const py::object& a, const std::string& errors) {
        return rainXpd({f, theta, tau, p, a}, errors, rainXpdType);
      },
      py::arg("frequency_ghz"), py::arg("elevation_deg"), py::arg("tilt_deg"),
      py::arg("percentage"), py::arg("attenuation_db"), py::kw_only(), py::arg("errors") = "ignore",
      kRainXpdDoc);
  module.def(
      "scaled_rain_xpd",
      [](const py::object& xpd, const py::object& fromGhz, const py::object& fromTilt,
         const py::object& toGhz, const py::object& toTilt, const std::string& errors) {
        return scaledRainXpd({xpd, fromGhz, fromTilt, toGhz, toTilt}, errors);
      },
      py::arg("xpd_db"), py::arg("from_ghz"), py::arg("from_tilt_deg"), py::arg("to_ghz"),
      py::arg("to_tilt_deg"), py::kw_only(), py::arg("errors") = "ignore", kScaledRainXpdDoc);
  module.def("antenna_xpd", &antennaXpd, py::arg("axial_ratio_db"), py::kw_only(),
             py::arg("basis") = "circular", kAntennaXpdDoc);
  module.def("faraday_xpd", &faradayXpd, py::arg("axial_ratio_db"), py::arg("rotation_rad"),
             kFaradayXpdDoc);
  // Takes positional arguments alone, as many as the link has parts. The flag chooses between the
  // two rules in combinedXpd.
  module.def(
      "worst_case_xpd", [](const py::args& parts) { return combinedXpd(parts, true); },
      kWorstCaseDoc);
  module.def(
      "random_phase_xpd", [](const py::args& parts) { return combinedXpd(parts, false); },
      kRandomPhaseDoc);
  // The defaults describe a link without disturbance: no rotation, and an infinite hydrometeor
  // XPD, which adds no cross-polar field. The lambda receives basis ahead of the two numbers, in
  // the order of the py::arg list, which pybind11 matches to the parameters by position.
  module.def(
      "link_budget",
      [linkBudgetType](const py::object& xAr, const py::object& xTilt, const py::object& xHand,
                       const py::object& rAr, const py::object& rTilt, const py::object& rHand,
                       const std::string& basis, const py::object& rotation, const py::object& rain,
                       const std::string& errors) {
        return linkBudget({xAr, xTilt, xHand, rAr, rTilt, rHand}, basis, rotation, rain, errors,
                          linkBudgetType);
      },
      py::arg("xmit_ar_db"), py::arg("xmit_tilt_deg"), py::arg("xmit_hand"), py::arg("recr_ar_db"),
      py::arg("recr_tilt_deg"), py::arg("recr_hand"), py::kw_only(), py::arg("basis") = "circular",
      py::arg("rotation_rad") = 0.0,
      py::arg("hydrometeor_xpd_db") = std::numeric_limits<double>::infinity(),
      py::arg("errors") = "ignore", kLinkBudgetDoc);
}

}  // namespace polloss::python
