// The real program serving on 127.0.0.1 as a process of its own, the way a
// site runs several of them behind a balancer.
#pragma once

#include <sys/types.h>

#include "support/temporary_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lanteva::test_support {

class ServerProcess {
 public:
  // `lanteva serve` on a free port with these settings after --listen;
  // returns once it serves (or fails the test's assertion by throwing).
  // `program`: the built one, or another copy (an installed tree).
  explicit ServerProcess(const std::vector<std::string>& settings, std::string program = LANTEVA_BINARY);
  ~ServerProcess();  // stops it if still running
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short port() const { return port_; }
  // Ends it at once, as a machine that fails would.
  void kill();
  // What it wrote to standard error so far.
  std::string log() const;

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  TemporaryFolder log_folder_{"lanteva_serve_"};  // gone also when the start fails
  std::filesystem::path log_file_ = log_folder_ / "log";
};

}  // namespace lanteva::test_support
