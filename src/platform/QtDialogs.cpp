#include "platform/QtDialogs.h"

#include "framework/BusyCursor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPixmapCache>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Each dialog makes its icons afresh (the style's standard icons on its buttons, the icons of
// the places and the files), and Qt keeps the pixmaps drawn from them in its pixmap cache under
// keys of those icons, which no later dialog asks for: each dialog left about 25 KB behind,
// until the cache held its 10 MB (the window grew by 19 MB over 500 Open Playlist). Declared
// before its dialog, so that it runs once the dialog is gone: the cache is emptied (the style
// draws again the few pixmaps the main window needs) and the memory freed goes back to the
// system.
struct DialogLeftovers {
    DialogLeftovers() = default;
    DialogLeftovers(const DialogLeftovers&) = delete;
    DialogLeftovers& operator=(const DialogLeftovers&) = delete;
    ~DialogLeftovers() {
        QPixmapCache::clear();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
};

QString title() {
    return QApplication::applicationName();
}

// The screen `parent` is on (the primary screen without one).
QRect screenRect(const QWidget* parent) {
    const QScreen* screen =
        parent != nullptr ? parent->window()->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Where a box or dialog opens: over the window of `parent` when that is on screen, otherwise
// in the middle of the screen (as at start, before the main window shows).
QRect anchorRect(const QWidget* parent) {
    const QWidget* window = parent != nullptr ? parent->window() : nullptr;
    if (window != nullptr && window->isVisible() && !window->isMinimized()) {
        return window->frameGeometry();
    }
    return screenRect(parent);
}

// A message box that opens centred on its anchor and never narrower than its title needs,
// so that the window manager does not cut the title short.
class PlacedMessageBox : public QMessageBox {
public:
    PlacedMessageBox(Icon icon, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title(), text, buttons, parent) {
        // A line the box cannot wrap at a blank (a long path) is wrapped here, within the
        // width up to which the box grows before it wraps its text.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QRect screen = screenRect(parent);
            const int width = screen.isValid() ? qMin(screen.width() / 2, 500) : 500;
            setText(WrapLongLines(text, QFontMetrics(label->font()), width - 20));
        }
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addItem(new QSpacerItem(MessageBoxWidthForTitle(windowTitle()), 0,
                                          QSizePolicy::Fixed, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box
        const QRect anchor = anchorRect(parentWidget());
        if (anchor.isValid()) {
            move(anchor.center() - rect().center());
        }
    }
};

QMessageBox::StandardButton runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                   QMessageBox::StandardButtons buttons) {
    const DialogLeftovers leftovers;
    PlacedMessageBox box(icon, text, buttons, parent);
    const NormalCursor normal;
    return QMessageBox::StandardButton(box.exec());
}

void prepare(QFileDialog& dialog, const Dialogs::FileDialogRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(request.title);
    if (!request.directory.isEmpty()) {
        dialog.setDirectory(request.directory);
    }
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = qBound(1, request.filterIndex, int(filters.size())) - 1;
        dialog.selectNameFilter(filters.at(index));
    }
    if (!request.defaultExtension.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultExtension);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
}

void remember(const QFileDialog& dialog, Dialogs::FileDialogRequest& request) {
    const QStringList filters = QtNameFilters(request.filter);
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0) {
        request.filterIndex = int(index) + 1;
    }
    request.directory = dialog.directory().absolutePath();
}

} // namespace

int MessageBoxWidthForTitle(const QString& boxTitle) {
    QFont font = QApplication::font();
    font.setBold(true);
    // Besides its text, a title bar holds the window's icon and three buttons.
    constexpr int kTitleBarExtras = 120;
    return QFontMetrics(font).horizontalAdvance(boxTitle) + kTitleBarExtras;
}

QSize FileDialogStartSize(const QRect& available) {
    // Wide enough for the places list, the size, type and date columns and a name of some 50
    // characters.
    const QSize wanted(920, 520);
    if (!available.isValid()) {
        return wanted;
    }
    return wanted.boundedTo(available.size() * 9 / 10);
}

QString WrapLongLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        while (metrics.horizontalAdvance(line) > width && line.size() > 1) {
            // The longest head that fits (at least one character).
            qsizetype fits = 1;
            while (fits < line.size() && metrics.horizontalAdvance(line.left(fits + 1)) <= width) {
                ++fits;
            }
            qsizetype cut = fits;
            for (qsizetype i = fits; i > 0; --i) {
                const QChar c = line.at(i - 1);
                if (c == QLatin1Char('/') || c == QLatin1Char(' ')) {
                    cut = i;
                    break;
                }
            }
            out.append(line.left(cut));
            line.remove(0, cut);
        }
        out.append(line);
    }
    return out.join(QLatin1Char('\n'));
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& given = parts.at(i + 1);
        QString patterns = given;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // A description that already shows its patterns ("mp3 (*.mp3)") shows them once.
        QString description = parts.at(i);
        const QString shown = QStringLiteral(" (") + given + QLatin1Char(')');
        if (description.endsWith(shown)) {
            description.chop(shown.size());
        }
        result.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

void QtDialogs::showMessage(QWidget* parent, const QString& text) {
    runBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

Dialogs::Answer QtDialogs::confirmOkCancel(QWidget* parent, const QString& text) {
    return runBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok | QMessageBox::Cancel) ==
                   QMessageBox::Ok
               ? Answer::Ok
               : Answer::Cancel;
}

void QtDialogs::showError(QWidget* parent, const QString& text) {
    runBox(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

int QtDialogs::runFileDialog(QFileDialog& dialog) {
    if (!fileDialogSize_.isValid()) {
        fileDialogSize_ = FileDialogStartSize(screenRect(dialog.parentWidget()));
    }
    dialog.resize(fileDialogSize_);
    dialog.setViewMode(QFileDialog::Detail);
    // Sizes, types and dates as wide as they are written, so that they show whole; the names
    // take the room left, so that a long name shows whole when it can.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const NormalCursor normal;
    const int result = dialog.exec();
    fileDialogSize_ = dialog.size();
    return result;
}

QStringList QtDialogs::openFiles(QWidget* parent, FileDialogRequest& request) {
    const DialogLeftovers leftovers;
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (runFileDialog(dialog) != QDialog::Accepted) {
        return {};
    }
    remember(dialog, request);
    return dialog.selectedFiles();
}

QString QtDialogs::openFile(QWidget* parent, FileDialogRequest& request) {
    const DialogLeftovers leftovers;
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    remember(dialog, request);
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFile(QWidget* parent, FileDialogRequest& request) {
    const DialogLeftovers leftovers;
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    remember(dialog, request);
    return dialog.selectedFiles().first();
}

QString QtDialogs::chooseDirectory(QWidget* parent, const QString& caption,
                                   const QString& startDirectory) {
    const DialogLeftovers leftovers;
    QFileDialog dialog(parent, caption, startDirectory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

std::optional<QColor> QtDialogs::chooseColour(QWidget* parent, const QColor& initial) {
    const DialogLeftovers leftovers;
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const NormalCursor normal;
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedColor();
}
