// Times a program against its floor in alternating pairs of runs:
//   pairs COUNT SECONDS DIRECTORY PROGRAM [ARGUMENTS] -- FLOOR [ARGUMENTS]
// It runs at least COUNT pairs and goes on until SECONDS have passed. Each
// run is a fork and exec in DIRECTORY with standard output on /dev/null,
// timed from the fork to the end of the wait. The order within a pair
// alternates, so a drift of the machine's load falls on both alike. Prints
// one line: the median times of both in microseconds, the median of the
// pairs' ratios with its lower and upper quartile, the peak resident memory
// of both in KiB, the number of pairs, and the median processor times (user
// and system) of both with the median of their ratios. A run that does not
// end with exit code 0 ends the timing with exit code 1; PAIRS_FIRST_STATUS
// names another exit code for the first command, such as a checker's 1 for
// a file it has warnings for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace
{

constexpr int MaxPairs = 10000;

double firstTimes[MaxPairs];
double secondTimes[MaxPairs];
double ratios[MaxPairs];
double firstCpu[MaxPairs];
double secondCpu[MaxPairs];
double cpuRatios[MaxPairs];

double Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Microseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_usec);
}

// Runs the command once; gives its time and the processor time it used, in
// microseconds, and raises peak to its peak resident memory.
bool Run(const char* directory, char** command, double& time, double& cpu, long& peak, int expected = 0)
{
    const double start = Now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (chdir(directory) != 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0)
        {
            _exit(126);
        }
        close(nowhere);
        execv(command[0], command);
        _exit(127);
    }
    if (child < 0)
    {
        std::perror("fork");
        return false;
    }
    int status = 0;
    rusage usage;
    if (wait4(child, &status, 0, &usage) != child)
    {
        std::perror("wait4");
        return false;
    }
    time = Now() - start;
    cpu = Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
    peak = std::max(peak, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected)
    {
        std::fprintf(stderr, "pairs: %s in %s ended with status %d\n", command[0], directory, status);
        return false;
    }
    return true;
}

double Quantile(double* values, int count, double fraction)
{
    std::sort(values, values + count);
    const double place = fraction * (count - 1);
    const int below = static_cast<int>(place);
    if (below + 1 >= count)
    {
        return values[count - 1];
    }
    return values[below] + (values[below + 1] - values[below]) * (place - below);
}

} // namespace

int main(int argc, char** argv)
{
    int separator = 0;
    for (int i = 5; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--") == 0)
        {
            separator = i;
            break;
        }
    }
    const int leastCount = argc > 2 ? std::atoi(argv[1]) : 0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    if (argc < 7 || separator == 0 || separator + 1 >= argc || leastCount < 1 || leastCount > MaxPairs)
    {
        std::fprintf(stderr,
                     "usage: pairs COUNT SECONDS DIRECTORY PROGRAM [ARGUMENTS] -- FLOOR [ARGUMENTS]\n");
        return 2;
    }
    const char* directory = argv[3];
    char** first = argv + 4;
    argv[separator] = nullptr;
    char** second = argv + separator + 1;
    const char* const statusText = std::getenv("PAIRS_FIRST_STATUS");
    const int firstStatus = statusText != nullptr ? std::atoi(statusText) : 0;

    long firstPeak = 0;
    long secondPeak = 0;
    double unused = 0;
    // One run of each first, so that both start from a warm file cache.
    if (!Run(directory, first, unused, unused, firstPeak, firstStatus) ||
        !Run(directory, second, unused, unused, secondPeak))
    {
        return 1;
    }
    const double end = Now() + seconds * 1e6;
    int count = 0;
    for (int pair = 0; pair < MaxPairs && (pair < leastCount || Now() < end); ++pair)
    {
        bool ran = false;
        if (pair % 2 == 0)
        {
            ran = Run(directory, first, firstTimes[pair], firstCpu[pair], firstPeak, firstStatus) &&
                  Run(directory, second, secondTimes[pair], secondCpu[pair], secondPeak);
        }
        else
        {
            ran = Run(directory, second, secondTimes[pair], secondCpu[pair], secondPeak) &&
                  Run(directory, first, firstTimes[pair], firstCpu[pair], firstPeak, firstStatus);
        }
        if (!ran)
        {
            return 1;
        }
        ratios[pair] = firstTimes[pair] / secondTimes[pair];
        cpuRatios[pair] = firstCpu[pair] / secondCpu[pair];
        count = pair + 1;
    }
    const double firstMedian = Quantile(firstTimes, count, 0.5);
    const double secondMedian = Quantile(secondTimes, count, 0.5);
    const double ratioMedian = Quantile(ratios, count, 0.5);
    const double ratioLow = Quantile(ratios, count, 0.25);
    const double ratioHigh = Quantile(ratios, count, 0.75);
    std::printf("%.1f %.1f %.3f %.3f %.3f %ld %ld %d %.1f %.1f %.3f\n", firstMedian, secondMedian,
                ratioMedian, ratioLow, ratioHigh, firstPeak, secondPeak, count,
                Quantile(firstCpu, count, 0.5), Quantile(secondCpu, count, 0.5),
                Quantile(cpuRatios, count, 0.5));
    return 0;
}
