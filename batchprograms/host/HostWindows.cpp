#include "batchprograms/host/Host.h"

#include "common/Platform.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <vector>
#include <windows.h>

namespace
{

volatile LONG stopStatus = 0;
volatile LONG stopStep = StopNone;
// Set with each step of the stop, so that a wait ends at once; a wait that
// ends by it takes it back.
HANDLE stopEvent = nullptr;

// A first Ctrl-C stops new runs; a second one, Ctrl-Break or the console's
// closing ends the running ones too. Windows ends the process once the
// handler of a closing returns, so that one waits here while the runs are
// ended and the summary written.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    {
        return FALSE;
    }
    const LONG step = event == CTRL_C_EVENT && stopStep == StopNone ? StopNewRuns : StopRunning;
    if (step > stopStep)
    {
        InterlockedExchange(&stopStatus, event == CTRL_CLOSE_EVENT ? 129 : 130);
        InterlockedExchange(&stopStep, step);
    }
    SetEvent(stopEvent);
    if (event == CTRL_CLOSE_EVENT)
    {
        Sleep(INFINITE);
    }
    return TRUE;
}

bool ShortOfResources(DWORD error)
{
    return error == ERROR_NO_SYSTEM_RESOURCES || error == ERROR_NOT_ENOUGH_MEMORY ||
           error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_QUOTA;
}

std::string SystemMessage(DWORD error)
{
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ' ||
                          text[length - 1] == '.'))
    {
        --length;
    }
    return length > 0 ? std::string(text, length) : "system error " + std::to_string(error);
}

// The NUL device for the children's standard input, opened once.
HANDLE EmptyInput()
{
    static HANDLE empty = []
    {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        return CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                           0, nullptr);
    }();
    return empty;
}

std::string WhyNotEntered(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        return "the folder cannot be entered: " + SystemMessage(GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        return "the folder cannot be entered: " + SystemMessage(ERROR_DIRECTORY);
    }
    return "";
}

// The runs that ended, by process handle, as the thread pool's waits find
// them: one wait takes at most 64 handles, and a wait of the pool for each
// run takes any number.
struct Endings
{
    CRITICAL_SECTION lock;
    // Set at each end, so that a wait for the next one ends at once.
    HANDLE event;
    std::vector<HANDLE> ended;
    // The pool's wait of each run still going.
    std::map<HANDLE, HANDLE> waits;

    Endings()
    {
        InitializeCriticalSection(&lock);
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
};

Endings& RunEndings()
{
    static Endings endings;
    return endings;
}

VOID CALLBACK OnRunEnded(PVOID process, BOOLEAN)
{
    Endings& endings = RunEndings();
    EnterCriticalSection(&endings.lock);
    endings.ended.push_back(static_cast<HANDLE>(process));
    LeaveCriticalSection(&endings.lock);
    SetEvent(endings.event);
}

// The first run that ended, or null.
HANDLE TakeEnded()
{
    Endings& endings = RunEndings();
    HANDLE process = nullptr;
    EnterCriticalSection(&endings.lock);
    if (!endings.ended.empty())
    {
        process = endings.ended.front();
        endings.ended.erase(endings.ended.begin());
    }
    LeaveCriticalSection(&endings.lock);
    if (process != nullptr)
    {
        // Its wait has fired once, and fires no more; this waits for its
        // callback to return.
        UnregisterWaitEx(endings.waits[process], INVALID_HANDLE_VALUE);
        endings.waits.erase(process);
    }
    return process;
}

} // namespace

bool ProgramBeside(const std::string& name, std::string& path, std::string& why)
{
    std::vector<char> self(32768);
    const DWORD length = GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0 || length >= self.size())
    {
        why = "cannot find the folder batchprograms was started from: " + SystemMessage(GetLastError());
        return false;
    }
    path.assign(self.data(), length);
    path.erase(path.find_last_of("\\/") + 1);
    path += name + ".exe";
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        why = name + " is not installed beside batchprograms: " + path;
        return false;
    }
    return true;
}

int UsableProcessors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    int count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    {
        for (; process != 0; process &= process - 1)
        {
            ++count;
        }
    }
    return count > 0 ? count : 1;
}

int MostRunsAtOnce()
{
    return 4096;
}

void CatchStopRequests()
{
    stopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopRequested()
{
    return static_cast<int>(InterlockedCompareExchange(&stopStatus, 0, 0));
}

Stop StopAsked()
{
    return static_cast<Stop>(InterlockedCompareExchange(&stopStep, 0, 0));
}

int RunsDescriptorsAllow(int)
{
    return INT_MAX;
}

bool IdentifyFolder(const std::string& folder, FolderKey& key, std::string& why)
{
    why = WhyNotEntered(folder);
    if (!why.empty())
    {
        return false;
    }
    // Only a handle gives the file index; backup semantics let it be a folder's.
    const HANDLE handle =
        CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
    {
        why = "the folder cannot be entered: " + SystemMessage(GetLastError());
        if (handle != INVALID_HANDLE_VALUE)
        {
            CloseHandle(handle);
        }
        return false;
    }
    CloseHandle(handle);
    key = {information.dwVolumeSerialNumber,
           (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return true;
}

Started StartChild(const std::string& program, const std::string& folder, Child& child, std::string& why)
{
    // A pipe large enough for all the output kept, so that the child never
    // waits for the parent, which reads only once it has ended.
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, nullptr, 65536))
    {
        const DWORD error = GetLastError();
        why = "no pipe for the program's output: " + SystemMessage(error);
        return ShortOfResources(error) ? Started::NotNow : Started::No;
    }
    // Only this child inherits the writing end: the handle is inheritable
    // just while it starts.
    SetHandleInformation(writer, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = EmptyInput();
    startup.hStdOutput = writer;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started;
    std::string commandLine = "\"" + program + "\"";
    // A group of its own keeps Ctrl-C away from the child, which would end
    // with code 255 in the middle of its work.
    const BOOL done = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                     CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(), &startup, &started);
    const DWORD error = GetLastError();
    CloseHandle(writer);
    if (!done)
    {
        CloseHandle(reader);
        why = WhyNotEntered(folder);
        if (!why.empty())
        {
            return Started::No;
        }
        why = "the program could not be started: " + SystemMessage(error);
        return ShortOfResources(error) ? Started::NotNow : Started::No;
    }
    CloseHandle(started.hThread);
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, started.hProcess, OnRunEnded, started.hProcess, INFINITE,
                                     WT_EXECUTEONLYONCE))
    {
        why = "the program's end cannot be waited for: " + SystemMessage(GetLastError());
        TerminateProcess(started.hProcess, 1);
        WaitForSingleObject(started.hProcess, INFINITE);
        CloseHandle(started.hProcess);
        CloseHandle(reader);
        return Started::No;
    }
    RunEndings().waits[started.hProcess] = wait;
    child.process = reinterpret_cast<std::intptr_t>(started.hProcess);
    child.output = reinterpret_cast<std::intptr_t>(reader);
    child.printed.clear();
    return Started::Yes;
}

void EndChild(const Child& child, bool now)
{
    if (child.process != 0)
    {
        TerminateProcess(reinterpret_cast<HANDLE>(child.process), now ? 137 : 143);
    }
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

int WaitForChild(Child* children, int count, bool watchList, Stop stopSeen, int timeoutMs, Ending& ending)
{
    if (StopAsked() > stopSeen)
    {
        return WaitedStop;
    }
    // A pipe cannot be waited for: the list is read when asked, and waits.
    if (watchList)
    {
        return WaitedList;
    }
    int owner = -1;
    while (owner < 0)
    {
        if (StopAsked() > stopSeen)
        {
            return WaitedStop;
        }
        const HANDLE process = TakeEnded();
        if (process == nullptr)
        {
            const HANDLE handles[] = {RunEndings().event, stopEvent};
            const DWORD waited = WaitForMultipleObjects(
                2, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
            if (waited != WAIT_OBJECT_0 && waited != WAIT_OBJECT_0 + 1)
            {
                return WaitedTimeout;
            }
            continue;
        }
        for (int index = 0; index < count; ++index)
        {
            if (reinterpret_cast<HANDLE>(children[index].process) == process)
            {
                owner = index;
            }
        }
    }
    Child& child = children[owner];
    const HANDLE reader = reinterpret_cast<HANDLE>(child.output);
    // Only what is there, so that a read never waits.
    DWORD waiting = 0;
    while (PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0)
    {
        char block[4096];
        DWORD taken = 0;
        if (!ReadFile(reader, block, std::min<DWORD>(waiting, sizeof block), &taken, nullptr) || taken == 0)
        {
            break;
        }
        const std::size_t room = MostPrintedKept - std::min(child.printed.size(), MostPrintedKept);
        child.printed.append(block, std::min<std::size_t>(room, taken));
    }
    CloseHandle(reader);
    child.output = -1;
    DWORD exitCode = 0;
    GetExitCodeProcess(reinterpret_cast<HANDLE>(child.process), &exitCode);
    CloseHandle(reinterpret_cast<HANDLE>(child.process));
    child.process = 0;
    ending = {static_cast<int>(exitCode), 0};
    return owner;
}

long ReadList(char* buffer, std::size_t size, std::string& why)
{
    DWORD taken = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(size), &taken, nullptr))
    {
        const DWORD error = GetLastError();
        // The writing end of a pipe closed: the list's end.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        {
            return 0;
        }
        why = SystemMessage(error);
        return -1;
    }
    return static_cast<long>(taken);
}

bool ReadReport(const std::string& name, std::string& text, bool& missing, std::string& why)
{
    text.clear();
    const HANDLE report = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (report == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        why = SystemMessage(error);
        return missing;
    }
    missing = false;
    char block[65536];
    DWORD taken = 0;
    while (ReadFile(report, block, sizeof block, &taken, nullptr) && taken > 0)
    {
        text.append(block, taken);
    }
    const DWORD error = GetLastError();
    CloseHandle(report);
    if (taken == 0 && error != ERROR_SUCCESS && error != ERROR_HANDLE_EOF)
    {
        why = SystemMessage(error);
        return false;
    }
    return true;
}

std::intptr_t OpenReport(const std::string& name, bool append, std::string& why)
{
    if (!append)
    {
        const HANDLE emptied = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (emptied == INVALID_HANDLE_VALUE)
        {
            why = SystemMessage(GetLastError());
            return -1;
        }
        CloseHandle(emptied);
    }
    // Appending rights alone make every write land at the end.
    const HANDLE report = CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (report == INVALID_HANDLE_VALUE)
    {
        why = SystemMessage(GetLastError());
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(report);
}

bool WriteReport(std::intptr_t report, const std::string& line, std::string& why)
{
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(report), line.data(), static_cast<DWORD>(line.size()), &written,
                   nullptr) ||
        written != line.size())
    {
        why = SystemMessage(GetLastError());
        return false;
    }
    return true;
}

bool ErrorIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int ErrorColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &screen))
    {
        return 0;
    }
    return screen.srWindow.Right - screen.srWindow.Left + 1;
}

bool InputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool ReadStandardInput(std::string& text, std::string& why)
{
    text.clear();
    char block[65536];
    for (;;)
    {
        const long taken = ReadList(block, sizeof block, why);
        if (taken <= 0)
        {
            return taken == 0;
        }
        text.append(block, static_cast<std::size_t>(taken));
    }
}

bool IsSeparator(char character)
{
    return character == '/' || character == '\\';
}

namespace
{

// Windows' stat refuses a folder's name that ends in a separator, but for a
// drive's root. Sizes of 64 bits.
int StatusOf(const std::string& name, struct _stat64& status)
{
    std::string trimmed = name;
    while (trimmed.size() > 1 && IsSeparator(trimmed.back()) && trimmed[trimmed.size() - 2] != ':')
    {
        trimmed.pop_back();
    }
    return _stat64(trimmed.c_str(), &status);
}

} // namespace

long long RegularSize(const std::string& name)
{
    struct _stat64 status;
    if (StatusOf(name, status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    {
        return -1;
    }
    return static_cast<long long>(status.st_size);
}

// Windows keeps a folder's rights in lists that only an attempt tells, so
// only a read-only output.txt or a folder of that name is known.
std::string OutputBlocked(const std::string& prefix)
{
    struct _stat64 status;
    if (StatusOf(prefix + "output.txt", status) == 0)
    {
        if ((status.st_mode & _S_IFMT) == _S_IFDIR)
        {
            return "output.txt is a folder";
        }
        if ((status.st_mode & _S_IWRITE) == 0)
        {
            return "output.txt is read-only";
        }
    }
    return {};
}

FileKind KindOf(const std::string& name)
{
    struct _stat64 status;
    if (StatusOf(name, status) != 0)
    {
        return FileKind::Missing;
    }
    switch (status.st_mode & _S_IFMT)
    {
    case _S_IFREG:
        return FileKind::Regular;
    case _S_IFIFO:
        return FileKind::Pipe;
    case _S_IFDIR:
        return FileKind::Folder;
    case _S_IFCHR:
        return FileKind::Device;
    default:
        return FileKind::Other;
    }
}

// A named pipe's open does not wait for a writer here.
int OpenPipe(const std::string& name, int& handle, bool& noWriter)
{
    noWriter = false;
    return platform.openRead(name.c_str(), handle);
}

bool CanEnter(const std::string& folder, std::string& reason)
{
    struct _stat64 status;
    if (StatusOf(folder, status) != 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFDIR)
    {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

// The names are opened as they are: no folder is entered.
bool LongPath::Shorten(std::string&, std::string&)
{
    return true;
}

bool LongPath::Leave(std::string*)
{
    start = -1;
    return true;
}
