// The real dialogs seam on Qt's own dialogs: filter names, where message boxes open and how
// wide they are, and the size of the file dialogs.
#include "platform/QtDialogs.h"
#include "support/PrivateConfigHome.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

const PrivateConfigHome configHome; // the file dialogs write their state there

const QString kMediaFilter =
    QStringLiteral("Media Files|*.mp3;*.wav;*.wma;*.mid|mp3 (*.mp3)|*.mp3|wav (*.wav)|*.wav|"
                   "wma (*.wma)|*.wma|MIDI (*.mid)|*.mid|Any|*.*");

// Runs `look` on the modal box or dialog once it is up, then closes it.
void WhileUp(const std::function<void(QWidget*)>& look) {
    QTimer::singleShot(0, [look] {
        QWidget* box = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (box = QApplication::activeModalWidget()) != nullptr; })) {
            ADD_FAILURE() << "no modal window came up";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        look(box);
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->reject();
        }
    });
}

// Two centres within a pixel or two of each other (a rectangle's centre rounds down).
bool Near(const QPoint& a, const QPoint& b) {
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

TEST(QtDialogs, FilterNamesShowTheirPatternsOnce) {
    EXPECT_EQ(QtNameFilters(kMediaFilter),
              (QStringList{QStringLiteral("Media Files (*.mp3 *.wav *.wma *.mid)"),
                           QStringLiteral("mp3 (*.mp3)"), QStringLiteral("wav (*.wav)"),
                           QStringLiteral("wma (*.wma)"), QStringLiteral("MIDI (*.mid)"),
                           QStringLiteral("Any (*)")}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Playlist (*.tvx)|*.tvx")),
              QStringList{QStringLiteral("Playlist (*.tvx)")});
    // A description showing other patterns than its own still gets its own.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Old (*.m3u)|*.tvx")),
              QStringList{QStringLiteral("Old (*.m3u) (*.tvx)")});
}

TEST(QtDialogs, MessageBoxesOpenCentredAndWideEnoughForTheirTitle) {
    QtDialogs dialogs;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // Before the main window shows: the middle of the screen.
    QWidget hidden;
    hidden.setGeometry(0, 0, 296, 449);
    QRect seen;
    WhileUp([&](QWidget* box) { seen = box->frameGeometry(); });
    dialogs.showError(&hidden, QStringLiteral("'clBad' is not a valid integer value."));
    EXPECT_TRUE(Near(seen.center(), screen.center())) << seen.x() << ',' << seen.y();

    // Over a window that shows: its middle, for every kind of box.
    QWidget window;
    window.setGeometry(screen.left() + 40, screen.top() + 30, 296, 449);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::function<void()> boxes[] = {
        [&] { dialogs.showMessage(&window, QStringLiteral("Error loading list")); },
        [&] { dialogs.showMessage(&window, QStringLiteral("Error saving list")); },
        [&] { dialogs.confirmOkCancel(&window, QStringLiteral("Go on?")); },
        [&] { dialogs.showError(&window, QStringLiteral("x.")); },
    };
    for (const auto& open : boxes) {
        QString title;
        WhileUp([&](QWidget* box) {
            seen = box->frameGeometry();
            title = box->windowTitle();
        });
        open();
        EXPECT_EQ(title, QApplication::applicationName());
        EXPECT_TRUE(Near(seen.center(), window.frameGeometry().center()));
        EXPECT_GE(seen.width(), MessageBoxWidthForTitle(title));
    }
    // The title needs more than its letters: the title bar's icon and buttons share the bar.
    EXPECT_GT(
        MessageBoxWidthForTitle(QApplication::applicationName()),
        QFontMetrics(QApplication::font()).horizontalAdvance(QApplication::applicationName()) + 80);
}

TEST(QtDialogs, AMessageWithAVeryLongPathIsWrappedToShowWhole) {
    QtDialogs dialogs;
    QWidget window;
    window.resize(296, 449);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString path = QStringLiteral("/home/user/") + QString(120, QLatin1Char('m')) +
                         QStringLiteral("/a folder/") + QString(150, QLatin1Char('w')) +
                         QStringLiteral(".mp3");
    QStringList lines;
    QWidget* shown = nullptr;
    WhileUp([&](QWidget* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(line), label->width())
                << line.toStdString();
        }
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        shown = box;
    });
    dialogs.showMessage(&window, QStringLiteral("File not found:\r\n") + path);
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.first(), QStringLiteral("File not found:"));
    EXPECT_EQ(lines.mid(1).join(QString()), path);       // every character, in order
    EXPECT_TRUE(lines.at(1).endsWith(QLatin1Char('/'))); // broken after a folder's name
}

TEST(QtDialogs, WrappingBreaksAfterASlashOrABlankElseAnywhere) {
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("ab/cd efgh/"));
    EXPECT_EQ(WrapLongLines(QStringLiteral("short\r\nab/cd efgh/ijklmnop"), metrics, width),
              QStringLiteral("short\nab/cd efgh/\nijklmnop"));
    EXPECT_EQ(WrapLongLines(QStringLiteral("ab/cd efghijklm"), metrics, width),
              QStringLiteral("ab/cd \nefghijklm"));
    // No place to break: anywhere, each piece as long as fits.
    const QString run(40, QLatin1Char('w'));
    const QStringList pieces = WrapLongLines(run, metrics, width).split(QLatin1Char('\n'));
    EXPECT_GT(pieces.size(), 2);
    EXPECT_EQ(pieces.join(QString()), run);
    for (const QString& piece : pieces) {
        EXPECT_LE(metrics.horizontalAdvance(piece), width);
    }
    EXPECT_GT(metrics.horizontalAdvance(pieces.first() + QLatin1Char('w')), width);
}

TEST(QtDialogs, FileDialogsShowNamesSizesAndTypesWholeAndKeepTheirSize) {
    QtDialogs dialogs;
    QWidget window;
    window.resize(296, 449);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize start = FileDialogStartSize(window.screen()->availableGeometry());
    EXPECT_GE(start.width(), 640);

    QTemporaryDir folder;
    const QString name = QStringLiteral("A track whose name is fifty characters long ok.wav");
    ASSERT_EQ(name.size(), 50);
    {
        QFile track(folder.filePath(name));
        ASSERT_TRUE(track.open(QIODevice::WriteOnly));
        track.write(QByteArray(176'400, '\0'));
    }
    Dialogs::FileDialogRequest request;
    request.filter = kMediaFilter;
    request.directory = folder.path();
    QSize seen;
    WhileUp([&](QWidget* box) {
        seen = box->size();
        const auto* files = box->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(files, nullptr);
        ASSERT_TRUE(files->isVisible());
        // The folder is read in the background.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) > 0; }));
        QCoreApplication::processEvents();
        const QHeaderView* header = files->header();
        for (const int column : {1, 2}) { // size and type, as wide as they are written
            const QString text =
                files->model()->index(0, column, files->rootIndex()).data().toString();
            EXPECT_GT(header->sectionSize(column),
                      QFontMetrics(files->font()).horizontalAdvance(text))
                << text.toStdString();
        }
        const int lastRight = header->sectionViewportPosition(3) + header->sectionSize(3);
        EXPECT_LE(lastRight, files->viewport()->width()) << "the columns run out of the view";
        EXPECT_GE(header->sectionSize(0), 200);
        const QString date =
            QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        // The names have all the room the other columns leave (the date holds none to spare),
        // so that a 50-character name shows whole where the dialog is wide enough.
        int otherWidths = 0;
        for (int column = 1; column < header->count(); ++column) {
            otherWidths += header->sectionSize(column);
        }
        EXPECT_GE(header->sectionSize(0) + otherWidths, files->viewport()->width() - 1);
        EXPECT_LE(header->sectionSize(3),
                  qMax(header->sectionSizeHint(3),
                       QFontMetrics(files->font()).horizontalAdvance(date) + 40));
        EXPECT_GT(header->sectionSize(3), QFontMetrics(files->font()).horizontalAdvance(date));
        box->resize(start - QSize(60, 40)); // the user makes it smaller
    });
    dialogs.openFiles(&window, request);
    EXPECT_EQ(seen, start);

    // Every file or folder dialog after it opens at the size the user left.
    const std::function<void()> others[] = {
        [&] { dialogs.openFile(&window, request); },
        [&] { dialogs.saveFile(&window, request); },
        [&] { dialogs.chooseDirectory(&window, QStringLiteral("Folder"), QDir::tempPath()); },
    };
    for (const auto& open : others) {
        WhileUp([&](QWidget* box) { seen = box->size(); });
        open();
        EXPECT_EQ(seen, start - QSize(60, 40));
    }
}

} // namespace
