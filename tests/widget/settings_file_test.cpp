// The settings file beside the executable: read while the main window is created, written
// by WriteIni.
#include "framework/PictureButton.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "settings/Settings.h"
#include "support/TestPlatform.h"
#include "support/WriteFile.h"
#include "widgets/TTrackBar.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // The file sits in the test platform's directory, which the first test shows is the form's
    // ExeDir.
    QString iniPath() const { return tp.path(QStringLiteral("Tovix.ini")); }
    // An ASSERT failure here only leaves this helper, so a test that cannot write its file goes on
    // with whatever is on disk.
    void writeIni(const QByteArray& bytes) { ASSERT_TRUE(writeFile(iniPath(), bytes)); }
    // An absent or unreadable file reads as an empty array, so a write that never happened
    // compares as empty content.
    QByteArray iniContent() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Building the form is what reads the file, so each test writes its file before calling this.
    void create() { form = std::make_unique<TForm1>(tp.platform); }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(SettingsFile, WithoutAFileTheDefaultsApply) {
    create();
    EXPECT_EQ(form->ExeDir, tp.dir.path());
    EXPECT_EQ(form->Volume, 3);
    EXPECT_EQ(form->LastDir, QString());
    EXPECT_EQ(form->ListView1->Color(), 0x00C0DCC0);
    EXPECT_EQ(form->ListView1->FontColor(), colours::clWindowText);
    EXPECT_TRUE(form->LoadLastSessionatstart1->isChecked());
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());

    // The keys go out in a fixed order with CRLF endings, and the default colour is written under
    // its name rather than as a number.
    form->WriteIni();
    EXPECT_EQ(iniContent(), "[Option]\r\nVolume=3\r\nLastDir=\r\nColour=clMoneyGreen\r\n"
                            "FontCol=clWindowText\r\nLoadLast=1\r\n");
}

TEST_F(SettingsFile, StoredValuesReachTheWindow) {
    // Section and key names match regardless of case, blanks around '=' are dropped, x0a reads as
    // hexadecimal 10, the quotes around LastDir are removed, and 255 as Colour gives 0x000000FF.
    writeIni("[option]\r\n"
             "volume = x0a\r\n"
             "LastDir=\"/home/u/My Music\"\r\n"
             "colour=255\r\n"
             "FontCol=$00FF8000\r\n"
             "LoadLast=0\r\n");
    create();
    EXPECT_EQ(form->Volume, 10);
    // The stored volume also moves the volume slider.
    EXPECT_EQ(form->TrackBar2->Position(), 10);
    EXPECT_EQ(form->LastDir, QStringLiteral("/home/u/My Music"));
    EXPECT_EQ(form->ListView1->Color(), 0x000000FF);
    EXPECT_EQ(form->ListView1->FontColor(), 0x00FF8000);
    EXPECT_FALSE(form->LoadLastSessionatstart1->isChecked());
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
}

TEST_F(SettingsFile, ABadColourIsToldAndTheKeysAfterItKeepTheWindowsState) {
    // Reading stops at the empty Colour: Volume and LastDir before it are applied, while Colour,
    // FontCol=clRed and LoadLast=0 after it leave the window's own values.
    writeIni("[Option]\r\nVolume=7\r\nLastDir=/x\r\nColour=\r\nFontCol=clRed\r\nLoadLast=0\r\n");
    create();
    // The failure is shown once, as an error dialog quoting the empty value.
    EXPECT_EQ(tp.dialogs.errors(), QStringList{QStringLiteral("'' is not a valid integer value.")});
    EXPECT_EQ(form->Volume, 7);
    EXPECT_EQ(form->LastDir, QStringLiteral("/x"));
    EXPECT_EQ(form->ListView1->Color(), colours::clMoneyGreen);
    EXPECT_EQ(form->ListView1->FontColor(), colours::clWindowText);
    EXPECT_TRUE(form->LoadLastSessionatstart1->isChecked());
    // Creation went on: the skin pictures and the volume slider are set.
    EXPECT_FALSE(form->ImPlay->Picture().isNull());
    EXPECT_EQ(form->TrackBar2->Position(), 7);
}

TEST_F(SettingsFile, WritingKeepsForeignLinesAndNamesColoursWhenItCan) {
    // The comment line, the unknown Extra key and the [Other] section are not the form's keys, and
    // the test checks that they survive a write.
    writeIni("; by hand\r\n[Option]\r\nvolume=5\r\nExtra=kept\r\n[Other]\r\nKey=1\r\n");
    create();
    form->Volume = -4;
    form->LastDir = QStringLiteral("/home/u/M\u00fcsik");
    form->ListView1->SetColor(0x000000FF);
    form->ListView1->SetFontColor(0x00FF8000);
    form->LoadLastSessionatstart1->setChecked(false);
    form->WriteIni();
    // volume is rewritten in place in its lower case, the missing keys are added at the end of
    // [Option] before [Other], LastDir goes out as UTF-8, and 0x000000FF has the name clRed while
    // 0x00FF8000 is written as $-hexadecimal.
    EXPECT_EQ(iniContent(), "; by hand\r\n[Option]\r\nvolume=-4\r\nExtra=kept\r\n"
                            "LastDir=/home/u/M\xc3\xbcsik\r\nColour=clRed\r\n"
                            "FontCol=$00FF8000\r\nLoadLast=0\r\n[Other]\r\nKey=1\r\n");

    // And it reads back the same.
    form.reset();
    // A new form reads the written file, so the UTF-8 path and the $-hexadecimal colour must parse
    // back.
    create();
    EXPECT_EQ(form->LastDir, QStringLiteral("/home/u/M\u00fcsik"));
    EXPECT_EQ(form->ListView1->FontColor(), 0x00FF8000);
    EXPECT_FALSE(form->LoadLastSessionatstart1->isChecked());
}

TEST_F(SettingsFile, AReadOnlyFileIsLeftAloneWithoutAMessage) {
    const QByteArray content = "[Option]\r\nVolume=9\r\n";
    writeIni(content);
    // Without write permission, WriteIni cannot replace the file.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup);
    create();
    form->Volume = 15;
    form->WriteIni();
    EXPECT_EQ(iniContent(), content);
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
    // No dialog appears; the only trace of the attempt is the single sleep of 2 recorded on the
    // test clock.
    EXPECT_EQ(tp.clock.sleeps, QList<int>{2});
}

TEST_F(SettingsFile, AFileTooLargeToReadIsNeitherReadNorReplaced) {
    // Valid keys at its head, then a hole up to one byte past the limit.
    const QByteArray head = "[Option]\r\nVolume=9\r\nLoadLast=0\r\n";
    writeIni(head);
    // Resizing pads the file with zero bytes to one byte past settings::kMaxFileSize, so the valid
    // keys stay at its head.
    ASSERT_TRUE(QFile::resize(iniPath(), settings::kMaxFileSize + 1));
    create();
    // The whole file is ignored, keys at its head included: Volume stays 3 and LoadLast stays
    // checked, with no dialog.
    EXPECT_EQ(form->Volume, 3);
    EXPECT_TRUE(form->LoadLastSessionatstart1->isChecked());
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());

    form->Volume = 15;
    form->WriteIni();
    // WriteIni leaves an oversized file untouched, with the same size and the same head.
    EXPECT_EQ(QFileInfo(iniPath()).size(), settings::kMaxFileSize + 1);
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(head.size()), head);
    EXPECT_EQ(tp.clock.sleeps, QList<int>{2}); // the refused write is swallowed as any other
}

} // namespace
