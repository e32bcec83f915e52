/* whole_process_timer: times two commands as whole processes, in turn
 * (A B A B ...), after a warm-up run of each.
 *   whole_process_timer [-n RUNS] [-w WARMUPS] A [ARG ...] --vs B [ARG ...]
 * Each run is started with fork and exec, its standard output thrown away,
 * and reaped with wait4: its wall time from the fork to the reaping, its
 * CPU time (user and system) from the system's accounting of the finished
 * process. Prints, for each command, the minimum, median and maximum of
 * both in milliseconds, then the median of the ratios A/B taken pair by
 * pair, which holds when the machine's speed drifts during the runs. Fails
 * when a run does not exit with status 0. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRuns = 1000 };

struct Figures {
  double wall_ms[kMaxRuns], cpu_ms[kMaxRuns];
};

static double Milliseconds(const struct timeval* t) { return t->tv_sec * 1e3 + t->tv_usec / 1e3; }

/* Runs `command` once; its wall and CPU milliseconds. */
static void RunOnce(char** command, double* wall_ms, double* cpu_ms) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid < 0) {
    perror("whole_process_timer: fork");
    exit(1);
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execvp(command[0], command);
    perror(command[0]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    perror("whole_process_timer: wait4");
    exit(1);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "whole_process_timer: %s did not exit with 0 (status %d)\n", command[0],
            status);
    exit(1);
  }
  *wall_ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
  *cpu_ms = Milliseconds(&usage.ru_utime) + Milliseconds(&usage.ru_stime);
}

static int Ascending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The median of the `n` values, which it sorts. */
static double Median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, Ascending);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void PrintRow(const char* name, double* values, int n) {
  const double median = Median(values, n);
  printf("%-8s %9.2f %9.2f %9.2f\n", name, values[0], median, values[n - 1]);
}

int main(int argc, char** argv) {
  int runs = 15, warmups = 1, first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (strcmp(argv[first], "-n") == 0) {
      runs = atoi(argv[first + 1]);
    } else if (strcmp(argv[first], "-w") == 0) {
      warmups = atoi(argv[first + 1]);
    } else {
      break;
    }
    first += 2;
  }
  int vs = first;
  while (vs < argc && strcmp(argv[vs], "--vs") != 0) ++vs;
  if (runs < 1 || runs > kMaxRuns || warmups < 0 || vs == first || vs + 1 >= argc) {
    fprintf(stderr, "usage: whole_process_timer [-n RUNS] [-w WARMUPS] A [ARG ...] --vs B [ARG ...]\n");
    return 2;
  }
  argv[vs] = NULL;
  char** commands[2] = {argv + first, argv + vs + 1};

  static struct Figures figures[2];
  static double wall_ratio[kMaxRuns], cpu_ratio[kMaxRuns];
  double wall, cpu;
  for (int i = 0; i < warmups; ++i) {
    for (int c = 0; c < 2; ++c) RunOnce(commands[c], &wall, &cpu);
  }
  for (int i = 0; i < runs; ++i) {
    for (int c = 0; c < 2; ++c) {
      RunOnce(commands[c], &figures[c].wall_ms[i], &figures[c].cpu_ms[i]);
    }
    wall_ratio[i] = figures[0].wall_ms[i] / figures[1].wall_ms[i];
    cpu_ratio[i] = figures[1].cpu_ms[i] > 0 ? figures[0].cpu_ms[i] / figures[1].cpu_ms[i] : 0;
  }
  printf("%d runs of each (ms)    min    median       max\n", runs);
  PrintRow("A wall", figures[0].wall_ms, runs);
  PrintRow("B wall", figures[1].wall_ms, runs);
  PrintRow("A cpu", figures[0].cpu_ms, runs);
  PrintRow("B cpu", figures[1].cpu_ms, runs);
  printf("A/B wall %.2f  cpu %.2f (medians of the pairs' ratios)\n", Median(wall_ratio, runs),
         Median(cpu_ratio, runs));
  return 0;
}
