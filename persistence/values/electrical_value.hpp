/*
 * Holds one amount behind a checked setter and gives its heirs comparison by that amount. A value
 * starts at zero and changes through `set_item`, which refuses what `valid_value` rejects. The
 * protected constructor and destructor leave it usable only as a base.
 */
#pragma once
// The common shape of the measured quantities: one amount that is never negative (nor NaN),
// ordered by its amount.
#include <cmath>
#include <compare>
#include <type_traits>

#include "platform/core/contract.hpp"

namespace ewf {

template <typename Amount>
class ELECTRICAL_VALUE {
  public:
    using amount_type = Amount;

    static bool valid_value(Amount value) {
        if constexpr (std::is_floating_point_v<Amount>) {
            // Infinity passes, so code that writes an amount as text must be ready for it.
            return !std::isnan(value) && value >= 0;
        } else {
            return value >= 0;
        }
    }

    Amount item() const { return item_; }
    void set_item(Amount value) {
        require(valid_value(value), "valid_value (v)");
        item_ = value;
    }

    friend bool operator==(const ELECTRICAL_VALUE& a, const ELECTRICAL_VALUE& b) {
        return a.item_ == b.item_;
    }
    friend bool operator<(const ELECTRICAL_VALUE& a, const ELECTRICAL_VALUE& b) { return a.item_ < b.item_; }
    friend bool operator>(const ELECTRICAL_VALUE& a, const ELECTRICAL_VALUE& b) { return b < a; }
    // Negating the reversed `<` is right only because NaN cannot be stored: with NaN, both `<=`
    // and `>=` would hold.
    friend bool operator<=(const ELECTRICAL_VALUE& a, const ELECTRICAL_VALUE& b) { return !(b < a); }
    friend bool operator>=(const ELECTRICAL_VALUE& a, const ELECTRICAL_VALUE& b) { return !(a < b); }

  protected:
    ELECTRICAL_VALUE() = default;
    ~ELECTRICAL_VALUE() = default;

  private:
    Amount item_{};
};

}  // namespace ewf
