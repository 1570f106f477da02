/* Runs a command N times with standard input from a file and standard output
 * to a file, and prints the children's total CPU time (user + system, in
 * seconds) and their largest peak resident set (KiB), as getrusage sees them:
 *   rusage N INPUT OUTPUT COMMAND [ARG...]  ->  "0.123456 1840"
 * Exits non-zero when a run fails to start or ends other than with status 0. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: rusage N INPUT OUTPUT COMMAND [ARG...]\n");
    return 2;
  }
  long runs = strtol(argv[1], NULL, 10);
  double cpu = 0;
  long peak = 0;
  for (long i = 0; i < runs; ++i) {
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      int in = open(argv[2], O_RDONLY);
      int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
      close(in);
      close(out);
      execvp(argv[4], argv + 4);
      _exit(127);
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return 2;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "rusage: %s ended with status %d\n", argv[4], status);
      return 1;
    }
    cpu += (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
           (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
    if (usage.ru_maxrss > peak) peak = usage.ru_maxrss;
  }
  printf("%.6f %ld\n", cpu, peak);
  return 0;
}
