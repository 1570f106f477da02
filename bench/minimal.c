/* The start-up yardstick: the least a C program does to read one line of
 * standard input and answer it. */
#include <stdio.h>

int main(void) {
  char line[256];
  if (fgets(line, sizeof line, stdin) == NULL) return 1;
  fputs("Stop - Program terminated.\r\n", stdout);
  return 0;
}
