/* Times how long the screen keeps changing after a key, as a user would see it.
 *
 *   usage: screen_watch KEY [QUIET_SECONDS]
 *
 * Grabs the root window, presses KEY with xdotool, then grabs the root window again and
 * again (tens of times a second, far faster than `import`) until it has not changed for
 * QUIET_SECONDS (default 2). Prints the seconds from the key to the last grab that still
 * differed from the one before it, and how many grabs it took. Grabs go through shared
 * memory where the X server offers it. Built by the benchmark scripts with
 * `cc -O2 screen_watch.c -lXext -lX11`.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static uint64_t Hash(const XImage* image) {
  /* FNV-1a over the grabbed pixels. */
  uint64_t hash = 1469598103934665603ull;
  const size_t bytes = (size_t)image->bytes_per_line * (size_t)image->height;
  const unsigned char* p = (const unsigned char*)image->data;
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

static XImage* shared = NULL;
static XShmSegmentInfo segment;

static uint64_t Grab(Display* display, Window root, int w, int h) {
  if (shared) {
    if (!XShmGetImage(display, root, shared, 0, 0, AllPlanes)) return 0;
    return Hash(shared);
  }
  XImage* image = XGetImage(display, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!image) return 0;
  const uint64_t hash = Hash(image);
  XDestroyImage(image);
  return hash;
}

static void ShareMemory(Display* display, int w, int h) {
  if (!XShmQueryExtension(display)) return;
  const int screen = DefaultScreen(display);
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  (unsigned)DefaultDepth(display, screen), ZPixmap, NULL,
                                  &segment, (unsigned)w, (unsigned)h);
  if (!image) return;
  segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height,
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return;
  }
  segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
  segment.readOnly = False;
  shmctl(segment.shmid, IPC_RMID, NULL); /* gone once both sides detach */
  if (segment.shmaddr == (char*)-1 || !XShmAttach(display, &segment)) {
    XDestroyImage(image);
    return;
  }
  XSync(display, False);
  shared = image;
}

int main(int argc, char** argv) {
  if (argc < 2 || strlen(argv[1]) > 64 || strspn(argv[1], "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != strlen(argv[1])) {
    fprintf(stderr, "usage: screen_watch KEY [QUIET_SECONDS]\n");
    return 2;
  }
  const double quiet = argc > 2 ? atof(argv[2]) : 2.0;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "screen_watch: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  ShareMemory(display, attributes.width, attributes.height);
  uint64_t previous = Grab(display, root, attributes.width, attributes.height);

  char command[128];
  snprintf(command, sizeof command, "xdotool key %s", argv[1]);
  const double start = Now();
  if (system(command) != 0) {
    fprintf(stderr, "screen_watch: xdotool failed\n");
    return 1;
  }
  double last = start;
  int grabs = 0;
  for (;;) {
    const uint64_t hash = Grab(display, root, attributes.width, attributes.height);
    const double now = Now();
    ++grabs;
    if (hash != previous) {
      if (getenv("SCREEN_WATCH_VERBOSE")) fprintf(stderr, "change at %.3f\n", now - start);
      last = now;
      previous = hash;
    } else if (now - last > quiet) {
      break;
    }
  }
  printf("%.3f %d\n", last - start, grabs);
  XCloseDisplay(display);
  return 0;
}
