/*
 * Starts and stops the X server the tests run on, and acts on its windows in two ways: by running
 * command-line tools as child processes, and by short Xlib connections for properties and
 * messages. Both find the server through displayName and the DISPLAY variable, which
 * VirtualDisplay::SetUp sets, so it has to run before anything else here. waitForWindow() turns a
 * title into a Window, which holds just an identifier; its methods ask the server afresh at each
 * call. Waiting is done by polling against a steady clock. A server can be killed and started
 * again in the middle of a test, on the same number, so displayName stays valid throughout.
 */
#include "Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace qz::desktoptest {

namespace {

using Clock = std::chrono::steady_clock;

// Has the form ":24456", colon included. The code that builds socket and lock file names strips
// the colon with substr(1).
std::string displayName;

// A timeout is recorded as a test failure but does not stop the test. The exit status is left to
// the caller, since some callers check it and others do not.
Finished tool(const std::vector<std::string>& argv) {
    Finished f = run(argv, Seconds(30));
    if (!f.inTime) {
        ADD_FAILURE() << argv.at(0) << " did not finish in time";
    }
    return f;
}

// Without a line break find() gives npos and the whole text comes back; "24456\n" gives "24456".
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// xdotool takes the name as a regular expression. The anchors keep "Errore" from matching a longer
// title that contains it, and characters special to expressions keep their special meaning in
// `title`. The exit status is ignored because a search that finds nothing is a normal answer here:
// the list is then empty.
std::vector<std::string> visibleWindows(const std::string& title) {
    const Finished f = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, Seconds(30));
    std::vector<std::string> ids;
    std::istringstream lines(f.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            ids.push_back(line);
        }
    }
    return ids;
}

// One Xlib connection per call: the tests touch X rarely.
class Connection {
public:
    // Throws when no server answers, for instance between kill() and restart(). The destructor
    // then does not run, so it never sees a null display.
    Connection()
        : display_(XOpenDisplay(displayName.c_str())) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open " + displayName);
        }
    }
    ~Connection() { XCloseDisplay(display_); }
    // A copy would close the same display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
};

::Window xid(const std::string& id) {
    // The leading :: picks Xlib's integer type; plain Window in this namespace is the struct of
    // Screen.h. The text is read as a decimal number.
    return static_cast<::Window>(std::stoul(id));
}

Image readPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The header's words may be separated by comment lines ("# ...").
    auto word = [&in] {
        std::string w;
        // A word that starts with # opens a comment: the rest of its line is dropped and the next
        // word is tried.
        while (in >> w && w.front() == '#') {
            std::string rest;
            std::getline(in, rest);
        }
        return w;
    };
    Image image;
    const std::string magic = word();
    image.width = std::stoi(word());
    image.height = std::stoi(word());
    const int maximum = std::stoi(word());
    // Exactly one whitespace byte separates the maximum from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like blanks.
    in.get();
    // Just binary RGB with one byte per channel is accepted, as the size computed below counts
    // three bytes per pixel.
    if (magic != "P6" || maximum != 255) {
        ADD_FAILURE() << "not a picture: " << path;
        return {};
    }
    image.rgb.resize(static_cast<std::size_t>(image.width * image.height * 3));
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

// xwd of a window (or the root), kept as PNG for people and as PPM for the test.
Image capture(const std::vector<std::string>& which, const std::string& name) {
    // The dump is converted twice from the same capture, so the PNG a person looks at and the
    // pixels a test checks show the same moment. The dump and the PPM are removed once read; the
    // PNG stays.
    const std::filesystem::path folder = screenshotFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path dump = folder / (name + ".xwd"), png = folder / (name + ".png"),
                                ppm = folder / (name + ".ppm");
    std::vector<std::string> xwd{"xwd", "-silent", "-out", dump.string()};
    xwd.insert(xwd.end(), which.begin(), which.end());
    EXPECT_EQ(tool(xwd).status, 0);
    EXPECT_EQ(tool({"convert", "xwd:" + dump.string(), "png:" + png.string()}).status, 0);
    EXPECT_EQ(tool({"convert", "xwd:" + dump.string(), "ppm:" + ppm.string()}).status, 0);
    Image image = readPpm(ppm);
    std::filesystem::remove(dump);
    std::filesystem::remove(ppm);
    return image;
}

} // namespace

namespace {

// Lets the static functions reach the instance that gtest owns. It is null before SetUp and after
// TearDown; restartIfKilled() checks for that, while kill() and restart() need a display that has
// been set up.
VirtualDisplay* theDisplay = nullptr;

// -displayfd: the server writes the number of its display once it is ready. Null when that
// number is taken already, which only a server started for a free one can tell apart.
std::unique_ptr<Program> startServer(const std::string& display) {
    auto server = std::make_unique<Program>(std::vector<std::string>{
        "Xvfb", display, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    // The line break ends the number written on descriptor 1, standard output, so seeing it means
    // the server takes connections. Otherwise the error text decides: a taken number gives null
    // and lets the caller try another, anything else throws.
    if (!server->waitForOutput("\n", Seconds(30))) {
        const std::string why = server->err();
        if (why.find("server already running") != std::string::npos ||
            why.find("already active for display") != std::string::npos) {
            return nullptr;
        }
        throw std::runtime_error("Xvfb did not start: " + why);
    }
    return server;
}

// A test may kill its server and start it again on the same number, which no other server may
// take meanwhile. A server that picks a free number itself takes the lowest, so the numbers of
// these servers lie far above, each process starting its search at a place of its own.
std::unique_ptr<Program> startServerOnAFreeNumber() {
    constexpr int first = 1000, count = 50000, tries = 100;
    // Process 123456 starts at 123456 % 50000 = 23456 and tries :24456, then :24457 and so on. The
    // modulo wraps the search, so after :50999 comes :1000.
    const int start = static_cast<int>(::getpid() % count);
    for (int i = 0; i < tries; ++i) {
        if (auto server = startServer(":" + std::to_string(first + (start + i) % count))) {
            return server;
        }
    }
    throw std::runtime_error("Xvfb found no free display number");
}

// A server that was killed leaves its socket and lock files behind.
void removeLeftovers(const std::string& display) {
    // Display ":24456" gives the files /tmp/.X11-unix/X24456 and /tmp/.X24456-lock.
    const std::string number = display.substr(1);
    ::unlink(("/tmp/.X11-unix/X" + number).c_str());
    ::unlink(("/tmp/.X" + number + "-lock").c_str());
}

} // namespace

// The variables are changed in the test's own process, so that the programs it starts inherit
// them. Unsetting QZHOST_UI keeps a value from the caller's shell from choosing the backend; a
// test that wants one passes it in its Environment.
void VirtualDisplay::SetUp() {
    server_ = startServerOnAFreeNumber();
    displayName = ":" + firstLine(server_->out());
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QZHOST_UI");
    theDisplay = this;
}

// The number may still be held by the socket of kill() if no restart followed, so it is released
// here too.
void VirtualDisplay::TearDown() {
    server_.reset(); // kills it
    removeLeftovers(displayName);
    releaseNumber();
    theDisplay = nullptr;
}

// While the server is away its display's number stays taken, so that the server of a test
// beside this one does not take it: a server takes no number whose socket is bound, and a
// socket bound but not listening refuses connections as a display without a server does.
void VirtualDisplay::kill() {
    // The old server has to go first: while it lives it holds the socket name that is bound below.
    theDisplay->server_.reset();
    removeLeftovers(displayName);
    theDisplay->numberHeld_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + displayName.substr(1); // in the abstract namespace
    // The zero byte left at the start of sun_path marks an abstract name, which has no file and
    // vanishes when the socket is closed.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // Every byte within the given length belongs to an abstract name, so the length must end with
    // the name; passing the size of the whole structure would bind a different, zero-padded one.
    // For X24456 the name has 21 characters, which makes 2 + 1 + 21 = 24.
    if (::bind(theDisplay->numberHeld_, reinterpret_cast<sockaddr*>(&address),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0) {
        ADD_FAILURE() << "the number of the display " << displayName << " was taken at once";
    }
}

// Going back to -1 makes a second call do nothing, instead of closing a descriptor that may by
// then belong to something else.
void VirtualDisplay::releaseNumber() {
    if (numberHeld_ >= 0) {
        ::close(numberHeld_);
        numberHeld_ = -1;
    }
}

// An empty server_ is the mark that kill() leaves. Where a test has already called restart()
// itself, nothing happens.
void VirtualDisplay::restartIfKilled() {
    if (theDisplay != nullptr && !theDisplay->server_) {
        restart();
    }
}

void VirtualDisplay::restart() {
    // The held socket must be closed before the start, or the new server would find its own number
    // taken. Another server can slip in between the two steps; startServer() then returns null and
    // this throws.
    theDisplay->releaseNumber();
    theDisplay->server_ = startServer(displayName);
    if (!theDisplay->server_) {
        throw std::runtime_error("Xvfb could not start again on " + displayName + ": another server took it");
    }
}

const std::string& VirtualDisplay::name() {
    return displayName;
}

std::uint32_t Image::at(int x, int y) const {
    // Rows follow one another without padding, three bytes a pixel: in a picture 100 wide, at(2,
    // 1) reads bytes 306 to 308. There is no range check, so x and y must lie inside the picture.
    const std::size_t i = static_cast<std::size_t>((y * width + x) * 3);
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

std::string Window::title() const {
    return firstLine(tool({"xdotool", "getwindowname", id}).out);
}

std::pair<int, int> Window::size() const {
    const std::string shell = tool({"xdotool", "getwindowgeometry", "--shell", id}).out;
    // Reads lines such as WIDTH=300; stoi stops at the line break. A key that is absent gives -1,
    // so a failed query shows as {-1, -1}.
    auto value = [&shell](const std::string& key) {
        const std::size_t at = shell.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(shell.substr(at + key.size() + 1));
    };
    return {value("WIDTH"), value("HEIGHT")};
}

bool Window::visible() const {
    Connection c;
    XWindowAttributes attributes{};
    // IsViewable asks that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped one does not count.
    return XGetWindowAttributes(c.get(), xid(id), &attributes) != 0 && attributes.map_state == IsViewable;
}

void Window::click(int x, int y) const {
    // Moving and clicking in one xdotool command keeps them in order. The coordinates count from
    // the window's top left corner.
    tool({"xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", "1"});
}

void Window::drag(int fromX, int fromY, int toX, int toY) const {
    // By way of the middle, with pauses, as a hand moves: the toolkit sees a drag.
    std::vector<std::string> argv{"xdotool"};
    // The lambdas only append words; the whole gesture then runs as a single xdotool command, with
    // the button held from the first point to the last. From (10, 10) to (110, 50) it passes
    // through (60, 30).
    const auto moveTo = [&](int x, int y) {
        argv.insert(argv.end(), {"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
    };
    const auto pause = [&] { argv.insert(argv.end(), {"sleep", "0.1"}); };
    moveTo(fromX, fromY);
    argv.insert(argv.end(), {"mousedown", "1"});
    pause();
    moveTo((fromX + toX) / 2, (fromY + toY) / 2);
    pause();
    moveTo(toX, toY);
    pause();
    argv.insert(argv.end(), {"mouseup", "1"});
    const Finished f = tool(argv);
    EXPECT_EQ(f.status, 0) << f.out << f.err;
}

void Window::press(const std::vector<std::string>& keys) const {
    // No window manager hands out the focus here, and typed keys go to whichever window has it.
    // --sync waits until the focus has arrived before the first key is sent.
    tool({"xdotool", "windowfocus", "--sync", id});
    std::vector<std::string> argv{"xdotool", "key", "--delay", "50"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    tool(argv);
}

// This is a request that the program may answer or ignore, so returning says nothing about the
// window being gone; waitUntilGone() tells that.
void Window::closeBox() const {
    Connection c;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid(id);
    event.xclient.message_type = XInternAtom(c.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(c.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is where the toolkit listens.
    XSendEvent(c.get(), xid(id), False, NoEventMask, &event);
    XSync(c.get(), False);
}

std::vector<WindowIcon> Window::icons() const {
    Connection c;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<WindowIcon> icons;
    // The length limit counts 32-bit units. A window without the property also reports Success,
    // but with no data, hence the second test.
    if (XGetWindowProperty(c.get(), xid(id), XInternAtom(c.get(), "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return icons;
    }
    const auto* values = reinterpret_cast<const unsigned long*>(data); // format 32 comes as longs
    // The icons lie one after another, each as width, height and then its pixels: a 16 x 16 icon
    // takes 2 + 256 = 258 values, so the next one starts at index 258. The bounds on i end the
    // reading where the data ends, even if a header promises more pixels.
    for (unsigned long i = 0; i + 2 <= count;) {
        const auto width = static_cast<int>(values[i]), height = static_cast<int>(values[i + 1]);
        i += 2;
        WindowIcon icon{width, {}};
        for (int p = 0; p < width * height && i < count; ++p, ++i) {
            icon.argb.push_back(static_cast<std::uint32_t>(values[i]));
        }
        // WindowIcon keeps one side only and uses it as the row length, so its at() is right for
        // square icons alone.
        if (width != height) {
            ADD_FAILURE() << "icon of " << width << " x " << height;
        }
        icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
}

std::vector<std::string> Window::atoms(const std::string& property) const {
    Connection c;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(c.get(), xid(id), XInternAtom(c.get(), property.c_str(), False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return names;
    }
    const auto* values = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(c.get(), values[i]);
        // The name is copied into the vector before Xlib's own buffer is freed.
        names.emplace_back(name != nullptr ? name : "?");
        XFree(name);
    }
    XFree(data);
    return names;
}

std::string Window::transientFor() const {
    Connection c;
    ::Window owner = 0;
    if (XGetTransientForHint(c.get(), xid(id), &owner) == 0 || owner == 0) {
        return "";
    }
    // Decimal, the form that xid() reads, so that it can be compared with the id of another
    // Window.
    return std::to_string(owner);
}

std::vector<long> Window::motifHints() const {
    Connection c;
    const Atom motif = XInternAtom(c.get(), "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> hints;
    // The atom is passed twice because this property's type bears the same name as the property.
    // Five values are asked for, and offersClose() uses the first two.
    if (XGetWindowProperty(c.get(), xid(id), motif, 0, 5, False, motif, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return hints;
    }
    const auto* values = reinterpret_cast<const long*>(data); // format 32 comes as longs
    hints.assign(values, values + count);
    XFree(data);
    return hints;
}

// Without a window manager the window has no title bar: the picture gets one, drawn here
// with the window's title, so that a person sees the caption too.
Image Window::screenshot(const std::string& name) const {
    // The returned picture is read before the title bar is added to the PNG, so its coordinates
    // stay those of the window itself.
    Image image = capture({"-id", id}, name);
    std::string caption;
    for (const char c : title()) {
        // A title "50%" becomes "50%%", which convert draws as one percent sign. A leading @ would
        // make it read the text from a file, so the call below puts a backslash before it.
        caption += c == '%' ? std::string("%%") : std::string(1, c); // convert's escapes
    }
    const std::string png = (screenshotFolder() / (name + ".png")).string();
    run({"convert",
         png,
         "-background",
         "#1f3f7f",
         "-gravity",
         "north",
         "-splice",
         "0x20",
         "-fill",
         "white",
         "-font",
         "DejaVu-Sans",
         "-pointsize",
         "12",
         "-gravity",
         "northwest",
         "-annotate",
         "+6+3",
         caption.empty() || caption.front() != '@' ? caption : "\\" + caption,
         png});
    return image;
}

Window waitForWindow(const std::string& title, Program* host, Seconds patience) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(patience);
    // The window is looked for before the host is checked. A host that has ended stops the wait at
    // once, with its output in the message, rather than using up the patience. The exception ends
    // the test, so callers need no check of the result.
    while (Clock::now() < deadline) {
        const std::vector<std::string> ids = visibleWindows(title);
        if (!ids.empty()) {
            return Window{ids.front()};
        }
        if (host != nullptr && !host->running()) {
            throw std::runtime_error("the host ended without showing \"" + title + "\":\n" + host->out() +
                                     host->err());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("no window \"" + title + "\" appeared");
}

// A title that was never shown counts as gone at once, so wait for the window to appear first when
// its closing is what matters.
bool waitUntilGone(const std::string& title, Seconds patience) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(patience);
    while (Clock::now() < deadline) {
        if (visibleWindows(title).empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

Image screenshotOfScreen(const std::string& name) {
    return capture({"-root"}, name);
}

std::string pasteClipboard() {
    // xclip fails when nobody owns the clipboard, which is an answer and not an error: the result
    // is then empty. An empty text on offer looks the same to the caller.
    const Finished f = run({"xclip", "-o", "-selection", "clipboard"}, Seconds(30));
    EXPECT_TRUE(f.inTime) << "xclip did not finish";
    return f.status == 0 ? f.out : std::string();
}

void writeArgbPng(const std::string& name, int width, int height, const std::vector<std::uint32_t>& argb,
                  int scale) {
    const std::filesystem::path folder = screenshotFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path pam = folder / (name + ".pam");
    {
        // The inner block closes the stream, so that the file is complete on disk before convert
        // opens it.
        std::ofstream out(pam, std::ios::binary);
        out << "P7\nWIDTH " << width << "\nHEIGHT " << height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (const std::uint32_t p : argb) {
            // The format wants red, green, blue, alpha: 0x80112233 is written as 11 22 33 80.
            const char rgba[] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                                 static_cast<char>(p >> 24)};
            out.write(rgba, 4);
        }
    }
    // A scale of 4 gives "400%".
    const std::string scaled = std::to_string(scale * 100) + "%";
    EXPECT_EQ(tool({"convert", pam.string(), "-scale", scaled, "png:" + (folder / (name + ".png")).string()})
                  .status,
              0);
    std::filesystem::remove(pam);
}

bool offersClose(const std::vector<long>& motifHints) {
    constexpr long functionsHint = 1, allFunctions = 1, closeFunction = 32;
    if (motifHints.size() < 2 || (motifHints[0] & functionsHint) == 0) {
        return true; // no word on functions: all of them
    }
    // With the "all" bit set, the other bits list what is taken away instead of what is offered.
    // Functions 33 (1 + 32) mean all but close, so false; 32 alone means close, so true; 1 alone
    // means all, so true.
    const bool all = (motifHints[1] & allFunctions) != 0, close = (motifHints[1] & closeFunction) != 0;
    return all ? !close : close;
}

int clipboardHelpers() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Only the entries of /proc whose names are all digits are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string words = readFile(entry.path() / "cmdline");
        // The arguments in cmdline are separated by zero bytes; as blanks they can be searched as
        // one text. The last one ends in a blank too, and the blank after the display name in the
        // search keeps :1000 from matching :10001.
        std::replace(words.begin(), words.end(), '\0', ' ');
        const std::string status = readFile(entry.path() / "stat");
        // In stat the state letter follows the program's name in parentheses. A helper that has
        // ended but was not yet reaped by its parent is not counted.
        const bool zombie = status.find(") Z ") != std::string::npos;
        if (!zombie && words.find("qzhost-clipboard --display " + displayName + " ") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

bool waitForClipboardHelpers(int count, Seconds patience) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(patience);
    // Waits for exactly this count, whether helpers are still to come or to go. The count is taken
    // at least once, even with no patience at all.
    while (clipboardHelpers() != count) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::filesystem::path screenshotFolder() {
    return QZ_SCREENSHOT_FOLDER;
}

} // namespace qz::desktoptest
