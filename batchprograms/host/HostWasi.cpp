#include "batchprograms/host/Host.h"

#include "common/Platform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A WASI command starts no process: run answers that the program cannot be
// started from here, before it reads a list or writes a report.

bool ProgramBeside(const std::string& name, std::string& path, std::string& why)
{
    path.clear();
    why = "a WebAssembly command cannot start " + name + ": use the native batchprograms";
    return false;
}

int UsableProcessors()
{
    return 1;
}

int MostRunsAtOnce()
{
    return 1;
}

void CatchStopRequests()
{
}

int StopRequested()
{
    return 0;
}

Stop StopAsked()
{
    return StopNone;
}

int RunsDescriptorsAllow(int)
{
    return 1;
}

bool IdentifyFolder(const std::string&, FolderKey& key, std::string& why)
{
    key = {};
    why = "no folder can be run here";
    return false;
}

Started StartChild(const std::string&, const std::string&, Child&, std::string& why)
{
    why = "no program can be started here";
    return Started::No;
}

void EndChild(const Child&, bool)
{
}

// Checks go one at a time, here: the checker's state is this process's.
bool StartCheck(const Verdict& verdict, const std::string& folder, Child& checker)
{
    checker.printed = verdict(folder);
    return false;
}

int ChecksAhead(int)
{
    return 1;
}

void EndChecker(Child&)
{
}

int WaitForChild(Child*, int, bool, Stop, int, Ending&)
{
    return WaitedStop;
}

long ReadList(char*, std::size_t, std::string& why)
{
    why = "no list is read here";
    return -1;
}

std::intptr_t OpenReport(const std::string&, bool, std::string& why)
{
    why = "no report is written here";
    return -1;
}

bool WriteReport(std::intptr_t, const std::string&, std::string& why)
{
    why = "no report is written here";
    return false;
}

bool ErrorIsTerminal()
{
    return false;
}

int ErrorColumns()
{
    return 0;
}

#include "batchprograms/host/HostPosixFiles.inc"

// Only what stat tells is known: the runtime's grants decide the rest.
std::string OutputBlocked(const std::string& prefix)
{
    struct stat status;
    if (StatusOf(prefix + "output.txt", status) == 0 && S_ISDIR(status.st_mode))
    {
        return "output.txt is a folder";
    }
    return {};
}

// A pipe is opened as any file: WASI has no open that waits.
int OpenPipe(const std::string& name, int& handle, bool& noWriter)
{
    noWriter = false;
    return platform.openRead(name.c_str(), handle);
}

bool CanEnter(const std::string& folder, std::string& reason)
{
    return IsFolder(folder, reason);
}

// A WASI command has no current folder to enter: names are opened as they
// are.
bool LongPath::Shorten(std::string&, std::string&)
{
    return true;
}

bool LongPath::Leave(std::string*)
{
    start = -1;
    return true;
}
