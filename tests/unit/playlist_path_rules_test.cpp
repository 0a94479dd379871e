// The rules for paths entering the playlist, the row moves of a drop, and the folder look-ups
// against real temporary folders.
#include "playlist/FolderScan.h"
#include "playlist/PathRules.h"
#include "playlist/RowMoves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cases expect the text after the last dot of the final path part, compared without regard to
// case, to choose the action. mp3, wav, wma and mid add a row and tvx reads a playlist. Anything
// else is refused, including a trailing space or slash, an empty path and a dot that lies only in
// a folder part. Nothing on disk is looked at, so a folder named like a song still adds a row.
TEST(PathRules, ExtensionDecidesWhatAddingAPathDoes) {
    struct Case {
        QByteArray path;
        PathAction action;
    };
    const Case cases[] = {
        {"/m/song.mp3", PathAction::AddRow},
        {"/m/song.MP3", PathAction::AddRow},
        {"/m/song.Mp3", PathAction::AddRow},
        {"b.WAV", PathAction::AddRow},
        {"c.wma", PathAction::AddRow},
        {"/x/d.MiD", PathAction::AddRow},
        {"/folder.mp3", PathAction::AddRow}, // a folder so named counts as well
        {"/m/list.tvx", PathAction::ReadPlaylist},
        {"LIST.TVX", PathAction::ReadPlaylist},
        {"/m/song.mp3.bak", PathAction::Refuse},
        {"/m/noextension", PathAction::Refuse},
        {"/m/notes.txt", PathAction::Refuse},
        {"/m/song.", PathAction::Refuse},
        {"/m.mp3/song", PathAction::Refuse}, // the dot lies in the folder part
        {"/m/song.mp3/", PathAction::Refuse},
        {"/m/song.mp4", PathAction::Refuse},
        {"/m/song.mp3 ", PathAction::Refuse},
        {"", PathAction::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActionForPath(c.path), c.action) << c.path.constData();
    }
    // Only a to z are upper-cased: other bytes stay, whatever their encoding.
    EXPECT_EQ(UpperAscii("a\xc3\xa9z.mp3"), QByteArray("A\xc3\xa9Z.MP3"));
}

// FolderPart cuts at the last slash only. A leading slash or two stays as the folder, so "/c.mp3"
// gives "/", and "/music//a.mp3" keeps "/music/". ExtensionOf looks only inside the name part, so
// "/a.b/c" has none and a name of just ".mid" is all extension.
TEST(PathRules, FileNameAndFolderParts) {
    struct Case {
        QByteArray path, folder, name, extension;
    };
    const Case cases[] = {
        {"/a/b/c.mp3", "/a/b", "c.mp3", ".mp3"},
        {"/c.mp3", "/", "c.mp3", ".mp3"},
        {"//c.mp3", "//", "c.mp3", ".mp3"},
        {"c.mp3", "", "c.mp3", ".mp3"},
        {"rel/c.x.wav", "rel", "c.x.wav", ".wav"},
        {"/music//a.mp3", "/music/", "a.mp3", ".mp3"},
        {"/a.b/c", "/a.b", "c", ""},
        {"/a/", "/a", "", ""},
        {"/m/.mid", "/m", ".mid", ".mid"}, // a name that is only an extension
        {"/m/a.", "/m", "a.", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path.constData();
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path.constData();
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path.constData();
    }
    // The root folder joins as "/b" rather than "//b".
    EXPECT_EQ(JoinPath("/a", "b"), QByteArray("/a/b"));
    EXPECT_EQ(JoinPath("/", "b"), QByteArray("/b"));
}

// The cases expect "*" to match any run of characters, the empty run included (".mp3"), and "?" to
// match exactly one. The whole name must match, so "song.mp3x" fails. Case folding still works on
// names that are not UTF-8.
TEST(PathRules, PatternsMatchWithoutRegardToCase) {
    struct Case {
        QByteArray name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"song.mp3", "*.mp3", true},
        {"Song.MP3", "*.mp3", true},
        {".mp3", "*.mp3", true},
        {"a.mp3.mp3", "*.mp3", true},
        {"\xff\xfe name.Mp3", "*.mp3", true}, // not UTF-8
        {"\xc3\xa9t\xc3\xa9.WAV", "*.wav", true},
        {"song.mp3.bak", "*.mp3", false},
        {"song.mp3x", "*.mp3", false},
        {"mp3", "*.mp3", false},
        {"song.mp", "*.mp3", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"anything", "*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name.constData();
    }
}

// Paths are resolved from their text alone. A relative path joins the base, "." parts and doubled
// slashes vanish, ".." drops the part before it and stops at the root, and an empty base counts as
// "/".
TEST(PathRules, CleanAbsolutePathResolvesByText) {
    EXPECT_EQ(CleanAbsolutePath("song.mp3", "/home/u"), QByteArray("/home/u/song.mp3"));
    EXPECT_EQ(CleanAbsolutePath("../x/./y.mp3", "/a/b"), QByteArray("/a/x/y.mp3"));
    EXPECT_EQ(CleanAbsolutePath("/a//b/../c.mp3", "/z"), QByteArray("/a/c.mp3"));
    EXPECT_EQ(CleanAbsolutePath("/../a.mp3", "/z"), QByteArray("/a.mp3"));
    EXPECT_EQ(CleanAbsolutePath("a.mp3", ""), QByteArray("/a.mp3"));
}

// The expected list skips comments, blank lines and non-file schemes, and reads the scheme in any
// case. It accepts an empty host, "localhost", or the given host name without regard to case.
// Escapes decode into raw bytes, a line whose escape gives a NUL byte is dropped, and malformed
// escapes stay as written. Query and fragment are cut, surrounding spaces trimmed, and
// "file:relative.mp3" is refused.
TEST(PathRules, UriListGivesLocalPathsInOrder) {
    const QByteArray list = "# a comment\r\n"
                            "file:///home/u/My%20Song.mp3\r\n"
                            "http://example.com/remote.mp3\r\n"
                            "file:///tmp/new%0Aline%22quoted%22.wav\r\n"
                            "file://localhost/tmp/-dash.mid\n"
                            "FILE:///tmp/upper-scheme.mp3\n"
                            "file://thishost/tmp/own-host.mp3\n"
                            "file://otherhost/tmp/remote.mp3\n"
                            "file:/tmp/one-slash.mp3\n"
                            "file:///tmp/%FF%FEraw.mp3\n"
                            "file:///tmp/nul%00byte.mp3\n"
                            "file:///tmp/bad%zzescape%4.mp3\n"
                            "file:///tmp/query.mp3?x=1#frag\n"
                            "file:relative.mp3\n"
                            "\n"
                            "  file:///tmp/last.mp3  ";
    const QList<QByteArray> expected = {
        "/home/u/My Song.mp3",  "/tmp/new\nline\"quoted\".wav",
        "/tmp/-dash.mid",       "/tmp/upper-scheme.mp3",
        "/tmp/own-host.mp3",    "/tmp/one-slash.mp3",
        "/tmp/\xff\xferaw.mp3", "/tmp/bad%zzescape%4.mp3",
        "/tmp/query.mp3",       "/tmp/last.mp3",
    };
    EXPECT_EQ(LocalPathsOfUriList(list, "ThisHost"), expected);
    EXPECT_TRUE(LocalPathsOfUriList("").isEmpty());
    EXPECT_TRUE(LocalPathsOfUriList("file://thishost/x.mp3").isEmpty()); // host unknown
}

// Only local file URLs are decoded, and "%2F" becomes a real slash in the path. A plain path or
// relative name keeps its percent signs, and a URL for another host comes back unchanged.
TEST(PathRules, ArgumentsMayBeLocalFileUrls) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"file:///music/My%20Song.mp3", "/music/My Song.mp3"},
        {"FILE://localhost/a%2Fb.wav", "/a/b.wav"},
        {"file:/x.mid", "/x.mid"},
        {"/music/plain%20name.mp3", "/music/plain%20name.mp3"}, // a path keeps its bytes
        {"relative.mp3", "relative.mp3"},
        {"file-like.mp3", "file-like.mp3"},
        {"file://elsewhere/x.mp3", "file://elsewhere/x.mp3"}, // not local: left as given
    };
    for (const auto& [argument, path] : cases) {
        EXPECT_EQ(ArgumentPath(argument), path) << argument.toStdString();
    }
}

// Rows named 1..n; `selected` and the target are 1-based as in the list the user sees.
std::vector<int> dropped(int count, std::initializer_list<int> selected, int target) {
    // The 1-based selection becomes one flag per 0-based row. A target of 0 becomes -1, which the
    // cases use for a drop below the last row.
    std::vector<bool> flags(std::size_t(count), false);
    for (int s : selected) {
        flags[std::size_t(s - 1)] = true;
    }
    // DropOrder works on 0-based rows and returns old row indices in their new order; adding one
    // turns them back into the names the cases use.
    std::vector<int> order = DropOrder(flags, target - 1);
    for (int& row : order) {
        ++row;
    }
    return order;
}

// Unselected rows keep their order, and the selected ones gather, in their own order, just above
// the target. For example, with 6 rows, {2, 4} dropped on 6: 1, 3, 5 stay in order and 2, 4 stand
// before 6, giving 1 3 5 2 4 6.
TEST(RowMoves, SelectedRowsGatherAboveTheTarget) {
    struct Case {
        int count;
        std::initializer_list<int> selected;
        int target; // 0: below the last row
        std::vector<int> order;
    };
    const Case cases[] = {
        {6, {2, 4}, 6, {1, 3, 5, 2, 4, 6}},
        {6, {4, 5}, 2, {1, 4, 5, 2, 3, 6}},
        {6, {2, 4}, 0, {1, 3, 5, 6, 2, 4}},
        {4, {1, 3}, 3, {2, 1, 3, 4}},
        {6, {6}, 1, {6, 1, 2, 3, 4, 5}},
        {3, {2}, 2, {1, 2, 3}}, // a single row dropped on itself
        {3, {1, 2, 3}, 0, {1, 2, 3}},
        {3, {}, 1, {1, 2, 3}},
        // A selected target with more selected rows below it: the group stands where the
        // target stood, above the first unselected row below it.
        {6, {2, 3, 5}, 3, {1, 2, 3, 5, 4, 6}},
        {5, {1, 4, 5}, 4, {2, 3, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dropped(c.count, c.selected, c.target), c.order)
            << "count " << c.count << " target " << c.target;
    }
}

// Every field is expected to carry over except the sub-item images. These become -1, one for each
// of the two images the row had.
TEST(RowMoves, AMovedRowIsACopyWithFreshSubItemImages) {
    PlaylistEntry row;
    row.caption = "a.mp3";
    row.subItems = {"/m/a.mp3", "extra"};
    row.imageIndex = 3;
    row.stateIndex = 4;
    row.overlayIndex = 5;
    row.data = 6;
    row.subItemImages = {7, 8};
    PlaylistEntry expected = row;
    expected.subItemImages = {-1, -1};
    EXPECT_EQ(CopiedForMove(row), expected);
}

// Each test gets a fresh temporary folder. Names are built and created as raw bytes through POSIX
// calls, so names that are not UTF-8, or that hold a newline, can exist.
class FolderScanTest : public ::testing::Test {
protected:
    // Every helper writes into this folder, so a test cannot go on without it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Qt removes folders by decoded names, which cannot reach a name that is not UTF-8.
    void TearDown() override {
        ::nftw(
            QFile::encodeName(dir.path()).constData(),
            [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    // The folder is turned into local 8-bit bytes by QFile::encodeName and the name is appended
    // unchanged.
    QByteArray path(const QByteArray& name) const {
        return QFile::encodeName(dir.path()) + '/' + name;
    }
    void touch(const QByteArray& name) {
        // By the bytes of the name, which need not be UTF-8.
        const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    void mkdir(const QByteArray& name) { ASSERT_EQ(::mkdir(path(name).constData(), 0755), 0); }
    // The link stores its target text as given; the tests pass absolute targets, and path("gone")
    // names nothing, which makes a dangling link.
    void link(const QByteArray& target, const QByteArray& name) {
        ASSERT_EQ(::symlink(target.constData(), path(name).constData()), 0);
    }

    // TearDown empties this folder through nftw before the fixture, and with it the QTemporaryDir,
    // is destroyed.
    QTemporaryDir dir;
};

// Links count as what they point to, and a dangling link is Nothing even with an audio name. An
// empty path is Nothing too.
TEST_F(FolderScanTest, PathKindFollowsLinks) {
    touch("file.mp3");
    mkdir("folder");
    link(path("file.mp3"), "to-file");
    link(path("folder"), "to-folder");
    link(path("gone"), "broken.mp3");
    EXPECT_EQ(PathKind(path("file.mp3")), PathType::File);
    EXPECT_EQ(PathKind(path("folder")), PathType::Folder);
    EXPECT_EQ(PathKind(path("to-file")), PathType::File);
    EXPECT_EQ(PathKind(path("to-folder")), PathType::Folder);
    EXPECT_EQ(PathKind(path("broken.mp3")), PathType::Nothing);
    EXPECT_EQ(PathKind(path("missing")), PathType::Nothing);
    EXPECT_EQ(PathKind(QByteArray("/")), PathType::Folder);
    EXPECT_EQ(PathKind(QByteArray()), PathType::Nothing);
    // Passed on as a C string, this path would stop at the NUL and name file.mp3, so Nothing shows
    // the full bytes are checked.
    EXPECT_EQ(PathKind(path("file.mp3") + QByteArray(1, '\0') + "x"), PathType::Nothing);
}

// Only the one folder is listed: sub/inner.mp3 is not found. Names match without regard to case,
// hidden ones included. Folders and working links with matching names are added, a dangling link
// is not, and each entry is the folder followed by the exact name bytes.
TEST_F(FolderScanTest, MatchingEntriesOfOneFolderOnly) {
    for (const QByteArray& name :
         {QByteArray("a.mp3"), QByteArray("B.MP3"), QByteArray(".hidden.Mp3"), QByteArray("c.wav"),
          QByteArray("d.mp3.bak"), QByteArray("\xff\xfe.mp3"), QByteArray("with\nnewline.mp3")}) {
        touch(name);
    }
    mkdir("folder.mp3");
    mkdir("sub");
    touch("sub/inner.mp3");
    link(path("a.mp3"), "link.mp3");
    link(path("gone"), "broken.mp3");

    QList<QByteArray> found;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    AddMatchingFiles(found, folder, "*.mp3");
    // The listing's order is not what is checked, so both sides are sorted.
    std::sort(found.begin(), found.end());
    QList<QByteArray> expected;
    for (const QByteArray& name :
         {QByteArray(".hidden.Mp3"), QByteArray("B.MP3"), QByteArray("\xff\xfe.mp3"),
          QByteArray("a.mp3"), QByteArray("folder.mp3"), QByteArray("link.mp3"),
          QByteArray("with\nnewline.mp3")}) {
        expected.append(folder + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // Appends to what is there.
    AddMatchingFiles(found, folder, "*.wav");
    // Only c.wav matches, and it lands after the entries already there.
    EXPECT_EQ(found.size(), expected.size() + 1);
    EXPECT_EQ(found.last(), folder + "c.wav");
    // A folder that is not there adds nothing.
    AddMatchingFiles(found, folder + "missing/", "*.mp3");
    EXPECT_EQ(found.size(), expected.size() + 1);
}

TEST_F(FolderScanTest, UnreadableFolderAddsNothing) {
    mkdir("locked");
    touch("locked/a.mp3");
    ASSERT_EQ(::chmod(path("locked").constData(), 0), 0);
    // chmod 0 does not stop every user (root, for one) from reading; such a user would make the
    // test prove nothing, so it restores the mode and skips.
    if (::access(path("locked").constData(), R_OK) == 0) {
        ::chmod(path("locked").constData(), 0755);
        GTEST_SKIP() << "permissions do not hold for this user";
    }
    QList<QByteArray> found;
    // The mode goes back to 0755 straight after this call, before any expectation, so TearDown can
    // still remove the folder's contents.
    AddMatchingFiles(found, path("locked/"), "*.mp3");
    ::chmod(path("locked").constData(), 0755);
    EXPECT_TRUE(found.isEmpty());
}

// Links are followed, ".." and a trailing slash are removed, and a missing path, a file or an
// empty path gives nullopt.
TEST_F(FolderScanTest, ResolvedFolderIsAbsoluteAndFollowsLinks) {
    mkdir("real");
    link(path("real"), "alias");
    touch("file");
    // The expected value starts from the canonical form of the temporary folder, since that
    // folder's own path may pass through a link.
    const QByteArray real = QFile::encodeName(QDir(dir.path()).canonicalPath()) + "/real";
    EXPECT_EQ(ResolvedFolder(path("alias")), real);
    EXPECT_EQ(ResolvedFolder(path("real/../real/")), real);
    EXPECT_EQ(ResolvedFolder(path("missing")), std::nullopt);
    EXPECT_EQ(ResolvedFolder(path("file")), std::nullopt);
    EXPECT_EQ(ResolvedFolder(QByteArray()), std::nullopt);
    // The working directory comes back as local 8-bit bytes, the same encoding the other path
    // helpers use.
    EXPECT_EQ(CurrentDirectory(), QFile::encodeName(QDir::currentPath()));
}

} // namespace
