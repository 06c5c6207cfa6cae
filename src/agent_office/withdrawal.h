// The agent's withdrawal: filing a request, which takes the amount off the
// balance, and confirming that a remitted request's money has arrived,
// which deletes it. An agent has one request at most.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lanteva::agent_office {

struct WithdrawalForm {
  std::string amount;  // "tianye", trimmed
  std::string bank;    // "kaihuhang", trimmed
  std::string account; // "zhanghao", trimmed
};

// The cash paid for an amount at the agents' rate in tenths: the whole
// part of amount × (rate ÷ 10). Nothing when the rate is not a number.
std::optional<std::int32_t> cash_for(std::int32_t amount, const Variant& rate);

// Files the agent's request in one transaction: refused while one exists,
// and unless the balance stays above nothing after the cut. Returns the
// alert it answers with, "" when filed or when the amount is no whole
// number of yuan.
std::string file_withdrawal(db::Database& database, std::int32_t agent, const WithdrawalForm& form,
                            const Variant& rate);

// Deletes the agent's request of this id once it is remitted; a pending
// one stays, since its money is already off the balance.
void confirm_receipt(db::Database& database, std::int32_t agent, std::string_view request_id);

// The agent's request, if it has one.
std::optional<db::RecordSet> withdrawal_of(db::Database& database, std::int32_t agent);

}  // namespace lanteva::agent_office
