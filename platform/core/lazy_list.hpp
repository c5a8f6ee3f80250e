#pragma once
// A list that takes room only once it holds something: objects made by the hundred thousand
// (the readings of an import) carry several lists that nearly always stay empty.
#include <memory>
#include <vector>

namespace ewf {

template <typename T>
class LAZY_LIST {
  public:
    LAZY_LIST() = default;
    LAZY_LIST(const LAZY_LIST& other) : items_(copied(other)) {}
    LAZY_LIST& operator=(const LAZY_LIST& other) {
        if (this != &other) items_ = copied(other);
        return *this;
    }
    LAZY_LIST(LAZY_LIST&&) noexcept = default;
    LAZY_LIST& operator=(LAZY_LIST&&) noexcept = default;

    const std::vector<T>& items() const {
        static const std::vector<T> none;
        return items_ ? *items_ : none;
    }
    std::vector<T>& items() {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }
    void clear() { items_.reset(); }

  private:
    static std::unique_ptr<std::vector<T>> copied(const LAZY_LIST& other) {
        return other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr;
    }

    std::unique_ptr<std::vector<T>> items_;
};

}  // namespace ewf
