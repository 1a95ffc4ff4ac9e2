// The test plug-in's editor view: an X11 view that registers a timer and a pipe with the host's
// run loop while it is attached, and logs what the host asks of it.
#include "testplugin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace TestPlugin {

void PLUGIN_API TimerHandler::onTimer()
{
    ++calls;
    world().note("timer");
    // Unregisters from inside the run loop's own dispatch, so a test can check the host tolerates
    // removal during a callback.
    if (unregisterFrom)
        unregisterFrom->unregisterTimer(this);
}

void PLUGIN_API EventHandler::onFDIsSet(Linux::FileDescriptor fd)
{
    ++calls;
    world().note("fd");
    char byte;
    // The pipe is non-blocking, so read returns -1 once it is empty instead of waiting. Draining
    // it stops the descriptor staying readable and firing again.
    while (read(fd, &byte, 1) == 1) {}
    if (unregisterFrom)
        unregisterFrom->unregisterEventHandler(this);
}

//------------------------------------------------------------------------------------------------
View::View()
{
    // If pipe fails, both descriptors stay -1 and attached registers -1 with the run loop.
    if (pipe(pipeFds) == 0) {
        for (int fd : pipeFds)
            fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    world().view = this;
}

View::~View()
{
    // Closes only descriptors that were opened.
    for (int fd : pipeFds)
        if (fd >= 0)
            ::close(fd);
    if (world().view == this)
        world().view = nullptr;
    world().note("view destroyed");
}

// At zero the view deletes itself, which clears world().view and logs its destruction.
uint32 PLUGIN_API View::release()
{
    if (--refs == 0) {
        delete this;
        return 0;
    }
    return refs;
}

tresult PLUGIN_API View::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugView::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        addRef();
        *obj = static_cast<IPlugView*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API View::isPlatformTypeSupported(FIDString type)
{
    return std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API View::attached(void* parent, FIDString type)
{
    world().note("view attached " + std::to_string(reinterpret_cast<uintptr_t>(parent)) + " " + type);
    void* obj = nullptr;
    // The run loop is reached through the frame, so setFrame must come before attached.
    if (!frame || frame->queryInterface(Linux::IRunLoop::iid, &obj) != kResultOk || !obj)
        return kResultFalse;
    runLoop = static_cast<Linux::IRunLoop*>(obj);
    // A 10 ms timer and the pipe's read end. The write end, pipeFds[1], lets a test make the
    // handler fire.
    if (runLoop->registerTimer(&timer, 10) != kResultTrue ||
        runLoop->registerEventHandler(&reader, pipeFds[0]) != kResultTrue)
        return kResultFalse;
    return kResultOk;
}

tresult PLUGIN_API View::removed()
{
    world().note("view removed");
    // forgetToUnregister leaves both handlers registered, so a test can check the host cleans up.
    // The release balances the reference that queryInterface added.
    if (runLoop && !forgetToUnregister) {
        runLoop->unregisterTimer(&timer);
        runLoop->unregisterEventHandler(&reader);
    }
    if (runLoop)
        runLoop->release();
    runLoop = nullptr;
    return kResultOk;
}

tresult PLUGIN_API View::onWheel(float distance)
{
    world().note("wheel " + std::to_string(distance));
    return kResultTrue;
}

tresult PLUGIN_API View::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    world().note("key down " + std::to_string(key) + " " + std::to_string(keyCode) + " " + std::to_string(modifiers));
    return kResultTrue;
}

tresult PLUGIN_API View::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    world().note("key up " + std::to_string(key) + " " + std::to_string(keyCode) + " " + std::to_string(modifiers));
    // Key up reports the key as not handled, unlike key down.
    return kResultFalse;
}

tresult PLUGIN_API View::getSize(ViewRect* r)
{
    *r = size;
    return kResultOk;
}

tresult PLUGIN_API View::onSize(ViewRect* newSize)
{
    size = *newSize;
    world().note("view size " + std::to_string(newSize->getWidth()) + "x" + std::to_string(newSize->getHeight()));
    return kResultOk;
}

tresult PLUGIN_API View::setFrame(IPlugFrame* f)
{
    frame = f;
    return kResultOk;
}

tresult View::requestSize(int32 width, int32 height)
{
    ViewRect r(0, 0, width, height);
    return frame ? frame->resizeView(this, &r) : kResultFalse;
}

} // namespace TestPlugin
