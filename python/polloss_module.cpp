// The Python module `polloss`: the library's C API over NumPy arrays.
//
// Each call turns its arguments into NumPy arrays (float32 and float64 used
// in place, other real types converted to float64 once), broadcasts them as
// NumPy does (views with zero strides, no copy), allocates the two float32
// results, and then, with the GIL released, walks the broadcast shape once,
// calling the C API for each element: no allocation per element.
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
  py::ssize_t index = -1;    // flat (C-order) index in the broadcast shape; -1: none
  int operand = 0;           // 0 xmit_db, 1 recr_db: out of range; 2: a degenerate pair
  polloss_status status = POLLOSS_OK;
  double value = 0;          // the value out of range
  std::array<float, 2> ratios{};
  bool same = false;
  py::ssize_t degenerate = 0;
};

// Reads one ratio: a float as it is, a double as polloss rounds a decimal.
// Copied byte-wise: a NumPy view need not be aligned.
inline bool readRatio(const char* at, bool isDouble, float& ratio, double& original) {
  if (!isDouble) {
    std::memcpy(&ratio, at, sizeof ratio);
    return true;
  }
  std::memcpy(&original, at, sizeof original);
  return polloss_float_from_double(original, &ratio) == POLLOSS_OK;
}

enum class Output { bounds, factors };

// One call's walk: its operands, its results and what went wrong first.
struct Walk {
  Output output = Output::bounds;
  std::array<Strided, 3> in;
  float* first = nullptr;
  float* second = nullptr;
  bool stopAtDegenerate = false;
  Fault fault;
};

// The pair whose elements are at `at`, result number `flat`; false when the
// walk must stop.
bool computePair(Walk& walk, const std::array<const char*, 3>& at, py::ssize_t flat) {
  float ratios[2];
  double original = 0;
  for (int k = 0; k < 2; ++k) {
    if (!readRatio(at[k], walk.in[k].isDouble, ratios[k], original)) {
      walk.fault.index = flat;
      walk.fault.operand = k;
      walk.fault.status = POLLOSS_OUT_OF_RANGE;
      walk.fault.value = original;
      return false;
    }
  }
  const int same = *at[2] != 0 ? 1 : 0;  // NumPy bools are bytes 0 and 1
  float* first = walk.first + flat;
  float* second = walk.second + flat;
  const polloss_status status =
      walk.output == Output::bounds
          ? polloss_loss_bounds(ratios[0], ratios[1], same, first, second)
          : polloss_loss_factors(ratios[0], ratios[1], same, first, second);
  if (status == POLLOSS_OK) return true;
  Fault& fault = walk.fault;
  if (fault.degenerate++ == 0) {
    fault.index = flat;
    fault.operand = 2;
    fault.status = status;
    fault.ratios = {ratios[0], ratios[1]};
    fault.same = same != 0;
  }
  return !walk.stopAtDegenerate;
}

// The start of the next row: the outer dimensions counted up, last fastest.
void nextRow(const std::vector<py::ssize_t>& shape, const std::array<Strided, 3>& in,
             std::vector<py::ssize_t>& counter, std::array<const char*, 3>& row) {
  for (std::size_t d = counter.size(); d-- > 0;) {
    for (std::size_t k = 0; k < 3; ++k) row[k] += in[k].strides[d];
    if (++counter[d] < shape[d]) return;
    for (std::size_t k = 0; k < 3; ++k) row[k] -= counter[d] * in[k].strides[d];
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
  std::array<py::ssize_t, 3> step{};
  for (std::size_t k = 0; k < 3; ++k) step[k] = ndim == 0 ? 0 : walk.in[k].strides[ndim - 1];
  std::vector<py::ssize_t> counter(ndim == 0 ? 0 : ndim - 1, 0);
  std::array<const char*, 3> row{walk.in[0].data, walk.in[1].data, walk.in[2].data};
  for (py::ssize_t done = 0; done < total; done += inner) {
    for (py::ssize_t i = 0; i < inner; ++i) {
      const std::array<const char*, 3> at{row[0] + i * step[0], row[1] + i * step[1],
                                          row[2] + i * step[2]};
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
    text += (d == 0 ? "" : ", ") + py::str(index[d]).cast<std::string>();
  }
  return text + (index.size() == 1 ? ",)" : ")");
}

std::string degenerateText(const char* function, const Fault& fault,
                           const std::vector<py::ssize_t>& shape) {
  return std::string(function) + ": degenerate pair" + indexText(fault.index, shape) +
         " (xmit_db=" + shortest(fault.ratios[0]) + ", recr_db=" + shortest(fault.ratios[1]) +
         ", same_sense=" + (fault.same ? "True" : "False") +
         "): " + polloss_status_text(fault.status);
}

py::object resultOf(const py::array_t<float>& values, bool scalar) {
  return scalar ? py::object(values[py::tuple()]) : py::object(values);
}

py::object compute(Output output, const char* function, const py::object& resultType,
                   const py::handle& xmitDb, const py::handle& recrDb, const py::handle& sameSense,
                   Errors errors) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::array xmit = ratioArray(xmitDb, "xmit_db");
  const py::array recr = ratioArray(recrDb, "recr_db");
  const py::array same = senseArray(sameSense);
  // NumPy's own broadcasting rules and its message for shapes that do not fit.
  const py::tuple shapeTuple = numpy.attr("broadcast")(xmit, recr, same).attr("shape");
  const auto shape = shapeTuple.cast<std::vector<py::ssize_t>>();
  const py::array views[3] = {numpy.attr("broadcast_to")(xmit, shapeTuple),
                              numpy.attr("broadcast_to")(recr, shapeTuple),
                              numpy.attr("broadcast_to")(same, shapeTuple)};
  Walk walk;
  walk.output = output;
  walk.in = {stridedOf(views[0]), stridedOf(views[1]), stridedOf(views[2])};
  walk.stopAtDegenerate = errors == Errors::raise;
  py::array_t<float> first(shape);
  py::array_t<float> second(shape);
  walk.first = first.mutable_data();
  walk.second = second.mutable_data();
  {
    const py::gil_scoped_release released;
    computeAll(shape, walk);
  }

  const Fault& fault = walk.fault;
  if (fault.status == POLLOSS_OUT_OF_RANGE) {
    throw py::value_error(std::string(function) + ": " + (fault.operand == 0 ? "xmit_db" : "recr_db") +
                          indexText(fault.index, shape) + " is " + shortest(fault.value) +
                          ", beyond the float range (polloss refuses it: input conversion error)");
  }
  if (fault.degenerate > 0 && errors == Errors::raise) {
    throw py::value_error(degenerateText(function, fault, shape));
  }
  if (fault.degenerate > 0 && errors == Errors::warn) {
    const std::string text = std::to_string(fault.degenerate) +
                             " degenerate pair(s); the first: " +
                             degenerateText(function, fault, shape);
    py::module_::import("warnings").attr("warn")(text, py::handle(PyExc_RuntimeWarning), 2);
  }
  const bool scalar = shape.empty();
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

  module.def(
      "loss_bounds",
      [lossBoundsType](const py::object& xmitDb, const py::object& recrDb,
                       const py::object& sameSense, const std::string& errors) {
        return compute(Output::bounds, "loss_bounds", lossBoundsType, xmitDb, recrDb, sameSense,
                       errorsOf(errors));
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), py::kw_only(),
      py::arg("errors") = "ignore", kLossBoundsDoc);
  module.def(
      "loss_factors",
      [lossFactorsType](const py::object& xmitDb, const py::object& recrDb,
                        const py::object& sameSense) {
        return compute(Output::factors, "loss_factors", lossFactorsType, xmitDb, recrDb,
                       sameSense, Errors::ignore);
      },
      py::arg("xmit_db"), py::arg("recr_db"), py::arg("same_sense"), kLossFactorsDoc);
}
