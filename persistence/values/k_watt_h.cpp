#include "persistence/values/k_watt_h.hpp"

#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/real_text.hpp"

namespace ewf {

K_WATT_H K_WATT_H::make_from_real_64(double kilowatt_hours) {
    K_WATT_H value;
    value.set_item(kilowatt_hours);
    return value;
}

K_WATT_H K_WATT_H::make_random() {
    K_WATT_H value;
    value.set_item(PSEUDO_RANDOM_SEQUENCE().item());
    return value;
}

std::string K_WATT_H::out() const {
    std::string text = real_text_17g(item());
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
