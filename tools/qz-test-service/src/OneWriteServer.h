#pragma once
// The HTTP server of the service: cpp-httplib's, with its connections served through a stream
// that holds back what a response writes until the response is complete (or a large piece of it
// comes), so that the status line, the headers and the body leave in one write. (cpp-httplib
// writes the headers and the body of a response separately; with TCP_NODELAY every write is a
// packet of its own and wakes the client once more.) Requests are read and handled by
// cpp-httplib as ever. A kept-alive connection is watched for 0.2 ms after each answer before
// its thread sleeps on it, and ends as soon as the server stops.

#include <httplib.h>

namespace qz::testservice {

class OneWriteServer : public httplib::Server {
private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace qz::testservice
