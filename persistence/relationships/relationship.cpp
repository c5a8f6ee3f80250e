/*
 * Derives column and alias names from a link's two entity types, and compares and prints links.
 * Foreign keys follow the class name while join aliases follow the table name, so the two must not
 * be swapped when a table is named differently from its class. The names are read through the type
 * pointers, which are null until set_types has run.
 */
#include "persistence/relationships/relationship.hpp"

#include "persistence/relationships/identifiable.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/type_descriptor.hpp"

namespace ewf {

std::string RELATIONSHIP::class_for_logger() const {
    return generic_type_name(kind_name(), {primary_type_->class_name(), secondary_type_->class_name()});
}

// Leaves the entity types alone, since they are set before creation; only the error state and the
// flags start afresh.
void RELATIONSHIP::default_create() {
    default_create_fallible();
    secondary_required_ = false;
    loadable_from_resultset_ = false;
}

void RELATIONSHIP::set_loadable_from_resultset(bool value) {
    loadable_from_resultset_ = value;
    ensure(loadable_from_resultset_ == value, "loadable_from_resultset = v");
}

// Foreign keys follow the class name, never the table name ("zem_event_id").
std::string RELATIONSHIP::primary_foreign_key() const {
    // A class whose lowercase name is "branch" gives "branch_id".
    return primary_type_->class_name_lowercase() + "_id";
}
std::string RELATIONSHIP::secondary_foreign_key() const {
    return secondary_type_->class_name_lowercase() + "_id";
}

// The alias follows the table name ("event_join").
std::string RELATIONSHIP::secondary_join_alias() const {
    return secondary_type_->table_name() + "_join";
}

std::string RELATIONSHIP::secondary_join_as_field_name(std::string_view column) const {
    // Column "name" of table "event" becomes "event_join_name", which keeps it apart from a "name"
    // column of the primary.
    return secondary_join_alias() + "_" + std::string(column);
}

bool RELATIONSHIP::is_types_equal(const RELATIONSHIP& other) const {
    // Entity types are compared by address, so two descriptors of the same type would count as
    // different.
    if (kind_name() != other.kind_name() || primary_type_ != other.primary_type_ ||
        secondary_type_ != other.secondary_type_) {
        return false;
    }
    auto mine = dynamic_cast<const IDENTIFIABLE*>(this);
    auto theirs = dynamic_cast<const IDENTIFIABLE*>(&other);
    // Two roles between the same types differ by identifier alone; the foreign keys are not
    // compared. Links without a role are equal once kind and types match.
    if (mine != nullptr && theirs != nullptr) return mine->identifier() == theirs->identifier();
    return true;
}

std::string RELATIONSHIP::out() const {
    std::string text = std::string(primary_type_->class_name()) + "->" +
                       std::string(secondary_type_->class_name()) + " FALLIBLE:" + FALLIBLE::out();
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
