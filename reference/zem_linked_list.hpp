#pragma once
// A list with an internal cursor over shared elements: positions 1 to count, index 0 before
// the first element and count + 1 after the last. It can walk a list that a service holds
// (its `items`) without copying it. Elements compare by identity unless object comparison is
// on; for shared pointers identity is the pointer, object equality the pointees' equality.
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/contract.hpp"

namespace ewf {

template <typename T>
class ZEM_LINKED_LIST {
  public:
    using container = std::vector<T>;

    ZEM_LINKED_LIST() : elements_(std::make_shared<container>()) {}
    explicit ZEM_LINKED_LIST(std::shared_ptr<container> elements) : elements_(std::move(elements)) {
        require(elements_ != nullptr, "attached elements");
    }

    const std::shared_ptr<container>& elements() const { return elements_; }

    bool object_comparison() const { return object_comparison_; }
    void compare_objects() { object_comparison_ = true; }
    void compare_references() { object_comparison_ = false; }

    std::size_t count() const { return elements_->size(); }
    bool is_empty() const { return elements_->empty(); }
    std::size_t index() const { return index_; }
    bool before() const { return index_ == 0; }
    bool after() const { return index_ == count() + 1; }
    bool off() const { return before() || after(); }

    const T& item() const {
        require(!off(), "not_off");
        return (*elements_)[index_ - 1];
    }

    // On an empty list the cursor goes after.
    void start() { index_ = 1; }
    void forth() {
        require(!after(), "not_after");
        ++index_;
    }
    void go_i_th(std::size_t i) {
        require(i <= count() + 1, "valid_cursor_index");
        index_ = i;
    }

    void extend(T v) { elements_->push_back(std::move(v)); }

    // Removes the element under the cursor, which then stands on its right neighbour, or
    // after when there is none.
    void remove() {
        require(!off(), "prunable");
        elements_->erase(elements_->begin() + static_cast<std::ptrdiff_t>(index_ - 1));
    }

    bool same(const T& a, const T& b) const { return object_comparison_ ? objects_equal(a, b) : a == b; }

    bool has(const T& v) const {
        for (const T& element : *elements_) {
            if (same(element, v)) return true;
        }
        return false;
    }

    // From the cursor on (from the first element when before), to the first element equal
    // to `v`, or after.
    void search(const T& v) {
        if (before()) forth();
        while (!after() && !same(item(), v)) forth();
    }

    // Removes the first occurrence of each element of `other`, in other's order; the cursor
    // keeps its index, or goes after when the shortened list no longer reaches it.
    void remove_all_from(const container& other) {
        const std::size_t old_index = index_;
        const container targets = other;  // `other` may be this very list
        for (const T& x : targets) {
            start();
            search(x);
            if (!after()) remove();
        }
        index_ = old_index <= count() + 1 ? old_index : count() + 1;
        ensure(old_index > count() + 1 || index_ == old_index, "cursor_not_moved");
    }

  private:
    template <typename U>
    struct is_shared_pointer : std::false_type {};
    template <typename U>
    struct is_shared_pointer<std::shared_ptr<U>> : std::true_type {};

    static bool objects_equal(const T& a, const T& b) {
        if constexpr (is_shared_pointer<T>::value) {
            if constexpr (std::equality_comparable<typename T::element_type>) {
                if (a && b) return *a == *b;
            }
            return a == b;
        } else {
            return a == b;
        }
    }

    std::shared_ptr<container> elements_;
    std::size_t index_ = 0;
    bool object_comparison_ = false;
};

}  // namespace ewf
