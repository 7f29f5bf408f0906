// The tool's seam to the system. For run: finding a program of this
// installation, starting it in a folder with its standard output caught,
// waiting for runs to end, stop requests, and the few files run writes and
// reads. For check and show: what the system says of a file or a folder,
// asked without changing anything, and the entering of a path too long for
// the host. One file for each host fills it in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The program of that name in the folder this executable was started from,
// never one found on the search path; false, with why, when there is none.
bool ProgramBeside(const std::string& name, std::string& path, std::string& why);

// The processors this process may run on.
int UsableProcessors();

// The most runs the host can wait for at once.
int MostRunsAtOnce();

// From here on, an interrupt, a termination request or a hangup only sets a
// flag, which the waits below notice at once; one that the caller ignores
// stays ignored. The programs started get the signal mask and the handling
// of each signal that batchprograms was started with.
void CatchStopRequests();

// 0 while no stop was requested; then the exit status it asks for: 130 for
// an interrupt, 143 for a termination request, 129 for a hangup.
int StopRequested();

// How far the stop requests so far go: a first interrupt stops new runs; a
// second one, a termination request or a hangup ends the running ones too.
enum Stop : int
{
    StopNone,
    StopNewRuns,
    StopRunning,
};

Stop StopAsked();

// The most runs at once that the limit of open descriptors leaves room for,
// beside the checkers given and the descriptors open now.
int RunsDescriptorsAllow(int checkers);

// What names one folder however it is written ("a", "./a", "a/"), so that a
// folder named twice runs once.
struct FolderKey
{
    std::uint64_t device;
    std::uint64_t node;
    bool operator==(const FolderKey&) const = default;
};

// The folder's key; false, with why, for a name that is no folder one can
// see.
bool IdentifyFolder(const std::string& folder, FolderKey& key, std::string& why);

constexpr std::size_t MostPrintedKept = 512;

// A started run, or a checker. The output is the start of what the program
// wrote to its standard output, enough for its error line; a checker's is
// its last verdict.
struct Child
{
    std::intptr_t process = 0;
    std::intptr_t output = -1;
    std::string printed;
    bool checker = false;
};

enum class Started
{
    Yes,
    // Not there, with why (which says whether the folder could not be
    // entered).
    No,
    // Not now, with why: short of descriptors or processes, which a run that
    // ends gives back.
    NotNow,
};

// Starts the program with the folder as its current folder, in a process
// group of its own, its standard input empty and its standard output caught.
// On Linux the program dies with batchprograms.
Started StartChild(const std::string& program, const std::string& folder, Child& child, std::string& why);

// Asks a started run to end: its process group gets SIGTERM, or SIGKILL when
// now is set. Windows ends the process at once either way, with exit code
// 143 or 137.
void EndChild(const Child& child, bool now);

// The verdict of a check of the folder: "" lets it run, anything else holds
// it.
using Verdict = std::function<std::string(const std::string& folder)>;

// Starts the check of the folder in the checker, where the host has one: a
// copy of this process, made at its first check, that checks one folder at a
// time and keeps its memory from one to the next, so that several checks go
// at once beside the runs and the checker's process-wide state stays each
// copy's own. True with the check in flight: a wait then gives the checker
// with its verdict in printed, or with no process when it ended without one.
// Elsewhere, or when no copy can be made, it checks here and now: false, with
// the verdict in printed.
bool StartCheck(const Verdict& verdict, const std::string& folder, Child& checker);

// The most checks that go ahead of the runs of jobs at once: as many again,
// up to the processors, where checks go in checkers; one where they go here.
int ChecksAhead(int jobs);

// Ends the checker at once, whatever check it has in flight.
void EndChecker(Child& checker);

// What a wait ended with: the index of a child that ended, or one of these.
enum Waited : int
{
    WaitedTimeout = -1,
    WaitedList = -2,
    WaitedStop = -3,
};

// How a child ended: its exit code, or the signal that ended it.
struct Ending
{
    int exitCode = 0;
    int signal = 0;
};

// Waits until one of the count children (those with a process) ends, the list
// on standard input has more to read (when watchList is set), the stop
// requested goes further than stopSeen, or timeoutMs pass (never, when
// negative). An ended child has its printed output and its ending, and no
// process any more.
int WaitForChild(Child* children, int count, bool watchList, Stop stopSeen, int timeoutMs, Ending& ending);

// Reads what is there of the list on standard input; 0 at its end, -1 on a
// failure (with why).
long ReadList(char* buffer, std::size_t size, std::string& why);

// Reads the whole report into text, for a resume; missing when there is
// none; false, with why, when it cannot be read.
bool ReadReport(const std::string& name, std::string& text, bool& missing, std::string& why);

// Opens the report for writing, emptied first unless appending; -1, with
// why, on a failure.
std::intptr_t OpenReport(const std::string& name, bool append, std::string& why);

// Appends one whole line with a single write, so that a reader of the growing
// file never sees half of it; false, with why, on a failure.
bool WriteReport(std::intptr_t report, const std::string& line, std::string& why);

// True when standard error is a terminal.
bool ErrorIsTerminal();

// The width of the terminal that standard error is, in characters; 0 when it
// is none or does not say.
int ErrorColumns();

// True when standard input is a terminal, where no line is waiting to be
// read.
bool InputIsTerminal();

// Reads standard input to its end into text; false, with why, on a failure.
bool ReadStandardInput(std::string& text, std::string& why);

// Whether the character separates the folders of a path: '/' alone, and on
// Windows '\' too.
bool IsSeparator(char character);

// The size of a regular file of that name, or -1 for anything else (a pipe,
// a device), whose size says nothing of what a read gives.
long long RegularSize(const std::string& name);

// Why output.txt cannot be created or written where prefix names its folder
// ("" for the current one), or empty; asked without creating or changing
// anything, as far as the host can tell.
std::string OutputBlocked(const std::string& prefix);

// What a name is, as far as the host tells.
enum class FileKind
{
    Missing,
    Regular,
    Pipe,
    Folder,
    Device,
    Other,
};

FileKind KindOf(const std::string& name);

// Opens a pipe for reading as the layer's openRead does, but gives a writer
// a while (2 s) to come, where an open waits for one without end; reads then
// wait as usual. Gives the layer's error number; noWriter when none came.
int OpenPipe(const std::string& name, int& handle, bool& noWriter);

// Whether the folder of that name can be entered, as a user does before a
// run; false with the system's reason.
bool CanEnter(const std::string& folder, std::string& reason);

// The starting folder, held while the leading folders of a path longer than
// the host opens are entered, and entered again when it ends. A host that
// opens any length it takes enters nothing.
class LongPath
{
  public:
    LongPath() = default;
    LongPath(const LongPath&) = delete;
    LongPath& operator=(const LongPath&) = delete;
    ~LongPath()
    {
        Leave();
    }

    // Enters folders from the start of name until the rest is short enough
    // to open, and leaves name the rest; false with the system's reason
    // when one cannot be entered.
    bool Shorten(std::string& name, std::string& reason);

    // False with the system's reason when the starting folder cannot be
    // entered again.
    bool Leave(std::string* reason = nullptr);

  private:
    int start = -1;
};
