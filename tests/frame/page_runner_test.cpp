/*
 * Checks how run_page walks a list of method names. A redirect ends the run early and is reported
 * in the outcome, while a VbError travels on to the caller. Both tests then inspect the context
 * they passed in, since run_page leaves its effects there.
 */
#include "frame/page_runner.h"
#include "support/deadline.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lanteva {
namespace {

using test_support::make_test_context;
using test_support::PageRequest;

TEST(RunPage, CallsTheMethodsInOrderUntilTheResponseEnds) {
  PageRequest request;
  request.server_name = "localhost";
  auto context = make_test_context("sqlite:unused.db", request);

  // The last name raises VbError when it is run, as the next test shows, so returning normally
  // proves the run stopped before it.
  const PageOutcome outcome = run_page(context, {"about", "my_index", "nosuch"});

  EXPECT_TRUE(outcome.ended_early);
  EXPECT_TRUE(outcome.ended_by_redirect);
  EXPECT_EQ(context->response->redirect_address(), "/vemo.asp");
  EXPECT_EQ(context->session->get("myurl"), Variant(""));  // about ran first
}

TEST(RunPage, PassesOtherErrorsOnAndStillGivesUpTheApplicationLock) {
  auto context = make_test_context("sqlite:unused.db");
  context->application->Lock();  // as a page that fails while holding it

  EXPECT_THROW(run_page(context, {"nosuch"}), VbError);

  EXPECT_TRUE(test_support::finishes_within(std::chrono::seconds(5), [application = context->application] {
    application->Lock();
    application->UnLock();
  }));
}

}  // namespace
}  // namespace lanteva
