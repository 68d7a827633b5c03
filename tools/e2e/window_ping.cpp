// pw-window-ping: how long a window keeps the desktop waiting. It sends the
// window _NET_WM_PING every few milliseconds, as a window manager asks
// whether a program still answers (and greys it out as "not responding" when
// it does not), and times each answer; meanwhile it watches one pixel of the
// window, to tell when a picture appears there.
//
//   pw-window-ping WINDOW SECONDS X Y COMMAND...
//
// Starts pinging WINDOW (an X window id), runs COMMAND (what makes the window
// busy: a key press, the end of a drag), then goes on until a moment after
// the pixel (X, Y) of the window's client area has changed, for SECONDS at
// most. With X below 0 no pixel is watched: it goes on until, a second
// after the start at the earliest, the window answers again. Prints one
// line:
//
//   longest_wait_ms=N pings=N answered=N probe_ms=N
//
// longest_wait_ms: the longest any ping waited for its answer (one not
// answered at all counts until the end); probe_ms: from starting COMMAND to
// the first change of the pixel, -1 when it never changed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kEvery = std::chrono::milliseconds(10);
// After the pixel has changed: long enough to see the window answer again.
constexpr auto kAfterChange = std::chrono::milliseconds(300);
// Without a pixel to watch: at least this long, and then until no ping has
// waited longer than kAnswering.
constexpr auto kAtLeast = std::chrono::milliseconds(1000);
constexpr auto kAnswering = std::chrono::milliseconds(50);

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;  // the window may go away while it is watched
}

// The pixel's value, or -1 when it cannot be read.
long pixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const long value = long(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: pw-window-ping WINDOW SECONDS X Y COMMAND...\n");
        return 2;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const auto limit = std::chrono::milliseconds(long(std::atof(argv[2]) * 1000));
    const int probeX = std::atoi(argv[3]), probeY = std::atoi(argv[4]);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pw-window-ping: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, to those who listen there for
    // its structure (Qt sends it for StructureNotify and SubstructureRedirect;
    // the latter is the window manager's alone).
    XSelectInput(display, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const bool watching = probeX >= 0;
    const bool verbose = std::getenv("PW_PING_VERBOSE") != nullptr;
    const long before = watching ? pixelAt(display, window, probeX, probeY) : -1;

    std::map<long, Clock::time_point> waiting;  // sent and not answered yet
    long sent = 0, answered = 0;
    double longest = 0;
    const auto sendPing = [&] {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping);
        e.xclient.data.l[1] = ++sent;  // stands for the time stamp, and comes back
        e.xclient.data.l[2] = long(window);
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
        waiting[sent] = Clock::now();
    };

    sendPing();
    const Clock::time_point start = Clock::now();
    pid_t command = 0;
    if (posix_spawnp(&command, argv[5], nullptr, nullptr, argv + 5, environ) != 0) {
        std::fprintf(stderr, "pw-window-ping: cannot run %s\n", argv[5]);
        return 2;
    }
    Clock::time_point nextPing = start + kEvery;
    double probeMs = -1;
    Clock::time_point changedAt{};
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - start > limit)
            break;
        if (probeMs >= 0 && now - changedAt > kAfterChange)
            break;
        if (!watching && now - start > kAtLeast
            && std::none_of(waiting.begin(), waiting.end(), [&](const auto& w) { return now - w.second > kAnswering; }))
            break;
        if (now >= nextPing) {
            sendPing();
            nextPing += kEvery;
            if (watching && probeMs < 0) {
                const long pixel = pixelAt(display, window, probeX, probeY);
                if (pixel != before && pixel >= 0) {
                    changedAt = Clock::now();
                    probeMs = msBetween(start, changedAt);
                }
            }
        }
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != ClientMessage || e.xclient.message_type != protocols || Atom(e.xclient.data.l[0]) != ping
                || Window(e.xclient.data.l[2]) != window)
                continue;
            const auto it = waiting.find(e.xclient.data.l[1]);
            if (it == waiting.end())
                continue;
            const double waited = msBetween(it->second, Clock::now());
            if (verbose && waited > 20)
                std::fprintf(stderr, "ping %ld sent at %.0f ms waited %.0f ms\n", it->first, msBetween(start, it->second),
                             waited);
            if (waited > longest)
                longest = waited;
            waiting.erase(it);
            ++answered;
        }
        const auto until = std::min(nextPing, Clock::now() + kEvery);
        const double rest = msBetween(Clock::now(), until);
        if (rest > 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display), &fds);
            timeval tv{0, long(rest * 1000)};
            select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
        }
    }
    const Clock::time_point end = Clock::now();
    for (const auto& [id, at] : waiting) {
        if (verbose)
            std::fprintf(stderr, "ping %ld sent at %.0f ms not answered\n", id, msBetween(start, at));
        if (msBetween(at, end) > longest)
            longest = msBetween(at, end);
    }
    int status = 0;
    waitpid(command, &status, 0);
    std::printf("longest_wait_ms=%.0f pings=%ld answered=%ld probe_ms=%.0f\n", longest, sent, answered, probeMs);
    XCloseDisplay(display);
    return 0;
}
