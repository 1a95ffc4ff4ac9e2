/*
 * Drives a plug-in editor from the host side on X11. CHostFrame keeps the file descriptors and
 * timers the editor registers, taking a reference on each. run() serves them on the calling thread
 * by polling and comparing due times. CHostWindow opens its own display connection and a top-level
 * parent window, and treats the parent's first child as the editor's window. It reads that
 * window's pixels with XGetImage and sends it synthetic mouse and key events with XSendEvent.
 * CHostErrorHandler installs a process-wide X error handler that records errors in a global list.
 * writePNG saves grabbed pixels through a cairo image surface.
 */
#include "x11host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <chrono>
#include <poll.h>

using namespace Steinberg;

namespace TarnwickX11 {

namespace {

uint64_t nowMs()
{
    // The steady clock keeps timer due times unaffected by changes to the wall clock.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// ---------------------------------------------------------------------------------------------

tresult PLUGIN_API CHostFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    // The rectangle is recorded before onSize, so resizes() lists every request, including ones
    // the view refuses.
    m_Resizes.push_back(*newSize);
    return view->onSize(newSize);
}

tresult PLUGIN_API CHostFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (!handler)
        return kInvalidArgument;
    // The reference is held while registered and given back in unregisterEventHandler.
    handler->addRef();
    m_Handlers.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    // Only the first matching entry is removed, so a handler registered twice remains registered
    // once.
    for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it) {
        if (it->first == handler) {
            handler->release();
            m_Handlers.erase(it);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

tresult PLUGIN_API CHostFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (!handler)
        return kInvalidArgument;
    handler->addRef();
    // The first call falls one interval after registration: registered at 1000 ms with 16 ms, it
    // is due at 1016.
    m_Timers.push_back({handler, milliseconds, nowMs() + milliseconds});
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it) {
        if (it->pHandler == handler) {
            handler->release();
            m_Timers.erase(it);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

tresult PLUGIN_API CHostFrame::queryInterface(const TUID iid, void** obj)
{
    // IRunLoop is answered as well, so an editor can reach the run loop by querying its frame.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

void CHostFrame::run(int ms)
{
    // Each pass polls with a 5 ms timeout and then checks timers. The end time is tested only
    // between passes, so a pass may run past it.
    const uint64_t uEnd = nowMs() + static_cast<uint64_t>(ms);
    while (nowMs() < uEnd) {
        std::vector<pollfd> fds;
        for (const auto& h : m_Handlers)
            fds.push_back({h.second, POLLIN, 0});
        // fds is built in handler order, so entry i belongs to handler i. With no handlers, poll
        // only waits the 5 ms.
        poll(fds.data(), fds.size(), 5);
        // A handler may unregister others: work on copies, held.
        auto handlers = m_Handlers;
        for (size_t i = 0; i < fds.size() && i < handlers.size(); ++i) {
            if (fds[i].revents & POLLIN) {
                // The extra reference keeps a handler alive if it unregisters itself inside
                // onFDIsSet.
                handlers[i].first->addRef();
                handlers[i].first->onFDIsSet(fds[i].fd);
                handlers[i].first->release();
            }
        }
        const uint64_t t = nowMs();
        // The next due time is set in m_Timers before the call, so the update is not lost if
        // onTimer unregisters the handler. It is counted from now, not from the old due time, so a
        // late timer fires once rather than in a burst. For example, due at 1016 with a 16 ms
        // interval and served at 1030, it is next due at 1046.
        auto timers = m_Timers;
        for (auto& timer : timers) {
            if (timer.uDue > t)
                continue;
            for (auto& own : m_Timers)
                if (own.pHandler == timer.pHandler)
                    own.uDue = t + own.uInterval;
            timer.pHandler->addRef();
            timer.pHandler->onTimer();
            timer.pHandler->release();
        }
    }
}

bool CHostFrame::runUntil(const std::function<bool()>& done, int maxMs)
{
    const uint64_t uEnd = nowMs() + static_cast<uint64_t>(maxMs);
    // done() is checked first, so an already finished condition returns true without running. The
    // deadline test comes before each 10 ms slice, so the wait can exceed maxMs by about one
    // slice.
    while (!done()) {
        if (nowMs() > uEnd)
            return false;
        run(10);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

CHostWindow::~CHostWindow()
{
    if (m_pDisplay) {
        if (m_Window)
            XDestroyWindow(m_pDisplay, m_Window);
        XCloseDisplay(m_pDisplay);
    }
}

bool CHostWindow::open(int width, int height)
{
    // A null name makes Xlib use the DISPLAY environment variable.
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay)
        return false;
    m_Window = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(m_pDisplay, m_Window);
    // XSync makes sure the window exists on the server before parent() hands its ID to the
    // editor's own connection.
    XSync(m_pDisplay, False);
    return true;
}

void CHostWindow::destroy()
{
    if (!m_pDisplay || !m_Window)
        return;
    XDestroyWindow(m_pDisplay, m_Window);
    XSync(m_pDisplay, False);
    // Clearing the ID makes parent() null and keeps the destructor from destroying the window a
    // second time.
    m_Window = 0;
}

// The X window ID itself is passed as the pointer value, as IPlugView::attached expects for X11
// parents.
void* CHostWindow::parent() const { return reinterpret_cast<void*>(m_Window); }

namespace {

// The parent's children: their number, and the first one (0 when there is none).
std::pair<unsigned int, Window> children(Display* d, Window parent)
{
    Window root;
    Window parentOut;
    Window* list = nullptr;
    unsigned int count = 0;
    // A missing display or window, or a failed query, counts as no children.
    if (!d || !parent || !XQueryTree(d, parent, &root, &parentOut, &list, &count))
        return {0, 0};
    const Window first = count > 0 ? list[0] : 0;
    if (list)
        XFree(list);
    return {count, first};
}

// The editor's window when it is on screen: the X server answers a read of a window that is not
// (the editor's own connection may still be mapping it) with an error that ends the program.
Window viewableChild(Display* d, Window parent)
{
    const Window w = children(d, parent).second;
    if (!w)
        return 0;
    // XSync flushes this connection and waits for the server before the map state is read.
    XSync(d, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable)
        return 0;
    return w;
}

} // namespace

unsigned long CHostWindow::child() const { return children(m_pDisplay, m_Window).second; }

unsigned int CHostWindow::childCount() const { return children(m_pDisplay, m_Window).first; }

std::vector<uint32_t> CHostWindow::grab(int width, int height) const
{
    std::vector<uint32_t> pixels;
    const unsigned long w = viewableChild(m_pDisplay, m_Window);
    if (!w)
        return pixels;
    XImage* image =
        XGetImage(m_pDisplay, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    // Each pixel keeps its low 24 bits, so 0xFF336699 becomes 0x336699.
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

uint32_t CHostWindow::pixel(int x, int y) const
{
    const unsigned long w = viewableChild(m_pDisplay, m_Window);
    // 0xFFFFFFFF cannot equal a masked 24-bit pixel, so it marks failure.
    if (!w)
        return 0xFFFFFFFF;
    XImage* image = XGetImage(m_pDisplay, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return p;
}

namespace {
void sendMouse(Display* d, Window w, int type, int x, int y, unsigned int state, unsigned int button)
{
    if (!d || !w)
        return;
    XEvent e{};
    e.type = type;
    long mask;
    // Motion and button events use different union members. The event mask is chosen per type so
    // the event reaches clients that selected that kind.
    if (type == MotionNotify) {
        e.xmotion.window = w;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = state;
        e.xmotion.same_screen = True;
        mask = PointerMotionMask;
    } else {
        e.xbutton.window = w;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.state = state;
        e.xbutton.button = button;
        e.xbutton.same_screen = True;
        // Coordinates are relative to the editor's window, and the root coordinates stay zero.
        mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(d, w, True, mask, &e);
    XFlush(d);
}
} // namespace

void CHostWindow::press(int x, int y, unsigned int modifiers) const
{
    sendMouse(m_pDisplay, child(), ButtonPress, x, y, modifiers, Button1);
}

// Button1Mask in state tells the editor the left button is held during the motion.
void CHostWindow::drag(int x, int y) const { sendMouse(m_pDisplay, child(), MotionNotify, x, y, Button1Mask, 0); }

void CHostWindow::release(int x, int y) const
{
    sendMouse(m_pDisplay, child(), ButtonRelease, x, y, Button1Mask, Button1);
}

void CHostWindow::focus() const
{
    if (!m_pDisplay || !m_Window)
        return;
    // Focus goes to the host's window, not the editor's. Where keys end up then depends on the X
    // server's focus rules.
    XSetInputFocus(m_pDisplay, m_Window, RevertToParent, CurrentTime);
    XSync(m_pDisplay, False);
}

unsigned long CHostWindow::focusWindow() const
{
    if (!m_pDisplay)
        return 0;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_pDisplay, &focus, &revertTo);
    return focus;
}

void CHostWindow::key(unsigned long keysym, unsigned int modifiers) const
{
    const Window target = focusWindow();
    // Without a real focus window, no key is sent.
    if (target == None || target == PointerRoot)
        return;
    XEvent e{};
    e.xkey.display = m_pDisplay;
    e.xkey.window = target;
    e.xkey.root = DefaultRootWindow(m_pDisplay);
    e.xkey.state = modifiers;
    // A keysym with no keycode on this server gives keycode 0.
    e.xkey.keycode = XKeysymToKeycode(m_pDisplay, keysym);
    e.xkey.same_screen = True;
    e.type = KeyPress;
    XSendEvent(m_pDisplay, target, True, KeyPressMask, &e);
    e.type = KeyRelease;
    XSendEvent(m_pDisplay, target, True, KeyReleaseMask, &e);
    XFlush(m_pDisplay);
}

void CHostWindow::type(const std::string& text) const
{
    // Each byte is passed as a keysym, which works for characters whose keysym equals their
    // Latin-1 code.
    for (char c : text)
        key(static_cast<unsigned char>(c));
}

// ---------------------------------------------------------------------------------------------

namespace {

// These globals are shared by every CHostErrorHandler, which is why only one may be active at a
// time.
std::vector<Display*> gHostErrors;
XErrorHandler gPreviousHandler = nullptr;

int recordHostError(Display* display, XErrorEvent*)
{
    gHostErrors.push_back(display);
    // Xlib ignores the return value. Returning normally is what lets the program continue after
    // the error.
    return 0;
}

} // namespace

CHostErrorHandler::CHostErrorHandler()
{
    // Earlier errors are cleared, so errors() covers only this handler's lifetime.
    gHostErrors.clear();
    gPreviousHandler = XSetErrorHandler(&recordHostError);
}

CHostErrorHandler::~CHostErrorHandler() { XSetErrorHandler(gPreviousHandler); }

bool CHostErrorHandler::installed() const
{
    // Xlib offers no query, so the handler is swapped in to learn the current one and that one is
    // put straight back.
    const XErrorHandler current = XSetErrorHandler(&recordHostError);
    XSetErrorHandler(current);
    return current == &recordHostError;
}

const std::vector<Display*>& CHostErrorHandler::errors() const { return gHostErrors; }

// ---------------------------------------------------------------------------------------------

bool writePNG(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
{
    // The pixel count must equal width times height: 4 by 3 needs 12.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // RGB24 stores each pixel in 32 bits with the top byte unused, so 0xRRGGBB words copy in
    // directly.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    // cairo requires a flush before direct writes to the surface data and mark_dirty after them.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed by stride, which may be larger than width times 4.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

} // namespace TarnwickX11
