// What every page method opens first: the connection string of the
// application value "connstr" (kept in Conni, as the pages always have),
// the database it names, and the host objects of the request.
//
//   void setup::zcls() {
//     frame::Page page = frame::open_page(*this);
//     const TeacherListRequest request = read_teacher_list_request(page.request);
//     ...
//   }
#pragma once

#include "frame/setup.h"
#include "platform/db/database.h"

#include <memory>

namespace lanteva::frame {

struct Page {
  std::shared_ptr<db::Database> database;
  host::Request& request;
  host::Response& response;
  host::SessionState& session;
  host::Application& application;
  host::ServerUtility& server;
};

Page open_page(setup& component);

// The database alone, for a member that needs no more of the page: the
// connection string read into Conni, as open_page does.
std::shared_ptr<db::Database> open_database(setup& component);

}  // namespace lanteva::frame
