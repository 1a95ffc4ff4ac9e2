// A private X server: an Xvfb that the program starts for itself, on a display number the server
// chooses (so that servers started side by side never take the same one), and that goes away with
// the object, or with the program when it ends in any other way.
#pragma once

#include <string>
#include <sys/types.h>

namespace TarnwickX11 {

class CXvfb {
public:
    CXvfb() = default;
    ~CXvfb();
    CXvfb(const CXvfb&) = delete;
    CXvfb& operator=(const CXvfb&) = delete;

    // Starts the server (xvfbPath: the executable; empty means "Xvfb" on the PATH) and sets
    // DISPLAY to it once it takes connections. False, with error() set, when it cannot be started.
    bool start(const std::string& xvfbPath = std::string());
    // Ends the server (nothing when none runs).
    void stop();

    bool running() const { return m_Pid > 0; }
    const std::string& display() const { return m_Display; }
    const std::string& error() const { return m_Error; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
    std::string m_Error;
};

} // namespace TarnwickX11
