// The module's path functions (Faraday rotation, rain and ice, the link's
// budget) over NumPy arrays, added to the module by its initialisation.
#pragma once

#include <pybind11/pybind11.h>

namespace polloss::python {

// Defines faraday_rotation, state_loss_with_rotation,
// state_factor_with_rotation, loss_range_over_rotation, rain_xpd,
// scaled_rain_xpd, antenna_xpd, faraday_xpd, worst_case_xpd,
// random_phase_xpd and link_budget, with their result types (LossRange,
// RainXpd, LinkBudget), in the module.
void addPathFunctions(pybind11::module_& module);

}  // namespace polloss::python
