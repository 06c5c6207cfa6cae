// The response of one page: buffered until Flush; Redirect drops what was
// written and answers 302; End stops the page. Text goes out as GBK,
// encoded in one pass when its bytes are wanted: a list page writes a
// thousand pieces of a few bytes each.
#pragma once

#include "platform/gbk.h"
#include "platform/variant.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::host {

// Thrown by Redirect and End to stop the page method; the host catches it
// and sends what the response holds.
struct PageEnd {};

// Where a flushed response goes: the host's connection.
class ResponseSink {
 public:
  virtual ~ResponseSink() = default;
  // Headers go first, once; then the body in pieces (GBK bytes).
  virtual void send_head(int status, const std::vector<std::pair<std::string, std::string>>& headers) = 0;
  virtual void send_body_part(std::string_view bytes) = 0;
  virtual bool connected() const = 0;
};

// Whether a response keeps the UTF-8 text written beside the GBK bytes it
// sends: tests and `lanteva call` read the text (body()), the host does not.
enum class KeptText { none, utf8 };

class Response : public Object {
 public:
  explicit Response(ResponseSink* sink = nullptr, KeptText kept = KeptText::utf8)
      : sink_(sink), keeps_text_(kept == KeptText::utf8) {}

  // Null and Empty write nothing; other values as text_of gives them.
  void Write(const Variant& value);
  // Inline, a copy into room made beforehand: a list page writes about a
  // thousand pieces, and a string's append costs more than the copy. The
  // kept text is taken from these bytes when they are encoded.
  void Write(std::string_view text) {
    if (text.size() > written_.room_left()) written_.make_room(text.size());
    written_.put(text);
  }
  // Text of every kind goes to the string_view form (a Variant would also
  // accept it, which would make the call ambiguous).
  void Write(const std::string& text) { Write(std::string_view(text)); }
  void Write(const char* text) { Write(std::string_view(text)); }
  // Goes out as its GBK bytes made beforehand; body() still shows its text.
  void Write(const EncodedText& text) { Write(text.view()); }
  void Write(EncodedView text);
  [[noreturn]] void Redirect(std::string_view address);
  [[noreturn]] void End();
  void Flush();
  bool IsClientConnected() const;

  void add_header(std::string name, std::string value);

  // What the host sends when the page is over.
  int status() const { return status_; }
  void set_status(int status) { status_ = status; }
  // The UTF-8 text not yet sent; raises std::logic_error on a response that
  // keeps none.
  const std::string& body() const;
  const std::string& encoded_body() const;  // the same as GBK
  // The GBK bytes handed over whole, leaving the body empty: the host's last
  // step, so a page's bytes are not copied into its reply.
  std::string take_encoded_body();
  const std::string& redirect_address() const { return location_; }
  bool flushed() const { return flushed_; }
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  std::string content_type = "text/html; charset=gb2312";

 private:
  void clear_body();
  void encode_written() const;

  // The UTF-8 not yet encoded. Its room is kept for the thread's next
  // response when it is done, so a page does not grow it again from
  // nothing, copying what it wrote each time.
  class Written {
   public:
    Written() = default;
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;
    ~Written();
    std::size_t room_left() const { return static_cast<std::size_t>(limit_ - end_); }
    void make_room(std::size_t more);
    void put(std::string_view text) {
      if (text.empty()) return;  // a null buffer takes no copy, even of nothing
      std::memcpy(end_, text.data(), text.size());
      end_ += text.size();
    }
    std::string_view view() const { return {bytes_.get(), static_cast<std::size_t>(end_ - bytes_.get())}; }
    void clear() { end_ = bytes_.get(); }

   private:
    std::unique_ptr<char[]> bytes_;
    char* end_ = nullptr;
    char* limit_ = nullptr;
  };

  ResponseSink* sink_;
  bool keeps_text_;
  int status_ = 200;
  mutable Written written_;
  mutable std::string encoded_;  // GBK
  mutable std::string text_;  // UTF-8, when kept
  std::string location_;
  bool flushed_ = false;
  std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace lanteva::host
