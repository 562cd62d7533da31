#pragma once
// The certificate and key that the service serves HTTPS with, checked before it serves: each file
// must be a readable file in PEM form, the key without a pass phrase (nobody is there to type it)
// and the one that belongs to the certificate.

#include <filesystem>
#include <string>

namespace qz::testservice {

// What keeps the two files from serving, naming the file and the reason; empty when they can serve.
std::string certificateProblem(const std::filesystem::path& certificate, const std::filesystem::path& key);

// OpenSSL's reason for its latest failure in this thread ("ee key too small"), taken off its queue;
// empty when it gives none.
std::string takeTlsError();

} // namespace qz::testservice
