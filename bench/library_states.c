/* The C API's polarization-state, distribution and null calls on a million
 * pairs: CPU nanoseconds per call, best of three, one line per call, and a
 * checksum so that nothing is optimised away.
 *   library_states [PAIRS] -> "polloss_state_loss 123.4 <checksum>" ... */
#define _POSIX_C_SOURCE 199309L /* clock_gettime */
#include <polloss/polloss.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum call { STATE_LOSS, LOSS_QUANTILE, PROBABILITY_WORSE, CROSS_POLAR_NULL, CALLS };
static const char* const names[CALLS] = {"polloss_state_loss", "polloss_loss_quantile",
                                         "polloss_probability_worse", "polloss_cross_polar_null"};

static double cpu_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* One pass of a call over the n pairs; returns a checksum of its results. */
static double run(enum call call, size_t n, const float* xmit, const float* recr, const float* tilt,
                  const float* q) {
  double sum = 0;
  size_t i;
  for (i = 0; i < n; ++i) {
    const int same = (int)(i & 1);
    float value = 0;
    int flag = 0;
    switch (call) {
      case STATE_LOSS: {
        const polloss_state x = {xmit[i], tilt[i], POLLOSS_HAND_RIGHT};
        const polloss_state r = {recr[i], 0, same ? POLLOSS_HAND_RIGHT : POLLOSS_HAND_LEFT};
        polloss_state_loss(x, r, &value);
        break;
      }
      case LOSS_QUANTILE:
        polloss_loss_quantile(xmit[i], recr[i], same, q[i], &value);
        break;
      case PROBABILITY_WORSE:
        polloss_probability_worse(xmit[i], recr[i], same, -40.0f * q[i], &value);
        break;
      default:
        polloss_cross_polar_null(xmit[i], recr[i], same, &flag);
        value = (float)flag;
        break;
    }
    if (isfinite(value)) sum += value;
  }
  return sum;
}

int main(int argc, char** argv) {
  size_t n = argc > 1 ? (size_t)strtoul(argv[1], NULL, 10) : 1000000;
  float* xmit = malloc(n * sizeof *xmit);
  float* recr = malloc(n * sizeof *recr);
  float* tilt = malloc(n * sizeof *tilt);
  float* q = malloc(n * sizeof *q);
  size_t i;
  int call;
  if (!xmit || !recr || !tilt || !q) return 1;
  /* The array call's spread of 0 to 40 dB, tilts over a half turn. */
  for (i = 0; i < n; ++i) {
    xmit[i] = (float)(i % 4001) * 0.01f;
    recr[i] = (float)((i * 7919) % 4001) * 0.01f;
    tilt[i] = (float)((i * 104729) % 18001) * 0.01f - 90.0f;
    q[i] = (float)((i * 7717) % 10001) * 1e-4f;
  }
  for (call = 0; call < CALLS; ++call) {
    double best = 1e30;
    double checksum = 0;
    int round;
    for (round = 0; round < 3; ++round) {
      const double start = cpu_seconds();
      checksum = run((enum call)call, n, xmit, recr, tilt, q);
      const double spent = cpu_seconds() - start;
      if (spent < best) best = spent;
    }
    printf("%s %.1f %g\n", names[call], best * 1e9 / (double)n, checksum);
  }
  return 0;
}
