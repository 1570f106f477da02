/* A C99 user of the installed library: the results it prints are compared
 * with expected.txt, so the installed header, library and package together
 * must give polloss's exact values. */
#include <polloss/polloss.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

static void print_bounds(float xmit_db, float recr_db, int same_sense) {
  float min_db = 0.0f;
  float max_db = 0.0f;
  polloss_status status = polloss_loss_bounds(xmit_db, recr_db, same_sense, &min_db, &max_db);
  /* Nine digits name a float exactly. */
  printf("%g %g %s: %.9g %.9g (%s)\n", xmit_db, recr_db, same_sense ? "same" : "opposite",
         min_db, max_db, polloss_status_text(status));
}

int main(void) {
  static const float xmit[] = {3.0f, 9.542425f, 800.0f, 0.0f};
  static const float recr[] = {3.0f, 9.542425f, 3.0f, 6.0f};
  static const unsigned char same[] = {0, 0, 1, 0};
  float min_db[4];
  float max_db[4];
  float decimal = 0.0f;
  size_t degenerate;
  polloss_status status;
  int i;

  print_bounds(3.0f, 3.0f, 1);
  print_bounds(3.0f, 3.0f, 0);
  print_bounds(9.542425f, 9.542425f, 0);
  print_bounds(800.0f, 3.0f, 1);

  degenerate = polloss_loss_bounds_array(4, xmit, recr, same, min_db, max_db);
  printf("array: %lu degenerate\n", (unsigned long)degenerate);
  for (i = 0; i < 4; ++i) printf("  %.9g %.9g\n", min_db[i], max_db[i]);

  {
    /* 1.3: two linear states 60 degrees apart, and opposite circular ones. */
    const polloss_state xmit_state = {(float)INFINITY, 60.0f, POLLOSS_HAND_NONE};
    const polloss_state recr_state = {(float)INFINITY, 0.0f, POLLOSS_HAND_NONE};
    float loss_db = 0.0f;
    int is_null = 0;
    status = polloss_state_loss(xmit_state, recr_state, &loss_db);
    printf("linear at 60: %.9g (%s)\n", loss_db, polloss_status_text(status));
    status = polloss_cross_polar_null(0.0f, 0.0f, 0, &is_null);
    print_bounds(0.0f, 0.0f, 0);
    printf("  null %d (%s)\n", is_null, polloss_status_text(status));
  }

  status = polloss_float_from_double(0.1, &decimal);
  printf("0.1 -> %a (%s)\n", (double)decimal, polloss_status_text(status));
  printf("1e39 -> %s\n", polloss_status_text(polloss_float_from_double(1e39, &decimal)));
  printf("version %s\n",
         strcmp(polloss_version(), POLLOSS_VERSION_STRING) == 0 ? "matches" : "differs");
  return 0;
}
