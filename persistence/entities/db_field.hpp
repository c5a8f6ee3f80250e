/*
 * Describes a mapped column in a form that code can use without knowing the entity's class.
 * field_kind_of ties a C++ value type to its field_kind at compile time, and make() uses it so
 * that the setter, the captured value and the kind agree. call_setter() depends on that agreement:
 * it converts to the kind, and the setter then extracts the matching type. Calling it writes the
 * entity and leaves value_to_set() as it was.
 */
#pragma once
// One column of an entity: its name, the field's current value, and a setter bound to the
// entity that takes a value of the field's kind.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "base/loggable.hpp"
#include "persistence/entities/field_kind.hpp"
#include "persistence/values/field_value.hpp"

namespace ewf {

// Declared without a body, so make() with a setter whose argument type has no specialization below
// fails to compile. A new kind needs a specialization here and a case in converted().
template <typename T>
struct field_kind_of;
template <>
struct field_kind_of<std::int64_t> {
    static constexpr field_kind kind = field_kind::integer_64;
};
template <>
struct field_kind_of<std::int32_t> {
    static constexpr field_kind kind = field_kind::integer_32;
};
template <>
struct field_kind_of<std::string> {
    static constexpr field_kind kind = field_kind::text;
};
template <>
struct field_kind_of<WIDE_TEXT> {
    static constexpr field_kind kind = field_kind::wide_text;
};
template <>
struct field_kind_of<WATT> {
    static constexpr field_kind kind = field_kind::watt;
};
template <>
struct field_kind_of<VOLT> {
    static constexpr field_kind kind = field_kind::volt;
};
template <>
struct field_kind_of<AMPERE> {
    static constexpr field_kind kind = field_kind::ampere;
};
template <>
struct field_kind_of<K_WATT_H> {
    static constexpr field_kind kind = field_kind::k_watt_h;
};
template <>
struct field_kind_of<DATE_TIME> {
    static constexpr field_kind kind = field_kind::date_time;
};
template <>
struct field_kind_of<DATE> {
    static constexpr field_kind kind = field_kind::date;
};
template <>
struct field_kind_of<float> {
    static constexpr field_kind kind = field_kind::real_32;
};
template <>
struct field_kind_of<double> {
    static constexpr field_kind kind = field_kind::real_64;
};
template <>
struct field_kind_of<std::uint64_t> {
    static constexpr field_kind kind = field_kind::natural_64;
};
template <>
struct field_kind_of<RUT> {
    static constexpr field_kind kind = field_kind::rut;
};

class DB_FIELD : public LOGGABLE {
  public:
    using setter_type = std::function<void(FIELD_VALUE&&)>;

    DB_FIELD(std::string db_field_name, setter_type setter, FIELD_VALUE value_to_set,
             field_kind setter_argument_type, const void* owner = nullptr);

    // A column of `entity` whose setter is `setter` and whose current value is `current`.
    template <typename Entity, typename Argument>
    static DB_FIELD make(std::string name, Entity& entity, void (Entity::*setter)(Argument),
                         std::decay_t<Argument> current) {
        using value_type = std::decay_t<Argument>;
        // The setter keeps this raw pointer, so the entity must stay alive and at the same address
        // for as long as the setter may be called.
        Entity* target = &entity;
        // std::decay_t turns a setter argument such as const std::string& into std::string, which
        // is the type std::get extracts and field_kind_of looks up.
        return DB_FIELD(
            std::move(name),
            [target, setter](FIELD_VALUE&& value) {
                (target->*setter)(std::get<value_type>(std::move(value)));
            },
            FIELD_VALUE(std::move(current)), field_kind_of<value_type>::kind, target);
    }

    std::string class_for_logger() const override { return "DB_FIELD"; }

    const std::string& db_field_name() const { return db_field_name_; }
    // The same string as db_field_name(), so JSON members are matched by column name.
    const std::string& vorel_field_name() const { return db_field_name_; }
    const FIELD_VALUE& value_to_set() const { return value_to_set_; }
    field_kind setter_argument_type() const { return setter_argument_type_; }
    const setter_type& setter() const { return setter_; }

    // Converts the value to the setter's kind, then sets the field.
    void call_setter(const FIELD_VALUE& value) const;

    // Same column, kind, value and entity.
    bool is_same_as(const DB_FIELD& other) const;

  private:
    setter_type setter_;
    // Captured when the field is made; later changes to the entity do not show here.
    FIELD_VALUE value_to_set_;
    std::string db_field_name_;
    field_kind setter_argument_type_;
    // Serves only as an identity for is_same_as() and is not dereferenced; null when no owner was
    // given.
    const void* owner_;
};

}  // namespace ewf
