/* The C API's path calls on a million inputs: CPU nanoseconds per call,
 * best of three, one line per call, and a checksum so that nothing is
 * optimised away.
 *   library_path [CALLS] -> "polloss_faraday_rotation 12.3 <checksum>" ... */
#define _POSIX_C_SOURCE 199309L /* clock_gettime */
#include <polloss/polloss.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum call { FARADAY, LOSS_WITH_ROTATION, LOSS_RANGE, RAIN_XPD, WORST_CASE, LINK, CALLS };
static const char* const names[CALLS] = {
    "polloss_faraday_rotation",         "polloss_state_loss_with_rotation",
    "polloss_loss_range_over_rotation", "polloss_rain_xpd",
    "polloss_worst_case_xpd",           "polloss_link_polarization"};

static double cpu_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* Inputs spread as a budget sees them: axial ratios of 0 to 40 dB, TEC of
 * 0 to 3e18 el/m^2, 0.1 to 60 GHz (rain only from 4 to 55), elevations of 0
 * to 60 degrees, percentages of 0.001 to 1 %, attenuations of 0 to 30 dB. */
static double spread(size_t i, size_t prime, size_t steps, double lo, double hi) {
  return lo + (hi - lo) * (double)((i * prime) % (steps + 1)) / (double)steps;
}

/* One pass of a call over the n inputs; returns a checksum of its results. */
static double run(enum call call, size_t n) {
  double sum = 0;
  size_t i;
  for (i = 0; i < n; ++i) {
    const polloss_state x = {(float)spread(i, 1, 4000, 0, 40),
                             (float)spread(i, 104729, 18000, -90, 90), POLLOSS_HAND_RIGHT};
    const polloss_state r = {(float)spread(i, 7919, 4000, 0, 40), 0,
                             (i & 1) ? POLLOSS_HAND_RIGHT : POLLOSS_HAND_LEFT};
    const double rotation = spread(i, 7717, 10000, -3, 3);
    double value = 0;
    float loss = 0;
    float better = 0;
    switch (call) {
      case FARADAY:
        polloss_faraday_rotation(spread(i, 3, 1000, -6e-5, 6e-5), spread(i, 7, 1000, 0, 3e18),
                                 spread(i, 11, 1000, 1e8, 6e10), POLLOSS_UPLINK, &value);
        break;
      case LOSS_WITH_ROTATION:
        polloss_state_loss_with_rotation(x, r, rotation, &loss);
        value = loss;
        break;
      case LOSS_RANGE:
        polloss_loss_range_over_rotation(x, r, rotation, rotation + 0.5, &loss, &better);
        value = loss + better;
        break;
      case RAIN_XPD: {
        const polloss_rain_path path = {spread(i, 13, 1000, 4, 55), spread(i, 17, 1000, 0, 60), 45,
                                        spread(i, 19, 1000, 0.001, 1), spread(i, 23, 1000, 0, 30)};
        polloss_rain_terms terms;
        polloss_rain_xpd(path, &terms);
        value = terms.xpd_db;
        break;
      }
      case WORST_CASE: {
        const double parts[4] = {spread(i, 29, 1000, 10, 40), spread(i, 31, 1000, 10, 40),
                                 spread(i, 37, 1000, 10, 40), spread(i, 41, 1000, 10, 40)};
        polloss_worst_case_xpd(4, parts, &value);
        break;
      }
      default: {
        polloss_link_budget budget;
        polloss_link_polarization(x, r, POLLOSS_CIRCULAR_BASIS, rotation,
                                  spread(i, 43, 1000, 15, 45), &budget);
        value = budget.worst_case_xpd_db + budget.copolar_loss_db;
        break;
      }
    }
    if (isfinite(value)) sum += value;
  }
  return sum;
}

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? (size_t)strtoul(argv[1], NULL, 10) : 1000000;
  int call;
  for (call = 0; call < CALLS; ++call) {
    double best = 1e30;
    double checksum = 0;
    int round;
    for (round = 0; round < 3; ++round) {
      const double start = cpu_seconds();
      checksum = run((enum call)call, n);
      const double spent = cpu_seconds() - start;
      if (spent < best) best = spent;
    }
    printf("%s %.1f %g\n", names[call], best * 1e9 / (double)n, checksum);
  }
  return 0;
}
