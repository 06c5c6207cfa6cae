#include "platform/host/response.h"

#include "platform/gbk.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lanteva::host {

void Response::Write(const Variant& value) {
  if (value.is_empty() || value.is_null()) return;
  if (value.is_string()) return Write(std::string_view(value.as_string()));
  Write(std::string_view(text_of(value)));
}

void Response::Write(EncodedView text) {
  encode_written();
  // A long piece (a jump menu) leaves room for the rest of the page, which
  // would otherwise move the whole reply again to append a few bytes.
  const std::size_t needed = encoded_.size() + text.gbk.size();
  if (needed > encoded_.capacity()) encoded_.reserve(2 * needed);
  encoded_ += text.gbk;
  if (keeps_text_) text_ += text.utf8;
}

namespace {

// The room of the thread's last response, up to a size worth keeping.
struct SpareRoom {
  static constexpr std::size_t largest_kept = 1 << 20;
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};
thread_local SpareRoom spare_room;

}  // namespace

Response::Written::~Written() {
  const auto room = static_cast<std::size_t>(limit_ - bytes_.get());
  if (room > spare_room.size && room <= SpareRoom::largest_kept) {
    spare_room.bytes = std::move(bytes_);
    spare_room.size = room;
  }
}

void Response::Written::make_room(std::size_t more) {
  const std::size_t used = view().size();
  if (used == 0 && spare_room.size >= more) {
    bytes_ = std::move(spare_room.bytes);
    limit_ = bytes_.get() + std::exchange(spare_room.size, 0);
    end_ = bytes_.get();
    return;
  }
  const std::size_t room = std::max<std::size_t>({2 * used, used + more, 4096});
  auto bytes = std::make_unique_for_overwrite<char[]>(room);
  if (used > 0) std::memcpy(bytes.get(), bytes_.get(), used);
  bytes_ = std::move(bytes);
  end_ = bytes_.get() + used;
  limit_ = bytes_.get() + room;
}

void Response::encode_written() const {
  const std::string_view written = written_.view();
  if (written.empty()) return;
  if (keeps_text_) text_ += written;
  encoded_.reserve(encoded_.size() + written.size());  // about as many GBK bytes as UTF-8
  append_gbk(encoded_, written);
  written_.clear();
}

const std::string& Response::encoded_body() const {
  encode_written();
  return encoded_;
}

const std::string& Response::body() const {
  if (!keeps_text_) throw std::logic_error("this response keeps no UTF-8 text: make it with KeptText::utf8 to read body()");
  encode_written();
  return text_;
}

std::string Response::take_encoded_body() {
  encode_written();
  std::string taken = std::move(encoded_);
  clear_body();
  return taken;
}

void Response::clear_body() {
  written_.clear();
  encoded_.clear();
  text_.clear();
}

void Response::Redirect(std::string_view address) {
  // Once the head is out a 302 can no longer reach the browser.
  if (flushed_) throw VbError("Response.Redirect after Response.Flush: the HTTP headers are already sent");
  clear_body();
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
  encode_written();
  if (!encoded_.empty()) {
    sink_->send_body_part(encoded_);
    clear_body();
  }
}

bool Response::IsClientConnected() const { return sink_ == nullptr || sink_->connected(); }

void Response::add_header(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

}  // namespace lanteva::host
