// Times a program from its exec to the moment a file holds a given text.
//
//   horolan_startwatch FILE TEXT TIMEOUT_S PROGRAM [ARGS...]
//
// Prints the milliseconds on success and exits 0; the program is then ended
// with SIGTERM (SIGKILL after a second). The file's folder is watched with
// inotify, so the moment is seen without polling.
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the whole file anew on each call, so text that was written in several pieces is still
// found once the last piece is there. A file that cannot be opened counts as empty content.
bool holds(const std::string &path, const std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    std::string content;
    char chunk[4096];
    // The last, short read sets the fail state yet still delivers bytes, hence the gcount() test:
    // 5000 bytes come as 4096 and then 904 with the stream already failed, and the next read
    // yields 0 and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        content.append(chunk, std::size_t(in.gcount()));
    return content.find(text) != std::string::npos;
}

void endChild(pid_t child)
{
    ::kill(child, SIGTERM);
    // 100 rounds of 10 ms give the program its second to end. A successful waitpid also reaps it,
    // so no zombie is left.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s FILE TEXT TIMEOUT_S PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const std::string text = argv[2];
    const double timeout = std::atof(argv[3]);
    const auto slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);

    // The watch must exist before the fork, or a quick program could write the file unseen. The
    // folder is watched because the file itself may not exist yet. Non-blocking lets the read loop
    // below stop once the queue is empty, and close-on-exec keeps the descriptor out of the
    // started program.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0
        || ::inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY) < 0) {
        std::perror("inotify");
        return 2;
    }

    // Taken before the fork, so the result includes the cost of fork and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[4], argv + 4);
        std::perror("exec");
        ::_exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (spent > timeout) {
            std::fprintf(stderr, "timed out waiting for %s\n", file.c_str());
            endChild(child);
            return 1;
        }
        // An event wakes the poll at once. The 50 ms only bound how late the timeout and an early
        // end of the program are noticed.
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 50) < 0 && errno != EINTR)
            break;
        bool ours = false;
        ssize_t got;
        while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
            // One read can return several events of different sizes. Each is a header followed by
            // len bytes of name, padded with nulls, so the step adds both and the comparison stops
            // at the first null.
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && base == event->name)
                    ours = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        // An event only says that the file was touched; its content decides. The time is taken
        // before endChild(), whose wait would otherwise be counted.
        if (ours && holds(file, text)) {
            const double ms
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%.1f\n", ms);
            std::fflush(stdout);
            endChild(child);
            return 0;
        }
        // This waitpid has already reaped the program, so endChild() must not follow.
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before %s held the text\n", argv[4], file.c_str());
            return 1;
        }
    }
    endChild(child);
    return 1;
}
