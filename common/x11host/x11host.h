// A tiny X11 host for a plug-in's editor: an X server (a private Xvfb, or the one in DISPLAY),
// a parent window, the IPlugFrame and run loop that serve the editor's connection and timers,
// reading the painted pixels back and sending mouse and key events. Used by tarnwick-screenshot
// and by the tests that open editors in a window.
#pragma once

#include "xvfb.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace TarnwickX11 {

// The host's IPlugFrame and run loop: file descriptors polled, timers fired, on the calling
// thread only, from run().
class CHostFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
public:
    CHostFrame() = default;
    virtual ~CHostFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++m_uRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --m_uRefs; }

    // Serves connections and timers for ms milliseconds.
    void run(int ms);
    // Serves them until done() holds (looked at every few milliseconds); false when it still
    // does not after maxMs, which only a hung editor reaches.
    bool runUntil(const std::function<bool()>& done, int maxMs = 30000);

    size_t eventHandlerCount() const { return m_Handlers.size(); }
    size_t timerCount() const { return m_Timers.size(); }
    const std::vector<Steinberg::ViewRect>& resizes() const { return m_Resizes; }
    // References the editor holds, plus the owner's one (never deleted through release).
    Steinberg::uint32 refCount() const { return m_uRefs; }

private:
    struct CTimer {
        Steinberg::Linux::ITimerHandler* pHandler;
        uint64_t uInterval;
        uint64_t uDue;
    };
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> m_Handlers;
    std::vector<CTimer> m_Timers;
    std::vector<Steinberg::ViewRect> m_Resizes;
    Steinberg::uint32 m_uRefs = 1;
};

// A top-level window on the X server that holds the editor's window.
class CHostWindow {
public:
    CHostWindow() = default;
    ~CHostWindow();
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    bool open(int width, int height);
    // Destroys the window, and the editor's window in it, as a host that closes its window
    // before it removes the editor; parent() is null afterwards.
    void destroy();
    // The parent for IPlugView::attached (an X11 window ID).
    void* parent() const;
    // The editor's window (the parent's first child), or 0.
    unsigned long child() const;
    // How many windows the parent holds.
    unsigned int childCount() const;

    // Pixels of the editor's window as 0xRRGGBB, row by row; empty when it cannot be read (no
    // editor window, or not on screen yet).
    std::vector<uint32_t> grab(int width, int height) const;
    // One pixel, or 0xFFFFFFFF when it cannot be read.
    uint32_t pixel(int x, int y) const;

    // Mouse events to the editor's window, as the X server sends them.
    void press(int x, int y, unsigned int modifiers = 0) const;
    void drag(int x, int y) const;
    void release(int x, int y) const;
    void click(int x, int y) const
    {
        press(x, y);
        release(x, y);
    }

    // The keyboard. focus() gives the X input focus to the parent (the host's window), as a
    // host does; focusWindow() answers which window has it. A key (an X key symbol) is pressed
    // and released in the window that has the focus, as the X server sends it: one that has
    // none of the editor's windows gets it, and the editor sees nothing.
    void focus() const;
    unsigned long focusWindow() const;
    void key(unsigned long keysym, unsigned int modifiers = 0) const;
    // Each character of a text as its key, without Shift (lower-case letters, digits, blanks, '.').
    void type(const std::string& text) const;

    Display* display() const { return m_pDisplay; }

private:
    Display* m_pDisplay = nullptr;
    unsigned long m_Window = 0;
};

// An X error handler of the host's own, installed for the object's life (the one before is put
// back at the end): it records the errors that reach it and lets the program go on. One at a
// time.
class CHostErrorHandler {
public:
    CHostErrorHandler();
    ~CHostErrorHandler();
    CHostErrorHandler(const CHostErrorHandler&) = delete;
    CHostErrorHandler& operator=(const CHostErrorHandler&) = delete;

    // Whether it is the process's X error handler now.
    bool installed() const;
    // The displays of the errors that reached it, in order.
    const std::vector<Display*>& errors() const;
};

// Writes 0xRRGGBB pixels as a PNG file.
bool writePNG(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

} // namespace TarnwickX11
