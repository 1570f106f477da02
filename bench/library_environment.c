/* What the library's floating-point environment guard costs: CPU
 * nanoseconds per call of polloss_loss_bounds and per pair of
 * polloss_loss_bounds_array, with the caller in round to nearest and in
 * FE_UPWARD. bench/parts/environment.sh links it twice, with the library as
 * built and with the same sources built without the guard.
 *   library_environment CASE PAIRS RUNS
 * CASE: scalar-nearest, scalar-upward, array-nearest or array-upward.
 * Prints the best CPU nanoseconds per pair of RUNS runs, and a checksum so
 * that nothing is optimised away. Only run_pairs runs the library, so that
 * callgrind --toggle-collect=run_pairs counts its instructions alone. */
#include <polloss/polloss.h>

#include <fenv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double cpu_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

struct pairs {
  size_t n;
  float* xmit;
  float* recr;
  unsigned char* same;
  float* min_db;
  float* max_db;
};

static void free_pairs(struct pairs* p) {
  free(p->xmit);
  free(p->recr);
  free(p->same);
  free(p->min_db);
  free(p->max_db);
}

/* Every pair through the scalar call, or all of them through one array
 * call. Kept out of line, so that callgrind finds it by its name. */
__attribute__((noinline)) static void run_pairs(const struct pairs* p, int array) {
  size_t i;
  if (array) {
    polloss_loss_bounds_array(p->n, p->xmit, p->recr, p->same, p->min_db, p->max_db);
    return;
  }
  for (i = 0; i < p->n; ++i) {
    polloss_loss_bounds(p->xmit[i], p->recr[i], p->same[i], &p->min_db[i], &p->max_db[i]);
  }
}

int main(int argc, char** argv) {
  struct pairs p;
  const char* which = argc > 1 ? argv[1] : "scalar-nearest";
  const int array = strncmp(which, "array", 5) == 0;
  const int upward = strstr(which, "upward") != NULL;
  int runs = argc > 3 ? atoi(argv[3]) : 5;
  double best = 1e30;
  double checksum = 0;
  size_t i;
  p.n = argc > 2 ? (size_t)strtoul(argv[2], NULL, 10) : 1000000;
  p.xmit = malloc(p.n * sizeof *p.xmit);
  p.recr = malloc(p.n * sizeof *p.recr);
  p.same = malloc(p.n);
  p.min_db = malloc(p.n * sizeof *p.min_db);
  p.max_db = malloc(p.n * sizeof *p.max_db);
  if (!p.xmit || !p.recr || !p.same || !p.min_db || !p.max_db) {
    free_pairs(&p);
    return 1;
  }
  /* The spread of bench/library_array.c: ordinary ratios, 0 to 40 dB. */
  for (i = 0; i < p.n; ++i) {
    p.xmit[i] = (float)(i % 4001) * 0.01f;
    p.recr[i] = (float)((i * 7919) % 4001) * 0.01f;
    p.same[i] = (unsigned char)(i & 1);
  }
  if (upward && fesetround(FE_UPWARD) != 0) return 1;
  while (runs-- > 0) {
    double start = cpu_seconds();
    double spent;
    run_pairs(&p, array);
    spent = cpu_seconds() - start;
    if (spent < best) best = spent;
  }
  fesetround(FE_TONEAREST);
  for (i = 0; i < p.n; i += 997) checksum += p.min_db[i] + p.max_db[i];
  printf("%.2f %g\n", best * 1e9 / (double)p.n, checksum);
  free_pairs(&p);
  return 0;
}
