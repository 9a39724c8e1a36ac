// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the real game on an X server the way a player would and measures what that costs.
//
// It starts a game with Ctrl (and turbo with Space), steers the worm round a square with the
// arrow keys and, for the measured seconds, reads the CPU time of the game and of the X server
// from /proc, the game's tick, paint and wake-up counters and its display frame from its
// VINKERPO_COUNTERS lines, and the time from each turn's key press until the turn is on the
// screen. Keys go through XTEST, as
// `xdotool key` sends them. The screen is watched through DAMAGE: the X server reports where
// the game drew, and only those pixels are read back.
//
// Neither libXtst nor libXdamage has its development header installed here, so the few calls
// used are declared below as the libraries' documentation gives them.
#include "core/design.h"
#include "platform/cell_numbers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
Bool XTestQueryExtension(Display *, int *, int *, int *, int *);
int XTestFakeKeyEvent(Display *, unsigned int, Bool, unsigned long);

using Damage = XID;
Bool XDamageQueryExtension(Display *, int *, int *);
Status XDamageQueryVersion(Display *, int *, int *);
Damage XDamageCreate(Display *, Drawable, int);
struct XDamageNotifyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};
}

namespace {

constexpr int damage_report_raw_rectangles = 0;
constexpr int damage_notify = 0;

using Clock = std::chrono::steady_clock;

double seconds_of(Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

constexpr int columns = vinkerpo::board::columns;
constexpr int rows = vinkerpo::board::rows;
constexpr int pitch = 8; // pixels from one cell to the next
constexpr int client_height = 336; // the main window's client area; the menu bar is above it

struct Point {
    int x;
    int y;
};

// The square: screen columns 12 to 27 and rows 9 to 24, run anticlockwise on screen as the
// worm starts out to the left (cell 700 lies at column 20, row 16).
struct Leg {
    Point step;
    int target; // the column or row at which the turn key goes
    KeySym turn;
};
const std::array<Leg, 4> legs { {
    { { -1, 0 }, 12, XK_Up },
    { { 0, -1 }, 9, XK_Right },
    { { 1, 0 }, 27, XK_Down },
    { { 0, 1 }, 24, XK_Left },
} };

int along(Point p, Point step)
{
    return p.x * step.x + p.y * step.y;
}

// Summed run time of all threads of a process, in seconds.
double cpu_seconds(int pid)
{
    double total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    // Threads come and go; /proc/PID/task lists the live ones.
    DIR *tasks = opendir(dir.c_str());
    if (!tasks)
        return 0;
    while (const dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(dir + "/" + entry->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            total += static_cast<double>(ns) / 1e9;
    }
    closedir(tasks);
    return total;
}

struct Counters {
    double clock;
    long long ticks; // Timer1, the first timer the game makes
    long long paints;
    long long wakes; // the timers' wake-ups of the program
    double frame_ms; // the display frame the game's timers go by
};

std::vector<Counters> read_counters(const std::string &path)
{
    std::vector<Counters> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Counters c {};
        long long labels = 0;
        char ticks[256] = {};
        if (std::sscanf(line.c_str(),
                "vinkerpo-counters: clock=%lf ticks=%255s board_paints=%lld label_paints=%lld",
                &c.clock, ticks, &c.paints, &labels)
            != 4)
            continue;
        c.ticks = std::atoll(ticks);
        if (const char *w = std::strstr(line.c_str(), " timer_wakes="))
            c.wakes = std::atoll(w + std::strlen(" timer_wakes="));
        if (const char *f = std::strstr(line.c_str(), " frame_ms="))
            c.frame_ms = std::atof(f + std::strlen(" frame_ms="));
        out.push_back(c);
    }
    return out;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

struct Options {
    Window window = 0;
    bool turbo = false;
    double warmup = 2;
    double seconds = 20;
    int game_pid = 0;
    int x_pid = 0;
    std::string log;
};

class Probe {
public:
    Probe(Display *dpy, const Options &o)
        : dpy_(dpy)
        , o_(o)
    { }

    int run();

private:
    void key(KeySym sym)
    {
        const unsigned code = XKeysymToKeycode(dpy_, sym);
        XTestFakeKeyEvent(dpy_, code, True, 0);
        XTestFakeKeyEvent(dpy_, code, False, 0);
        XFlush(dpy_);
    }
    void look(const XRectangle &area, Clock::time_point now);
    Point predicted(Clock::time_point now) const
    {
        const double ms = std::chrono::duration<double, std::milli>(now - ref_time_).count();
        const int cells = static_cast<int>(ms / interval_);
        const Point step = legs[leg_].step;
        return { ref_.x + step.x * cells, ref_.y + step.y * cells };
    }

    Display *dpy_;
    Options o_;
    int board_top_ = 0;
    std::vector<bool> red_ = std::vector<bool>(static_cast<std::size_t>(columns) * rows, false);
    double interval_ = vinkerpo::design::timer1_interval; // ms a tick, as the game starts
    std::size_t leg_ = 0;
    Point ref_ { 20, 16 }; // where the head was at ref_time_
    Clock::time_point ref_time_;
    Clock::time_point last_change_;
    // The turn whose key has gone and which is not on the screen yet.
    std::optional<Clock::time_point> turn_key_;
    int turn_line_ = 0; // the head's coordinate across the new direction at the key
    std::optional<Clock::time_point> press_at_;
    std::mt19937 random_ { 15 };
    bool measuring_ = false;
    std::vector<double> latencies_;
    long long measured_keys_ = 0;
    long long measured_looks_ = 0;
};

void Probe::look(const XRectangle &area, Clock::time_point now)
{
    XImage *image
        = XGetImage(dpy_, o_.window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!image)
        return;
    std::vector<Point> fresh;
    for (int y = 0; y < rows; ++y) {
        const int py = board_top_ + y * pitch + 4 - area.y;
        if (py < 0 || py >= area.height)
            continue;
        for (int x = 0; x < columns; ++x) {
            const int px = x * pitch + 4 - area.x;
            if (px < 0 || px >= area.width)
                continue;
            const bool red = (XGetPixel(image, px, py) & 0xFFFFFF) == 0xFF0000;
            const auto i = static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x);
            if (red && !red_[i])
                fresh.push_back({ x, y });
            red_[i] = red;
        }
    }
    XDestroyImage(image);
    if (measuring_)
        ++measured_looks_;
    if (fresh.empty())
        return;
    last_change_ = now;
    // The head is the new red cell furthest along the way the worm goes now, and of those the
    // furthest along the way it went before.
    const Point step = legs[leg_].step;
    const Point before = legs[(leg_ + 3) % 4].step;
    const Point head = *std::max_element(fresh.begin(), fresh.end(), [&](Point a, Point b) {
        if (along(a, step) != along(b, step))
            return along(a, step) < along(b, step);
        return along(a, before) < along(b, before);
    });
    ref_ = head;
    ref_time_ = now;
    if (turn_key_) {
        for (const Point p : fresh) {
            if (along(p, step) > turn_line_) {
                if (measuring_)
                    latencies_.push_back(
                        std::chrono::duration<double, std::milli>(now - *turn_key_).count());
                turn_key_.reset();
                break;
            }
        }
    }
}

int Probe::run()
{
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "worm_probe: the X server has no XTEST\n");
        return 1;
    }
    if (!XDamageQueryExtension(dpy_, &event_base, &error_base)) {
        std::fprintf(stderr, "worm_probe: the X server has no DAMAGE\n");
        return 1;
    }
    major = 1;
    minor = 1;
    XDamageQueryVersion(dpy_, &major, &minor);
    XWindowAttributes attributes {};
    XGetWindowAttributes(dpy_, o_.window, &attributes);
    board_top_ = attributes.height - client_height;
    XDamageCreate(dpy_, o_.window, damage_report_raw_rectangles);
    XSync(dpy_, False);

    key(XK_Control_L);
    ref_time_ = Clock::now();
    last_change_ = ref_time_;
    if (o_.turbo) {
        key(XK_space);
        interval_ = vinkerpo::design::form4_value; // turbo's interval as the game starts
        ref_time_ = Clock::now();
    }
    const Clock::time_point start = Clock::now();
    const auto at = [&](double s) {
        return start
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const Clock::time_point measure_from = at(o_.warmup);
    const Clock::time_point measure_to = at(o_.warmup + o_.seconds);
    double game_cpu0 = 0;
    double x_cpu0 = 0;
    double game_cpu = 0;
    double x_cpu = 0;
    Clock::time_point measured_from;
    const int fd = ConnectionNumber(dpy_);

    for (;;) {
        Clock::time_point now = Clock::now();
        if (!measuring_ && now >= measure_from) {
            measuring_ = true;
            measured_from = now;
            game_cpu0 = cpu_seconds(o_.game_pid);
            x_cpu0 = cpu_seconds(o_.x_pid);
        }
        if (now >= measure_to)
            break;

        // Wait for the X server or for the moment the head reaches the next turn.
        const Point p = predicted(now);
        const Leg &leg = legs[leg_];
        const int here = leg.step.x != 0 ? p.x : p.y;
        const int remaining = (leg.target - here) * (leg.step.x + leg.step.y);
        // A player's key comes at any moment between two ticks: one cell before the turn, the key
        // waits a random part of a tick. (Pressed as soon as the head is seen, it would always
        // come just after a tick and wait a whole tick for the next.)
        if (remaining <= 1 && !press_at_) {
            std::uniform_real_distribution<double> part(0, 0.95 * interval_);
            press_at_ = now
                + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double, std::milli>(part(random_)));
        }
        if (press_at_ && now >= *press_at_) {
            press_at_.reset();
            key(leg.turn);
            if (measuring_)
                ++measured_keys_;
            ref_ = p;
            ref_time_ = now;
            const Point next = legs[(leg_ + 1) % 4].step;
            turn_line_ = along(p, next);
            turn_key_ = now;
            leg_ = (leg_ + 1) % 4;
            continue;
        }
        double wait_ms = std::clamp((remaining - 1) * interval_ - 0.2, 0.1, 5.0);
        if (press_at_)
            wait_ms = std::clamp(
                std::chrono::duration<double, std::milli>(*press_at_ - now).count(), 0.0, wait_ms);
        pollfd pfd { fd, POLLIN, 0 };
        if (XPending(dpy_) == 0) {
            const timespec ts { 0, static_cast<long>(wait_ms * 1e6) };
            ppoll(&pfd, 1, &ts, nullptr);
        }
        now = Clock::now();
        bool damaged = false;
        short x0 = 0;
        short y0 = 0;
        short x1 = 0;
        short y1 = 0;
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
            if (event.type != event_base + damage_notify)
                continue;
            const XRectangle &a = reinterpret_cast<const XDamageNotifyEvent &>(event).area;
            if (!damaged) {
                x0 = a.x;
                y0 = a.y;
                x1 = static_cast<short>(a.x + a.width);
                y1 = static_cast<short>(a.y + a.height);
                damaged = true;
            } else {
                x0 = std::min(x0, a.x);
                y0 = std::min(y0, a.y);
                x1 = std::max(x1, static_cast<short>(a.x + a.width));
                y1 = std::max(y1, static_cast<short>(a.y + a.height));
            }
        }
        if (damaged) {
            const XRectangle area { x0, y0, static_cast<unsigned short>(x1 - x0),
                static_cast<unsigned short>(y1 - y0) };
            look(area, now);
        }
    }
    const Clock::time_point measured_to = Clock::now();
    game_cpu = cpu_seconds(o_.game_pid) - game_cpu0;
    x_cpu = cpu_seconds(o_.x_pid) - x_cpu0;
    const double wall = std::chrono::duration<double>(measured_to - measured_from).count();
    const bool alive = std::chrono::duration<double>(measured_to - last_change_).count()
        < std::max(0.5, 4 * interval_ / 1000);
    // What the probe itself costs: with the game paused (P), the same key presses and screen
    // reads at the same rates for a few seconds. Both the X server and the game get the keys.
    key(XK_p);
    const double key_rate = static_cast<double>(measured_keys_) / wall;
    const double look_rate = static_cast<double>(measured_looks_) / wall;
    const auto pause_start = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < pause_start) {
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
        }
        usleep(1000);
    }
    const double control_seconds = 5;
    const double control_game0 = cpu_seconds(o_.game_pid);
    const double control_x0 = cpu_seconds(o_.x_pid);
    const Clock::time_point control_from = Clock::now();
    double next_key = 0;
    double next_look = 0;
    bool up = true;
    for (;;) {
        const double t = std::chrono::duration<double>(Clock::now() - control_from).count();
        if (t >= control_seconds)
            break;
        if (key_rate > 0 && t >= next_key) {
            key(up ? XK_Up : XK_Down);
            up = !up;
            next_key += 1 / key_rate;
        }
        if (look_rate > 0 && t >= next_look) {
            // A typical area: a few cells of the board.
            if (XImage *image
                = XGetImage(dpy_, o_.window, 96, board_top_ + 96, 24, 24, AllPlanes, ZPixmap))
                XDestroyImage(image);
            next_look += 1 / look_rate;
        }
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
        }
        const double wait = std::min(next_key, next_look) - t;
        if (wait > 0)
            usleep(static_cast<useconds_t>(std::min(wait, 0.01) * 1e6));
    }
    const double control_wall = std::chrono::duration<double>(Clock::now() - control_from).count();
    const double probe_game = 100 * (cpu_seconds(o_.game_pid) - control_game0) / control_wall;
    const double probe_x = 100 * (cpu_seconds(o_.x_pid) - control_x0) / control_wall;

    // F7: the game writes its record and ends.
    key(XK_F7);

    // The game's counters over the whole lines that fall inside the measured time.
    double ticks_per_s = -1;
    double paints_per_s = -1;
    double wakes_per_s = -1;
    double frame_ms = 0;
    const std::vector<Counters> lines = read_counters(o_.log);
    const Counters *first = nullptr;
    const Counters *last = nullptr;
    for (const Counters &c : lines) {
        if (c.clock < seconds_of(measured_from) || c.clock > seconds_of(measured_to))
            continue;
        if (!first)
            first = &c;
        last = &c;
    }
    if (first && last && last->clock > first->clock) {
        ticks_per_s
            = static_cast<double>(last->ticks - first->ticks) / (last->clock - first->clock);
        paints_per_s
            = static_cast<double>(last->paints - first->paints) / (last->clock - first->clock);
        wakes_per_s
            = static_cast<double>(last->wakes - first->wakes) / (last->clock - first->clock);
        frame_ms = last->frame_ms;
    }
    std::printf("mode=%s seconds=%.1f ticks_per_s=%.1f paints_per_s=%.1f wakes_per_s=%.1f "
                "game_cpu=%.2f x_cpu=%.2f latency_median_ms=%.2f latency_p90_ms=%.2f "
                "latency_max_ms=%.2f frame_ms=%.2f turns=%zu keys_per_s=%.1f "
                "screen_reads_per_s=%.0f probe_game_cpu=%.2f probe_x_cpu=%.2f alive=%s\n",
        o_.turbo ? "turbo" : "normal", wall, ticks_per_s, paints_per_s, wakes_per_s,
        100 * game_cpu / wall, 100 * x_cpu / wall, quantile(latencies_, 0.5),
        quantile(latencies_, 0.9), quantile(latencies_, 1), frame_ms, latencies_.size(), key_rate,
        look_rate, probe_game, probe_x, alive ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i + 1 < argc || (i < argc && std::strcmp(argv[i], "--turbo") == 0); ++i) {
        const std::string arg = argv[i];
        if (arg == "--turbo") {
            o.turbo = true;
            continue;
        }
        const char *value = argv[++i];
        if (arg == "--window")
            o.window = static_cast<Window>(std::strtoul(value, nullptr, 0));
        else if (arg == "--seconds")
            o.seconds = std::atof(value);
        else if (arg == "--warmup")
            o.warmup = std::atof(value);
        else if (arg == "--game-pid")
            o.game_pid = std::atoi(value);
        else if (arg == "--x-pid")
            o.x_pid = std::atoi(value);
        else if (arg == "--log")
            o.log = value;
    }
    if (!o.window || !o.game_pid || !o.x_pid || o.log.empty()) {
        std::fprintf(stderr,
            "usage: worm_probe --window ID --game-pid PID --x-pid PID --log GAME-STDERR "
            "[--turbo] [--warmup S] [--seconds S]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "worm_probe: cannot open the display\n");
        return 1;
    }
    const int rc = Probe(dpy, o).run();
    XCloseDisplay(dpy);
    return rc;
}
