/*
 * Checks the atomic writer and the whole-file reader against a real scratch folder. The tests
 * write through the library, then read back the bytes with a plain stream and list the folder, so
 * that a leftover temporary shows up as an extra name. Failures are provoked with missing folders,
 * folders in a file's place and a pipe, and are judged by the error text and by what remains on
 * disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/file/AtomicFile.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using rs::FileResult;

namespace {

// A file that cannot be opened also gives an empty string, so an empty result alone does not prove
// that the file exists.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before being compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, WritesANewFileAndLeavesNoTemporaryBehind) {
    rs::test::ScratchDir dir;
    // The length is passed explicitly because the text holds a zero byte, at which a plain C
    // string would end: 5 + 1 + 4 + 1 = 11.
    const std::string bytes("level\0data\n", 11);
    const FileResult r = rs::WriteFileAtomically(dir / "3.txt", bytes);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(Slurp(dir / "3.txt"), bytes);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"3.txt"});
}

TEST(AtomicFile, ReplacesTheOldContentWhole) {
    rs::test::ScratchDir dir;
    ASSERT_TRUE(rs::WriteFileAtomically(dir / "a.json", std::string(10000, 'x')));
    // The second content is far shorter than the first, so any tail of the old bytes would show.
    ASSERT_TRUE(rs::WriteFileAtomically(dir / "a.json", std::string_view("short")));
    EXPECT_EQ(Slurp(dir / "a.json"), "short");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.json"});
}

TEST(AtomicFile, FailuresNameTheFileAndKeepTheOldOne) {
    rs::test::ScratchDir dir;
    // The folder does not exist: nothing is made.
    const FileResult missing = rs::WriteFileAtomically(dir / "no" / "such" / "f.txt", std::string_view("x"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.errorNumber, ENOENT);
    // The message has to carry the full path, not just the file's name.
    EXPECT_NE(missing.error.find((dir / "no" / "such" / "f.txt").string()), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("cannot write"), std::string::npos) << missing.error;
    EXPECT_FALSE(fs::exists(dir / "no"));

    // The target is a folder: it is left as it is and no temporary stays.
    fs::create_directories(dir / "busy" / "inside");
    const FileResult folder = rs::WriteFileAtomically(dir / "busy", std::string_view("x"));
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.error.find("busy"), std::string::npos) << folder.error;
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"busy"});
}

TEST(AtomicFile, RenameFailureRemovesTheTemporary) {
    rs::test::ScratchDir dir;
    // A rename over a non-empty folder fails after the bytes are already on disk.
    fs::create_directories(dir / "t" / "x");
    // The path goes through t and back, so it names the folder itself under another spelling. Both
    // the scratch folder and t are listed afterwards, so a leftover in either one fails the test.
    const FileResult r = rs::WriteFileAtomically(dir / "t" / ".." / "t", std::string_view("bytes"));
    EXPECT_FALSE(r);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"t"});
    EXPECT_EQ(Names(dir / "t"), std::vector<std::string>{"x"});
}

TEST(AtomicFile, HonoursThePermissionsAskedFor) {
    rs::test::ScratchDir dir;
    ASSERT_TRUE(rs::WriteFileAtomically(dir / "key", std::string_view("secret"), {.permissions = 0600}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "key").c_str(), &st), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, WritersAtTheSameTimeNeverMixTheirBytes) {
    rs::test::ScratchDir dir;
    const fs::path target = dir / "shared.bin";
    std::vector<std::thread> writers;
    std::vector<bool> ok(8, false);
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&, i] {
            // Each writer uses one letter of its own, a to h, so a mixed file would hold more than
            // one letter.
            const std::string bytes(50000, static_cast<char>('a' + i));
            bool all = true;
            // The write stands before the && so that all five run even after one has failed.
            for (int k = 0; k < 5; ++k) all = rs::WriteFileAtomically(target, bytes).ok && all;
            ok[static_cast<std::size_t>(i)] = all;
        });
    for (auto& w : writers) w.join();
    for (bool b : ok) EXPECT_TRUE(b);
    const std::string last = Slurp(target);
    ASSERT_EQ(last.size(), 50000u);
    // Any writer may finish last, so the content is checked against its own first byte. The size
    // assertion above makes sure there is one.
    EXPECT_EQ(last, std::string(50000, last[0]));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"shared.bin"});
}

TEST(AtomicFile, ReadsWholeFilesAndSaysWhyItCannot) {
    rs::test::ScratchDir dir;
    const std::string bytes(200000, '\0');
    ASSERT_TRUE(rs::WriteFileAtomically(dir / "big", bytes));
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(rs::ReadWholeFile(dir / "big", got));
    EXPECT_EQ(got.size(), bytes.size());

    // Filled beforehand to show that a failed read clears the output instead of leaving old text
    // in it.
    std::string text = "stale";
    const FileResult missing = rs::ReadWholeFile(dir / "none.txt", text);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(missing.error, (dir / "none.txt").string() + ": does not exist (No such file or directory)");

    const FileResult folder = rs::ReadWholeFile(dir.Path(), text);
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.error.find("is not a regular file"), std::string::npos) << folder.error;

    // A pipe in a file's place is refused at once; nobody will ever write into it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const FileResult pipe = rs::ReadWholeFile(dir / "pipe", text);
    EXPECT_FALSE(pipe);
    EXPECT_NE(pipe.error.find("is not a regular file"), std::string::npos) << pipe.error;

    // Longer than the size first seen, shorter, and empty: always the whole file.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{4097}, std::size_t{0}}) {
        // The same text is reused in each round, so going from 4097 bytes to none also checks that
        // old content is dropped.
        const std::string content(size, 'x');
        ASSERT_TRUE(rs::WriteFileAtomically(dir / "sized", content));
        ASSERT_TRUE(rs::ReadWholeFile(dir / "sized", text));
        EXPECT_EQ(text, content);
    }
}

}  // namespace
