/*
 * Builds small fake proc trees under the temporary directory and checks that PROC_REQUIREMENTS
 * either reports no problem or names the first path it cannot read, with the reason.
 */
#include "platform/file/proc_requirements.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace ewf {
namespace {

namespace fs = std::filesystem;

const std::string needed = "): the import folder's real path and the resident size need it";

// The system's /proc serves; a root that is missing, or that has the descriptor links but no
// usable statm, is named with the first thing that cannot be read.
TEST(ProcRequirementsTest, AProcWithoutTheDescriptorLinksOrTheResidentSizeIsAProblem) {
    const fs::path root = fs::temp_directory_path() / ("ewf-proc-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, because
    // create_directory_symlink throws if the link already exists.
    fs::remove_all(root);
    const fs::path no_statm = root / "no-statm";
    const fs::path empty_statm = root / "empty-statm";
    for (const fs::path& made : {no_statm, empty_statm}) {
        fs::create_directories(made / "self");
        // The link leads to the real descriptor directory, so the fd check passes and only statm
        // can fail.
        fs::create_directory_symlink("/proc/self/fd", made / "self" / "fd");
    }
    // Opening the stream creates a statm of zero bytes: it exists and can be opened, unlike the
    // absent one in no_statm, but gives nothing to read.
    std::ofstream(empty_statm / "self" / "statm").flush();
    const std::string missing = (root / "missing").string();
    const struct {
        std::string root;
        std::optional<std::string> problem;
    } cases[] = {
        {"/proc", std::nullopt},
        {missing, missing + " cannot be read (" + missing + "/self/fd: No such file or directory" + needed},
        {no_statm.string(), no_statm.string() + " cannot be read (" + no_statm.string() +
                                "/self/statm: No such file or directory" + needed},
        {empty_statm.string(), empty_statm.string() + " cannot be read (" + empty_statm.string() +
                                   "/self/statm: it is empty" + needed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(PROC_REQUIREMENTS(c.root).problem(), c.problem);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace ewf
