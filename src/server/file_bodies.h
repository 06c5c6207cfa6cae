// The bodies of a static file's reply. Bytes kept in memory are shared with
// the file's heads, not copied, and go out with the head in one gathered
// write; a file read from disk is read in large blocks, where Beast's own
// file body reads 4 KB at a time and so makes one send of each 4 KB.
#pragma once

#include <boost/beast/core/file.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace lanteva::server {

// A stretch of bytes that outlives the reply: a kept file, its gzip copy,
// or a range of the kept file.
struct KeptBytesBody {
  struct value_type {
    std::shared_ptr<const std::string> bytes;
    std::size_t first = 0;
    std::size_t count = 0;
  };

  static std::uint64_t size(const value_type& body) { return body.count; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

    void init(boost::beast::error_code& ec) { ec = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      ec = {};
      return {{{body_.bytes->data() + body_.first, body_.count}, false}};
    }

   private:
    const value_type& body_;
  };
};

// An open file sent whole, read a block at a time.
struct FileBlocksBody {
  // Large enough that a file of a few hundred KB goes out in a few sends,
  // small enough that many downloads at once hold little memory.
  static constexpr std::size_t block_bytes = 256 * 1024;

  struct value_type {
    boost::beast::file file;
    std::uint64_t size = 0;

    // Opens the file for reading and takes its size.
    void open(const char* path, boost::beast::error_code& ec) {
      file.open(path, boost::beast::file_mode::scan, ec);
      if (!ec) size = file.size(ec);
    }
  };

  static std::uint64_t size(const value_type& body) { return body.size; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body), left_(body.size) {}

    void init(boost::beast::error_code& ec) {
      ec = {};
      block_ = std::make_unique<char[]>(static_cast<std::size_t>(std::min<std::uint64_t>(left_, block_bytes)));
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left_, block_bytes));
      if (wanted == 0) {
        ec = {};
        return boost::none;
      }
      const std::size_t read = body_.file.read(block_.get(), wanted, ec);
      if (ec) return boost::none;
      if (read == 0) {  // the file shrank since its size was taken
        ec = boost::beast::http::error::short_read;
        return boost::none;
      }
      left_ -= read;
      return {{{block_.get(), read}, left_ > 0}};
    }

   private:
    value_type& body_;
    std::uint64_t left_;
    std::unique_ptr<char[]> block_;
  };
};

}  // namespace lanteva::server
