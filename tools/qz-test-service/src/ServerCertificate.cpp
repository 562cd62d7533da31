/*
 * Checks a certificate and its private key before they are used for TLS, and puts what is wrong
 * into words. certificateProblem() reads both files into memory, parses them with OpenSSL and
 * compares the pair, stopping at the first fault; an empty string means none was found.
 * takeTlsError() gives the reason for an OpenSSL failure. Both empty OpenSSL's error queue, which
 * belongs to the calling thread.
 */
#include "ServerCertificate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::testservice {

namespace {

struct FreeBio {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct FreeX509 {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// The file's content; what is wrong with it, when it cannot be read, in `problem`.
std::string readFile(const std::filesystem::path& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return {};
    }
    std::string content;
    struct stat facts {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read below. A folder can be opened read-only too and is turned away here.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        problem = "is not a file";
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // Content read before the failure is still returned, so callers must look at the
            // problem, not at the text.
            if (got < 0)
                problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
            if (got <= 0)
                break;
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

std::unique_ptr<BIO, FreeBio> memoryOf(const std::string& content) {
    // The BIO reads the string's own memory without a copy, so the string must outlive it.
    return std::unique_ptr<BIO, FreeBio>(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
}

// Asked for the pass phrase of an encrypted key: there is none to give.
int noPassPhrase(char*, int, int, void* asked) {
    *static_cast<bool*>(asked) = true;
    // A negative result makes the decryption fail; with no callback at all, OpenSSL would ask for
    // the phrase on the terminal.
    return -1;
}

} // namespace

std::string certificateProblem(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    const std::string certificateNamed = "the certificate " + certificate.string();
    const std::string keyNamed = "the key " + key.string();
    std::string problem;
    const std::string certificateText = readFile(certificate, problem);
    if (!problem.empty())
        return certificateNamed + " " + problem;
    const std::string keyText = readFile(key, problem);
    if (!problem.empty())
        return keyNamed + " " + problem;

    const std::unique_ptr<X509, FreeX509> x509(
        PEM_read_bio_X509(memoryOf(certificateText).get(), nullptr, nullptr, nullptr));
    bool asked = false;
    const std::unique_ptr<EVP_PKEY, FreeKey> privateKey(
        PEM_read_bio_PrivateKey(memoryOf(keyText).get(), nullptr, noPassPhrase, &asked));
    // Drops what failed parsing left in the queue, so that a later TLS call is not blamed for it.
    // The checks below need only the pointers and the flag.
    ERR_clear_error();
    if (!x509)
        return certificateNamed + " holds no certificate in PEM form";
    // Comes before the general case, because an encrypted key also leaves the pointer null.
    if (!privateKey && asked)
        return keyNamed + " is protected by a pass phrase, which the service does not take";
    if (!privateKey)
        return keyNamed + " holds no private key in PEM form";
    // Compares the public key in the certificate with that of the private key.
    if (X509_check_private_key(x509.get(), privateKey.get()) != 1) {
        ERR_clear_error();
        return keyNamed + " does not belong to " + certificateNamed;
    }
    return {};
}

std::string takeTlsError() {
    // Takes the newest entry and then empties the queue, so a second call in a row returns an
    // empty string, as does an error without a known reason text.
    const unsigned long error = ERR_peek_last_error();
    ERR_clear_error();
    const char* reason = error != 0 ? ERR_reason_error_string(error) : nullptr;
    return reason != nullptr ? reason : "";
}

} // namespace qz::testservice
