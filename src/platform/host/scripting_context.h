// What the host hands the component for one request.
#pragma once

#include "platform/host/application.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/host/session.h"

#include <memory>

namespace lanteva::host {

struct ScriptingContext : Object {
  std::shared_ptr<Application> application;
  std::shared_ptr<Request> request;
  std::shared_ptr<Response> response;
  std::shared_ptr<ServerUtility> server;
  std::shared_ptr<SessionState> session;
};

}  // namespace lanteva::host
