#include "batchprograms/run/Run.h"
#include "batchprograms/run/Progress.h"

#include "batchprograms/check/Check.h"
#include "batchprograms/explain/Explain.h"
#include "batchprograms/host/Host.h"
#include "batchprograms/run/RunReport.h"
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"
#include "batchprograms/shared/Programs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// How long a run that batchprograms asked to end has before it is killed.
constexpr std::chrono::seconds EndGrace{2};

// A check before a folder's run: "" lets it run, anything else is the first
// finding, which holds it.
using Gate = std::string (*)(Program program, const std::string& folder);

// --check's gate: the first error or warning of the folder's input.txt, read
// in this process; notes change nothing in the result and let it run.
std::string FirstHolding(Program program, const std::string& folder)
{
    for (const Finding& finding : CheckInput(program, folder))
    {
        if (finding.weight != Weight::Note)
        {
            return FindingLine(folder, finding);
        }
    }
    return {};
}

struct RunOptions
{
    std::string programName;
    Program program = Program::Chains;
    int jobs = 0;
    // The time limit of each run in seconds; 0 for none.
    double timeout = 0;
    bool fromInput = false;
    bool nulSeparated = false;
    std::string report;
    bool resume = false;
    // -1 while standard error decides.
    int progress = -1;
    std::vector<const char*> folders;
    Gate gate = nullptr;
    // Share shardIndex of shardCount; the whole list when shardCount is 1.
    std::uint64_t shardIndex = 0;
    std::uint64_t shardCount = 1;
};

int RunUsageError(const std::string& why)
{
    return UsageError("run", why, ("usage: " + std::string(runCommand.usage)).c_str());
}

// A count of runs at once, at least 1; false for anything else.
bool ParseJobs(const char* text, int& jobs)
{
    long value = 0;
    if (*text == '\0')
    {
        return false;
    }
    for (; *text != '\0'; ++text)
    {
        if (*text < '0' || *text > '9' || value > 1000000)
        {
            return false;
        }
        value = value * 10 + (*text - '0');
    }
    jobs = static_cast<int>(value);
    return value > 0;
}

// The numbers K and N of "K/N", 0 <= K < N; false for anything else.
bool ParseShard(const std::string& text, std::uint64_t& index, std::uint64_t& count)
{
    const std::size_t slash = text.find('/');
    const auto number = [](const std::string& digits, std::uint64_t& value)
    {
        value = 0;
        for (const char digit : digits)
        {
            if (digit < '0' || digit > '9' || value > 1000000000)
            {
                return false;
            }
            value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        return !digits.empty();
    };
    return slash != std::string::npos && number(text.substr(0, slash), index) &&
           number(text.substr(slash + 1), count) && index < count;
}

// The share of a folder: the 64-bit FNV-1a hash of its name's bytes, as the
// list gives it, modulo the count of shares. Never its place in the list, so
// that tasks given the list in any order, or a list with folders added or
// removed, each keep the same folders.
std::uint64_t ShareOf(const std::string& folder, std::uint64_t count)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char byte : folder)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
    return hash % count;
}

// A time limit in seconds, more than 0, a whole or decimal number; false for
// anything else.
bool ParseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
    {
        return false;
    }
    seconds = std::strtod(text.c_str(), nullptr);
    return seconds > 0 && seconds <= 1e7;
}

// The value of an option given as "--name VALUE", "--name=VALUE" or, for a
// short one, "-nVALUE"; false when this argument is not the option.
bool OptionValue(int argc, char** argv, int& index, const char* name, std::string& value, std::string& why)
{
    const std::size_t length = std::strlen(name);
    const char* argument = argv[index];
    if (std::strncmp(argument, name, length) != 0)
    {
        return false;
    }
    const char* rest = argument + length;
    if (*rest == '=' && name[1] == '-')
    {
        value = rest + 1;
        return true;
    }
    if (*rest != '\0')
    {
        if (name[1] == '-')
        {
            return false;
        }
        value = rest;
        return true;
    }
    if (index + 1 >= argc)
    {
        why = std::string(name) + " needs a value";
        value.clear();
        return true;
    }
    value = argv[++index];
    return true;
}

bool ParseOptions(int argc, char** argv, RunOptions& options, std::string& why)
{
    if (argc < 2)
    {
        why = "run needs a program";
        return false;
    }
    options.programName = argv[1];
    if (!ProgramNamed(options.programName, options.program))
    {
        why = "unknown program '" + options.programName + "': the program is one of " + ProgramNames("and");
        return false;
    }
    bool optionsEnded = false;
    for (int index = 2; index < argc; ++index)
    {
        const std::string argument = argv[index];
        std::string value;
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-')
        {
            options.folders.push_back(argv[index]);
        }
        else if (argument == "--")
        {
            optionsEnded = true;
        }
        else if (argument == "-0")
        {
            options.nulSeparated = true;
        }
        else if (argument == "--check")
        {
            options.gate = FirstHolding;
        }
        else if (argument == "--resume")
        {
            options.resume = true;
        }
        else if (argument == "--progress" || argument == "--no-progress")
        {
            options.progress = argument == "--progress" ? 1 : 0;
        }
        else if (OptionValue(argc, argv, index, "-j", value, why) ||
                 OptionValue(argc, argv, index, "--jobs", value, why))
        {
            if (!why.empty())
            {
                return false;
            }
            if (!ParseJobs(value.c_str(), options.jobs))
            {
                why = "-j takes a number of runs at once, 1 or more, not '" + value + "'";
                return false;
            }
        }
        else if (OptionValue(argc, argv, index, "--timeout", value, why))
        {
            if (!why.empty())
            {
                return false;
            }
            if (!ParseSeconds(value, options.timeout))
            {
                why = "--timeout takes a number of seconds, more than 0, not '" + value + "'";
                return false;
            }
        }
        else if (OptionValue(argc, argv, index, "--shard", value, why))
        {
            if (!why.empty())
            {
                return false;
            }
            if (!ParseShard(value, options.shardIndex, options.shardCount))
            {
                why = "--shard takes K/N, share K of N, 0 <= K < N, not '" + value + "'";
                return false;
            }
        }
        else if (OptionValue(argc, argv, index, "--report", value, why))
        {
            if (!why.empty())
            {
                return false;
            }
            options.report = value;
        }
        else
        {
            why = "unknown option '" + argument + "'";
            return false;
        }
    }
    const bool dash = std::any_of(options.folders.begin(), options.folders.end(),
                                  [](const char* folder) { return std::strcmp(folder, "-") == 0; });
    if (dash && options.folders.size() > 1)
    {
        why = "- stands alone: the folders come from standard input";
        return false;
    }
    options.fromInput = dash;
    if (options.folders.empty())
    {
        why = "run needs folders, or - to read them from standard input";
        return false;
    }
    if (options.nulSeparated && !options.fromInput)
    {
        why = "-0 is for a list on standard input (-)";
        return false;
    }
    if (options.resume && options.report.empty())
    {
        why = "--resume needs --report FILE";
        return false;
    }
    return true;
}

// The processors that Slurm gave the task, where it says, since a node that
// does not bind tasks to processors lets each see all of them; else those
// this process may use.
int DefaultJobs()
{
    const char* given = std::getenv("SLURM_CPUS_PER_TASK");
    int jobs = 0;
    if (given != nullptr && ParseJobs(given, jobs))
    {
        return jobs;
    }
    return UsableProcessors();
}

struct FolderKeyHash
{
    std::size_t operator()(const FolderKey& key) const
    {
        return std::hash<std::uint64_t>()(key.node * 0x9E3779B97F4A7C15ull ^ key.device);
    }
};

using FolderSet = std::unordered_set<FolderKey, FolderKeyHash>;

// The folders named as arguments, or read from standard input a block at a
// time, so that a list of any length takes the memory of one block and one
// name.
class FolderList
{
  public:
    explicit FolderList(const RunOptions& options) : options(options)
    {
        for (const char* folder : options.folders)
        {
            argumentsInShare += InShare(folder) ? 1 : 0;
        }
    }

    enum Taken
    {
        Got,
        NeedMore,
        End,
    };

    // The next folder of this process's share.
    Taken Take(std::string& folder)
    {
        for (;;)
        {
            const Taken taken = TakeNamed(folder);
            if (taken != Got || InShare(folder))
            {
                return taken;
            }
            if (options.fromInput)
            {
                --named;
            }
        }
    }

    // The next folder named, of the share or not.
    Taken TakeNamed(std::string& folder)
    {
        if (refused)
        {
            return End;
        }
        if (!options.fromInput)
        {
            if (next == options.folders.size())
            {
                return End;
            }
            folder = options.folders[next++];
            return Got;
        }
        const char separator = options.nulSeparated ? '\0' : '\n';
        for (;;)
        {
            const std::size_t end = pending.find(separator, start);
            if (end == std::string::npos && !atEnd)
            {
                pending.erase(0, start);
                start = 0;
                return NeedMore;
            }
            if (end == std::string::npos && start == pending.size())
            {
                return End;
            }
            const std::size_t stop = end == std::string::npos ? pending.size() : end;
            folder.assign(pending, start, stop - start);
            start = stop == pending.size() ? stop : stop + 1;
            // A list written on Windows ends its lines with CR LF.
            if (!options.nulSeparated && !folder.empty() && folder.back() == '\r')
            {
                folder.pop_back();
            }
            if (!folder.empty())
            {
                ++named;
                return Got;
            }
        }
    }

    bool InShare(const std::string& folder) const
    {
        return options.shardCount == 1 || ShareOf(folder, options.shardCount) == options.shardIndex;
    }

    // Reads the next block of the list; false, with why, on a failure, and
    // for a list of lines that holds a NUL, whose names are surely not what
    // was meant: nothing more of it is taken.
    bool Fill(std::string& why)
    {
        char block[65536];
        const long taken = ReadList(block, sizeof block, why);
        if (taken <= 0)
        {
            atEnd = true;
            return taken == 0;
        }
        if (!options.nulSeparated && std::memchr(block, '\0', static_cast<std::size_t>(taken)) != nullptr)
        {
            why = "the list of folders holds a NUL: a list of NUL-separated folders needs -0";
            refused = true;
            atEnd = true;
            return false;
        }
        pending.append(block, static_cast<std::size_t>(taken));
        return true;
    }

    // True once a NUL in a list of lines has refused it.
    bool Refused() const
    {
        return refused;
    }

    // The count of folders of the share named, once the whole list is known;
    // -1 before.
    long Total() const
    {
        if (!options.fromInput)
        {
            return argumentsInShare;
        }
        return atEnd && start == pending.size() ? named : -1;
    }

  private:
    const RunOptions& options;
    std::size_t next = 0;
    std::string pending;
    std::size_t start = 0;
    bool atEnd = false;
    bool refused = false;
    long named = 0;
    long argumentsInShare = 0;
};

// Where run stands, for the progress line and the summary.
struct Tally : ReportTally
{
    long namedAgain = 0;
    long doneBefore = 0;
};

// The folders whose last line in the report for the program says ok, for
// --resume: a later failure, or a line of another program or of none, does
// not count as done. False, with why, when the report cannot be read or is
// none. Sets endsMidLine when its last line has no line end, so that the
// next line starts on a line of its own.
bool ReadDone(const std::string& name, const std::string& program, FolderSet& done, bool& endsMidLine,
              std::string& why)
{
    ReportRead read;
    const auto take = [&](const ReportLine& line)
    {
        FolderKey key;
        std::string unused;
        if (line.program != program || !IdentifyFolder(line.folder, key, unused))
        {
            return;
        }
        if (line.status == RunStatus::Ok)
        {
            done.insert(key);
        }
        else
        {
            done.erase(key);
        }
    };
    if (!ReadReportFile(name, take, read, why))
    {
        if (read.missing)
        {
            return true;
        }
        why = "cannot read the report " + name + " to resume: " + why;
        return false;
    }
    endsMidLine = read.endsMidLine;
    if (read.lines > 0 && read.parsed == 0)
    {
        why = name + " is no report of batchprograms run: its line " + std::to_string(read.firstBad) +
              " is no report line";
        return false;
    }
    if (read.firstBad != 0)
    {
        Diagnose(stderr, "run", name,
                 std::to_string(read.lines - read.parsed) + " of its " + std::to_string(read.lines) +
                     " lines are no report lines, the first line " + std::to_string(read.firstBad));
    }
    return true;
}

class Runner
{
  public:
    Runner(const RunOptions& options, const std::string& program)
        : options(options), program(program), list(options)
    {
    }

    // Runs every folder of the list; gives the exit status.
    int RunAll()
    {
        FolderSet done;
        bool endsMidLine = false;
        std::string why;
        if (options.resume && !ReadDone(options.report, options.programName, done, endsMidLine, why))
        {
            return Failure("run", why);
        }
        if (!options.report.empty())
        {
            report = OpenReport(options.report, options.resume, why);
            if (report < 0)
            {
                return Failure("run", "cannot write the report " + options.report, why);
            }
            startOnNewLine = endsMidLine;
        }
        // The folders named as arguments that were ok before, known from the
        // start so that the progress line's total leaves them out at once, not
        // only once the run reaches them.
        if (!options.fromInput && !done.empty())
        {
            for (const char* folder : options.folders)
            {
                FolderKey key;
                std::string unused;
                doneNamed += IdentifyFolder(folder, key, unused) && done.count(key) != 0 ? 1 : 0;
            }
        }
        showProgress = options.progress < 0 ? ErrorIsTerminal() : options.progress == 1;
        CatchStopRequests();
        started = Clock::now();
        // Folders are made ready ahead while every slot runs, checked too
        // under --check, each check in a slot after the runs' own, so that
        // the checks take their time beside the runs, not between the end of
        // one and the start of the next: one folder ahead, or under --check
        // as many as the host lets check at once.
        ahead = options.gate != nullptr ? ChecksAhead(options.jobs) : 1;
        children.resize(static_cast<std::size_t>(options.jobs + (options.gate != nullptr ? ahead : 0)));
        folders.resize(children.size());
        startTimes.resize(static_cast<std::size_t>(options.jobs));
        endings.resize(static_cast<std::size_t>(options.jobs));
        const int allowed = RunsDescriptorsAllow(options.gate != nullptr ? ahead : 0);
        if (options.jobs > allowed)
        {
            std::fprintf(stderr,
                         "batchprograms run: -j %d is more runs at once than the limit of open files leaves "
                         "room for (%d); a run that cannot start waits for another to end\n",
                         options.jobs, allowed);
        }
        bool listDone = false;
        Stop stopSeen = StopNone;
        for (;;)
        {
            while (!reportFailed && !list.Refused())
            {
                // A stop that came since the last wait, which gave a child's
                // end first, starts no run either.
                TakeStop(stopSeen);
                if (stopSeen != StopNone)
                {
                    break;
                }
                if (!passed.empty() && running < options.jobs && !startsWait)
                {
                    const std::string folder = std::move(passed.front());
                    passed.pop_front();
                    Start(folder);
                    continue;
                }
                if (listDone || checking + static_cast<int>(passed.size()) >= ahead)
                {
                    break;
                }
                std::string folder;
                const FolderList::Taken taken = list.Take(folder);
                if (taken == FolderList::NeedMore)
                {
                    break;
                }
                if (taken == FolderList::End)
                {
                    listDone = true;
                    break;
                }
                if (Prepare(folder, done))
                {
                    Check(folder);
                }
            }
            const bool stopping = stopSeen != StopNone || list.Refused() || reportFailed;
            if (stopping)
            {
                EndCheckers();
            }
            if (running == 0 && (stopping || (checking == 0 && passed.empty() && listDone)))
            {
                break;
            }
            const bool watchList =
                !listDone && !stopping && checking + static_cast<int>(passed.size()) < ahead;
            Ending ending;
            const int waited = WaitForChild(children.data(), static_cast<int>(children.size()), watchList,
                                            stopSeen, WaitLimit(), ending);
            if (waited >= options.jobs)
            {
                CheckEnded(waited, ending);
            }
            else if (waited >= 0)
            {
                Finish(waited, ending);
            }
            else if (waited == WaitedList && !list.Fill(why))
            {
                if (list.Refused())
                {
                    // The list's form is the command line's: -0 was wanted.
                    UsageError("run", why + "; no more runs start",
                               ("usage: " + std::string(runCommand.usage)).c_str());
                }
                else
                {
                    Diagnose(stderr, "run", "cannot read the list of folders", why);
                }
                listFailed = true;
                listDone = true;
            }
            else if (waited == WaitedStop)
            {
                TakeStop(stopSeen);
            }
            EnforceLimits();
            DrawProgress(false);
        }
        EndCheckers();
        DrawProgress(true);
        PrintSummary();
        if (StopRequested() != 0)
        {
            return StopRequested();
        }
        if (list.Refused())
        {
            return 2;
        }
        return tally.failed + tally.held > 0 || listFailed || reportFailed ? 1 : 0;
    }

  private:
    // Reports a folder that cannot run; true when it is to run, not when it
    // was run before or is named again.
    bool Prepare(const std::string& folder, const FolderSet& done)
    {
        ReportLine line;
        line.folder = folder;
        FolderKey key;
        if (!IdentifyFolder(folder, key, line.meaning))
        {
            line.status = RunStatus::Failed;
            Record(line);
            return false;
        }
        if (done.count(key) != 0)
        {
            ++tally.doneBefore;
            return false;
        }
        if (!seen.insert(key).second)
        {
            ++tally.namedAgain;
            return false;
        }
        return true;
    }

    // Lets a prepared folder run, or checks it first under --check: in an
    // idle checker while the runs go where the host has checkers, here and
    // now where it has none.
    void Check(const std::string& folder)
    {
        if (options.gate == nullptr)
        {
            passed.push_back(folder);
            return;
        }
        std::size_t slot = static_cast<std::size_t>(options.jobs);
        while (!folders[slot].empty())
        {
            ++slot;
        }
        const auto verdict = [this](const std::string& checked)
        { return options.gate(options.program, checked); };
        if (StartCheck(verdict, folder, children[slot]))
        {
            folders[slot] = folder;
            ++checking;
            return;
        }
        TakeVerdict(folder, children[slot].printed);
    }

    // A checker gave its verdict, or ended. A checker with a folder (those
    // without one are idle) that ended without a verdict holds it.
    void CheckEnded(int slot, const Ending& ending)
    {
        const std::size_t at = static_cast<std::size_t>(slot);
        const std::string folder = std::move(folders[at]);
        folders[at].clear();
        if (folder.empty())
        {
            return;
        }
        --checking;
        std::string verdict = std::move(children[at].printed);
        if (children[at].process == 0)
        {
            const std::string how = ending.signal != 0 ? "by signal " + std::to_string(ending.signal)
                                                       : "with code " + std::to_string(ending.exitCode);
            verdict = FindingLine(
                folder, {Weight::Error, 0, 0, "the check ended " + how + ", without a verdict", {}});
        }
        TakeVerdict(folder, verdict);
    }

    // A folder the check let pass waits for a run slot; one it holds ends.
    void TakeVerdict(const std::string& folder, const std::string& verdict)
    {
        if (verdict.empty())
        {
            passed.push_back(folder);
            return;
        }
        ReportLine line;
        line.folder = folder;
        line.status = RunStatus::Held;
        line.check = verdict;
        Record(line);
    }

    // Ends every checker; a check in flight writes nothing, so it can be
    // dropped.
    void EndCheckers()
    {
        for (std::size_t slot = static_cast<std::size_t>(options.jobs); slot < children.size(); ++slot)
        {
            EndChecker(children[slot]);
            folders[slot].clear();
        }
        checking = 0;
    }

    // Starts the program in a prepared folder, in a free slot.
    void Start(const std::string& folder)
    {
        ReportLine line;
        line.folder = folder;
        std::size_t slot = 0;
        while (children[slot].process != 0)
        {
            ++slot;
        }
        const Clock::time_point start = Clock::now();
        const Started started = StartChild(program, folder, children[slot], line.meaning);
        // Short of descriptors or processes is no verdict on the folder while
        // a run that ends can give them back.
        if (started == Started::NotNow && running > 0)
        {
            passed.push_front(folder);
            startsWait = true;
            return;
        }
        if (started != Started::Yes)
        {
            line.status = RunStatus::Failed;
            Record(line);
            return;
        }
        folders[slot] = folder;
        startTimes[slot] = start;
        endings[slot] = {};
        ++running;
    }

    // The wait until the next redraw of the progress line or the next limit
    // of a run, in milliseconds; -1 for none.
    int WaitLimit() const
    {
        const Clock::time_point now = Clock::now();
        Clock::duration wait = Clock::duration::max();
        if (showProgress)
        {
            wait = std::chrono::milliseconds(100);
        }
        for (std::size_t slot = 0; slot < endings.size(); ++slot)
        {
            if (children[slot].process == 0)
            {
                continue;
            }
            if (endings[slot].asked && !endings[slot].killed)
            {
                wait = std::min(wait, endings[slot].killAt - now);
            }
            else if (!endings[slot].asked && options.timeout > 0)
            {
                wait = std::min(wait, TimeLimitOf(slot) - now);
            }
        }
        if (wait == Clock::duration::max())
        {
            return -1;
        }
        // Rounded up, so that the wait ends past the limit, not just before.
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        return static_cast<int>(std::clamp<long long>(milliseconds, 0, 1000000));
    }

    Clock::time_point TimeLimitOf(std::size_t slot) const
    {
        return startTimes[slot] +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.timeout));
    }

    // Asks the run in the slot to end, for why, and kills it after the grace.
    void AskToEnd(std::size_t slot, const std::string& why)
    {
        EndChild(children[slot], false);
        endings[slot].asked = true;
        endings[slot].why = why;
        endings[slot].killAt = Clock::now() + EndGrace;
    }

    // Ends each run past its time limit, and kills each one asked to end
    // that outlived the grace.
    void EnforceLimits()
    {
        const Clock::time_point now = Clock::now();
        for (std::size_t slot = 0; slot < endings.size(); ++slot)
        {
            if (children[slot].process == 0)
            {
                continue;
            }
            if (!endings[slot].asked && options.timeout > 0 && now >= TimeLimitOf(slot))
            {
                char limit[64];
                std::snprintf(limit, sizeof limit, "%g", options.timeout);
                AskToEnd(slot, std::string("ended by batchprograms at the time limit of ") + limit +
                                   " s (--timeout)");
            }
            else if (endings[slot].asked && !endings[slot].killed && now >= endings[slot].killAt)
            {
                EndChild(children[slot], true);
                endings[slot].killed = true;
            }
        }
    }

    // Takes a stop request that goes further than the one seen: a first
    // interrupt is answered, and one that ends the runs ends them.
    void TakeStop(Stop& stopSeen)
    {
        const Stop asked = StopAsked();
        if (asked <= stopSeen)
        {
            return;
        }
        stopSeen = asked;
        if (stopSeen == StopRunning)
        {
            EndRunning();
            return;
        }
        ClearProgress();
        Diagnose(stderr, "run", "interrupted",
                 "no new run starts and the running ones finish; interrupt again to end them");
    }

    // Ends every run, on a stop request that asks it.
    void EndRunning()
    {
        const int status = StopRequested();
        const std::string why = status == 129   ? "a hangup (SIGHUP)"
                                : status == 143 ? "a termination request (SIGTERM)"
                                                : "a second interrupt";
        for (std::size_t slot = 0; slot < endings.size(); ++slot)
        {
            if (children[slot].process != 0 && !endings[slot].asked)
            {
                AskToEnd(slot, "ended by batchprograms on " + why);
            }
        }
    }

    void Finish(int slot, const Ending& ending)
    {
        --running;
        startsWait = false;
        ReportLine line;
        line.folder = std::move(folders[static_cast<std::size_t>(slot)]);
        line.seconds =
            std::chrono::duration<double>(Clock::now() - startTimes[static_cast<std::size_t>(slot)]).count();
        const std::string& printed = children[static_cast<std::size_t>(slot)].printed;
        line.error = printed.substr(0, printed.find_first_of("\r\n"));
        RunEnding& asked = endings[static_cast<std::size_t>(slot)];
        // One that ended well as it was asked to end has done its work.
        if (asked.asked && (ending.signal != 0 || ending.exitCode != 0))
        {
            line.status = RunStatus::Failed;
            line.exitCode = ending.signal != 0 ? 128 + ending.signal : ending.exitCode;
            line.meaning = asked.why;
            if (asked.killed)
            {
                line.meaning +=
                    ", killed as it went on " + std::to_string(EndGrace.count()) + " s after SIGTERM";
            }
            line.ended = true;
        }
        else if (ending.signal != 0)
        {
            line.status = RunStatus::Failed;
            line.exitCode = 128 + ending.signal;
            line.meaning = "ended by signal " + std::to_string(ending.signal);
        }
        else
        {
            line.status = ending.exitCode == 0 ? RunStatus::Ok : RunStatus::Failed;
            line.exitCode = ending.exitCode;
            if (ending.exitCode != 0)
            {
                line.meaning = ErrorMeaning(ending.exitCode);
            }
        }
        Record(line);
    }

    void Record(ReportLine& line)
    {
        line.program = options.programName;
        line.version = BATCHPROGRAMS_VERSION;
        tally.Count(line);
        if (report < 0 || reportFailed)
        {
            return;
        }
        // A line end of its own first, after a last line left without one.
        std::string text;
        if (startOnNewLine)
        {
            text += '\n';
            startOnNewLine = false;
        }
        text += ReportText(line);
        std::string why;
        if (!WriteReport(report, text, why))
        {
            Diagnose(stderr, "run", "cannot write the report " + Shown(options.report),
                     why + "; no more runs start");
            reportFailed = true;
        }
    }

    // Redraws the progress line at most ten times a second; the last call
    // clears it for the summary.
    void DrawProgress(bool last)
    {
        if (!showProgress)
        {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (!last && now - lastDrawn < std::chrono::milliseconds(100))
        {
            return;
        }
        lastDrawn = now;
        // Read at each draw: the terminal may be resized in the run.
        const std::size_t columns = static_cast<std::size_t>(ErrorColumns());
        if (last && drawnLength > 0 && StopRequested() != 0)
        {
            // The line stays, with the terminal's ^C after it, and the summary
            // starts on a line of its own.
            std::fputs("\n", stderr);
            std::fflush(stderr);
            drawnLength = 0;
            return;
        }
        std::string text;
        if (!last)
        {
            text = ProgressText({Done(), Total(), tally.failed, tally.held,
                                 std::chrono::duration<double>(now - started).count()},
                                columns);
        }
        // Blanks over what the last line left, since a terminal keeps it, but
        // never past the terminal's last column.
        const std::size_t shown = text.size();
        std::size_t blanked = std::max(shown, drawnLength);
        if (columns > 0)
        {
            blanked = std::max(shown, std::min(blanked, columns - 1));
        }
        text.resize(blanked, ' ');
        std::fprintf(stderr, "\r%s%s", text.c_str(), last ? "\r" : "");
        std::fflush(stderr);
        drawnLength = shown;
    }

    long Done() const
    {
        return tally.ok + tally.failed + tally.held;
    }

    // The folders to run, those before left out; -1 while the list is read.
    long Total() const
    {
        const long named = list.Total();
        return named < 0 ? -1 : named - tally.namedAgain - std::max(tally.doneBefore, doneNamed);
    }

    // Blanks the progress line, so that a message takes its place.
    void ClearProgress()
    {
        if (drawnLength > 0)
        {
            std::fprintf(stderr, "\r%s\r", std::string(drawnLength, ' ').c_str());
            drawnLength = 0;
        }
    }

    void PrintSummary()
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        char head[160];
        std::snprintf(head, sizeof head, "batchprograms run: %ld ok, %ld failed, %ld held, in %.2f s",
                      tally.ok, tally.failed, tally.held, seconds);
        std::vector<std::string> notes;
        if (tally.doneBefore > 0)
        {
            notes.push_back(std::to_string(tally.doneBefore) + " ok before, in " + Shown(options.report) +
                            ", not run again");
        }
        if (tally.namedAgain > 0)
        {
            notes.push_back(std::to_string(tally.namedAgain) + " named more than once, run once");
        }
        if (StopRequested() != 0 && Total() > Done())
        {
            notes.push_back(std::to_string(Total() - Done()) + " not started: stopped before their run");
        }
        PrintTally(stderr, head, tally, notes);
        if (StopAsked() == StopRunning)
        {
            std::fprintf(stderr,
                         "stopped: the runs started were ended and reported failed, no other was started%s\n",
                         options.report.empty() ? "" : "; --resume runs them and the rest");
        }
        else if (StopRequested() != 0)
        {
            std::fprintf(stderr, "stopped: the runs started have ended, no other was started%s\n",
                         options.report.empty() ? "" : "; --resume runs the rest");
        }
    }

    const RunOptions& options;
    const std::string& program;
    FolderList list;
    std::vector<Child> children;
    std::vector<std::string> folders;
    std::vector<Clock::time_point> startTimes;
    // Whether batchprograms asked each run to end, why, and when it is
    // killed if it goes on.
    struct RunEnding
    {
        bool asked = false;
        bool killed = false;
        std::string why;
        Clock::time_point killAt;
    };
    std::vector<RunEnding> endings;
    int running = 0;
    // Set when a run could not start for want of descriptors or processes:
    // none starts until another ends.
    bool startsWait = false;
    // Checks in flight, and folders checked that wait for a run slot; at
    // most ahead of them together.
    int checking = 0;
    std::deque<std::string> passed;
    int ahead = 1;
    FolderSet seen;
    Tally tally;
    long doneNamed = 0;
    std::intptr_t report = -1;
    bool startOnNewLine = false;
    bool reportFailed = false;
    bool listFailed = false;
    bool showProgress = false;
    Clock::time_point started;
    Clock::time_point lastDrawn;
    std::size_t drawnLength = 0;
};

} // namespace

int RunCommand(int argc, char** argv)
{
    RunOptions options;
    std::string why;
    if (!ParseOptions(argc, argv, options, why))
    {
        return RunUsageError(why);
    }
    std::string program;
    if (!ProgramBeside(options.programName, program, why))
    {
        return Failure("run", why);
    }
    if (options.jobs == 0)
    {
        options.jobs = DefaultJobs();
    }
    options.jobs = std::min(options.jobs, MostRunsAtOnce());
    Runner runner(options, program);
    return runner.RunAll();
}
