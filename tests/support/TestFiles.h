// Files, folders and environment for tests that touch the disk: a private temporary folder that goes
// away with everything in it, whole-file reads and writes, and environment variables (the user folder
// above all) set for one test and put back afterwards, so no test leaves files or settings behind.
#pragma once

#include <stdlib.h>  // mkdtemp, getenv, setenv, unsetenv

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// A fresh folder "/tmp/<prefix>_XXXXXX" (mode 0700), removed with all it holds when the object goes.
// The prefix names the test in a listing of /tmp. Path() is empty when no folder could be made: a
// fixture checks IsValid() before use.
class TempFolder {
public:
    explicit TempFolder(char const* prefix = "vork_test") {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) path = pattern;
    }
    ~TempFolder() {
        if (path.empty()) return;
        std::error_code ignored;  // a test that failed midway may leave anything behind; remove what can be
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    bool IsValid() const { return !path.empty(); }
    std::string const& Path() const { return path; }                                 // no trailing slash
    std::string Join(std::string const& name) const { return path + "/" + name; }  // name may hold folders

private:
    std::string path;
};

// The folder of the running test program, where the build puts the data packages too; empty when unknown.
inline std::string ProgramFolder() {
    std::error_code error;
    std::filesystem::path const program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

// Whether anything (file, folder) is at the path.
inline bool PathExists(std::string const& path) {
    std::error_code ignored;  // an unreadable path counts as absent
    return std::filesystem::exists(path, ignored);
}

// Whether anything in the path's folder has a name that starts with the path's last part (leftover
// temporary files beside a target, for example).
inline bool AnyPathStartsWith(std::string const& prefix) {
    std::filesystem::path const p(prefix);
    std::string const start = p.filename().string();
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(p.parent_path(), error)) {
        if (entry.path().filename().string().compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

// The whole file's bytes; empty when it cannot be read (check existence first where missing and empty
// must be told apart).
inline std::string ReadFileBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file with exactly these bytes, making missing parent folders; false when any step fails.
inline bool WriteFileBytes(std::string const& path, std::string const& bytes) {
    std::filesystem::path const parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;  // a failure shows as the open failing below
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Remembers one environment variable and puts back its value, or its absence, when the object goes.
// Given a value it sets the variable (nullptr clears it); given only the name, the test may then
// setenv/unsetenv it freely.
class ScopedEnvVar {
public:
    explicit ScopedEnvVar(char const* variableName) : name(variableName) {
        char const* const old = getenv(variableName);
        hadValue = old != nullptr;
        if (hadValue) previous = old;
    }
    ScopedEnvVar(char const* variableName, char const* value) : ScopedEnvVar(variableName) { Set(value); }
    ~ScopedEnvVar() { Set(hadValue ? previous.c_str() : nullptr); }
    ScopedEnvVar(ScopedEnvVar const&) = delete;
    ScopedEnvVar& operator=(ScopedEnvVar const&) = delete;

    void Set(char const* value) const {  // nullptr clears the variable
        if (value != nullptr) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

private:
    std::string name;
    std::string previous;
    bool hadValue = false;
};

// A private user folder: a TempFolder that VORK_USER_DIR points at until the object goes, when the
// variable gets its earlier value back (or is cleared) and the folder is removed with what the engine
// wrote there (logs, config, saves).
class ScopedUserDir {
public:
    explicit ScopedUserDir(char const* prefix = "vork_user") : folder(prefix), variable("VORK_USER_DIR", folder.Path().c_str()) {}

    bool IsValid() const { return folder.IsValid(); }
    std::string const& Path() const { return folder.Path(); }
    std::string Join(std::string const& name) const { return folder.Join(name); }

private:
    TempFolder folder;      // made first and removed last: the variable never names a missing folder
    ScopedEnvVar variable;  // put back before the folder goes
};
