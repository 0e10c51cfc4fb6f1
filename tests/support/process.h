// Programs of the build run as processes of their own in tests, bounded in
// time: a run that hangs fails its test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/signals.h"

namespace test_support {

// The last line of a run's standard error: the runner's summary (without
// the "\r" of a terminal's line end).
inline std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

// build/<name>, beside the test program.
inline std::string beside_test(const std::string& name) {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string self(buf, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/')) + "/" + name;
}

// Whether build/<name> is there (the tests that run it skip without it).
inline bool built(const std::string& name) {
  struct stat st;
  return stat(beside_test(name).c_str(), &st) == 0;
}

// What a live run wrote after it handed the terminal back (left the
// alternate screen): from the last "\033[?1049l" on.
inline ::testing::AssertionResult handed_back(const std::string& term, std::string* after) {
  const size_t back = term.rfind("\033[?1049l");
  if (back == std::string::npos) return ::testing::AssertionFailure() << "the terminal handed back";
  *after = term.substr(back);
  return ::testing::AssertionSuccess();
}

// One process of a program beside the test program (build/<name>):
// standard output and error through pipes (or standard output to a file),
// or everything on a pseudo terminal.
class Proc {
 public:
  struct Setup {
    std::string stdout_file;       // "" = a pipe
    bool pty = false;              // standard input, output and error on a terminal
    int rows = 25, cols = 80;      // of the terminal
    std::vector<std::string> env;  // "NAME=value" set, "NAME" removed
    long file_size_limit = -1;     // bytes a file may grow to (a full disk); -1 = none
    bool stdout_closed = false;    // the pipe's reader is gone before anything is written
    bool stderr_pipe = false;      // with `pty`: standard error through a pipe all the same
    std::vector<int> ignored;      // signals ignored when the program starts (nohup: SIGHUP)
  };

  Proc(const std::string& program, const std::vector<std::string>& args, const Setup& setup) {
    const std::string path = beside_test(program);
    std::vector<std::string> all = {path};
    all.insert(all.end(), args.begin(), args.end());
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (setup.pty) {
      if (setup.stderr_pipe && pipe(err) != 0) return;
      winsize ws{};
      ws.ws_row = static_cast<unsigned short>(setup.rows);
      ws.ws_col = static_cast<unsigned short>(setup.cols);
      pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    } else {
      if (setup.stdout_file.empty() && pipe(out) != 0) return;
      if (pipe(err) != 0) return;
      pid_ = fork();
    }
    if (pid_ < 0) return;
    if (pid_ == 0) {
      // As a shell starts a program in the foreground, also when the tests
      // run in a background job (which ignores SIGINT and SIGQUIT).
      for (int sig : runner::kEndingSignals) ::signal(sig, SIG_DFL);
      for (int sig : setup.ignored) ::signal(sig, SIG_IGN);
      if (setup.pty && err[1] >= 0) {
        dup2(err[1], 2);
        close(err[0]);
      }
      if (!setup.pty) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        const int o =
            setup.stdout_file.empty() ? out[1] : open(setup.stdout_file.c_str(), O_WRONLY);
        dup2(o, 1);
        dup2(err[1], 2);
        // The reading ends are the test's alone.
        if (out[0] >= 0) close(out[0]);
        close(err[0]);
      }
      if (setup.file_size_limit >= 0) {
        // Writes past the limit fail with EFBIG, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{static_cast<rlim_t>(setup.file_size_limit),
                       static_cast<rlim_t>(setup.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &r);
      }
      for (const std::string& e : setup.env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) {
          unsetenv(e.c_str());
        } else {
          setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
      }
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    if (setup.pty && err[1] >= 0) {
      close(err[1]);
      err_fd_ = err[0];
    }
    if (!setup.pty) {
      if (out[1] >= 0) close(out[1]);
      close(err[1]);
      out_fd_ = out[0];
      err_fd_ = err[0];
      if (setup.stdout_closed && out_fd_ >= 0) {
        close(out_fd_);
        out_fd_ = -1;
      }
    }
  }
  ~Proc() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_fd_, err_fd_, master_}) {
      if (fd >= 0) close(fd);
    }
  }

  bool started() const { return pid_ > 0; }
  // Reads until `done` holds or every output has closed; false after
  // `seconds`.
  bool until(const std::function<bool()>& done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::vector<pollfd> fds;
      for (int fd : {out_fd_, err_fd_, master_}) {
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
      }
      if (fds.empty()) return done();
      if (poll(fds.data(), fds.size(), 100) <= 0) continue;
      for (const pollfd& p : fds) {
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buf[4096];
        const ssize_t n = read(p.fd, buf, sizeof buf);
        std::string& to = p.fd == out_fd_ ? out : p.fd == err_fd_ ? err : term;
        if (n > 0) {
          to.append(buf, static_cast<size_t>(n));
        } else {
          int& fd = p.fd == out_fd_ ? out_fd_ : p.fd == err_fd_ ? err_fd_ : master_;
          close(fd);
          fd = -1;
        }
      }
    }
    return true;
  }
  // Waits for the end (outputs drained); the exit code, 128 + signal for a
  // signal, -1 when it did not end in time.
  int finish(int seconds = 20) {
    if (!until([this] { return out_fd_ < 0 && err_fd_ < 0 && master_ < 0; }, seconds)) return -1;
    int status = 0;
    for (int i = 0; i < seconds * 10; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100 * 1000);
    }
    return -1;
  }
  void signal(int sig) { kill(pid_, sig); }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The terminal closes (its window or session): the program's terminal
  // hangs up. What it wrote until then stays in `term`.
  void close_terminal() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  std::string out, err, term;

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1, err_fd_ = -1, master_ = -1;
  bool reaped_ = false;
};

// A run of build/<program> to its end: its exit code as Proc::finish gives
// it, and what it wrote.
struct Ran {
  int rc = -1;
  std::string out, err;
  std::string summary() const { return last_line(err); }
};
inline Ran run_to_end(const std::string& program, const std::vector<std::string>& args,
                      int seconds = 60) {
  Proc p(program, args, Proc::Setup());
  Ran r;
  EXPECT_TRUE(p.started());
  r.rc = p.finish(seconds);
  r.out = p.out;
  r.err = p.err;
  return r;
}

}  // namespace test_support
