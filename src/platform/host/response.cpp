#include "platform/host/response.h"

#include "platform/gbk.h"

namespace lanteva::host {

void Response::Write(const Variant& value) {
  if (value.is_empty() || value.is_null()) return;
  buffer_ += text_of(value);
}

void Response::Write(std::string_view text) { buffer_ += text; }

void Response::Write(const EncodedText& text) {
  encoded_.push_back({buffer_.size(), &text});
  buffer_ += text.utf8();
}

std::string Response::encoded_body() const {
  if (encoded_.empty()) return encode_gbk(buffer_);
  std::string out;
  out.reserve(buffer_.size());
  std::size_t at = 0;
  for (const Encoded& part : encoded_) {
    out += encode_gbk(std::string_view(buffer_).substr(at, part.at - at));
    out += part.text->gbk();
    at = part.at + part.text->utf8().size();
  }
  out += encode_gbk(std::string_view(buffer_).substr(at));
  return out;
}

void Response::Redirect(std::string_view address) {
  // Once the head is out a 302 can no longer reach the browser.
  if (flushed_) throw VbError("Response.Redirect after Response.Flush: the HTTP headers are already sent");
  buffer_.clear();
  encoded_.clear();
  status_ = 302;
  location_ = std::string(address);
  throw PageEnd{};
}

void Response::End() { throw PageEnd{}; }

void Response::Flush() {
  if (sink_ == nullptr) return;  // nowhere to send: keep buffering
  if (!flushed_) {
    auto head = headers_;
    head.emplace_back("Content-Type", content_type);
    sink_->send_head(status_, head);
    flushed_ = true;
  }
  if (!buffer_.empty()) {
    sink_->send_body_part(encoded_body());
    buffer_.clear();
    encoded_.clear();
  }
}

bool Response::IsClientConnected() const { return sink_ == nullptr || sink_->connected(); }

void Response::add_header(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

}  // namespace lanteva::host
