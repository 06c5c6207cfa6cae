/*
 * Builds the small HTML page sent with an error status. The status is looked up in a fixed table
 * for its title and default reason, the page is put together as one string, and the whole is
 * converted to GBK at the end to suit the charset it declares.
 */
#include "server/error_page.h"

#include "frame/html.h"
#include "platform/gbk.h"

namespace lanteva::server {

namespace {

struct StatusText {
  http::status status;
  std::string_view title;
  std::string_view reason;
};

// A reason here is used only when the caller gives none.
constexpr StatusText status_texts[] = {
    {http::status::bad_request, "请求有误", "服务器无法读懂这个请求。"},
    {http::status::forbidden, "禁止访问", "后台只接受从本站页面发出的请求。"},
    {http::status::not_found, "找不到页面", "这个地址没有页面或文件。"},
    {http::status::method_not_allowed, "不支持的请求方法", "本站只接受 GET、HEAD 和 POST 请求。"},
    {http::status::request_timeout, "请求超时", "请求没有及时送达。"},
    {http::status::payload_too_large, "请求过大", "请求的内容超过了本站的上限。"},
    {http::status::misdirected_request, "站点不符", "本服务器不提供这个站点。"},
    {http::status::range_not_satisfiable, "范围无效", "请求的范围超出了文件的长度。"},
    {http::status::too_many_requests, "请求过于频繁", "请稍后再试。"},
    {http::status::request_header_fields_too_large, "请求头过大", "请求头超过了本站的上限。"},
    {http::status::internal_server_error, "服务器内部错误", "页面出错，原因已记入服务器日志。"},
    {http::status::not_implemented, "未实现", "服务器不支持这个请求所需的功能。"},
    {http::status::service_unavailable, "服务暂不可用", "请稍后再试。"},
};

// The pointer refers to the constant table and stays valid; null means the status has no entry.
const StatusText* text_of_status(http::status status) {
  for (const auto& text : status_texts) {
    if (text.status == status) return &text;
  }
  return nullptr;
}

}  // namespace

TextReply error_reply(http::status status, std::string_view reason) {
  const StatusText* known = text_of_status(status);
  // 404 gives "404 找不到页面"; a status without an entry, such as 418, gives "418 错误".
  const std::string heading =
      std::to_string(static_cast<unsigned>(status)) + " " + std::string(known ? known->title : "错误");
  if (reason.empty() && known) reason = known->reason;

  std::string page = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";
  page += "<title>" + heading + "</title>\r\n</head>\r\n<body>\r\n";
  page += "<h3>" + heading + "</h3>\r\n";
  // The reason may be the caller's text, so it goes through frame::Html; the heading is only a
  // number and fixed words. With no reason at all the paragraph is left out.
  if (!reason.empty()) page += "<p>" + frame::Html().text(reason).str() + "</p>\r\n";
  page += "<p><a href=\"/\">返回后台首页</a></p>\r\n</body>\r\n</html>\r\n";

  TextReply reply(status, 11);
  reply.set(http::field::content_type, "text/html; charset=gb2312");
  reply.body() = encode_gbk(page);
  // Sets Content-Length from the body, so it must follow the encoding, which changes the byte
  // count.
  reply.prepare_payload();
  return reply;
}

}  // namespace lanteva::server
