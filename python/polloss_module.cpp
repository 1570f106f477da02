// The Python module `polloss`: the library's C API over NumPy arrays.
//
// Each call turns its arguments into NumPy arrays (float32 and float64 used
// in place, other real types converted to float64 once), broadcasts them as
// NumPy does (views with zero strides, no copy), allocates the two float32
// results, and then, with the GIL released, walks the broadcast shape once,
// calling the C API's work for each element: no allocation per element. The
// walk holds one EnvironmentGuard, so that it computes in polloss's
// floating-point environment whatever the calling thread set, and pays for
// that once, not once per element.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/environment_guard.h"
#include "api/model_calls.h"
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

// What went wrong first, found with the GIL released and raised after.
struct Fault {
  py::ssize_t index = -1;  // flat (C-order) index in the broadcast shape; -1: none
  int operand = 0;         // the operand out of range: 0 xmit_db, 1 recr_db, 3 tilt_deg
  polloss_status status = POLLOSS_OK;
  double value = 0;        // the value out of range
  std::array<float, 3> inputs{};  // the degenerate pair: xmit_db, recr_db, tilt_deg
  bool same = false;
  py::ssize_t degenerate = 0;
};

// Reads one ratio or tilt: a float as it is, a double as polloss rounds a
// decimal. Copied byte-wise: a NumPy view need not be aligned.
inline bool readFloat(const char* at, bool isDouble, float& value, double& original) {
  if (!isDouble) {
    std::memcpy(&value, at, sizeof value);
    return true;
  }
  std::memcpy(&original, at, sizeof original);
  return polloss::calls::floatFromDouble(original, &value) == POLLOSS_OK;
}

// What a call computes; the first two give two results, the others one.
enum class Output { bounds, factors, lossAtTilt, factorAtTilt, meanLoss, meanFactor };

constexpr std::size_t kOperands = 4;  // xmit_db, recr_db, same_sense, tilt_deg

// One call's walk: its operands, its results and what went wrong first.
struct Walk {
  Output output = Output::bounds;
  std::array<Strided, kOperands> in;
  float* first = nullptr;
  float* second = nullptr;  // bounds and factors only
  bool stopAtDegenerate = false;
  Fault fault;
};

polloss_status computeOne(Output output, const std::array<float, 3>& inputs, int same,
                          float* first, float* second) {
  switch (output) {
    case Output::bounds:
      return polloss::calls::lossBounds(inputs[0], inputs[1], same, first, second);
    case Output::factors:
      return polloss::calls::lossFactors(inputs[0], inputs[1], same, first, second);
    case Output::lossAtTilt:
      return polloss::calls::lossAtTilt(inputs[0], inputs[1], same, inputs[2], first);
    case Output::factorAtTilt:
      return polloss::calls::factorAtTilt(inputs[0], inputs[1], same, inputs[2], first);
    case Output::meanLoss:
      return polloss::calls::meanLoss(inputs[0], inputs[1], same, first);
    case Output::meanFactor:
      return polloss::calls::meanFactor(inputs[0], inputs[1], same, first);
  }
  return POLLOSS_OK;
}

// The pair whose elements are at `at`, result number `flat`; false when the
// walk must stop.
bool computePair(Walk& walk, const std::array<const char*, kOperands>& at, py::ssize_t flat) {
  std::array<float, 3> inputs{};
  for (const std::size_t k : {0, 1, 3}) {
    double original = 0;
    if (!readFloat(at[k], walk.in[k].isDouble, inputs[k == 3 ? 2 : k], original)) {
      walk.fault.index = flat;
      walk.fault.operand = static_cast<int>(k);
      walk.fault.status = POLLOSS_OUT_OF_RANGE;
      walk.fault.value = original;
      return false;
    }
  }
  const int same = *at[2] != 0 ? 1 : 0;  // NumPy bools are bytes 0 and 1
  const polloss_status status = computeOne(walk.output, inputs, same, walk.first + flat,
                                           walk.second == nullptr ? nullptr : walk.second + flat);
  if (status == POLLOSS_OK) return true;
  Fault& fault = walk.fault;
  if (fault.degenerate++ == 0) {
    fault.index = flat;
    fault.status = status;
    fault.inputs = inputs;
    fault.same = same != 0;
  }
  return !walk.stopAtDegenerate;
}

// The start of the next row: the outer dimensions counted up, last fastest.
void nextRow(const std::vector<py::ssize_t>& shape, const std::array<Strided, kOperands>& in,
             std::vector<py::ssize_t>& counter, std::array<const char*, kOperands>& row) {
  for (std::size_t d = counter.size(); d-- > 0;) {
    for (std::size_t k = 0; k < kOperands; ++k) row[k] += in[k].strides[d];
    if (++counter[d] < shape[d]) return;
    for (std::size_t k = 0; k < kOperands; ++k) row[k] -= counter[d] * in[k].strides[d];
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
  for (std::size_t k = 0; k < kOperands; ++k) {
    step[k] = ndim == 0 ? 0 : walk.in[k].strides[ndim - 1];
    row[k] = walk.in[k].data;
  }
  std::vector<py::ssize_t> counter(ndim == 0 ? 0 : ndim - 1, 0);
  for (py::ssize_t done = 0; done < total; done += inner) {
    for (py::ssize_t i = 0; i < inner; ++i) {
      std::array<const char*, kOperands> at{};
      for (std::size_t k = 0; k < kOperands; ++k) at[k] = row[k] + i * step[k];
      if (!computePair(walk, at, done + i)) return;
    }
    nextRow(shape, walk.in, counter, row);
  }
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
  const py::tuple index =
      py::module_::import("numpy").attr("unravel_index")(flat, py::cast(shape));
  std::string text = " at index (";
  for (std::size_t d = 0; d < index.size(); ++d) {
    if (d > 0) text += ", ";
    text += py::str(index[d]).cast<std::string>();
  }
  return text + (index.size() == 1 ? ",)" : ")");
}

bool hasTilt(Output output) {
  return output == Output::lossAtTilt || output == Output::factorAtTilt;
}

bool twoResults(Output output) { return output == Output::bounds || output == Output::factors; }

std::string degenerateText(const char* function, Output output, const Fault& fault,
                           const std::vector<py::ssize_t>& shape) {
  std::string text = std::string(function) + ": degenerate pair" + indexText(fault.index, shape) +
                     " (xmit_db=" + shortest(fault.inputs[0]) +
                     ", recr_db=" + shortest(fault.inputs[1]) +
                     ", same_sense=" + (fault.same ? "True" : "False");
  if (hasTilt(output)) text += ", tilt_deg=" + shortest(fault.inputs[2]);
  return text + "): " + polloss_status_text(fault.status);
}

py::object resultOf(const py::array_t<float>& values, bool scalar) {
  return scalar ? py::object(values[py::tuple()]) : py::object(values);
}

struct Call {
  Output output;
  const char* function;
  py::handle xmitDb;
  py::handle recrDb;
  py::handle sameSense;
  py::handle tiltDeg;  // a float32 zero where the function has no tilt
  Errors errors;
};

void raiseFaults(const Call& call, const Fault& fault, const std::vector<py::ssize_t>& shape) {
  static const char* const kNames[] = {"xmit_db", "recr_db", "same_sense", "tilt_deg"};
  if (fault.status == POLLOSS_OUT_OF_RANGE) {
    throw py::value_error(std::string(call.function) + ": " + kNames[fault.operand] +
                          indexText(fault.index, shape) + " is " + shortest(fault.value) +
                          ", beyond the float range (polloss refuses it: input conversion error)");
  }
  if (fault.degenerate > 0 && call.errors == Errors::raise) {
    throw py::value_error(degenerateText(call.function, call.output, fault, shape));
  }
  if (fault.degenerate > 0 && call.errors == Errors::warn) {
    const std::string text = std::to_string(fault.degenerate) +
                             " degenerate pair(s); the first: " +
                             degenerateText(call.function, call.output, fault, shape);
    py::module_::import("warnings").attr("warn")(text, py::handle(PyExc_RuntimeWarning), 3);
  }
}

// The results: a pair of them through resultType, or one alone.
py::object compute(const Call& call, const py::object& resultType) {
  const py::module_ numpy = py::module_::import("numpy");
  const std::array<py::array, kOperands> arrays{ratioArray(call.xmitDb, "xmit_db"),
                                                ratioArray(call.recrDb, "recr_db"),
                                                senseArray(call.sameSense),
                                                ratioArray(call.tiltDeg, "tilt_deg")};
  // NumPy's own broadcasting rules and its message for shapes that do not fit.
  const py::tuple shapeTuple =
      numpy.attr("broadcast")(arrays[0], arrays[1], arrays[2], arrays[3]).attr("shape");
  const auto shape = shapeTuple.cast<std::vector<py::ssize_t>>();
  std::array<py::array, kOperands> views;
  Walk walk;
  for (std::size_t k = 0; k < kOperands; ++k) {
    views[k] = numpy.attr("broadcast_to")(arrays[k], shapeTuple);
    walk.in[k] = stridedOf(views[k]);
  }
  walk.output = call.output;
  walk.stopAtDegenerate = call.errors == Errors::raise;
  py::array_t<float> first(shape);
  py::array_t<float> second(twoResults(call.output) ? shape : std::vector<py::ssize_t>{});
  walk.first = first.mutable_data();
  walk.second = twoResults(call.output) ? second.mutable_data() : nullptr;
  {
    const py::gil_scoped_release released;
    const polloss::EnvironmentGuard held;
    computeAll(shape, walk);
  }
  raiseFaults(call, walk.fault, shape);
  const bool scalar = shape.empty();
  if (!twoResults(call.output)) return resultOf(first, scalar);
  return resultType(resultOf(first, scalar), resultOf(second, scalar));
}

constexpr const char* kModuleDoc = R"(The exact polarization-loss model of polloss over NumPy arrays.

For two antennas, each described by its axial ratio in dB and its
polarization sense, loss_bounds gives the minimum and maximum polarization
loss in dB over all relative orientations of the polarization ellipses, bit
for bit the values polloss computes (float32). Arguments broadcast as in
NumPy; float64 input is rounded to float32 as polloss rounds a typed decimal,
float32 input is used as it is.

>>> import numpy as np
>>> import polloss
>>> xmit, recr = np.meshgrid(np.arange(0.0, 3.5, 0.5), np.arange(0.0, 10.5, 0.5))
>>> bounds = polloss.loss_bounds(xmit, recr, same_sense=False)
>>> bounds.max_loss_db.shape, bounds.max_loss_db.dtype
((21, 7), dtype('float32'))
>>> worst = np.nanmin(bounds.max_loss_db)
>>> i, j = np.unravel_index(np.nanargmin(bounds.max_loss_db), xmit.shape)
>>> print(f"worst {worst:.2f} dB at {xmit[i, j]} / {recr[i, j]} dB")
worst -198.62 dB at 1.0 / 1.0 dB
)";

constexpr const char* kLossBoundsDoc = R"(loss_bounds(xmit_db, recr_db, same_sense, *, errors='ignore')

The minimum and maximum polarization loss in dB, as polloss computes them.

xmit_db, recr_db: axial ratios in dB (scalars or array-likes of real
numbers). float32 values are used as they are; float64 values (and Python
floats and integers) are rounded to float32 as polloss rounds the same
decimal typed at its prompt; a finite value beyond the float32 range raises
ValueError, as polloss refuses it. NaN and infinities are computed as
polloss computes them.
same_sense: True where the two antennas have the same polarization sense
(bool or integers, nonzero for True).
The three broadcast together as in NumPy.

Returns LossBounds(min_loss_db, max_loss_db): two float32 arrays of the
broadcast shape, or two numpy.float32 scalars when every argument is a
scalar. A degenerate pair (one of its factors zero or NaN, where polloss
stops with a math error) gives -inf for a zero factor and nan for a NaN one;
errors='raise' raises ValueError naming the first such pair (C order) and its
factor instead, errors='warn' warns with RuntimeWarning.

>>> import polloss
>>> print(*polloss.loss_bounds(3, 3, same_sense=False))
-9.569945 -167.09138
>>> print(polloss.loss_bounds([0.0, 3.0, 9.542425], 9.542425, False).max_loss_db)
[ -6.9897   -10.750279       -inf]
>>> polloss.loss_bounds(9.542425, 9.542425, False, errors='raise')
Traceback (most recent call last):
...
ValueError: loss_bounds: degenerate pair (xmit_db=9.542425, recr_db=9.542425, same_sense=False): the minus factor is zero (log10: SING error)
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

constexpr const char* kLossAtTiltDoc = R"(loss_at_tilt(xmit_db, recr_db, same_sense, tilt_deg, *, errors='ignore')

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

constexpr const char* kMeanFactorDoc = R"(mean_factor(xmit_db, recr_db, same_sense)

The orientation-averaged linear factor behind mean_loss, float32.

>>> import polloss
>>> print(polloss.mean_factor(3, 3, False))
0.055204622
)";

}  // namespace

PYBIND11_MODULE(polloss, module) {
  module.doc() = kModuleDoc;
  module.attr("__version__") = polloss_version();
  const py::object namedTuple = py::module_::import("collections").attr("namedtuple");
  const py::object lossBoundsType = namedTuple("LossBounds", "min_loss_db max_loss_db");
  const py::object lossFactorsType = namedTuple("LossFactors", "factor_plus factor_minus");
  lossBoundsType.attr("__module__") = "polloss";
  lossFactorsType.attr("__module__") = "polloss";
  module.attr("LossBounds") = lossBoundsType;
  module.attr("LossFactors") = lossFactorsType;

  // Where a function has no tilt, its walk reads a float32 zero.
  const py::object noTilt = py::module_::import("numpy").attr("float32")(0);
  module.def(
      "loss_bounds",
      [lossBoundsType, noTilt](const py::object& xmitDb, const py::object& recrDb,
                               const py::object& sameSense, const std::string& errors) {
        return compute({Output::bounds, "loss_bounds", xmitDb, recrDb, sameSense, noTilt,
                        errorsOf(errors)},
                       lossBoundsType);
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::kw_only(),
      py::arg("errors") = "ignore", kLossBoundsDoc);
  module.def(
      "loss_factors",
      [lossFactorsType, noTilt](const py::object& xmitDb, const py::object& recrDb,
                                const py::object& sameSense) {
        return compute({Output::factors, "loss_factors", xmitDb, recrDb, sameSense, noTilt,
                        Errors::ignore},
                       lossFactorsType);
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), kLossFactorsDoc);
  module.def(
      "loss_at_tilt",
      [](const py::object& xmitDb, const py::object& recrDb, const py::object& sameSense,
         const py::object& tiltDeg, const std::string& errors) {
        return compute({Output::lossAtTilt, "loss_at_tilt", xmitDb, recrDb, sameSense, tiltDeg,
                        errorsOf(errors)},
                       py::none());
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::arg("tilt_deg"),
      py::kw_only(), py::arg("errors") = "ignore", kLossAtTiltDoc);
  module.def(
      "factor_at_tilt",
      [](const py::object& xmitDb, const py::object& recrDb, const py::object& sameSense,
         const py::object& tiltDeg) {
        return compute({Output::factorAtTilt, "factor_at_tilt", xmitDb, recrDb, sameSense,
                        tiltDeg, Errors::ignore},
                       py::none());
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::arg("tilt_deg"),
      kFactorAtTiltDoc);
  module.def(
      "mean_loss",
      [noTilt](const py::object& xmitDb, const py::object& recrDb, const py::object& sameSense,
               const std::string& errors) {
        return compute({Output::meanLoss, "mean_loss", xmitDb, recrDb, sameSense, noTilt,
                        errorsOf(errors)},
                       py::none());
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::kw_only(),
      py::arg("errors") = "ignore", kMeanLossDoc);
  module.def(
      "mean_factor",
      [noTilt](const py::object& xmitDb, const py::object& recrDb, const py::object& sameSense) {
        return compute({Output::meanFactor, "mean_factor", xmitDb, recrDb, sameSense, noTilt,
                        Errors::ignore},
                       py::none());
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), kMeanFactorDoc);
}
