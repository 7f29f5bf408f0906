// A folder of one test's own in the temporary folder, removed with what it
// holds when the test ends. Tests run side by side, in one process or many,
// so no two may share a name: each is the process id and a count, and the
// folder is made only if no folder of that name exists, with the next count
// tried otherwise (one left by an earlier process of the same id).
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

class ScratchFolder
{
  public:
    // Throws when the folder cannot be made, which fails the test.
    explicit ScratchFolder(const std::string& prefix = "scratch")
    {
        static std::atomic<unsigned> count{0};
#ifdef _WIN32
        const int process = _getpid();
#else
        const int process = getpid();
#endif
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        // create_directory makes the folder or reports that it exists, in one
        // call of the system, so two racing tests never both take one name.
        do
        {
            path = base / (prefix + "-" + std::to_string(process) + "-" + std::to_string(count++));
        } while (!std::filesystem::create_directory(path));
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const
    {
        return path;
    }
    std::filesystem::path operator/(const std::string& name) const
    {
        return path / name;
    }

  private:
    std::filesystem::path path;
};
