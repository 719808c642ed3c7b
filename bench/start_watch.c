/* Watches a viewer's start as a user sees it: when the carousel's first frame comes, when the
 * first picture shows, and whether the window flashes its grey background in between.
 *
 *   usage: start_watch SECONDS COMMAND [ARG...]
 *
 * Starts COMMAND, then grabs the root window again and again (through shared memory where the
 * X server offers it) for SECONDS. Each grab is read at a grid of 9 x 9 points over the middle
 * half of the screen and counted as grey (every point the window's #F0F0F0), black (every
 * point black: the carousel before its pictures), or a picture (a point that is neither).
 * Prints one line: the seconds to the first black grab, to the first picture, the longest
 * run of grey grabs after the first black one (in seconds) and how many grey grabs there
 * were then. Built with `cc -O2 start_watch.c -lXext -lX11`.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

enum Kind { kOther, kGrey, kBlack, kPicture };

static enum Kind Classify(XImage* image) {
  int grey = 0, black = 0, points = 0;
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 9; ++i) {
      const int x = image->width / 4 + i * (image->width / 2) / 8;
      const int y = image->height / 4 + j * (image->height / 2) / 8;
      const unsigned long p = XGetPixel(image, x, y) & 0xFFFFFF;
      ++points;
      if (p == 0xF0F0F0) ++grey;
      /* Dark cards and black count as "no picture yet". */
      if (((p >> 16) & 0xFF) < 0x48 && ((p >> 8) & 0xFF) < 0x48 && (p & 0xFF) < 0x48) ++black;
    }
  }
  if (grey == points) return kGrey;
  if (black == points) return kBlack;
  if (grey + black == points) return kOther;
  return kPicture;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: start_watch SECONDS COMMAND [ARG...]\n");
    return 2;
  }
  const double seconds = atof(argv[1]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "start_watch: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XShmSegmentInfo segment;
  XImage* shared = NULL;
  if (XShmQueryExtension(display)) {
    shared = XShmCreateImage(display, attributes.visual, (unsigned)attributes.depth, ZPixmap,
                             NULL, &segment, (unsigned)attributes.width,
                             (unsigned)attributes.height);
    if (shared) {
      segment.shmid = shmget(IPC_PRIVATE, (size_t)shared->bytes_per_line * shared->height,
                             IPC_CREAT | 0600);
      segment.shmaddr = shared->data = shmat(segment.shmid, NULL, 0);
      segment.readOnly = False;
      XShmAttach(display, &segment);
      shmctl(segment.shmid, IPC_RMID, NULL);
    }
  }
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double firstBlack = -1, firstPicture = -1, greyStart = -1, longestGrey = 0;
  int greyGrabs = 0;
  /* START_WATCH_TRACE=1 prints every change of what the grabs show. */
  const int trace = getenv("START_WATCH_TRACE") != NULL;
  int last = -1;
  while (Now() - start < seconds) {
    XImage* image = NULL;
    if (shared && XShmGetImage(display, root, shared, 0, 0, AllPlanes)) {
      image = shared;
    } else {
      image = XGetImage(display, root, 0, 0, (unsigned)attributes.width,
                        (unsigned)attributes.height, AllPlanes, ZPixmap);
    }
    if (!image) break;
    const double t = Now() - start;
    const enum Kind kind = Classify(image);
    if (image != shared) XDestroyImage(image);
    if (trace && (int)kind != last) {
      static const char* const kNames[] = {"other", "grey", "black", "picture"};
      printf("%.3f %s\n", t, kNames[kind]);
      last = (int)kind;
    }
    if (kind == kBlack && firstBlack < 0) firstBlack = t;
    if (kind == kPicture && firstPicture < 0) firstPicture = t;
    if (firstBlack >= 0 && kind == kGrey) {
      ++greyGrabs;
      if (greyStart < 0) greyStart = t;
      if (t - greyStart > longestGrey) longestGrey = t - greyStart;
    } else {
      greyStart = -1;
    }
    usleep(2000);
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  printf("first_frame %.3f first_picture %.3f grey_after_first_frame %.3f s in %d grabs\n",
         firstBlack, firstPicture, longestGrey, greyGrabs);
  return 0;
}
