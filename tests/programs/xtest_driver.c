/* Kestrum real-input tests - the host's end: moves the X pointer and presses
 * buttons and keys through XTEST, the X server's test extension, the path a
 * real mouse's and keyboard's events take; reads the X clipboard and whether
 * a window manager runs. A host program, built with the host's compiler.
 *
 *   xtest_driver PORT
 *
 * Connects to 127.0.0.1:PORT, where the Win32 test listens, and answers one
 * line per command line:
 *   move X Y             pointer to root point (X, Y)          -> ok
 *   button N down|up     button N (1 left, 3 right)            -> ok
 *   key KEYSYM down|up   the key that types KEYSYM ("z", "Control_L") -> ok
 *   taps N GAP KEYSYM [MOD...]  the modifier keys MOD held, N quick presses
 *                        and releases of KEYSYM's key, GAP microseconds
 *                        apart, the modifiers let go            -> ok
 *   clipboard            the CLIPBOARD selection as UTF-8      -> text T | none
 *   wm                   whether a window manager says so on the root -> yes | no
 *   compositor           whether a compositing manager owns the screen's
 *                        _NET_WM_CM_Sn selection                -> yes | no
 *   focus XID            the keyboard focus to X window XID    -> ok
 *   focused XID          whether the keyboard focus is on X window XID or
 *                        a window inside it                    -> yes | no
 *   where XID            the root point where X window XID's top-left
 *                        corner stands                         -> at X Y
 *   above XID            whether the window manager keeps X window XID
 *                        above others (_NET_WM_STATE_ABOVE)    -> yes | no
 *   grabbed              whether a client holds the keyboard grabbed, as a
 *                        window manager does while it moves a window -> yes | no
 * Anything else, or a key the keyboard map lacks, gets "error ...". Each
 * event has reached the server when "ok" is sent. The driver ends when the
 * test closes the connection, and with its display.
 *
 *   xtest_driver --ask COMMAND
 *
 * answers the one command on standard output, for the scripts that set up
 * a display; the exit code is 0 if the answer is "yes" or "ok". */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* How long the owner of the clipboard may take to hand its text over. */
#define SELECTION_TIMEOUT_MS 2000

static Display *display;  /* the test display */
static Window requestor;  /* an unmapped window the clipboard's text is put on */

static int connect_to_test(int port)
{
    struct sockaddr_in address;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (struct sockaddr *)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

static int is_down(const char *word)
{
    return strcmp(word, "down") == 0;
}

static void answer(FILE *out, const char *text)
{
    fputs(text, out);
    fputc('\n', out);
    fflush(out);
}

static void answer_sent(FILE *out)
{
    XSync(display, False);
    answer(out, "ok");
}

/* Waits up to the timeout for the SelectionNotify of our request. */
static int wait_for_selection(XEvent *event)
{
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    int waited = 0;
    while (waited < SELECTION_TIMEOUT_MS) {
        while (XPending(display)) {
            XNextEvent(display, event);
            if (event->type == SelectionNotify)
                return 1;
        }
        poll(&fd, 1, 20);
        waited += 20;
    }
    return 0;
}

static void answer_clipboard(FILE *out)
{
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom property = XInternAtom(display, "KESTRUM_CLIPBOARD", False);
    XEvent event;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    if (XGetSelectionOwner(display, clipboard) == None) {
        answer(out, "none");
        return;
    }
    XConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
    if (!wait_for_selection(&event) || event.xselection.property == None ||
        XGetWindowProperty(display, requestor, property, 0, 1024, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success ||
        data == NULL || format != 8) {
        if (data != NULL)
            XFree(data);
        answer(out, "none");
        return;
    }
    fprintf(out, "text %.*s\n", (int)count, (const char *)data);
    fflush(out);
    XFree(data);
}

/* A window manager that follows the desktop conventions names a window of
 * its own on the root. */
static void answer_window_manager(FILE *out)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int present = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                  count == 1;
    if (data != NULL)
        XFree(data);
    answer(out, present ? "yes" : "no");
}

/* A compositing manager holds the selection of its screen. */
static void answer_compositor(FILE *out)
{
    char name[32];
    snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(display));
    answer(out, XGetSelectionOwner(display, XInternAtom(display, name, False)) != None ? "yes"
                                                                                        : "no");
}

/* The window manager keeps the window's state on the window itself. */
static void answer_kept_above(FILE *out, Window window)
{
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    Atom type;
    int format, found = 0;
    unsigned long count = 0, after, i;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != NULL && format == 32)
        for (i = 0; i < count; ++i)
            found |= ((Atom *)data)[i] == above;
    if (data != NULL)
        XFree(data);
    answer(out, found ? "yes" : "no");
}

/* Asks for the keyboard with a time long past: the server refuses a grab
 * another client holds before it looks at the time, and any other because
 * of the time, so the question never takes the grab itself. A grab taken
 * for a moment, as with the current time, would make a window manager's
 * own grab at that moment fail, and xfwm4 then gives up the move. */
static void answer_keyboard_grabbed(FILE *out)
{
    int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                               GrabModeAsync, 1);
    if (result == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    answer(out, result == AlreadyGrabbed ? "yes" : "no");
}

/* Whether `inner` is `outer` or lies inside it. */
static int is_within(Window inner, Window outer)
{
    Window root, parent, *children;
    unsigned int count;
    while (inner != outer) {
        if (inner == None || inner == PointerRoot ||
            !XQueryTree(display, inner, &root, &parent, &children, &count))
            return 0;
        if (children != NULL)
            XFree(children);
        if (inner == root)
            return 0;
        inner = parent;
    }
    return 1;
}

static void answer_focused(FILE *out, Window window)
{
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    answer(out, is_within(focus, window) ? "yes" : "no");
}

static void answer_where(FILE *out, Window window)
{
    int rootX = 0, rootY = 0;
    Window child;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                               &child)) {
        answer(out, "error no such window");
        return;
    }
    fprintf(out, "at %d %d\n", rootX, rootY);
    fflush(out);
}

static KeyCode key_code(const char *name)
{
    KeySym keysym = XStringToKeysym(name);
    return keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
}

/* Quick taps, as a user's are: each goes to the server `gap` after the one
 * before has reached it, a gap short beside the time the window takes to
 * handle one, so that several presses wait before it handles the first. */
static void send_taps(char *line, FILE *out)
{
    KeyCode codes[8];
    int count = 0, taps, gapUs, i;
    struct timespec gap = {0, 0};
    char *word;
    strtok(line, " \t\n");
    word = strtok(NULL, " \t\n");
    taps = word != NULL ? atoi(word) : 0;
    word = strtok(NULL, " \t\n");
    gapUs = word != NULL ? atoi(word) : -1;
    while ((word = strtok(NULL, " \t\n")) != NULL && count < 8)
        if ((codes[count++] = key_code(word)) == 0) {
            answer(out, "error no key for that keysym");
            return;
        }
    if (taps <= 0 || gapUs < 0 || gapUs >= 1000000 || count == 0) {
        answer(out, "error taps takes a count, a gap below a second and a keysym");
        return;
    }
    gap.tv_nsec = gapUs * 1000L;
    for (i = 1; i < count; ++i)
        XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
    for (i = 0; i < taps; ++i) {
        XTestFakeKeyEvent(display, codes[0], True, CurrentTime);
        XTestFakeKeyEvent(display, codes[0], False, CurrentTime);
        XSync(display, False);
        nanosleep(&gap, NULL);
    }
    for (i = count - 1; i >= 1; --i)
        XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
    answer_sent(out);
}

static void run_command(char *line, FILE *out)
{
    char word[16] = "", name[64] = "", state[16] = "";
    int x, y, button;
    unsigned long window;
    sscanf(line, "%15s", word);
    if (strcmp(word, "move") == 0 && sscanf(line, "move %d %d", &x, &y) == 2) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        answer_sent(out);
    } else if (strcmp(word, "button") == 0 && sscanf(line, "button %d %15s", &button, state) == 2) {
        XTestFakeButtonEvent(display, (unsigned)button, is_down(state), CurrentTime);
        answer_sent(out);
    } else if (strcmp(word, "key") == 0 && sscanf(line, "key %63s %15s", name, state) == 2) {
        KeyCode code = key_code(name);
        if (code == 0) {
            answer(out, "error no key for that keysym");
            return;
        }
        XTestFakeKeyEvent(display, code, is_down(state), CurrentTime);
        answer_sent(out);
    } else if (strcmp(word, "taps") == 0) {
        send_taps(line, out);
    } else if (strcmp(word, "focus") == 0 && sscanf(line, "focus %lu", &window) == 1) {
        XSetInputFocus(display, (Window)window, RevertToPointerRoot, CurrentTime);
        answer_sent(out);
    } else if (strcmp(word, "focused") == 0 && sscanf(line, "focused %lu", &window) == 1) {
        answer_focused(out, (Window)window);
    } else if (strcmp(word, "where") == 0 && sscanf(line, "where %lu", &window) == 1) {
        answer_where(out, (Window)window);
    } else if (strcmp(word, "above") == 0 && sscanf(line, "above %lu", &window) == 1) {
        answer_kept_above(out, (Window)window);
    } else if (strcmp(word, "grabbed") == 0) {
        answer_keyboard_grabbed(out);
    } else if (strcmp(word, "clipboard") == 0) {
        answer_clipboard(out);
    } else if (strcmp(word, "wm") == 0) {
        answer_window_manager(out);
    } else if (strcmp(word, "compositor") == 0) {
        answer_compositor(out);
    } else {
        answer(out, "error unknown command");
    }
}

int main(int argc, char **argv)
{
    int event, error, major, minor, fd;
    FILE *in, *out;
    char line[256];
    int asked = argc == 3 && strcmp(argv[1], "--ask") == 0;
    if (argc != 2 && !asked) {
        fprintf(stderr, "usage: %s PORT | --ask COMMAND\n", argv[0]);
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (display == NULL || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "xtest_driver: no display with the XTEST extension\n");
        return 1;
    }
    requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    if (asked) {
        char *text = NULL;
        size_t size = 0;
        FILE *reply = open_memstream(&text, &size);
        if (reply == NULL)
            return 1;
        snprintf(line, sizeof line, "%s", argv[2]);
        run_command(line, reply);
        fclose(reply);
        fputs(text, stdout);
        asked = strcmp(text, "yes\n") == 0 || strcmp(text, "ok\n") == 0;
        free(text);
        XCloseDisplay(display);
        return asked ? 0 : 1;
    }
    fd = connect_to_test(atoi(argv[1]));
    if (fd < 0) {
        fprintf(stderr, "xtest_driver: cannot reach the test at port %s\n", argv[1]);
        return 1;
    }
    in = fdopen(fd, "r");
    out = fdopen(dup(fd), "w");
    if (in == NULL || out == NULL)
        return 1;
    while (fgets(line, sizeof line, in) != NULL)
        run_command(line, out);
    XCloseDisplay(display);
    return 0;
}
