// Tests of the trash: the layout file managers read (files/ and info/*.trashinfo), name
// collisions, top-folder trashes of other file systems and gathering one removal per file
// system.
#include "platform/Trash.h"
#include "platform/TrashGathering.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A missing or unreadable folder yields an empty set, because the error-code overload makes the
// iterator end instead of throwing.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// The Path= line of a .trashinfo file.
std::string InfoPathLine(const fs::path& info) {
    std::smatch match;
    const std::string text = ReadFile(info);
    // The newlines on both sides make only a whole Path= line match. Without such a line the
    // result is empty.
    return std::regex_search(text, match, std::regex("\nPath=([^\n]*)\n")) ? match[1].str() : "";
}

// Serialises the tests that use the trash of /dev/shm: ctest runs test processes side by side.
class ShmTrashLock {
  public:
    // O_CREAT lets the first process make the lock file, and LOCK_EX blocks until no other process
    // holds the lock. If the open fails, the tests run without it.
    ShmTrashLock()
        : Fd(::open("/dev/shm/corvane-trash-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (Fd >= 0)
            ::flock(Fd, LOCK_EX);
    }
    // Closing the descriptor releases the flock, which lets a waiting process in.
    ~ShmTrashLock() {
        if (Fd >= 0)
            ::close(Fd);
    }

  private:
    int Fd;
};

class TrashTest : public test::TempDirTest {
  protected:
    // The path is the real home trash, emptied before and after each test, so these tests work in
    // the user's actual trash.
    void SetUp() override {
        TempDirTest::SetUp();
        Trash = HomeTrashPath();
        fs::remove_all(Trash);
    }
    void TearDown() override {
        fs::remove_all(Trash);
        TempDirTest::TearDown();
    }
    fs::path Trash;
};

// Spaces and reserved characters are percent-encoded, '%' included as %25. Letters, digits, '-',
// '_', '.' and '/' stay. Each byte of a multi-byte UTF-8 character is encoded on its own, and
// relative paths pass through unchanged.
TEST(TrashInfoText, EncodesPathAndFormatsLocalDate) {
    struct Case {
        std::string Path, Encoded;
    };
    const Case cases[] = {
        {"/home/ann/plain-name_1.txt", "/home/ann/plain-name_1.txt"},
        {"/home/ann/My Docs/a b", "/home/ann/My%20Docs/a%20b"},
        {"/x/100%#?&=+;", "/x/100%25%23%3F%26%3D%2B%3B"},
        {"/x/Gr\xC3\xBC\xC3\x9F"
         "e",
         "/x/Gr%C3%BC%C3%9Fe"},
        {"relative/name", "relative/name"},
    };
    // tm_mon counts from zero, so 11 is December. tm_isdst -1 lets mktime decide daylight saving,
    // and the expected DeletionDate is that same local time with no zone.
    struct tm local {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 3;
    local.tm_hour = 4;
    local.tm_min = 5;
    local.tm_sec = 6;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    for (const auto& c : cases)
        EXPECT_EQ(TrashInfoText(c.Path, when),
                  "[Trash Info]\nPath=" + c.Encoded + "\nDeletionDate=2026-12-03T04:05:06\n");
}

TEST_F(TrashTest, MovesItemIntoHomeTrashWithInfoFile) {
    WriteFile(P("My Files/report.txt"), "content");
    const std::time_t before = std::time(nullptr);

    // MoveToTrash returns an error code, and false means it succeeded.
    ASSERT_FALSE(MoveToTrash(S("My Files/report.txt")));

    EXPECT_FALSE(fs::exists(P("My Files/report.txt")));
    EXPECT_EQ(ReadFile(Trash / "files/report.txt"), "content");
    const std::string info = ReadFile(Trash / "info/report.txt.trashinfo");
    // Path= holds the absolute original path, with the space in "My Files" encoded as %20.
    EXPECT_EQ(InfoPathLine(Trash / "info/report.txt.trashinfo"),
              Dir.string() + "/My%20Files/report.txt");
    std::smatch date;
    ASSERT_TRUE(std::regex_search(
        info, date, std::regex("DeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n")));
    // The date is read back as local time. Allowing 5 seconds from the time taken before the move
    // covers rounding to the second and a slow run.
    struct tm local {};
    ASSERT_NE(strptime(date[1].str().c_str(), "%Y-%m-%dT%H:%M:%S", &local), nullptr);
    local.tm_isdst = -1;
    EXPECT_LE(std::abs(std::mktime(&local) - before), 5);
    struct stat st;
    // The home trash is made with mode 0700.
    ASSERT_EQ(::stat(Trash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A name already taken in files/ gets " 2" appended, even when the taken entry has no info file.
// The stray b.txt stays and still gets no info file.
TEST_F(TrashTest, CollidingNamesGetNumbersAndStrayItemsStay) {
    WriteFile(P("one/a.txt"), "1");
    WriteFile(P("two/a.txt"), "2");
    WriteFile(P("b.txt"), "new b");
    WriteFile(Trash / "files/b.txt", "stray without info");

    ASSERT_FALSE(MoveToTrash(S("one/a.txt")));
    ASSERT_FALSE(MoveToTrash(S("two/a.txt")));
    ASSERT_FALSE(MoveToTrash(S("b.txt")));

    EXPECT_EQ(ReadFile(Trash / "files/a.txt"), "1");
    EXPECT_EQ(ReadFile(Trash / "files/a.txt 2"), "2");
    EXPECT_EQ(InfoPathLine(Trash / "info/a.txt 2.trashinfo"), Dir.string() + "/two/a.txt");
    EXPECT_EQ(ReadFile(Trash / "files/b.txt"), "stray without info");
    EXPECT_EQ(ReadFile(Trash / "files/b.txt 2"), "new b");
    // Only the three moved items have info files.
    EXPECT_EQ(Names(Trash / "info"),
              (std::set<std::string>{"a.txt.trashinfo", "a.txt 2.trashinfo", "b.txt 2.trashinfo"}));
}

// Every item added to one gathering goes into a single folder of the given name in the trash, so
// one removal is one trash item. Names keep their form, and a clash inside the folder gets " (2)"
// before the extension.
TEST_F(TrashTest, OneRemovalBecomesOneGatheredTrashItem) {
    WriteFile(P("Bak/Docs/old/inner.txt"), "inner");
    WriteFile(P("Bak/Docs/x.txt"), "x");
    WriteFile(P("Bak/Docs/y.txt"), "y");
    WriteFile(P("Bak/Docs/sub/x.txt"), "other x");
    CTrashGathering gathering("Corvane Deleted Files");

    for (const char* item :
         {"Bak/Docs/old", "Bak/Docs/x.txt", "Bak/Docs/y.txt", "Bak/Docs/sub/x.txt"})
        ASSERT_FALSE(gathering.Add(S(item))) << item;
    // A file of a folder that went before it.
    EXPECT_EQ(gathering.Add(S("Bak/Docs/old/inner.txt")), std::errc::no_such_file_or_directory);

    EXPECT_EQ(Names(Trash / "files"), std::set<std::string>{"Corvane Deleted Files"});
    EXPECT_EQ(Names(Trash / "info"), std::set<std::string>{"Corvane Deleted Files.trashinfo"});
    const fs::path gathered = Trash / "files/Corvane Deleted Files";
    EXPECT_EQ(Names(gathered), (std::set<std::string>{"old", "x.txt", "y.txt", "x (2).txt"}));
    EXPECT_EQ(ReadFile(gathered / "old/inner.txt"), "inner");
    EXPECT_EQ(ReadFile(gathered / "x (2).txt"), "other x");
    // Path= places the gathered folder in Bak/Docs, the folder of the first item added, although
    // sub/x.txt came from deeper down.
    EXPECT_EQ(InfoPathLine(Trash / "info/Corvane Deleted Files.trashinfo"),
              Dir.string() + "/Bak/Docs/Corvane%20Deleted%20Files");
    // sub stays because only its file was added, not the folder itself.
    EXPECT_EQ(Names(P("Bak/Docs")), std::set<std::string>{"sub"});

    // The next removal is a second item beside the first.
    WriteFile(P("Bak/Docs/z.txt"), "z");
    // A second gathering of the same name collides with the first item and becomes "Corvane
    // Deleted Files 2".
    CTrashGathering next("Corvane Deleted Files");
    ASSERT_FALSE(next.Add(S("Bak/Docs/z.txt")));
    EXPECT_EQ(Names(Trash / "files"),
              (std::set<std::string>{"Corvane Deleted Files", "Corvane Deleted Files 2"}));
}

// Without a usable trash the item stays where it is.
TEST_F(TrashTest, ItemStaysWhenTheTrashCannotBeUsed) {
    // Root is needed to switch a thread's file-system user.
    CORVANE_SKIP_UNLESS_ROOT("removes as the user \"nobody\" (setfsuid)");
    // The temporary folder and shared are opened to everyone, so nobody can reach the file and
    // only the trash stands in the way.
    fs::permissions(Dir, fs::perms::all);
    WriteFile(P("shared/file.txt"), "keep");
    fs::permissions(P("shared"), fs::perms::all);
    fs::create_directories(Trash / "files");
    fs::create_directories(Trash / "info");

    std::error_code error;
    // setfsuid and setfsgid change only the calling thread, so the other identity is confined to
    // this thread and ends with it.
    std::thread([&] {
        ::setfsgid(65534);
        ::setfsuid(65534); // cannot enter the owner's 0700 trash
        error = MoveToTrash(S("shared/file.txt"));
    }).join();

    // The move must fail with permission_denied, with the file still in place and nothing in
    // files/.
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_EQ(ReadFile(P("shared/file.txt")), "keep");
    EXPECT_TRUE(Names(Trash / "files").empty());
}

// Items on another file system go to that file system's top-folder trash; nothing crosses
// file systems.
TEST_F(TrashTest, OtherFileSystemUsesItsTopFolderTrash) {
    struct stat shm, tmp;
    // The test is skipped unless /dev/shm exists on a device other than the temporary folder's,
    // since top-folder trashes apply only to another file system.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(Dir.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    ShmTrashLock lock;
    // Whether .Trash-uid existed is noted, so that cleanup removes it only if the test made it.
    const fs::path topTrash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    const bool hadTopTrash = fs::exists(topTrash);
    char pattern[] = "/dev/shm/corvane-trash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path other = pattern;
    // The random suffix of the temporary folder keeps this folder name apart from other runs
    // sharing the top trash.
    const std::string folderName = "Corvane Deleted Files " + other.filename().string();
    WriteFile(other / "far.txt", "far");
    WriteFile(P("near.txt"), "near");

    CTrashGathering gathering(folderName);
    ASSERT_FALSE(gathering.Add((other / "far.txt").string()));
    ASSERT_FALSE(gathering.Add(S("near.txt")));

    // One gathered folder exists per file system: one in the top trash of /dev/shm and one in the
    // home trash.
    EXPECT_EQ(gathering.Folders().size(), 2u);
    EXPECT_EQ(ReadFile(topTrash / "files" / folderName / "far.txt"), "far");
    EXPECT_EQ(ReadFile(Trash / "files" / folderName / "near.txt"), "near");
    // Path= is relative to the top folder there.
    EXPECT_EQ(InfoPathLine(topTrash / "info" / (folderName + ".trashinfo")),
              other.filename().string() + "/Corvane%20Deleted%20Files%20" +
                  other.filename().string());
    struct stat st;
    // lstat checks the top trash itself, not a link target, for a real folder with mode 0700.
    ASSERT_EQ(::lstat(topTrash.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Only the test's own entries are removed from a top trash that may hold other items.
    fs::remove_all(topTrash / "files" / folderName);
    fs::remove(topTrash / "info" / (folderName + ".trashinfo"));
    if (!hadTopTrash)
        fs::remove_all(topTrash);
    fs::remove_all(other);
}

// Which trash of a top folder is used: $topdir/.Trash/$uid only when .Trash is a sticky folder
// and not a link, else $topdir/.Trash-$uid.
TEST_F(TrashTest, TopFolderTrashIsChosenBySharedTrashChecks) {
    struct stat shm, tmp;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(Dir.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    ShmTrashLock lock;
    const std::string uid = std::to_string(::getuid());
    const fs::path shared = "/dev/shm/.Trash", own = "/dev/shm/.Trash-" + uid;
    // The cases create and delete both .Trash and .Trash-uid, so any existing one makes the test
    // skip.
    if (fs::exists(fs::symlink_status(shared)) || fs::exists(own))
        GTEST_SKIP() << "/dev/shm already has a trash";
    char pattern[] = "/dev/shm/corvane-trash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path other = pattern;
    WriteFile(other / "item", "i");
    // sticky is a real world-writable sticky folder, and the "link" case points .Trash at it.
    fs::create_directories(other / "sticky");
    ::chmod((other / "sticky").c_str(), 01777);

    struct Case {
        const char* Name;
        std::function<void()> Make;
        fs::path Expected;
    };
    // A missing .Trash, one without the sticky bit, and a link all lead to .Trash-uid. Only a real
    // sticky folder leads to .Trash/uid.
    const Case cases[] = {
        {"missing", [] {}, own},
        {"sticky",
         [&] {
             fs::create_directory(shared);
             ::chmod(shared.c_str(), 01777);
         },
         shared / uid},
        {"not sticky",
         [&] {
             fs::create_directory(shared);
             ::chmod(shared.c_str(), 0777);
         },
         own},
        {"link", [&] { fs::create_directory_symlink(other / "sticky", shared); }, own},
    };
    for (const auto& c : cases) {
        c.Make();
        CTrashFolder trash;
        // A false result means success. The chosen trash must then have files/ and info/ made in
        // it.
        EXPECT_FALSE(FindTrashFor((other / "item").string(), trash)) << c.Name;
        EXPECT_EQ(trash.Path, c.Expected.string()) << c.Name;
        EXPECT_EQ(trash.TopDir, "/dev/shm") << c.Name;
        EXPECT_TRUE(fs::is_directory(c.Expected / "files")) << c.Name;
        EXPECT_TRUE(fs::is_directory(c.Expected / "info")) << c.Name;
        // Both candidates are removed after each case, so the next case starts with neither.
        fs::remove_all(shared);
        fs::remove_all(own);
    }
    // Had the link been followed, a uid folder would have appeared inside sticky.
    EXPECT_TRUE(fs::is_empty(other / "sticky")); // nothing went through the link
    fs::remove_all(other);
}

} // namespace
} // namespace corvane
