// The floor of many runs: starts the program in each folder with posix_spawn,
// the folder set in the child, at most JOBS at once, and does nothing else:
// no output caught, no report, no check of what the runs give.
//   spawnloop JOBS PROGRAM FOLDER...
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        return 2;
    }
    const int jobs = std::atoi(argv[1]);
    char* arguments[] = {argv[2], nullptr};
    int running = 0;
    for (int index = 3; index < argc; ++index)
    {
        if (running == jobs)
        {
            wait(nullptr);
            --running;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, argv[index]);
        pid_t child = 0;
        if (posix_spawn(&child, argv[2], &actions, nullptr, arguments, environ) == 0)
        {
            ++running;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    while (running > 0 && wait(nullptr) > 0)
    {
        --running;
    }
    return 0;
}
