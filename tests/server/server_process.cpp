/*
 * Runs the server program as a child process and follows it through its log file. The constructor
 * forks, then polls the log until the serving line gives the port; kill and the destructor end the
 * child and reap it. A positive pid_ means there is a child to stop.
 */
#include "server/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace lanteva::test_support {

ServerProcess::ServerProcess(const std::vector<std::string>& settings, std::string program) {
  // Port 0 lets the system choose a free port, so several servers can run side by side.
  std::vector<std::string> arguments = {std::move(program), "serve", "--listen", "127.0.0.1:0"};
  arguments.insert(arguments.end(), settings.begin(), settings.end());

  // Everything the child needs is made before fork: between fork and exec
  // a child of a threaded process may not allocate.
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, which must stay unchanged until exec.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string log_path = log_file_.string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log, STDERR_FILENO);
    ::dup2(log, STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  const std::regex serving(R"(lanteva serving http://127\.0\.0\.1:(\d+)/)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch found;
    const std::string written = log();
    if (std::regex_search(written, found, serving)) {
      port_ = static_cast<unsigned short>(std::stoul(found[1]));
      return;
    }
    int status = 0;
    // With WNOHANG this returns 0 while the child still runs. Here the child is already reaped, so
    // its pid must not be used again.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("lanteva serve ended before serving: " + written);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A constructor that throws gets no destructor call, so the child must be ended here.
  kill();
  throw std::runtime_error("lanteva serve did not start in time: " + log());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void ServerProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string ServerProcess::log() const {
  std::ifstream in(log_file_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lanteva::test_support
