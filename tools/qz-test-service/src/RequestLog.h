#pragma once
// The file of requests received: one JSON object per line, flushed after each line.
//   {"operation": "...", "requestId": "...", "params": [{"slot": 1, "name": "...", "type": "...", "value":
//   ...}]}
// A value is null (empty or null), a string, a number, a base64 string (bytes), an array, or for an
// object an object of its properties, each {"type": "...", "value": ...}.

#include "tessaro/wire/Envelope.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace qz::testservice {

std::string requestJson(const tessaro::wire::Request& request);

class RequestLog {
public:
    explicit RequestLog(const std::filesystem::path& path); // throws std::runtime_error
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void append(const tessaro::wire::Request& request);

private:
    std::FILE* file_;
    std::mutex mutex_;
};

} // namespace qz::testservice
