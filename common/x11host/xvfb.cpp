#include "xvfb.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TarnwickX11 {

namespace {

// How long a server may take to come up before we give up on it: far more than it needs even on a
// machine that runs many tests at once; only a server that hangs ever reaches it.
constexpr auto kStartLimit = std::chrono::seconds(60);

} // namespace

CXvfb::~CXvfb() { stop(); }

void CXvfb::stop()
{
    if (m_Pid > 0) {
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
    }
    m_Pid = -1;
    m_Display.clear();
}

bool CXvfb::start(const std::string& xvfbPath)
{
    stop();
    m_Error.clear();
    const std::string exe = xvfbPath.empty() ? std::string("Xvfb") : xvfbPath;

    // The server picks a free display number itself and writes it to the pipe (-displayfd) once
    // it takes connections. -noreset: a server that resets when its last client goes refuses the
    // connections that come in meanwhile, and a test opens and closes many.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_Error = "cannot make a pipe for Xvfb";
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        m_Error = "cannot start Xvfb";
        return false;
    }
    if (pid == 0) {
        // Never outlive the program that started us, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        fcntl(fds[1], F_SETFD, 0); // the one descriptor the server keeps
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    m_Pid = pid;
    close(fds[1]);

    // The number and a newline; the end of the pipe comes first when the server could not start.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    bool bDone = false;
    while (!bDone && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        const int n = poll(&p, 1, 100);
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0)
            continue;
        char c;
        const ssize_t got = read(fds[0], &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            bDone = true;
        else
            number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        stop();
        m_Error = "Xvfb (" + exe + ") did not start";
        return false;
    }
    m_Display = ":" + number;
    setenv("DISPLAY", m_Display.c_str(), 1);
    return true;
}

} // namespace TarnwickX11
