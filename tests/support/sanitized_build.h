// Whether this build runs under a sanitizer. Tests that cap the address
// space (ulimit -v, RLIMIT_AS) skip themselves there: the sanitizers' shadow
// memory needs terabytes of address space before main runs.
#pragma once

namespace polloss_test {

#ifdef POLLOSS_SANITIZED
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace polloss_test
