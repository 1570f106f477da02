// For `make bench` only: the library's sources built with this header in
// place of api/environment_guard.h compute in whatever environment the
// caller set, as the library did before it had a guard: the yardstick the
// guard's cost is measured against (bench/parts/environment.sh).
#pragma once

namespace polloss {

struct EnvironmentGuard {
  EnvironmentGuard() {}  // NOLINT(modernize-use-equals-default): a const object needs one
};

}  // namespace polloss
