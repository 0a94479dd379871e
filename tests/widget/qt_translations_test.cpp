// Qt's own texts follow the desktop's language once its translation is loaded: the message
// boxes' buttons and the file dialog's labels; the program's own texts stay as written.
#include "desktop/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

class QtTranslations : public ::testing::Test {
protected:
    // Deletes only the translators parented directly to the application. It also runs when a test
    // calls it by hand, and a second run finds nothing left to delete.
    void TearDown() override {
        // Each test's translator goes (and with it the language) for the tests after it.
        qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    }
    // A button box holding just the one standard button gives Qt's current text for it. The '&'
    // mnemonic marker is removed so the comparison does not depend on where the accelerator sits.
    static QString buttonText(QDialogButtonBox::StandardButton which) {
        QDialogButtonBox box(which);
        return box.button(which)->text().remove(QLatin1Char('&'));
    }
    static QString lookInLabel() {
        // The non-native dialog is built from Qt's own widgets, so its labels come from Qt's
        // translations and not from the desktop's dialog.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.labelText(QFileDialog::LookIn);
    }
};

TEST_F(QtTranslations, GermanAndFrenchButtonsAndFileDialogs) {
    // The English baseline shows that no translator from an earlier test is still installed.
    ASSERT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    ASSERT_EQ(lookInLabel(), QStringLiteral("Look in:"));

    const struct {
        QLocale locale;
        const char* cancel;
        const char* open;
        const char* lookIn;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "Abbrechen", "Öffnen", "Suchen in:"},
        {QLocale(QLocale::French, QLocale::France), "Annuler", "Ouvrir", "Voir dans :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Asserted, because if loading failed the checks below would only compare English texts.
        ASSERT_TRUE(LoadQtTranslations(*qApp, c.locale));
        EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QString::fromUtf8(c.cancel));
        EXPECT_EQ(buttonText(QDialogButtonBox::Open), QString::fromUtf8(c.open));
        EXPECT_EQ(lookInLabel(), QString::fromUtf8(c.lookIn));
        // Removes this locale's translator before the next one is loaded, so that each language's
        // texts are checked alone.
        TearDown();
    }
}

TEST_F(QtTranslations, TheProgramsOwnTextsStayAsWritten) {
    ASSERT_TRUE(LoadQtTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    // The title and text are passed as they are and never go through a translator, so only the
    // standard button's text changes.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tovix v1.01"),
                    QStringLiteral("Shutdown now?"), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.text(), QStringLiteral("Shutdown now?"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Abbrechen"));
}

TEST_F(QtTranslations, ALanguageQtHasNoTranslationForLeavesItsTextsEnglish) {
    // A locale with no Qt translation makes the load report false and installs nothing that
    // changes the texts.
    EXPECT_FALSE(LoadQtTranslations(*qApp, QLocale(QLocale::Swahili, QLocale::Kenya)));
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

} // namespace
