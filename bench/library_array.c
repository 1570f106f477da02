/* The C API's array call on a million pairs: CPU nanoseconds per pair, best
 * of three, and a checksum so that nothing is optimised away.
 *   library_array [PAIRS] */
#define _POSIX_C_SOURCE 199309L /* clock_gettime */
#include <polloss/polloss.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double cpu_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  size_t n = argc > 1 ? (size_t)strtoul(argv[1], NULL, 10) : 1000000;
  float* xmit = malloc(n * sizeof *xmit);
  float* recr = malloc(n * sizeof *recr);
  unsigned char* same = malloc(n);
  float* min_db = malloc(n * sizeof *min_db);
  float* max_db = malloc(n * sizeof *max_db);
  double best = 1e30;
  double checksum = 0;
  size_t degenerate = 0;
  size_t i;
  int run;
  if (!xmit || !recr || !same || !min_db || !max_db) return 1;
  /* A fixed spread of ordinary ratios, 0 to 40 dB, both sense relations. */
  for (i = 0; i < n; ++i) {
    xmit[i] = (float)(i % 4001) * 0.01f;
    recr[i] = (float)((i * 7919) % 4001) * 0.01f;
    same[i] = (unsigned char)(i & 1);
  }
  for (run = 0; run < 3; ++run) {
    double start = cpu_seconds();
    degenerate = polloss_loss_bounds_array(n, xmit, recr, same, min_db, max_db);
    double spent = cpu_seconds() - start;
    if (spent < best) best = spent;
  }
  for (i = 0; i < n; i += 997) checksum += min_db[i] + max_db[i];
  printf("%.1f %lu %g\n", best * 1e9 / (double)n, (unsigned long)degenerate, checksum);
  return 0;
}
