#include "platform/file/regular_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace ewf {
namespace {

namespace fs = std::filesystem;
using outcome = REGULAR_FILE::outcome;

// A folder to read from, a folder outside it and a sibling whose name starts with the folder's,
// each holding "x.csv" with its own content; "linked" inside is a link to the outside folder,
// "inside.csv" a link to a file inside, "hard.csv" a second name of the outside file.
class RegularFileTest : public ::testing::Test {
  protected:
    RegularFileTest()
        : root_(fs::temp_directory_path() / ("ewf-regular-file-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(folder() / "sub");
        fs::create_directories(outside());
        fs::create_directories(sibling());
        write(folder() / "x.csv", "inside");
        write(folder() / "sub" / "x.csv", "inside sub");
        write(outside() / "x.csv", "outside");
        write(sibling() / "x.csv", "sibling");
        write(root_ / "x.csv", "above");
        fs::create_directory_symlink(outside(), folder() / "linked");
        fs::create_symlink(folder() / "x.csv", folder() / "inside.csv");
        fs::create_symlink(outside() / "x.csv", folder() / "outside.csv");
        fs::create_hard_link(outside() / "x.csv", folder() / "hard.csv");
    }
    ~RegularFileTest() override { fs::remove_all(root_); }

    fs::path folder() const { return root_ / "import"; }
    fs::path outside() const { return root_ / "elsewhere"; }
    fs::path sibling() const { return root_ / "import2"; }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    REGULAR_FILE read(const std::string& path) const {
        return REGULAR_FILE(folder().string(), path, 1 << 20);
    }

    fs::path root_;
};

TEST_F(RegularFileTest, WhatIsOpenedDecidesInsideOrOutsideWhateverTheSpelling) {
    const std::string in = folder().string();
    const std::string out = outside().filename().string();
    const struct {
        std::string path;
        outcome expected;
        std::string text;
    } cases[] = {
        {"x.csv", outcome::read, "inside"},
        {in + "/x.csv", outcome::read, "inside"},
        {"sub/../x.csv", outcome::read, "inside"},
        {"sub/./x.csv", outcome::read, "inside sub"},
        {"inside.csv", outcome::read, "inside"},
        {in + "/linked/../x.csv", outcome::outside, ""},  // ".." taken from where the link leads
        {"linked/x.csv", outcome::outside, ""},
        {in + "/linked/x.csv", outcome::outside, ""},
        {"outside.csv", outcome::outside, ""},
        {"../" + out + "/x.csv", outcome::outside, ""},
        {outside().string() + "/x.csv", outcome::outside, ""},
        {"/etc/passwd", outcome::outside, ""},
        {"../import2/x.csv", outcome::outside, ""},
        {"hard.csv", outcome::hard_linked, ""},  // the same file as the outside one
        // A name that does not exist ends the path, whatever follows it.
        {"nope/../linked/x.csv", outcome::missing, ""},
        {"nope/again/../../linked/x.csv", outcome::missing, ""},
        {in + "/nope/../linked/x.csv", outcome::missing, ""},
        {in + "/nope/again/../../linked/x.csv", outcome::missing, ""},
        {"x.csv/../linked/x.csv", outcome::missing, ""},  // a file is no folder
        {"missing.csv", outcome::missing, ""},
        {"sub/missing.csv", outcome::missing, ""},
        {in + "/sub/missing/x.csv", outcome::missing, ""},
        // Missing where the existing part lies outside: nothing is told of what exists outside.
        {"/etc/no-such-file", outcome::outside, ""},
        {"../" + out + "/nope.csv", outcome::outside, ""},
        {"linked/nope.csv", outcome::outside, ""},
        {in + "/linked/nope/x.csv", outcome::outside, ""},
        {"../import2/nope.csv", outcome::outside, ""},  // "import2" is no folder under "import"
        {"", outcome::missing, ""},
        {".", outcome::not_regular, ""},
        {"sub", outcome::not_regular, ""},
        {std::string(300, 'n') + ".csv", outcome::too_long, ""},
        {std::string("x.csv\0/../../etc/passwd", 23), outcome::unreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const REGULAR_FILE file = read(c.path);
        EXPECT_EQ(file.result(), c.expected) << file.reason();
        EXPECT_EQ(file.text(), c.text);
    }
}

TEST_F(RegularFileTest, TheFolderMayBeALinkAndItsFilesAreReadThroughIt) {
    fs::create_directory_symlink(folder(), root_ / "folder-link");
    const REGULAR_FILE file((root_ / "folder-link").string(), "x.csv", 1 << 20);
    EXPECT_TRUE(file.is_read()) << file.reason();
    EXPECT_EQ(file.text(), "inside");
    EXPECT_EQ(REGULAR_FILE((root_ / "folder-link").string(), "linked/x.csv", 1 << 20).result(),
              outcome::outside);
}

TEST_F(RegularFileTest, FifosDevicesAndLargeFilesAreRefusedUnread) {
    ASSERT_EQ(::mkfifo((folder() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(read("fifo").result(), outcome::not_regular);  // would block if opened for reading
    EXPECT_EQ(REGULAR_FILE("/dev", "zero", 1 << 20).result(), outcome::not_regular);
    EXPECT_EQ(REGULAR_FILE(folder().string(), "x.csv", 5).result(), outcome::too_large);
    EXPECT_EQ(REGULAR_FILE((root_ / "none").string(), "x.csv", 5).result(), outcome::unreadable);
}

// A folder inside swapped again and again with a link to the folder outside: the spelling stays
// inside, and whichever of the two the system opens, the outside file is never read.
TEST_F(RegularFileTest, AFolderSwappedForALinkToOutsideNeverLeadsOutside) {
    fs::create_directory_symlink(outside(), folder() / "swap");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string a = (folder() / "sub").string();
        const std::string b = (folder() / "swap").string();
        while (!done) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
    for (int i = 0; i < 3000; ++i) {
        const REGULAR_FILE file = read("sub/x.csv");
        if (file.is_read()) {
            ASSERT_EQ(file.text(), "inside sub");
        } else {
            ASSERT_EQ(file.result(), outcome::outside);
        }
    }
    done = true;
    swapper.join();
}

}  // namespace
}  // namespace ewf
