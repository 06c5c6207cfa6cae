// Site-wide values shared by every request, with the language's Lock/UnLock
// around read-modify-write sequences. Keys compared without regard to case.
#pragma once

#include "platform/variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::host {

class Application : public Object {
 public:
  virtual Variant get(std::string_view key) const = 0;
  virtual void set(std::string_view key, Variant value) = 0;
  // Lock holds every other request's Lock until UnLock (re-entrant within
  // one request's thread).
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  // The host, when a page ends: a Lock the page left held is given up, so
  // one failed page cannot stop the site.
  virtual void release_page_lock() = 0;
  virtual std::vector<std::string> Contents() const = 0;  // the keys
  virtual void Remove(std::string_view key) = 0;
  virtual void RemoveAll() = 0;
};

std::shared_ptr<Application> make_memory_application();

}  // namespace lanteva::host
