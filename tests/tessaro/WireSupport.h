#pragma once
// Helpers shared by the wire and service tests: a temporary folder, small file functions and
// certificates made with openssl.

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace qz::tessaro::wire::test {

// Each folder is named tessaro-test-XXXXXX.
struct TempFolder : qz::testsupport::TempFolder {
    TempFolder()
        : qz::testsupport::TempFolder("tessaro-test") {}
};

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::istringstream text(readFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Certificates and keys (PEM) made with the openssl tool, EC P-256, valid for two days.
class Certificates {
public:
    explicit Certificates(std::filesystem::path folder)
        : folder_(std::move(folder)) {
        writeFile(folder_ / "openssl.cnf", "[req]\ndistinguished_name = dn\n[dn]\n"
                                           "[ca]\nbasicConstraints = critical,CA:TRUE\n"
                                           "keyUsage = critical,keyCertSign,cRLSign\n"
                                           "subjectKeyIdentifier = hash\n"
                                           "[server]\nbasicConstraints = CA:FALSE\n"
                                           "subjectAltName = IP:127.0.0.1\n"
                                           "authorityKeyIdentifier = keyid\n");
    }

    // NAME.pem and NAME.key: a self-signed CA.
    std::filesystem::path authority(const std::string& name) const {
        run("req -x509 -config " + path("openssl.cnf") + " -extensions ca" + newKey(name) +
            " -subj /CN=" + name + " -out " + path(name + ".pem"));
        return folder_ / (name + ".pem");
    }

    // NAME.pem and NAME.key: a certificate for 127.0.0.1, signed by the CA `issuer` (from
    // authority()), or self-signed when `issuer` is empty.
    std::filesystem::path server(const std::string& name, const std::string& issuer = "") const {
        if (issuer.empty()) {
            run("req -x509 -config " + path("openssl.cnf") + " -extensions server" + newKey(name) +
                " -subj /CN=127.0.0.1 -out " + path(name + ".pem"));
        } else {
            run("req -new -config " + path("openssl.cnf") + newKey(name) + " -subj /CN=127.0.0.1 -out " +
                path(name + ".csr"));
            run("x509 -req -in " + path(name + ".csr") + " -CA " + path(issuer + ".pem") + " -CAkey " +
                path(issuer + ".key") + " -set_serial 2 -days 2 -extfile " + path("openssl.cnf") +
                " -extensions server -out " + path(name + ".pem"));
        }
        return folder_ / (name + ".pem");
    }

    std::filesystem::path key(const std::string& name) const { return folder_ / (name + ".key"); }

    // NAME-locked.key: the key of NAME (from server()) under a pass phrase.
    std::filesystem::path lockedKey(const std::string& name) const {
        run("pkey -in " + path(name + ".key") + " -aes128 -passout pass:secret -out " +
            path(name + "-locked.key"));
        return folder_ / (name + "-locked.key");
    }

    // NAME.pem and NAME.key: a self-signed certificate for 127.0.0.1 whose RSA key of 1,024 bits
    // is too small for OpenSSL's default security level.
    std::filesystem::path weakServer(const std::string& name) const {
        run("req -x509 -config " + path("openssl.cnf") +
            " -extensions server -newkey rsa:1024 -nodes -days 2 -keyout " + path(name + ".key") +
            " -subj /CN=127.0.0.1 -out " + path(name + ".pem"));
        return folder_ / (name + ".pem");
    }

    // Makes `folder` a CA folder as OpenSSL looks one up: the certificates under their hash names.
    static void rehash(const std::filesystem::path& folder) { run("rehash " + quoted(folder.string())); }

private:
    static std::string quoted(const std::string& text) { return "'" + text + "'"; }
    std::string path(const std::string& name) const { return quoted((folder_ / name).string()); }
    std::string newKey(const std::string& name) const {
        return " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " +
               path(name + ".key");
    }
    static void run(const std::string& arguments) {
        const std::string command = "openssl " + arguments + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    std::filesystem::path folder_;
};

} // namespace qz::tessaro::wire::test
