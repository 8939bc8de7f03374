// turn_probe: how long a key takes to change a region of an X screen, timed
// by the X server's own damage reports instead of by polling the screen.
//
//   turn_probe KEYSYM X Y W H TIMEOUT_MS STABLE_MS
//
// Presses and releases KEYSYM through XTest, then sleeps until the server
// reports drawing (DAMAGE, on the root window, which sees every window's
// drawing) inside the region. At each report it reads the region back (MIT-SHM)
// and compares it with what it held before: a report of drawing that left the
// pixels as they were is not a change. Prints
//   KEY KEYSYM T_FIRST ms T_LAST ms DARK n REPORTS n
// T_FIRST: from the key press to the first report after which the region
// differed; T_LAST: to the last such report before STABLE_MS without a change;
// -1 when nothing changed within TIMEOUT_MS. The time is taken when the report
// arrives, before the read-back, so the figure holds no polling interval and
// no read-back; and the probe sleeps between reports instead of keeping a core
// busy reading the screen, as a poll would on a small machine.
//
// Build: cc -O2 -o turn_probe turn_probe.c -lX11 -lXext -lXtst -lXdamage
// (Debian: libx11-dev libxext-dev libxtst-dev libxdamage-dev).
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

typedef struct {
    uint64_t hash;
    long dark;
} Stat;

static Display* dpy;
static XImage* img;
static XShmSegmentInfo shm;
static int rx, ry, rw, rh;

static void grab_init(void)
{
    int scr = DefaultScreen(dpy);
    if (!XShmQueryExtension(dpy)) {
        fprintf(stderr, "turn_probe: no MIT-SHM\n");
        exit(2);
    }
    img = XShmCreateImage(dpy, DefaultVisual(dpy, scr), DefaultDepth(dpy, scr), ZPixmap, NULL, &shm, rw, rh);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * img->height, IPC_CREAT | 0600);
    shm.shmaddr = img->data = shmat(shm.shmid, 0, 0);
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, 0);
}

static Stat grab(void)
{
    Stat s = {1469598103934665603ULL, 0};
    XShmGetImage(dpy, DefaultRootWindow(dpy), img, rx, ry, AllPlanes);
    for (int y = 0; y < rh; y++) {
        const uint32_t* row = (const uint32_t*)(img->data + (size_t)y * img->bytes_per_line);
        for (int x = 0; x < rw; x++) {
            uint32_t p = row[x] & 0xffffff;
            s.hash = (s.hash ^ p) * 1099511628211ULL;
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if ((r * 3 + g * 6 + b) / 10 < 100)
                s.dark++;
        }
    }
    return s;
}

static int inside_region(const XDamageNotifyEvent* e)
{
    // With raw rectangles the area is in the damaged drawable's coordinates:
    // the root window's, which are the screen's.
    const XRectangle* a = &e->area;
    return a->x < rx + rw && a->x + a->width > rx && a->y < ry + rh && a->y + a->height > ry;
}

int main(int argc, char** argv)
{
    if (argc != 8) {
        fprintf(stderr, "usage: turn_probe KEYSYM X Y W H TIMEOUT_MS STABLE_MS\n");
        return 2;
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "turn_probe: cannot open the display\n");
        return 2;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
        fprintf(stderr, "turn_probe: no DAMAGE extension\n");
        return 2;
    }
    KeyCode kc = XKeysymToKeycode(dpy, XStringToKeysym(argv[1]));
    if (!kc) {
        fprintf(stderr, "turn_probe: no keycode for %s\n", argv[1]);
        return 2;
    }
    rx = atoi(argv[2]);
    ry = atoi(argv[3]);
    rw = atoi(argv[4]);
    rh = atoi(argv[5]);
    const double timeout = atof(argv[6]), stable = atof(argv[7]);
    grab_init();

    Damage damage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
    Stat prev = grab();
    // Reports of drawing from before the key are not the key's.
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
    }

    const double t0 = now_ms();
    XTestFakeKeyEvent(dpy, kc, True, 0);
    XTestFakeKeyEvent(dpy, kc, False, 0);
    XFlush(dpy);

    double t_first = -1, t_last = -1;
    long reports = 0;
    for (;;) {
        const double t = now_ms() - t0;
        if (t > timeout || (t_first >= 0 && t - t_last >= stable))
            break;
        if (!XPending(dpy)) {
            const double until = t_first >= 0 ? t_last + stable : timeout;
            struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, (int)(until - t) + 1);
            continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != damage_event + XDamageNotify || !inside_region((XDamageNotifyEvent*)&e))
            continue;
        const double at = now_ms() - t0;
        ++reports;
        // Later reports of the same burst are read together with this one.
        Stat s = grab();
        if (s.hash != prev.hash) {
            if (t_first < 0)
                t_first = at;
            t_last = at;
            prev = s;
        }
    }
    XDamageDestroy(dpy, damage);
    printf("KEY %s T_FIRST %.2f T_LAST %.2f DARK %ld REPORTS %ld\n", argv[1], t_first, t_last, prev.dark, reports);
    return 0;
}
