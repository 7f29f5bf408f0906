#include "batchprograms/host/Host.h"

#include "common/Platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#if BATCHPROGRAMS_HAVE_PDEATHSIG
#include <sys/prctl.h>
#endif

extern char** environ;

namespace
{

// The signal that raised the stop to its present step, and the step.
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t stopStep = StopNone;

// The signal mask batchprograms was started with, which the programs get.
sigset_t startMask;
// The stop signals, held back except while waiting, so that none can come
// between a look at the flag and the wait; held back in a child too from its
// start until it has a group of its own and has dropped any that came before.
sigset_t stopSignals;

// The signals whose handling batchprograms changes, and whether the caller
// had each ignored: a program gets them as a direct run would.
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
bool ignoredAtStart[std::size(handledSignals)];

extern "C" void OnStopSignal(int signal)
{
    // A first interrupt stops new runs; a second one, or a termination
    // request or a hangup, ends the running ones too.
    const int step = signal == SIGINT && stopStep == StopNone ? StopNewRuns : StopRunning;
    if (step > stopStep)
    {
        stopStep = step;
        stopSignal = signal;
    }
}

// A stop signal sent while it was held back waits until the next wait lets
// it in, and a wait that finds a child ended first holds it back again: let
// it in now, so that it counts from when it came.
void LetPendingStopIn()
{
    sigset_t pending;
    if (sigpending(&pending) == 0 &&
        (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
         sigismember(&pending, SIGHUP) == 1))
    {
        sigset_t held;
        sigprocmask(SIG_UNBLOCK, &stopSignals, &held);
        sigprocmask(SIG_SETMASK, &held, nullptr);
    }
}

void CatchSignal(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void SetDisposition(int signal, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// /dev/null for the children's standard input, opened once, at the start,
// while descriptors are there to be had.
int EmptyInput()
{
    static const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return empty;
}

// Why the folder would not do as a current folder, or "" when it would.
std::string WhyNotEntered(const std::string& folder)
{
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || (!S_ISDIR(status.st_mode) && (errno = ENOTDIR) != 0) ||
        access(folder.c_str(), X_OK) != 0)
    {
        return std::string("the folder cannot be entered: ") + std::strerror(errno);
    }
    return "";
}

// The child says why it failed before its exec on a pipe that the exec
// closes, so that the exit 127 that follows is never taken for the program's
// own: a child that shares the parent's memory could leave the number there,
// but qemu's user mode makes vfork a fork. posix_spawn cannot do what the child does
// before its exec here: drop a stop signal that reached it while it was
// still in batchprograms' group, and die with batchprograms.
pid_t Spawn(const std::string& program, const std::string& folder, int output, int& error)
{
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    // Opened here: a first open in the child would leave the parent without it.
    const int emptyInput = EmptyInput();
    const pid_t parent = getpid();
    int failure[2];
    if (pipe2(failure, O_CLOEXEC) != 0)
    {
        error = errno;
        return -1;
    }
    const auto fail = [&failure](int number)
    {
        // Nothing but the number: the child of a vfork may not return.
        [[maybe_unused]] const ssize_t sent = write(failure[1], &number, sizeof number);
        _exit(127);
    };
    const pid_t child = vfork();
    if (child == 0)
    {
        // A group of its own keeps the terminal's interrupt away from the
        // program, which would end with code 255 in the middle of its work.
        // One that came before this, held back by the mask, is dropped by
        // ignoring it; then each signal is handled as the caller had it.
        setpgid(0, 0);
        for (std::size_t index = 0; index < std::size(handledSignals); ++index)
        {
            SetDisposition(handledSignals[index], SIG_IGN);
            SetDisposition(handledSignals[index], ignoredAtStart[index] ? SIG_IGN : SIG_DFL);
        }
#if BATCHPROGRAMS_HAVE_PDEATHSIG
        // No run outlives batchprograms, even one ended by SIGKILL; one that
        // went before the request took hold has left this child to init.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        {
            fail(ESRCH);
        }
#else
        (void)parent;
#endif
        if (dup2(emptyInput, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
            chdir(folder.c_str()) != 0)
        {
            fail(errno);
        }
        sigprocmask(SIG_SETMASK, &startMask, nullptr);
        execve(program.c_str(), arguments, environ);
        fail(errno);
    }
    error = child < 0 ? errno : 0;
    close(failure[1]);
    // The end of the pipe without a number: the exec took place.
    int number = 0;
    ssize_t taken = 0;
    while (child > 0 && (taken = read(failure[0], &number, sizeof number)) < 0 && errno == EINTR)
    {
    }
    close(failure[0]);
    if (taken == static_cast<ssize_t>(sizeof number))
    {
        error = number;
    }
    if (child > 0 && error != 0)
    {
        waitpid(child, nullptr, 0);
    }
    return error == 0 ? child : -1;
}

// Sends all of it; false when the other end is gone, without the SIGPIPE
// that a write would raise.
bool SendWhole(int socket, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
        {
            continue;
        }
        if (sent <= 0)
        {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool ReceiveWhole(int socket, char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t taken = recv(socket, data, size, 0);
        if (taken < 0 && errno == EINTR)
        {
            continue;
        }
        if (taken <= 0)
        {
            return false;
        }
        data += taken;
        size -= static_cast<std::size_t>(taken);
    }
    return true;
}

// A message between batchprograms and a checker: its length, then its bytes.
bool SendMessage(int socket, const std::string& text)
{
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    return SendWhole(socket, reinterpret_cast<const char*>(&length), sizeof length) &&
           SendWhole(socket, text.data(), text.size());
}

bool ReceiveMessage(int socket, std::string& text)
{
    std::uint32_t length = 0;
    if (!ReceiveWhole(socket, reinterpret_cast<char*>(&length), sizeof length))
    {
        return false;
    }
    text.resize(length);
    return ReceiveWhole(socket, text.data(), length);
}

// A checker's life: a folder in, its verdict out, until batchprograms ends
// it or goes. It leaves by _exit, so that it flushes none of the buffers it
// shares with batchprograms and runs none of its destructors. With every
// signal held back, an interrupt or a termination request is batchprograms'
// to handle; the stop signals are held back already from the fork on.
[[noreturn]] void ServeChecks(int socket, const Verdict& verdict)
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    std::string folder;
    while (ReceiveMessage(socket, folder))
    {
        try
        {
            if (!SendMessage(socket, verdict(folder)))
            {
                _exit(1);
            }
        }
        catch (...)
        {
            _exit(1);
        }
    }
    _exit(0);
}

// Waits for an ended child and closes its output.
void Reap(Child& child, Ending& ending)
{
    close(static_cast<int>(child.output));
    child.output = -1;
    int status = 0;
    while (waitpid(static_cast<pid_t>(child.process), &status, 0) < 0 && errno == EINTR)
    {
    }
    child.process = 0;
    ending = {WIFEXITED(status) ? WEXITSTATUS(status) : 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

} // namespace

bool ProgramBeside(const std::string& name, std::string& path, std::string& why)
{
    std::vector<char> self(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
    {
        why = std::string("cannot find the folder batchprograms was started from: ") + std::strerror(errno);
        return false;
    }
    path.assign(self.data(), static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    path += name;
    if (access(path.c_str(), X_OK) != 0)
    {
        why = name + " is not installed beside batchprograms: " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
    {
        return CPU_COUNT(&set);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int MostRunsAtOnce()
{
    return 4096;
}

void CatchStopRequests()
{
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        sigaddset(&stopSignals, signal);
    }
    sigprocmask(SIG_BLOCK, &stopSignals, &startMask);
    EmptyInput();
    for (std::size_t index = 0; index < std::size(handledSignals); ++index)
    {
        struct sigaction inherited;
        ignoredAtStart[index] =
            sigaction(handledSignals[index], nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
    }
    // A signal that the caller ignores stays ignored: an interrupt, as a
    // script has it for a job in the background, and a hangup under nohup.
    for (std::size_t index = 0; index < std::size(handledSignals); ++index)
    {
        if (handledSignals[index] == SIGTERM || (handledSignals[index] != SIGPIPE && !ignoredAtStart[index]))
        {
            CatchSignal(handledSignals[index]);
        }
    }
    // Standard error gone with the terminal after a hangup must not end
    // batchprograms before it has ended the runs and written the report.
    signal(SIGPIPE, SIG_IGN);
}

int StopRequested()
{
    LetPendingStopIn();
    return stopSignal == 0 ? 0 : 128 + stopSignal;
}

Stop StopAsked()
{
    LetPendingStopIn();
    return static_cast<Stop>(stopStep);
}

int RunsDescriptorsAllow(int checkers)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(INT_MAX))
    {
        return INT_MAX;
    }
    const int most = static_cast<int>(limit.rlim_cur);
    int open = 0;
    // The first 4096 are looked at, which is quick under a large limit,
    // where a few more or less change nothing.
    for (int descriptor = 0; descriptor < std::min(most, 4096); ++descriptor)
    {
        open += fcntl(descriptor, F_GETFD) != -1 ? 1 : 0;
    }
    // A run keeps the reading end of its output's pipe; starting one takes
    // its writing end and the two ends of the pipe that says why a start
    // failed too for a moment; a checker keeps its socket.
    return std::max(0, most - open - 3 - checkers);
}

bool IdentifyFolder(const std::string& folder, FolderKey& key, std::string& why)
{
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || (!S_ISDIR(status.st_mode) && (errno = ENOTDIR) != 0) ||
        access(folder.c_str(), X_OK) != 0)
    {
        why = std::string("the folder cannot be entered: ") + std::strerror(errno);
        return false;
    }
    key = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

// Short of descriptors or processes: another run's end gives them back.
bool ShortOfResources(int error)
{
    return error == EMFILE || error == ENFILE || error == EAGAIN;
}

Started StartChild(const std::string& program, const std::string& folder, Child& child, std::string& why)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
    {
        const int error = errno;
        why = std::string("no pipe for the program's output: ") + std::strerror(error);
        return ShortOfResources(error) ? Started::NotNow : Started::No;
    }
    int error = 0;
    const pid_t process = Spawn(program, folder, ends[1], error);
    close(ends[1]);
    if (process < 0)
    {
        close(ends[0]);
        why = WhyNotEntered(folder);
        if (!why.empty())
        {
            return Started::No;
        }
        why = std::string("the program could not be started: ") + std::strerror(error);
        return ShortOfResources(error) ? Started::NotNow : Started::No;
    }
    child.process = process;
    child.output = ends[0];
    child.printed.clear();
    return Started::Yes;
}

void EndChild(const Child& child, bool now)
{
    if (child.process != 0 && !child.checker)
    {
        kill(-static_cast<pid_t>(child.process), now ? SIGKILL : SIGTERM);
    }
}

bool StartCheck(const Verdict& verdict, const std::string& folder, Child& checker)
{
    if (checker.process == 0)
    {
        const pid_t parent = getpid();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0)
        {
            const pid_t process = fork();
            if (process == 0)
            {
                close(ends[0]);
#if BATCHPROGRAMS_HAVE_PDEATHSIG
                if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                {
                    _exit(1);
                }
#else
                (void)parent;
#endif
                ServeChecks(ends[1], verdict);
            }
            close(ends[1]);
            if (process > 0)
            {
                checker = {process, ends[0], {}, true};
            }
            else
            {
                close(ends[0]);
            }
        }
    }
    if (checker.process != 0)
    {
        if (SendMessage(static_cast<int>(checker.output), folder))
        {
            checker.printed.clear();
            return true;
        }
        EndChecker(checker);
    }
    checker.printed = verdict(folder);
    return false;
}

int ChecksAhead(int jobs)
{
    // A check keeps a processor busy; more checkers than processors would
    // only take descriptors and memory from the runs.
    return std::min(jobs, UsableProcessors());
}

void EndChecker(Child& checker)
{
    if (checker.process == 0)
    {
        return;
    }
    kill(static_cast<pid_t>(checker.process), SIGKILL);
    Ending ending;
    Reap(checker, ending);
}

int WaitForChild(Child* children, int count, bool watchList, Stop stopSeen, int timeoutMs, Ending& ending)
{
    std::vector<pollfd> watched;
    std::vector<int> owners;
    for (int index = 0; index < count; ++index)
    {
        if (children[index].process != 0)
        {
            watched.push_back({static_cast<int>(children[index].output), POLLIN, 0});
            owners.push_back(index);
        }
    }
    if (watchList)
    {
        watched.push_back({STDIN_FILENO, POLLIN, 0});
        owners.push_back(WaitedList);
    }
    for (;;)
    {
        if (stopStep > stopSeen)
        {
            return WaitedStop;
        }
        timespec timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        const int ready =
            ppoll(watched.data(), watched.size(), timeoutMs < 0 ? nullptr : &timeout, &startMask);
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        if (ready <= 0)
        {
            return WaitedTimeout;
        }
        for (std::size_t at = 0; at < watched.size(); ++at)
        {
            if (watched[at].revents == 0)
            {
                continue;
            }
            if (owners[at] == WaitedList)
            {
                return WaitedList;
            }
            Child& child = children[owners[at]];
            if (child.checker)
            {
                // A verdict comes whole a moment after its first byte; a
                // checker that closed its end has ended without one.
                if (!ReceiveMessage(static_cast<int>(child.output), child.printed))
                {
                    Reap(child, ending);
                }
                return owners[at];
            }
            char block[4096];
            const ssize_t taken = read(static_cast<int>(child.output), block, sizeof block);
            if (taken < 0 && errno == EINTR)
            {
                continue;
            }
            if (taken > 0)
            {
                const std::size_t room = MostPrintedKept - std::min(child.printed.size(), MostPrintedKept);
                child.printed.append(block, std::min(room, static_cast<std::size_t>(taken)));
                continue;
            }
            // The program closed its output: it has ended, or is about to.
            Reap(child, ending);
            return owners[at];
        }
    }
}

long ReadList(char* buffer, std::size_t size, std::string& why)
{
    for (;;)
    {
        const ssize_t taken = read(STDIN_FILENO, buffer, size);
        if (taken >= 0)
        {
            return static_cast<long>(taken);
        }
        if (errno != EINTR)
        {
            why = std::strerror(errno);
            return -1;
        }
    }
}

std::intptr_t OpenReport(const std::string& name, bool append, std::string& why)
{
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (append ? 0 : O_TRUNC);
    const int report = open(name.c_str(), flags, 0666);
    if (report < 0)
    {
        why = std::strerror(errno);
    }
    return report;
}

bool WriteReport(std::intptr_t report, const std::string& line, std::string& why)
{
    std::size_t done = 0;
    while (done < line.size())
    {
        const ssize_t written = write(static_cast<int>(report), line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            why = written < 0 ? std::strerror(errno) : "the file took nothing";
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool ErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

int ErrorColumns()
{
    struct winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

#include "batchprograms/host/HostPosixFiles.inc"

std::string OutputBlocked(const std::string& prefix)
{
    const std::string output = prefix + "output.txt";
    struct stat status;
    if (StatusOf(output, status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            return "output.txt is a folder";
        }
        if (access(output.c_str(), W_OK) != 0)
        {
            return "output.txt cannot be written (" + std::string(std::strerror(errno)) + ")";
        }
        return {};
    }
    if (access(prefix.empty() ? "." : prefix.c_str(), W_OK) != 0)
    {
        return "output.txt cannot be created in the folder (" + std::string(std::strerror(errno)) + ")";
    }
    return {};
}

// How long a pipe as input.txt is given for a writer to come, in
// milliseconds.
constexpr int PipeWriterWait = 2000;

// Opened without waiting, the pipe is given a while for a writer to come,
// and is read as a file from then on.
int OpenPipe(const std::string& name, int& handle, bool& noWriter)
{
    noWriter = false;
    handle = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat opened;
    if (handle >= 0 && (fstat(handle, &opened) != 0 || !S_ISFIFO(opened.st_mode)))
    {
        close(handle);
        handle = -1;
        errno = EAGAIN;
    }
    if (handle < 0)
    {
        return MapHostError(errno, GeneralFailure);
    }
    pollfd watched = {handle, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&watched, 1, PipeWriterWait)) < 0 && errno == EINTR)
    {
    }
    if (ready == 0 || fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        close(handle);
        handle = -1;
        noWriter = true;
    }
    return NoError;
}

bool CanEnter(const std::string& folder, std::string& reason)
{
    if (!IsFolder(folder, reason))
    {
        return false;
    }
    if (access(folder.c_str(), X_OK) != 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// The starting folder is held by a handle, since its own name may be longer
// than the host opens too.
bool LongPath::Shorten(std::string& name, std::string& reason)
{
    if (name.size() < PATH_MAX)
    {
        return true;
    }
#if BATCHPROGRAMS_HAVE_O_PATH
    start = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (start < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    std::size_t at = 0;
    if (name[0] == '/')
    {
        at = name.find_first_not_of('/');
        if (chdir("/") != 0)
        {
            reason = std::strerror(errno);
            return false;
        }
    }
    // A name of one folder is short, so each step fits.
    while (name.size() - at >= PATH_MAX)
    {
        const std::size_t slash = name.find('/', at);
        if (chdir(name.substr(at, slash - at).c_str()) != 0)
        {
            reason = std::strerror(errno);
            return false;
        }
        at = name.find_first_not_of('/', slash);
    }
    name.erase(0, at);
    return true;
}

bool LongPath::Leave(std::string* reason)
{
    if (start < 0)
    {
        return true;
    }
    const bool back = fchdir(start) == 0;
    if (!back && reason != nullptr)
    {
        *reason = std::strerror(errno);
    }
    close(start);
    start = -1;
    return back;
}
