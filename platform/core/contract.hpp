#pragma once
// Contracts are behaviour: a violated precondition, postcondition, invariant or check
// raises CONTRACT_VIOLATION named by its tag. Only the service loop's rescue catches it.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/code_location.hpp"

namespace ewf {

enum class contract_kind { precondition, postcondition, invariant, check };

std::string_view contract_kind_name(contract_kind kind);

// what() is the trace a client may see: the kind, the tag and the routine ("in" its class and
// name). Where the contract is written in the sources is for the operator only (`where`).
class CONTRACT_VIOLATION : public std::logic_error {
  public:
    CONTRACT_VIOLATION(contract_kind kind, std::string tag, const code_location& where);
    contract_kind kind() const { return kind_; }
    const std::string& tag() const { return tag_; }
    const code_location& where() const { return where_; }

  private:
    contract_kind kind_;
    std::string tag_;
    code_location where_;
};

[[noreturn]] void contract_failed(contract_kind kind, std::string_view tag, const code_location& where);

namespace contract_detail {
// While one contract is being evaluated, the contracts of the routines it calls are not.
bool& evaluating();

class evaluation_scope {
  public:
    evaluation_scope() : outer_(evaluating()) { evaluating() = true; }
    ~evaluation_scope() { evaluating() = outer_; }
    evaluation_scope(const evaluation_scope&) = delete;
    evaluation_scope& operator=(const evaluation_scope&) = delete;

  private:
    bool outer_;
};

template <typename Condition>
inline void assert_contract(contract_kind kind, Condition&& condition, std::string_view tag,
                            const code_location& where) {
    if (evaluating()) return;
    bool holds;
    if constexpr (std::is_invocable_r_v<bool, Condition>) {
        evaluation_scope scope;
        holds = condition();
    } else {
        holds = static_cast<bool>(condition);
    }
    if (!holds) contract_failed(kind, tag, where);
}
}  // namespace contract_detail

// The condition is a bool or, when it calls routines with contracts of their own, a callable
// returning bool (then those inner contracts are not evaluated).
template <typename Condition>
inline void require(Condition&& condition, std::string_view tag,
                    const code_location& where = code_location::current()) {
    contract_detail::assert_contract(contract_kind::precondition, std::forward<Condition>(condition), tag,
                                     where);
}

template <typename Condition>
inline void ensure(Condition&& condition, std::string_view tag,
                   const code_location& where = code_location::current()) {
    contract_detail::assert_contract(contract_kind::postcondition, std::forward<Condition>(condition), tag,
                                     where);
}

template <typename Condition>
inline void invariant(Condition&& condition, std::string_view tag,
                      const code_location& where = code_location::current()) {
    contract_detail::assert_contract(contract_kind::invariant, std::forward<Condition>(condition), tag,
                                     where);
}

template <typename Condition>
inline void check(Condition&& condition, std::string_view tag,
                  const code_location& where = code_location::current()) {
    contract_detail::assert_contract(contract_kind::check, std::forward<Condition>(condition), tag, where);
}

}  // namespace ewf
