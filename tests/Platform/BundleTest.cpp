/*
 * Tests ns::Bundle against a scratch folder laid out by the fixture. The tests cover: atPath
 * accepting only an existing directory, resource lookup by name and type, refusal of names that
 * lead outside the folder, the fallbacks of localizedString, how a malformed strings table is
 * reported, and finding a bundle from a code address.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/ns/Bundle.h"
#include "support/ProcessScratchFolder.h"

namespace fs = std::filesystem;
using ns::Bundle;

namespace {

// Creates the missing parent folders first. Binary mode writes the text byte for byte.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle folder with a sibling file outside it, removed after the test.
class BundleFolder : public testing::Test {
  protected:
    // secret.txt sits beside the bundle, not inside it, so any lookup that reaches it has left the
    // folder.
    void SetUp() override {
        root_ = qv_test::ProcessScratchFolder::makeFolder("bundle");
        folder_ = root_ / "Test.bundle";
        writeFile(folder_ / "Localizable.strings", "\"routing_meters_short\" = \"m\";");
        writeFile(folder_ / "Units.strings", "\"feet\" = \"ft\";");
        // This table has a key and '=', but no value.
        writeFile(folder_ / "Broken.strings", "\"a\" = ");
        writeFile(folder_ / "compass_active.png", "png");
        writeFile(folder_ / "images" / "arrow.png", "png");
        writeFile(folder_ / "Inner.bundle" / "x.txt", "x");
        writeFile(root_ / "secret.txt", "outside");
    }
    // Removes the whole scratch root, including the file outside the bundle.
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path folder_;
};

}  // namespace

TEST_F(BundleFolder, AtPathNeedsAnExistingDirectory) {
    EXPECT_NE(Bundle::atPath(folder_.string()), nullptr);
    EXPECT_EQ(Bundle::atPath((folder_ / "compass_active.png").string()), nullptr);
    EXPECT_EQ(Bundle::atPath((root_ / "missing").string()), nullptr);
    EXPECT_EQ(Bundle::atPath(""), nullptr);
}

TEST_F(BundleFolder, FindsResourcesByNameAndType) {
    auto bundle = Bundle::atPath(folder_.string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->pathForResource("compass_active", "png"),
              (folder_ / "compass_active.png").string());
    // The type may carry a leading dot. An empty type takes the name as the whole file name.
    EXPECT_EQ(bundle->pathForResource("compass_active", ".png"),
              (folder_ / "compass_active.png").string());
    EXPECT_EQ(bundle->pathForResource("compass_active.png", ""),
              (folder_ / "compass_active.png").string());
    EXPECT_EQ(bundle->pathForResource("images/arrow", "png"),
              (folder_ / "images/arrow.png").string());
    // A folder is a resource too: a bundle inside a bundle.
    auto inner = bundle->pathForResource("Inner", "bundle");
    ASSERT_TRUE(inner);
    EXPECT_NE(Bundle::atPath(*inner), nullptr);
    EXPECT_EQ(bundle->pathForResource("compass_inactive", "png"), std::nullopt);
}

TEST_F(BundleFolder, PathsLeavingTheFolderFindNothing) {
    auto bundle = Bundle::atPath(folder_.string());
    ASSERT_TRUE(bundle);
    // Each case either climbs out of the folder, gives an absolute path, hides ".." in the type,
    // is empty, or has a NUL after a real name. The NUL case is 16 characters long, so the whole
    // string must count, not just the prefix that names compass_active.png.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"../secret", "txt"},
             {"images/../../secret", "txt"},
             {(root_ / "secret").string(), "txt"},
             {"secret", "./../txt"},
             {"..", ""},
             {"", ""},
             {std::string("compass_active\0x", 16), "png"}}) {
        // Streams the failing pair into the message.
        EXPECT_EQ(bundle->pathForResource(name, type), std::nullopt) << name << " / " << type;
    }
    // A table name that leaves the folder behaves like a missing table, so the key comes back.
    EXPECT_EQ(bundle->localizedString("a", "", "../secret"), "a");
}

TEST_F(BundleFolder, LocalizedStringFallsBackToValueThenKey) {
    auto bundle = Bundle::atPath(folder_.string());
    ASSERT_TRUE(bundle);
    // Without a table name, the key is found in Localizable.strings.
    EXPECT_EQ(bundle->localizedString("routing_meters_short"), "m");
    EXPECT_EQ(bundle->localizedString("routing_meters_short", "", "Localizable"), "m");
    EXPECT_EQ(bundle->localizedString("feet", "", "Units"), "ft");
    EXPECT_EQ(bundle->localizedString("missing_key"), "missing_key");
    EXPECT_EQ(bundle->localizedString("missing_key", "fallback"), "fallback");
    // An unknown table falls back to the key itself.
    EXPECT_EQ(bundle->localizedString("feet", "", "NoSuchTable"), "feet");
}

TEST_F(BundleFolder, MalformedTableCountsAsMissingAndSaysWhy) {
    auto bundle = Bundle::atPath(folder_.string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizedString("a", "", "Broken"), "a");
    ns::StringsTable::Error error;
    // The same malformed table that made localizedString return the key yields a null table here
    // and fills in the error.
    EXPECT_EQ(bundle->stringsTable("Broken", &error), nullptr);
    EXPECT_NE(error.message.find("value"), std::string::npos) << error.description();
    EXPECT_NE(bundle->stringsTable("Units"), nullptr);
}

// The bundle is the folder of the file holding the given address. A Platform function leads to
// libQuorvelPlatform.so; a static in the test program leads to the program's folder, which is also
// the main bundle's. A null address gives no bundle.
TEST(Bundle, ForLibraryContainingFindsTheFolderOfTheLibraryFile) {
    auto platform = Bundle::forLibraryContaining(reinterpret_cast<const void*>(&Bundle::atPath));
    ASSERT_TRUE(platform);
    EXPECT_TRUE(fs::exists(fs::path(platform->bundlePath()) / "libQuorvelPlatform.so"))
        << platform->bundlePath();

    // Static, so its address lies inside the test program's own image.
    static const int anchorInTheTestProgram = 0;
    auto program = Bundle::forLibraryContaining(&anchorInTheTestProgram);
    ASSERT_TRUE(program);
    EXPECT_TRUE(fs::exists(fs::path(program->bundlePath()) / "QuorvelPlatformTests"))
        << program->bundlePath();
    EXPECT_TRUE(fs::equivalent(Bundle::mainBundle()->bundlePath(), program->bundlePath()));

    EXPECT_EQ(Bundle::forLibraryContaining(nullptr), nullptr);
}
