// The cursor list that the enumerate service walks its items with.
#include "reference/zem_linked_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/contract_expect.hpp"

namespace ewf {
namespace {

using TEXT_REF = std::shared_ptr<std::string>;
using TEXT_LIST = ZEM_LINKED_LIST<TEXT_REF>;

TEXT_REF text(const char* value) {
    return std::make_shared<std::string>(value);
}

// Reads the underlying vector, not the cursor, so checking the content leaves the list position as
// it was.
std::string joined(const TEXT_LIST& list) {
    std::string result;
    for (const TEXT_REF& element : *list.elements()) result += *element;
    return result;
}

// The list holds the same shared pointers as the fields a to d, so tests can tell identity from
// equal text. Extending does not move the cursor, which starts before the first element.
struct FIXTURE {
    TEXT_REF a = text("a"), b = text("b"), c = text("c"), d = text("d");
    TEXT_LIST list;
    FIXTURE() {
        for (const TEXT_REF& element : {a, b, c, d}) list.extend(element);
    }
};

// The index runs from 0, before the first element, to count plus 1, after the last. With four
// elements 5 is therefore a legal position without an item, and 6 is refused.
TEST(EnumerateLinkedListTest, CursorPositions) {
    FIXTURE f;
    EXPECT_EQ(f.list.count(), 4u);
    EXPECT_TRUE(f.list.before());
    EXPECT_EQ(f.list.index(), 0u);
    EXPECT_EQ(test::violated_tag([&] { f.list.item(); }), "not_off");
    f.list.start();
    EXPECT_EQ(f.list.item(), f.a);
    f.list.go_i_th(5);
    EXPECT_TRUE(f.list.after());
    EXPECT_EQ(test::violated_tag([&] { f.list.forth(); }), "not_after");
    EXPECT_EQ(test::violated_tag([&] { f.list.go_i_th(6); }), "valid_cursor_index");
    TEXT_LIST empty;
    // With no first element to stand on, starting an empty list goes straight to after.
    empty.start();
    EXPECT_TRUE(empty.after());
}

TEST(EnumerateLinkedListTest, SearchFindsByIdentityUnlessObjectsCompare) {
    FIXTURE f;
    // Equal in text to c but a different object, so the search succeeds only once objects are
    // compared by value.
    const TEXT_REF twin = text("c");
    f.list.start();
    f.list.search(twin);
    EXPECT_TRUE(f.list.after());
    f.list.compare_objects();
    f.list.start();
    f.list.search(twin);
    ASSERT_FALSE(f.list.after());
    EXPECT_EQ(f.list.item(), f.c);
    EXPECT_EQ(f.list.index(), 3u);
}

// The cursor keeps its number, not its element. The new index is the smaller of the old one and
// the new count plus 1: with index 4 and one element left, it becomes 2, which is after.
TEST(EnumerateLinkedListTest, RemoveAllFromRemovesFirstOccurrencesAndKeepsTheIndex) {
    struct row {
        const char* label;
        std::vector<int> others;  // positions in a b c d, 9 for an element not in the list
        std::size_t index_before;
        const char* remaining;
        std::size_t index_after;
    };
    const row rows[] = {
        {"nothing to remove", {}, 2, "abcd", 2},
        {"one after the cursor", {2}, 2, "abd", 2},
        {"twice in other, once in the list", {1, 1}, 3, "acd", 3},
        {"an element the list does not hold", {9}, 4, "abcd", 4},
        {"cursor before", {0, 1}, 0, "cd", 0},
        {"cursor after stays after", {2}, 5, "abd", 4},
        {"index beyond the shortened list goes after", {0, 1, 2}, 4, "d", 2},
    };
    for (const row& r : rows) {
        FIXTURE f;
        const TEXT_REF elements[] = {f.a, f.b, f.c, f.d};
        std::vector<TEXT_REF> others;
        // The 9 stands for a new object with the text "a". It must not remove the a of the list,
        // because comparison is by identity here.
        for (int i : r.others) others.push_back(i == 9 ? text("a") : elements[i]);
        f.list.go_i_th(r.index_before);
        f.list.remove_all_from(others);
        EXPECT_EQ(joined(f.list), r.remaining) << r.label;
        EXPECT_EQ(f.list.index(), r.index_after) << r.label;
    }
}

TEST(EnumerateLinkedListTest, ListsDuplicatedInTheListLoseOneOccurrencePerMention) {
    TEXT_REF a = text("a"), b = text("b");
    TEXT_LIST list;
    for (const TEXT_REF& element : {a, b, a, b, a}) list.extend(element);
    // Each mention removes the first match from the front: a b a b a loses its first a and first
    // b, leaving a b a.
    list.remove_all_from({a, b});
    EXPECT_EQ(joined(list), "aba");
    list.compare_objects();
    list.remove_all_from({text("a")});
    EXPECT_EQ(joined(list), "ba");
    // The argument is the very vector being shortened, so the removal must cope with it changing
    // underneath.
    list.remove_all_from(*list.elements());  // other is the list itself
    EXPECT_TRUE(list.is_empty());
}

TEST(EnumerateLinkedListTest, SharesTheElementsItWalks) {
    auto elements = std::make_shared<std::vector<TEXT_REF>>(std::vector<TEXT_REF>{text("x"), text("y")});
    // The list works on the given vector without copying it, so a removal is visible to its other
    // holders.
    TEXT_LIST list(elements);
    EXPECT_EQ(list.elements(), elements);
    list.start();
    list.remove();
    EXPECT_EQ(elements->size(), 1u);
    EXPECT_EQ(*list.item(), "y");  // the right neighbour
    list.remove();
    EXPECT_TRUE(list.after());
    EXPECT_EQ(test::violated_tag([&] { list.remove(); }), "prunable");
}

}  // namespace
}  // namespace ewf
