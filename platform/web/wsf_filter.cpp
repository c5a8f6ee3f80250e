/*
 * Keeps a singly linked chain in which each filter shares ownership of its successor, and runs the
 * successor only when asked to.
 */
#include "platform/web/wsf_filter.hpp"

#include <utility>

#include "platform/core/contract.hpp"

namespace ewf {

void WSF_FILTER::set_next(std::shared_ptr<WSF_FILTER> filter) {
    require(filter.get() != this, "not_self");
    next_ = std::move(filter);
}

void WSF_FILTER::append(std::shared_ptr<WSF_FILTER> filter) {
    require(filter != nullptr, "filter_attached");
    WSF_FILTER* last = this;
    // A filter met twice would make the chain loop forever.
    require(last != filter.get(), "not_in_chain");
    while (last->next_ != nullptr) {
        last = last->next_.get();
        require(last != filter.get(), "not_in_chain");
    }
    last->next_ = std::move(filter);
}

void WSF_FILTER::execute_next(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // At the end of the chain nothing happens, and the response stays as the filters before left
    // it.
    if (next_ != nullptr) next_->execute(request, response);
}

}  // namespace ewf
