/*
 * Creates a unique folder and redirects QZCOM_REGISTRY into it, then puts the variable back and
 * deletes the folder when the object goes out of scope. Construct it before code that reads the
 * variable.
 */
#pragma once
// A registration store in a temporary folder, set in QZCOM_REGISTRY for the test's duration.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempStore {
public:
    TempStore() {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/qzcom-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/store/registry.txt";
        if (const char* old = std::getenv("QZCOM_REGISTRY"))
            previous_ = old;
        setenv("QZCOM_REGISTRY", path_.c_str(), 1);
    }
    ~TempStore() {
        if (previous_.empty())
            unsetenv("QZCOM_REGISTRY");
        else
            setenv("QZCOM_REGISTRY", previous_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_, path_, previous_;
};
