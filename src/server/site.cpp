#include "server/site.h"

#include "server/access_gate.h"
#include "server/access_log.h"
#include "server/error_page.h"
#include "frame/page_runner.h"
#include "platform/db/reads_together.h"
#include "server/outside_pages.h"
#include "server/request_builder.h"
#include "server/session_cookie.h"
#include "server/sign_in_pages.h"

#include <optional>

namespace lanteva::server {

namespace {

// Redirect stops the page it is called from; the host's own pages and
// the gate call it the same way.
template <class Steps>
void until_page_end(Steps steps) {
  try {
    steps();
  } catch (const host::PageEnd&) {
  }
}

// Where a visit answered on the connection's thread writes: the gate's
// redirect and the sign-in form never stream.
class NoStream final : public host::ResponseSink {
 public:
  void send_head(int, const std::vector<std::pair<std::string, std::string>>&) override {}
  void send_body_part(std::string_view) override {}
  bool connected() const override { return true; }
};

// A page's reads share one read transaction until its reply starts to
// stream: a slow client must not hold it open, nor a page that streams
// for a long time.
class ReadsEndWhenStreamed final : public host::ResponseSink {
 public:
  explicit ReadsEndWhenStreamed(host::ResponseSink& sink) : sink_(sink) {}
  void hold(db::Database& database) { reads_.emplace(database); }

  void send_head(int status, const std::vector<std::pair<std::string, std::string>>& headers) override {
    reads_.reset();
    sink_.send_head(status, headers);
  }
  void send_body_part(std::string_view bytes) override {
    reads_.reset();
    sink_.send_body_part(bytes);
  }
  bool connected() const override { return sink_.connected(); }

 private:
  host::ResponseSink& sink_;
  std::optional<db::ReadsTogether> reads_;
};

constexpr std::string_view page_error_report =
    "<p><font color=\"#FF0000\">页面出错，没有做完。原因已记入服务器日志。</font> <a href=\"/\">返回后台首页</a></p>\r\n";

// The host's own pages behind the gate: the menus and the addresses the
// site does not offer.
const HomePage* find_host_page(std::string_view path) {
  if (const HomePage* home = find_home_page(path)) return home;
  return find_outside_page(path);
}

TextReply too_many_keys(const TooManyKeys& refused) {
  return error_reply(http::status::payload_too_large, "请求中有 " + std::to_string(refused.keys) +
                                                          " 个查询和表单项，超过了 " + std::to_string(refused.limit) +
                                                          " 个的上限。");
}

// The run's folder and an SQLite database may lie inside the site folder
// under any name; neither is ever served.
std::vector<std::filesystem::path> never_served(const SiteServices& services) {
  std::vector<std::filesystem::path> paths;
  if (!services.run_folder.empty()) paths.push_back(services.run_folder);
  constexpr std::string_view sqlite_prefix = "sqlite:";
  std::string connection = text_of(services.application->get("connstr"));
  if (connection.starts_with(sqlite_prefix)) paths.emplace_back(connection.substr(sqlite_prefix.size()));
  return paths;
}

}  // namespace

Site::Site(SiteServices services, std::vector<std::filesystem::path> static_roots)
    : services_(std::move(services)), static_files_(std::move(static_roots), never_served(services_)) {}

std::optional<Reply> Site::answer_without_page(const HttpRequest& request, const Peer& peer) const {
  auto target = split_target(view_of(request.target()));
  if (!target) return error_reply(http::status::bad_request, "地址必须是一个路径。");

  const SignInPage* sign_in = find_sign_in_page(target->path);
  const Route* route = services_.registry.find_route(target->path);
  bool host_page = sign_in != nullptr || find_host_page(target->path) != nullptr ||
                   find_upload_page(target->path) != nullptr;
  // A page's head is known only by running it, and running it is what a
  // HEAD must not do (a recharge link would recharge).
  if ((host_page || route != nullptr) && request.method() == http::verb::head) {
    auto reply = error_reply(http::status::method_not_allowed, "页面只回答 GET 和 POST；HEAD 只用于文件。");
    reply.set(http::field::allow, "GET, POST");
    return reply;
  }
  bool open_form = sign_in != nullptr && sign_in->is_form && request.method() == http::verb::get;
  if (is_back_office_path(target->path) && !open_form && is_cross_site(request)) {
    return error_reply(http::status::forbidden);
  }
  // The sign-in form reads nothing but the request and, from its cookie,
  // the session.
  if (open_form && services_.sessions->answers_from_memory()) {
    try {
      NoStream no_stream;
      Visit visit(services_, request, *target, peer, no_stream);
      until_page_end([&] { sign_in->serve(visit); });
      return visit.finish();
    } catch (const TooManyKeys& refused) {
      return too_many_keys(refused);
    }
  }
  if (host_page) return std::nullopt;
  if (route != nullptr) {
    // A large body would be decoded on the connection's thread.
    constexpr std::size_t most_body_bytes_here = 64 * 1024;
    if (route->access == Access::public_page || request.body().size() > most_body_bytes_here) return std::nullopt;
    // Without a session cookie the gate's answer is known without the
    // database or the session store (which may be the database).
    if (view_of(request[http::field::cookie]).find(session_cookie_name) != std::string_view::npos) return std::nullopt;
    try {
      NoStream no_stream;
      Visit visit(services_, request, *target, peer, no_stream);
      if (visit.existing_session() != nullptr || !turned_away(route->access, visit, request)) return std::nullopt;
      return visit.finish();
    } catch (const TooManyKeys& refused) {
      return too_many_keys(refused);
    }
  }
  if (request.method() == http::verb::get || request.method() == http::verb::head) {
    if (auto file = static_files_.find(target->path, request)) return std::move(*file);
  }
  return error_reply(http::status::not_found);
}

Reply Site::handle(const HttpRequest& request, const Peer& peer, host::ResponseSink& sink) const {
  if (auto answer = answer_without_page(request, peer)) return std::move(*answer);
  auto target = split_target(view_of(request.target()));
  const SignInPage* sign_in = find_sign_in_page(target->path);

  try {
    if (sign_in != nullptr) {
      Visit visit(services_, request, *target, peer, sink);
      until_page_end([&] { sign_in->serve(visit); });
      return visit.finish();
    }
    if (const Route* route = services_.registry.find_route(target->path)) {
      return serve_page(*route, request, *target, peer, sink);
    }
    if (const HomePage* home = find_host_page(target->path)) return serve_home(*home, request, *target, peer, sink);
    if (const UploadPage* upload = find_upload_page(target->path)) {
      return serve_upload(*upload, request, *target, peer, sink);
    }
  } catch (const TooManyKeys& refused) {
    return too_many_keys(refused);
  }
  return error_reply(http::status::not_found);
}

// The gate reads the session the cookie names and starts none: a visitor
// turned away leaves nothing behind in the store.
bool Site::turned_away(Access access, Visit& visit, const HttpRequest& request) const {
  if (access == Access::staff && !staff_signed_in(visit.existing_session(), *visit.database())) {
    until_page_end([&] { visit.response().Redirect(staff_sign_in_redirect(view_of(request.target()))); });
    return true;
  }
  if (access == Access::agent && !agent_signed_in(visit.existing_session(), *visit.database())) {
    until_page_end([&] { visit.response().Redirect(agent_sign_in_redirect()); });
    return true;
  }
  return false;
}

Reply Site::serve_page(const Route& route, const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                       host::ResponseSink& sink) const {
  ReadsEndWhenStreamed streamed(sink);
  Visit visit(services_, request, target, peer, streamed);
  streamed.hold(*visit.database());
  if (turned_away(route.access, visit, request)) return visit.finish();
  visit.session();
  try {
    run_page(visit.context(), route.methods, services_.registry);
  } catch (const std::exception& error) {
    // As a page host reports a script error: what the page wrote before it
    // stays, the report follows, and the cause goes to the log only.
    log_line("error: " + target.raw_path + ": " + error.what());
    host::Response& response = visit.response();
    if (response.encoded_body().empty() && !response.flushed()) return error_reply(http::status::internal_server_error);
    response.set_status(500);
    response.Write(page_error_report);
  }
  return visit.finish();
}

Reply Site::serve_home(const HomePage& home, const HttpRequest& request, const RequestTarget& target,
                       const Peer& peer, host::ResponseSink& sink) const {
  Visit visit(services_, request, target, peer, sink);
  if (turned_away(home.access, visit, request)) return visit.finish();
  until_page_end([&] { home.serve(visit, services_.registry); });
  return visit.finish();
}

Reply Site::serve_upload(const UploadPage& upload, const HttpRequest& request, const RequestTarget& target,
                         const Peer& peer, host::ResponseSink& sink) const {
  Visit visit(services_, request, target, peer, sink);
  const bool staff_let_in = upload.staff_too && staff_signed_in(visit.existing_session(), *visit.database());
  if (!staff_let_in && turned_away(upload.access, visit, request)) return visit.finish();
  until_page_end([&] { upload.serve(visit, request, services_.max_upload_bytes); });
  return visit.finish();
}

}  // namespace lanteva::server
